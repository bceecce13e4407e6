// Whole matches between bots without a display: per-round checks of orders, invariants and lords,
// a summary of the run, and per-round hashes for the determinism check.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "rules/base/value.h"

namespace MatchRunner {

// The seat count of match number n is the entry at n modulo 7.
inline constexpr std::array<int64_t, 7> SEATS = {2, 3, 4, 2, 4, 6, 8};
inline constexpr int64_t HASH_EVERY = 10;
// Four seats on "skirmish".
inline constexpr int64_t REFERENCE_MATCH = 30;
inline constexpr std::string_view REFERENCE_PRESET = "skirmish";
inline constexpr std::string_view REFERENCE_HASH =
    "0c916dbfcd64cbb858af462dcb4136b3367b617bfb9830210be13cf7c46f0317";
// The seed of match n is SEED_MUL * n + SEED_ADD, wrapping in unsigned 64-bit arithmetic.
inline constexpr int64_t SEED_MUL = 40503;
inline constexpr int64_t SEED_ADD = 12345;
// A run stops before a round once it has this many error lines.
inline constexpr int64_t MAX_ERRORS = 5;

int64_t seed_for(int64_t number);
// The MatchConfig of match number n: exactly "seed", "preset", "factions" and "handicaps";
// an empty map for a negative number.
Value config_for(int64_t number, std::string_view preset, const Value& content,
                 const std::vector<int64_t>& levels = {});
// Plays match number n to its end and gives its RunSummary.
Value play(int64_t number, std::string_view preset, const Value& content,
           const std::vector<int64_t>& levels = {}, const std::vector<std::string>& styles = {});

// The steps of play, public so tests and benchmarks can run configs that SEATS never gives.
struct RunCounts {
    int64_t battles = 0;
    int64_t captures = 0;
    std::string reason;
};
Value _play_config(int64_t number, const Value& config, const Value& content,
                   const std::vector<int64_t>& levels = {},
                   const std::vector<std::string>& styles = {});
// One round: every living seat's bot orders, their check, the resolution, and the checks of the
// new state. Replaces `state` and appends to `errors`.
void _play_round(Value& state, int64_t seed, const Value& content,
                 const std::vector<int64_t>& levels, const std::vector<std::string>& styles,
                 Value& errors, RunCounts& counts);
int64_t _level_of(const std::vector<int64_t>& levels, int64_t seat);
std::string _style_of(const std::vector<std::string>& styles, int64_t seat);

}  // namespace MatchRunner
