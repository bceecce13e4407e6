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
    int64_t d6() {
        constexpr uint32_t LIMIT = 4294967292u;  // 2^32 - 2^32 % 6
        uint32_t x = next_u32();
        while (x >= LIMIT) x = next_u32();
        return static_cast<int64_t>(x % 6u) + 1;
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
    uint32_t _a = 0, _b = 0, _c = 0, _n = 0;
};
