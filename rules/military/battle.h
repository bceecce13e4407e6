// Battles under way: the BattleRecord constructor and one game round of a battle.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "rules/base/rules_rng.h"
#include "rules/base/value.h"
#include "rules/match/mods.h"
#include "rules/match/state_query.h"

namespace Battle {

// The order in which the sides act in every phase.
inline constexpr std::array<std::string_view, 2> SIDES = {"a", "d"};

// A battle on the defender's cell with no locks and no "lost" key until its first fight.
Value new_battle(int64_t cell, int64_t attacker, int64_t defender, bool meeting, int64_t age = 0);

// Pool above 0 and not broken.
bool is_active(const Value& squad);

// Fights one game round of the battle between the two armies, changing their squads and the
// battle's "locks" and "lost" (never "age": the caller adds 1 after each fight). Returns "a",
// "d", or "" while both sides still have an active squad. A non-null `log` receives the
// BattleLog events.
std::string_view fight(Value& battle, Value& attacker, Value& defender,
                       const DefenderGround& ground, const Value& content, RulesRng& rng,
                       Value* log, const Modifiers& mods_a = {}, const Modifiers& mods_d = {});

}  // namespace Battle
