// The entry points of the rules: checking a seat's orders, resolving a round, a seat's fogged
// view, the per-seat share of a round's events and battle forecasts.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "rules/base/seed_plan.h"
#include "rules/base/value.h"

namespace Rules {

// The longest route an army may be given, in cells.
inline constexpr int64_t MAX_PATH = 60;
inline constexpr int64_t MOVE_STREAM = SeedPlan::MOVE_STREAM;

// Every problem of one seat's Orders against the planning state, as English lines in check
// order; empty when every order is legal. Advisory: the resolution re-tests every order.
std::vector<std::string> validate(const Value& state, int64_t seat, const Value& orders,
                                  const Value& content);
// The Command a draft's forced marches, stratagems and whispers will cost.
int64_t command_cost(const Value& orders, const Value& content);

// The next state and the round's events, {"state", "events"}, from a planning state, every
// seat's Orders and the round seed. The inputs are only read; the same inputs give the same
// result to the bit. A finished state comes back as an equal copy with no events.
Value resolve(const Value& state, const std::map<int64_t, Value>& orders_by_seat,
              int64_t round_seed, const Value& content, bool log_dice = true);

// What one seat may know of the state: its own records in full, the rest cut to what it sees.
// The view holds its own copy of the map; equal maps share one cached cell index.
Value view_for(const Value& state, int64_t seat, const Value& content);

// The events of `events` (a list of RoundEvents) that the seat may see, in list order; the
// pointers lead into `events`, which must outlive them.
std::vector<const Value*> events_for(const Value& events, int64_t seat);
// The same share as a list of copies, for callers that keep or send it.
Value events_list_for(const Value& events, int64_t seat);

// The odds of an assault of one army on another, from a view (or a state), over `runs`
// simulated battles: {"win", "loss", "undecided", "band"}.
Value forecast(const Value& view, int64_t attacker_id, int64_t defender_id, int64_t runs,
               const Value& content);
// The same against the garrison the stronghold would raise, with its "squads" count.
Value forecast_garrison(const Value& view, int64_t attacker_id, int64_t hold_id, int64_t runs,
                        const Value& content);

}  // namespace Rules
