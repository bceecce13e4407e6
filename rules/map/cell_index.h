// Per-cell tables of one map (neighbours, passability, entry cost, cover, river), built by
// MapIndex and shared read-only. Every reader is bounds-checked: off-map cells read as nothing.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

struct CellIndex {
    static constexpr int64_t NBR_SLOTS = 6;

    int64_t width = 0;
    int64_t height = 0;
    int64_t count = 0;                 // 0 for a map that cannot be indexed
    std::vector<int32_t> nbr;          // NBR_SLOTS per cell, in direction order, -1 past nbr_count
    std::vector<uint8_t> nbr_count;    // on-map neighbours per cell
    std::vector<uint8_t> passable;     // 1 or 0
    std::vector<int32_t> cost;         // the terrain's move cost, 0 .. 9
    std::vector<int32_t> cover;        // the terrain's cover, 0 .. 3
    std::vector<uint8_t> river;        // 1 on river cells that are not water
    std::vector<int64_t> river_cells;  // the same cells, ascending

    bool on_map(int64_t cell) const { return cell >= 0 && cell < count; }
    std::span<const int32_t> neighbours(int64_t cell) const {
        if (!on_map(cell)) return {};
        const auto at = static_cast<std::size_t>(cell);
        return {nbr.data() + at * NBR_SLOTS, nbr_count[at]};
    }
    bool is_passable(int64_t cell) const {
        return on_map(cell) && passable[static_cast<std::size_t>(cell)] != 0;
    }
    int64_t cost_of(int64_t cell) const {
        return on_map(cell) ? cost[static_cast<std::size_t>(cell)] : 0;
    }
    int64_t cover_of(int64_t cell) const {
        return on_map(cell) ? cover[static_cast<std::size_t>(cell)] : 0;
    }
    bool is_river(int64_t cell) const {
        return on_map(cell) && river[static_cast<std::size_t>(cell)] != 0;
    }
};
