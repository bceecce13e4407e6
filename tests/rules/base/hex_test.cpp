/*
 * Checks the hex grid arithmetic: cell ids count along rows, and odd rows sit half a cell to the
 * right. Neighbours, distances and discs are compared through those ids, while axial coordinates
 * link them to positions that may lie off the map. List order is part of the contract, so results
 * are compared unsorted.
 */
#include "rules/base/hex.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Cells = std::vector<int64_t>;

TEST(Hex, NeighboursKeepDirectionOrderOnEveryRowKindAndEdge) {
    constexpr int64_t W = 7, H = 6;
    auto at = [](int64_t c, int64_t r) { return Hex::cell_id(c, r, W); };
    struct Case {
        const char* name;
        int64_t cell;
        Cells want;
    };
    // Off-map neighbours are left out and the rest keep their order. Cell 6 ends row 0, so it has
    // no E and gives SE 13, SW 12, W 5.
    const Case cases[] = {
        {"first cell", 0, {1, W}},
        {"end of first row", W - 1, {2 * W - 1, 2 * W - 2, W - 2}},
        {"start of shifted row", W, {W + 1, 2 * W + 1, 2 * W, 0, 1}},
        {"interior even row",
         at(3, 2),
         {at(4, 2), at(3, 3), at(2, 3), at(2, 2), at(2, 1), at(3, 1)}},
        {"interior odd row",
         at(3, 3),
         {at(4, 3), at(4, 4), at(3, 4), at(2, 3), at(3, 2), at(4, 2)}},
        {"last cell", W * H - 1, {W * H - 2, W * (H - 1) - 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Hex::neighbours(c.cell, W, H).to_vector(), c.want);
    }
}

TEST(Hex, AxialConversionFloorsNegativeRows) {
    // Column 0, row -1 gives q = 0 - floor(-1/2) = 1; division that truncates toward zero would
    // give 0.
    EXPECT_EQ(Hex::offset_to_axial(0, -1), (Hex::Axial{1, -1}));
    EXPECT_EQ(Hex::offset_to_axial(2, -3), (Hex::Axial{4, -3}));
    EXPECT_EQ(Hex::axial_to_offset({1, -1}), (Hex::Offset{0, -1}));
    for (int64_t row = -5; row <= 5; ++row)
        for (int64_t col = -3; col <= 3; ++col)
            EXPECT_EQ(Hex::axial_to_offset(Hex::offset_to_axial(col, row)),
                      (Hex::Offset{col, row}));
    EXPECT_EQ(Hex::axial_to_cell({-1, 0}, 5, 5), -1);
    EXPECT_EQ(Hex::axial_to_cell(Hex::cell_to_axial(17, 5), 5, 5), 17);
}

TEST(Hex, Distances) {
    constexpr int64_t W = 9;
    EXPECT_EQ(Hex::cell_distance(0, 2 * W, W), 2);
    EXPECT_EQ(Hex::cell_distance(0, W, W), 1);
    EXPECT_EQ(Hex::cell_distance(5, 5, W), 0);
    EXPECT_EQ(Hex::cell_distance(0, 8, W), 8);
    for (int64_t n : Hex::neighbours(40, W, W)) EXPECT_EQ(Hex::cell_distance(40, n, W), 1);
}

TEST(Hex, DiscKeepsLoopOrderNeverSorted) {
    constexpr int64_t W = 9, H = 9;
    const int64_t centre = Hex::cell_id(4, 4, W);
    const Hex::Neighbours n = Hex::neighbours(centre, W, H);  // E, SE, SW, W, NW, NE
    // The order is axial q ascending, then r ascending: for centre 40 that is 39, 48, 30, 40, 49,
    // 31, 41.
    EXPECT_EQ(Hex::disc(centre, 1, W, H), (Cells{n[3], n[2], n[4], centre, n[1], n[5], n[0]}));
    EXPECT_EQ(Hex::disc(0, 1, W, H), (Cells{0, W, 1}));
    EXPECT_EQ(Hex::disc(centre, 0, W, H), (Cells{centre}));
    EXPECT_TRUE(Hex::disc(centre, -1, W, H).empty());
    struct Case {
        int64_t radius;
        size_t cells;
    };
    // A full disc has 1 + 3r(r + 1) cells; radius 4 gives 61 and still fits this map.
    for (const Case c : {Case{1, 7}, Case{2, 19}, Case{3, 37}, Case{4, 61}}) {
        SCOPED_TRACE(c.radius);
        const Cells d = Hex::disc(centre, c.radius, W, H);
        EXPECT_EQ(d.size(), c.cells);
        for (int64_t cell : d) EXPECT_LE(Hex::cell_distance(centre, cell, W), c.radius);
    }
}

TEST(Hex, Isqrt) {
    struct Case {
        int64_t n, want;
    };
    // Roots round down and negatives give 0. For INT64_MAX, the square of 3037000500 would already
    // overflow int64_t.
    for (const Case c : {Case{0, 0}, Case{3, 1}, Case{4, 2}, Case{90, 9}, Case{-7, 0},
                         Case{1632, 40}, Case{INT64_MAX, 3037000499}}) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(Hex::isqrt(c.n), c.want);
    }
}

}  // namespace
