// After the fighting: the round's battles fought and settled (grief, loot, ranks, healing,
// retreat or destruction, the attacker moving in), and the standing down of a fought army.
#pragma once

#include <cstdint>

#include "rules/base/seed_plan.h"
#include "rules/base/value.h"
#include "rules/map/cell_index.h"

namespace Aftermath {

inline constexpr int64_t BATTLE_STREAM = SeedPlan::BATTLE_STREAM;

// Fights every battle under way for one game round, attacker ids ascending, and settles each
// decided one before the next is fought. A battle naming a missing army stays listed, unfought.
// With log_dice, every fight's BattleLog goes into `events` too.
void run_battles(Value& state, const CellIndex& index, const Value& content, int64_t round_seed,
                 Value& events, bool log_dice);

// Removes the army's dead squads (wrecks, wounded characters, a replaced lord), rallies the
// survivors and, with max_rank 0 or more, ranks up those not broken (-1: no rank gain). Melee
// locks of a battle under way follow the shortened squad list.
void _stand_down(Value& state, int64_t army_id, int64_t max_rank, const Value& content,
                 Value& events);

}  // namespace Aftermath
