// Floods use a ring of buckets indexed by cost instead of a heap: every step costs 0 .. 18, so
// a ring of (largest step + 1) buckets holds every pending cost.
#include "rules/map/pathing.h"

#include <algorithm>
#include <memory>

namespace Pathing {

namespace {

// Entry cost of a cell that may not be entered: any level plus it stays at or above FAR, so the
// one comparison with the present cost also turns such cells away.
constexpr int32_t CLOSED = static_cast<int32_t>(FAR);

// The cost of entering each cell, CLOSED where it may not be entered.
std::vector<int32_t> _entry_costs(const CellIndex& index, int64_t penalty,
                                  const std::vector<int64_t>& avoid) {
    const auto n = static_cast<std::size_t>(index.count);
    std::vector<int32_t> enter(n, CLOSED);
    for (std::size_t c = 0; c < n; ++c) {
        if (index.passable[c] == 0) continue;
        enter[c] = index.cost[c] + (index.river[c] != 0 ? static_cast<int32_t>(penalty) : 0);
    }
    for (const int64_t cell : avoid)
        if (index.on_map(cell)) enter[static_cast<std::size_t>(cell)] = CLOSED;
    return enter;
}

}  // namespace

FloodResult flood(const CellIndex& index, int64_t origin, int64_t river_penalty,
                  const std::vector<int64_t>& avoid) {
    const auto n = static_cast<std::size_t>(index.count);
    FloodResult out{std::vector<int32_t>(n, static_cast<int32_t>(FAR)),
                    std::vector<int32_t>(n, -1)};
    if (!index.on_map(origin)) return out;
    const int64_t penalty = std::clamp<int64_t>(river_penalty, 0, MAX_RIVER_PENALTY);
    const std::vector<int32_t> enter = _entry_costs(index, penalty, avoid);
    int32_t largest_step = 0;
    for (const int32_t e : enter)
        if (e < CLOSED) largest_step = std::max(largest_step, e);

    // Each bucket is a first-in first-out list threaded through one pool of entries. A cell is
    // queued only when its cost falls, at most once per way in, so the pool never overflows.
    // A power of two above the largest step, so a cost finds its bucket with a mask.
    std::size_t ring_size = 1;
    while (ring_size <= static_cast<std::size_t>(largest_step)) ring_size *= 2;
    const std::size_t ring_mask = ring_size - 1;
    std::vector<int32_t> head(ring_size, -1), tail(ring_size, -1);
    const std::size_t pool_size = n * CellIndex::NBR_SLOTS + 1;
    const auto entry_cell = std::make_unique_for_overwrite<int32_t[]>(pool_size);
    const auto entry_next = std::make_unique_for_overwrite<int32_t[]>(pool_size);
    int32_t used = 0;
    auto append = [&](int32_t cell, int32_t level) {
        const std::size_t slot = static_cast<std::size_t>(level) & ring_mask;
        entry_cell[static_cast<std::size_t>(used)] = cell;
        entry_next[static_cast<std::size_t>(used)] = -1;
        if (tail[slot] >= 0)
            entry_next[static_cast<std::size_t>(tail[slot])] = used;
        else
            head[slot] = used;
        tail[slot] = used++;
    };
    int32_t* cost = out.cost.data();
    int32_t* from = out.from.data();
    const int32_t* nbr = index.nbr.data();
    const uint8_t* nbr_count = index.nbr_count.data();
    cost[origin] = 0;
    append(static_cast<int32_t>(origin), 0);
    std::size_t pending = 1;

    for (int32_t level = 0; pending > 0; ++level) {
        const std::size_t slot = static_cast<std::size_t>(level) & ring_mask;
        // Zero-cost steps append to this very bucket; the walk follows the links as they grow.
        for (int32_t e = head[slot]; e >= 0; e = entry_next[static_cast<std::size_t>(e)]) {
            --pending;
            const int32_t cell = entry_cell[static_cast<std::size_t>(e)];
            if (cost[cell] != level) continue;  // reached more cheaply since it was queued
            const int32_t* around = nbr + static_cast<std::size_t>(cell) * CellIndex::NBR_SLOTS;
            const int degree = nbr_count[cell];
            for (int k = 0; k < degree; ++k) {
                const int32_t next = around[k];
                const int32_t reached = level + enter[static_cast<std::size_t>(next)];
                if (reached >= cost[next]) continue;
                cost[next] = reached;
                from[next] = cell;
                append(next, reached);
                ++pending;
            }
        }
        head[slot] = tail[slot] = -1;
    }
    return out;
}

std::vector<int64_t> path_to(const FloodResult& flood, int64_t target) {
    std::vector<int64_t> route;
    const auto n = static_cast<int64_t>(std::min(flood.cost.size(), flood.from.size()));
    if (target < 0 || target >= n || flood.cost[static_cast<std::size_t>(target)] >= FAR)
        return route;
    // A route never revisits a cell, so more than n links means a damaged result.
    for (int64_t cell = target; route.size() <= static_cast<std::size_t>(n);) {
        const int64_t back = flood.from[static_cast<std::size_t>(cell)];
        if (back < 0) break;
        route.push_back(cell);
        if (back >= n) return {};
        cell = back;
    }
    if (route.size() > static_cast<std::size_t>(n)) return {};
    std::reverse(route.begin(), route.end());
    return route;
}

}  // namespace Pathing
