// The seeded generator of every repeatable draw: sfc32 with 32-bit words, warmed up after seeding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

class RulesRng {
  public:
    static constexpr int64_t MASK = 4294967295;
    static constexpr int64_t RANGE = 4294967296;
    static constexpr int WARMUP_ROUNDS = 15;

    static RulesRng from_seed(int64_t seed, int64_t stream = 0);
    // Words a, b, c, n, each taken modulo 2^32; a list of another length gives a zeroed generator.
    static RulesRng from_state(const std::vector<int64_t>& state);
    std::vector<int64_t> get_state() const;

    uint32_t next_u32() {
        const uint32_t t = _a + _b + _n;
        ++_n;
        _a = _b ^ (_b >> 9);
        _b = _c + (_c << 3);
        _c = (_c << 21) | (_c >> 11);
        _c += t;
        return t;
    }

    // A uniform integer 0 .. n - 1 for 1 <= n <= 2^32; always consumes at least one output.
    int64_t below(int64_t n);
    int64_t between(int64_t lo, int64_t hi) { return lo + below(hi - lo + 1); }
    // below(6) + 1 without its divisions: the same rejection limit, then a modulo by a constant.
    int64_t d6() { return static_cast<int64_t>(_d6_word() % 6u) + 1; }
    // How many of n d6() draws show at_least or more, drawing the same outputs. Battles roll
    // hundreds of dice a fight and only count them, so each die is one multiplication and one
    // comparison: x * ceil(2^64 / 6) mod 2^64 is the fraction x / 6 in 64 bits, and it is at
    // least m * ceil(2^64 / 6) exactly when x % 6 >= m (for m 0 to 5 and x below 2^32).
    int64_t count_d6(int64_t n, int64_t at_least) {
        constexpr uint64_t SIXTH = 3074457345618258603u;  // ceil(2^64 / 6)
        const int64_t m = at_least - 1;
        const uint64_t bar =
            m <= 0 ? 0 : (m >= 6 ? ~uint64_t{0} : SIXTH * static_cast<uint64_t>(m));
        // A local generator stays in registers through the loop.
        RulesRng g = *this;
        int64_t count = 0;
        for (int64_t left = n; left > 0; --left)
            count += static_cast<uint64_t>(g._d6_word()) * SIXTH >= bar;
        *this = g;
        return count;
    }
    std::vector<int64_t> roll_d6(int64_t count);

    template <typename T>
    void shuffle(std::vector<T>& list) {
        for (std::size_t i = list.size(); i-- > 1;) {
            const std::size_t j = static_cast<std::size_t>(below(static_cast<int64_t>(i) + 1));
            std::swap(list[i], list[j]);
        }
    }

  private:
    // The next output below the die's rejection limit 2^32 - 2^32 % 6.
    uint32_t _d6_word() {
        constexpr uint32_t LIMIT = 4294967292u;
        uint32_t x = next_u32();
        while (x >= LIMIT) x = next_u32();
        return x;
    }

    uint32_t _a = 0, _b = 0, _c = 0, _n = 0;
};
