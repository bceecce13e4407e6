// Integer sums and products that stop at the int64 bounds instead of wrapping, for stored stocks
// and counters that a broken save or extreme content can push to the edge.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace Sat {

inline constexpr int64_t MAX = std::numeric_limits<int64_t>::max();
inline constexpr int64_t MIN = std::numeric_limits<int64_t>::min();

inline int64_t add(int64_t a, int64_t b) {
    int64_t out = 0;
    if (!__builtin_add_overflow(a, b, &out)) return out;
    return b > 0 ? MAX : MIN;
}

inline int64_t sub(int64_t a, int64_t b) {
    int64_t out = 0;
    if (!__builtin_sub_overflow(a, b, &out)) return out;
    return b < 0 ? MAX : MIN;
}

inline int64_t mul(int64_t a, int64_t b) {
    int64_t out = 0;
    if (!__builtin_mul_overflow(a, b, &out)) return out;
    return (a < 0) != (b < 0) ? MIN : MAX;
}

// base * (100 + pct) / 100 truncated, computed wide and saturated; may be negative.
inline int64_t percent(int64_t base, int64_t pct) {
    const __int128 out = static_cast<__int128>(base) * (static_cast<__int128>(100) + pct) / 100;
    if (out > MAX) return MAX;
    if (out < MIN) return MIN;
    return static_cast<int64_t>(out);
}

}  // namespace Sat
