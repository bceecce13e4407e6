// The mechanics only some factions have: the count bonus, verdicts on hostile armies and the
// wrecks of fallen armour that their owner rebuilds and a foe scraps.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "rules/base/value.h"
#include "rules/match/mods.h"

namespace Signatures {

// The queries take a MatchState or a PlayerView.
int64_t count_bonus(const Value& state, int64_t player_id, const Value& content);

// Verdicts.
// The seat's Verdict inside the state, or nullptr.
const Value* verdict_by(const Value& state, int64_t player_id);
std::vector<const Value*> verdicts_on(const Value& state, int64_t army_id);
bool has_verdict_on(const Value& state, int64_t player_id, int64_t army_id);
// Adds army's verdict bonus against foe ("melee_hit", "ranged_hit") to its Modifiers.
void add_battle_mods(const Value& state, const Value& army, const Value& foe, const Value& content,
                     Modifiers& mods);
// "" or the reason a verdict on target (an army id) may not be pronounced; "" for target 0.
std::string verdict_problem(const Value& state, int64_t player_id, const Value& target,
                            const std::set<int64_t>& visible_armies, const Value& content);
// The order step's verdict of one seat; visible_armies is its sight at the start of the round.
void apply_verdict(Value& state, int64_t player_id, int64_t target_id,
                   const std::set<int64_t>& visible_armies, const Value& content, Value& events);
// End of round: fulfilled verdicts end free, lapsed ones cost Command.
void resolve_verdicts(Value& state, const Value& content, Value& events);

// Wrecks.
// Leaves the wreck of a fallen armour squad of a salvaging faction on its army's cell.
void drop_wreck(Value& state, const Value& army, const Value& squad, const Value& content,
                Value& events);
// The materiel the seat pays to rebuild the unit from a wreck, at least 1.
int64_t rebuild_cost(const Value& state, int64_t player_id, std::string_view unit_id,
                     const Value& content);
// End of round: the owner's army on a wreck rebuilds it, a hostile army scraps it.
void resolve_wrecks(Value& state, const Value& content, Value& events);
// The Wreck on the cell inside the state, or nullptr.
const Value* wreck_at(const Value& state, int64_t cell);

// Removes the seat's verdicts and wrecks (elimination).
void forget(Value& state, int64_t player_id);

}  // namespace Signatures
