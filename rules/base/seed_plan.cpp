// Round seeds and bot generators derived from the match seed.
#include "rules/base/seed_plan.h"

namespace SeedPlan {

int64_t round_seed(int64_t master, int64_t round) {
    RulesRng g = RulesRng::from_seed(master, ROUND_STREAM + round);
    const uint64_t hi = g.next_u32();
    const uint64_t lo = g.next_u32();
    // The high word comes first; the 64-bit pattern wraps to a negative seed when hi >= 2^31.
    return static_cast<int64_t>((hi << 32) | lo);
}

RulesRng bot_rng(int64_t master, int64_t round, int64_t seat) {
    return RulesRng::from_seed(master, BOT_STREAM + round * BOT_ROUND_STRIDE + seat);
}

}  // namespace SeedPlan
