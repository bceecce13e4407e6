// Whispers, which spend Command to spy on a seat for one round, and the terms a treaty may carry,
// tested at the end of every round.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "rules/base/value.h"
#include "rules/map/cell_index.h"

namespace Intrigue {

inline constexpr std::array<std::string_view, 3> WHISPER_KINDS = {"agendas", "stockpiles",
                                                                  "armies"};

// Problem lines of one seat's Orders "whispers" value; empty when it is fine.
std::vector<std::string> problems(const Value& state, int64_t player_id, const Value& whispers,
                                  const Value& content);
// The Command the list will cost; targets and duplicates are not tested.
int64_t command_cost(const Value& whispers, const Value& content);
// The whisper step; replaces the state's "whispers" with those cast now.
void run(Value& state, const std::map<int64_t, Value>& orders_by_player, const Value& content,
         Value& events);
// The queries take a MatchState or a PlayerView (which holds its own seat's whispers).
bool has_whisper(const Value& state, int64_t by, int64_t to, std::string_view kind);
// The seat's own whispers, records inside the state, in list order.
std::vector<const Value*> whispers_for(const Value& state, int64_t player_id);
// Removes every whisper cast by the seat or aimed at it (elimination).
void forget(Value& state, int64_t player_id);
// End of round: ends every treaty whose term a partner violated and penalises the violators.
void check_pacts(Value& state, const CellIndex& index, const Value& content, Value& events);

}  // namespace Intrigue
