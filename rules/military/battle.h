// Battles under way: the BattleRecord constructor (the engine builds on it).
#pragma once

#include <cstdint>

#include "rules/base/value.h"

namespace Battle {

// A battle on the defender's cell with no locks and no "lost" key until its first fight.
Value new_battle(int64_t cell, int64_t attacker, int64_t defender, bool meeting, int64_t age = 0);

}  // namespace Battle
