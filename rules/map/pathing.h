// Cheapest routes over a cell index: a bucket-queue flood from one origin and the route to a cell.
#pragma once

#include <cstdint>
#include <vector>

#include "rules/map/cell_index.h"

namespace Pathing {

inline constexpr int64_t FAR = 1073741824;  // 2^30, the cost of an unreached cell
// The river penalty is held to the range the rules allow, which bounds the bucket ring.
inline constexpr int64_t MAX_RIVER_PENALTY = 9;

struct FloodResult {
    std::vector<int32_t> cost;  // per cell; 0 at the origin, FAR when unreached
    std::vector<int32_t> from;  // per cell; the cell the cheapest route enters from, else -1
};

// Cells in `avoid` (and impassable cells) are never entered; the origin itself is not tested.
FloodResult flood(const CellIndex& index, int64_t origin, int64_t river_penalty,
                  const std::vector<int64_t>& avoid = {});
// The route from the first step to the target; empty for the origin, an unreached cell or a
// cell that is not on the map.
std::vector<int64_t> path_to(const FloodResult& flood, int64_t target);

}  // namespace Pathing
