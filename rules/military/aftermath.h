// After the fighting: the round's battles fought and settled (grief, loot, ranks, healing,
// retreat or destruction, the attacker moving in), the standing down of a fought army, and the
// end of the round (foundings, raids, captures, eliminations, plunder, scoring, the finish) with
// the founding and agenda queries bots and screens ask.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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

// The end of the round, last stage of a resolution: changes `state` in place and appends to
// `events`. Either advances "round" or finishes the match with its winners.
void run(Value& state, const CellIndex& index, const Value& content, Value& events);
// "" when the seat may found a stronghold on the cell now, else the first failing code:
// "river", "command", "materiel", "relic", "too_close". Pays nothing. Works on a view too.
std::string found_problem(const Value& state, const CellIndex& index, const Value& content,
                          int64_t player_id, int64_t cell);
// The seat's progress toward an agenda (0 for an unknown one), and whether it meets its need.
int64_t agenda_count(const Value& state, int64_t player_id, std::string_view agenda_id,
                     const Value& content);
bool agenda_met(const Value& state, int64_t player_id, std::string_view agenda_id,
                const Value& content);

}  // namespace Aftermath
