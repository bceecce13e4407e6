// Seeding and bounded draws of the rules generator.
#include "rules/base/rules_rng.h"

// Spreads the 64-bit seed over two state words and the stream number over a third, runs the
// warm-up rounds, and turns raw outputs into bounded draws. Every draw advances the state, so
// repeating a sequence takes the same calls in the same order; get_state and from_state let it
// resume where it stopped.
RulesRng RulesRng::from_seed(int64_t seed, int64_t stream) {
    RulesRng g;
    const auto bits = static_cast<uint64_t>(seed);
    g._a = static_cast<uint32_t>(bits & MASK);
    g._b = static_cast<uint32_t>((bits >> 32) & MASK);
    g._c = static_cast<uint32_t>(static_cast<uint64_t>(stream) & MASK);
    g._n = 1;
    for (int i = 0; i < WARMUP_ROUNDS; ++i) g.next_u32();
    return g;
}

RulesRng RulesRng::from_state(const std::vector<int64_t>& state) {
    RulesRng g;
    if (state.size() != 4) return g;
    auto word = [](int64_t v) { return static_cast<uint32_t>(static_cast<uint64_t>(v) & MASK); };
    g._a = word(state[0]);
    g._b = word(state[1]);
    g._c = word(state[2]);
    g._n = word(state[3]);
    return g;
}

std::vector<int64_t> RulesRng::get_state() const {
    return {_a, _b, _c, _n};
}

int64_t RulesRng::below(int64_t n) {
    if (n <= 1) {
        next_u32();
        return 0;
    }
    if (n > RANGE) n = RANGE;
    // The largest multiple of n up to 2^32. For n = 10 it is 4294967290, so the six outputs above
    // are redrawn; kept, they would favour remainders 0 to 5.
    const uint64_t limit =
        static_cast<uint64_t>(RANGE) - static_cast<uint64_t>(RANGE) % static_cast<uint64_t>(n);
    uint64_t x = next_u32();
    while (x >= limit) x = next_u32();
    return static_cast<int64_t>(x % static_cast<uint64_t>(n));
}

std::vector<int64_t> RulesRng::roll_d6(int64_t count) {
    std::vector<int64_t> dice;
    if (count <= 0) return dice;
    dice.reserve(static_cast<std::size_t>(count));
    for (int64_t i = 0; i < count; ++i) dice.push_back(d6());
    return dice;
}
