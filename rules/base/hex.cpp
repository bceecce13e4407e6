// Neighbour lists and discs; their orders are fixed because tie-breaks elsewhere pick the first.
#include "rules/base/hex.h"

#include <algorithm>

namespace Hex {

Neighbours neighbours(int64_t cell, int64_t width, int64_t height) {
    Neighbours out;
    if (width < 1) return out;
    const Axial a = cell_to_axial(cell, width);
    for (const Axial& d : DIRS) {
        const int64_t n = axial_to_cell({a.q + d.q, a.r + d.r}, width, height);
        if (n >= 0) out.cells[static_cast<size_t>(out.count++)] = n;
    }
    return out;
}

int64_t isqrt(int64_t n) {
    if (n <= 0) return 0;
    // Binary search on the largest x with x * x <= n; bounded so the square cannot overflow.
    int64_t lo = 0, hi = 3037000499;  // floor(sqrt(INT64_MAX))
    while (lo < hi) {
        const int64_t mid = lo + (hi - lo + 1) / 2;
        if (mid * mid <= n)
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

std::vector<int64_t> disc(int64_t cell, int64_t radius, int64_t width, int64_t height) {
    std::vector<int64_t> out;
    if (radius < 0 || width < 1) return out;
    out.reserve(static_cast<size_t>(1 + 3 * radius * (radius + 1)));
    const Axial c = cell_to_axial(cell, width);
    for (int64_t dq = -radius; dq <= radius; ++dq) {
        const int64_t lo = std::max(-radius, -dq - radius);
        const int64_t hi = std::min(radius, -dq + radius);
        for (int64_t dr = lo; dr <= hi; ++dr) {
            const int64_t n = axial_to_cell({c.q + dq, c.r + dr}, width, height);
            if (n >= 0) out.push_back(n);
        }
    }
    return out;
}

}  // namespace Hex
