// Shows what the rules can do so far: a few seeded draws, a round seed and a canonical hash.
#include <cstdio>

#include "rules/canon.h"
#include "rules/hex.h"
#include "rules/rules_rng.h"
#include "rules/seed_plan.h"

int main() {
    RulesRng g = RulesRng::from_seed(2026);
    std::printf("five dice from seed 2026:");
    for (int64_t d : g.roll_d6(5)) std::printf(" %lld", static_cast<long long>(d));
    std::printf("\nseed of round 1: %lld\n", static_cast<long long>(SeedPlan::round_seed(2026, 1)));

    Value sample = Value::object();
    sample["seed"] = 2026;
    sample["neighbours_of_cell_10"] = Hex::neighbours(10, 9, 14).to_vector();
    std::printf("canonical text: %s\n", Canon::to_text(sample).c_str());
    std::printf("hash: %s\n", Canon::hash_of(sample).c_str());
    return 0;
}
