// The fixed stream numbers of every random use, and the seeds of rounds and bots.
#pragma once

#include <cstdint>

#include "rules/base/rules_rng.h"

namespace SeedPlan {

inline constexpr int64_t MAP_STREAM = 19777;
inline constexpr int64_t ROUND_STREAM = 21075;
inline constexpr int64_t BOT_STREAM = 4096;
inline constexpr int64_t BOT_ROUND_STRIDE = 16;
inline constexpr int64_t MOVE_STREAM = 1;
inline constexpr int64_t BATTLE_STREAM = 65536;
inline constexpr int64_t BOMBARD_STREAM = 131072;
inline constexpr int64_t FORECAST_STREAM = 17999;

int64_t round_seed(int64_t master, int64_t round);
RulesRng bot_rng(int64_t master, int64_t round, int64_t seat);

}  // namespace SeedPlan
