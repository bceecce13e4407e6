// The first MatchState of a match from a MatchConfig, and the Player and Stronghold constructors.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "rules/base/value.h"

namespace GameSetup {

inline constexpr int64_t STATE_VERSION = 5;

// "" when new_match can honour the config, else an English reason to show the player: a config
// that is not a map, a missing or non-integer seed, an unknown preset, fewer than 2 or more than
// 8 seats, an unknown faction, malformed map size, handicaps, lords or neutrals.
std::string config_problem(const Value& config, const Value& content);
// The new state; an empty map (Value::object()) when the config cannot be honoured, i.e. when
// config_problem is not "" or the generated map has fewer starts than seats. The reason goes to
// *problem when given ("" on success).
Value new_match(const Value& config, const Value& content, std::string* problem = nullptr);
// The lord entry a seat gets, {"id", "name_key", "unit"}, or an empty map for no lord.
Value lord_of(const Value& faction, std::string_view lord_id);
Value new_player(int64_t seat, std::string_view faction, int64_t materiel, int64_t energy,
                 int64_t command, int64_t handicap_pct = 0);
// A Stronghold with a fresh id from the state's counter.
Value new_stronghold(Value& state, int64_t owner, int64_t cell, int64_t capital_of,
                     const Value& content);
int64_t take_id(Value& state);

}  // namespace GameSetup
