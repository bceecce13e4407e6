// Geometry of the offset hex map: cells, axial coordinates, neighbours, distances and discs.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Hex {

struct Axial {
    int64_t q = 0;
    int64_t r = 0;
    bool operator==(const Axial&) const = default;
};

struct Offset {
    int64_t col = 0;
    int64_t row = 0;
    bool operator==(const Offset&) const = default;
};

// The six axial steps, in the order of every neighbour list: E, SE, SW, W, NW, NE.
inline constexpr std::array<Axial, 6> DIRS = {Axial{+1, 0}, Axial{0, +1}, Axial{-1, +1},
                                              Axial{-1, 0}, Axial{0, -1}, Axial{+1, -1}};

// The on-map neighbours of a cell, held inline so hot loops allocate nothing.
struct Neighbours {
    std::array<int64_t, 6> cells{};
    int count = 0;
    const int64_t* begin() const { return cells.data(); }
    const int64_t* end() const { return cells.data() + count; }
    int64_t size() const { return count; }
    int64_t operator[](int i) const { return cells[static_cast<std::size_t>(i)]; }
    std::vector<int64_t> to_vector() const { return {begin(), end()}; }
};

// Floor division, so negative rows convert exactly.
constexpr int64_t floor_div2(int64_t v) {
    return v >= 0 ? v / 2 : -((-v + 1) / 2);
}

constexpr Axial offset_to_axial(int64_t col, int64_t row) {
    return {col - floor_div2(row), row};
}
constexpr Offset axial_to_offset(Axial a) {
    return {a.q + floor_div2(a.r), a.r};
}
constexpr int64_t cell_id(int64_t col, int64_t row, int64_t width) {
    return row * width + col;
}
constexpr int64_t cell_col(int64_t cell, int64_t width) {
    return cell % width;
}
constexpr int64_t cell_row(int64_t cell, int64_t width) {
    return cell / width;
}
constexpr Axial cell_to_axial(int64_t cell, int64_t width) {
    return offset_to_axial(cell_col(cell, width), cell_row(cell, width));
}
constexpr bool in_bounds(int64_t col, int64_t row, int64_t width, int64_t height) {
    return col >= 0 && col < width && row >= 0 && row < height;
}
constexpr int64_t axial_to_cell(Axial a, int64_t width, int64_t height) {
    const Offset o = axial_to_offset(a);
    return in_bounds(o.col, o.row, width, height) ? cell_id(o.col, o.row, width) : -1;
}
constexpr int64_t abs64(int64_t v) {
    return v < 0 ? -v : v;
}
constexpr int64_t axial_distance(Axial a, Axial b) {
    const int64_t dq = a.q - b.q, dr = a.r - b.r;
    return (abs64(dq) + abs64(dr) + abs64(dq + dr)) / 2;
}
constexpr int64_t cell_distance(int64_t a, int64_t b, int64_t width) {
    return axial_distance(cell_to_axial(a, width), cell_to_axial(b, width));
}

Neighbours neighbours(int64_t cell, int64_t width, int64_t height);
int64_t isqrt(int64_t n);
std::vector<int64_t> disc(int64_t cell, int64_t radius, int64_t width, int64_t height);

}  // namespace Hex
