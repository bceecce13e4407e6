// Treaties between pairs of seats and offers of treaties: the queries every stage asks, the check
// of a seat's diplomacy orders, and the diplomacy step of a round.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "rules/base/value.h"

namespace Diplomacy {

inline constexpr std::array<std::string_view, 2> TYPES = {"ceasefire", "alliance"};
// "" stands for a treaty without a term.
inline constexpr std::array<std::string_view, 3> TERMS = {"", "no_near_capital", "no_relic_poach"};
// The owner value of the neutral wardens of relics.
inline constexpr int64_t NEUTRAL = -1;

// The queries take a MatchState or a PlayerView.
// The Treaty of the pair (either order), or an empty map; a reference into `state`.
const Value& treaty_entry(const Value& state, int64_t a, int64_t b);
// Its "type", or "" when the pair has none.
std::string treaty(const Value& state, int64_t a, int64_t b);
// Its "term", or "" when there is no treaty or it carries no term.
std::string treaty_term(const Value& state, int64_t a, int64_t b);
// False for a side with itself (two neutral armies too), true when either is NEUTRAL, else true
// exactly when the pair has no treaty.
bool hostile(const Value& state, int64_t a, int64_t b);
bool allied(const Value& state, int64_t a, int64_t b);

// "" when the seat's DiplomacyOrders are legal against the current state, else the first reason.
std::string problem(const Value& state, int64_t player_id, const Value& order);
// The diplomacy step: breaks, then acceptances, then the new offers of every seat. Changes
// `state` in place and appends to the `events` list.
void run(Value& state, const std::map<int64_t, Value>& orders_by_player, const Value& content,
         Value& events);
// Removes every treaty naming the seat and every offer from or to it.
void forget(Value& state, int64_t player_id);

}  // namespace Diplomacy
