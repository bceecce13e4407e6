// Cell placement, bounds, point and ray picking and land heights on the 6 x 6 fixture.
#include "client/map/board_grid.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "client/map/terrain_builder.h"
#include "tests/client/map/table_fixture.h"

namespace {

// The hexes have sides of length 1 and stand on a corner: neighbours in a row are S3 apart, rows
// are 1.5 apart, and a corner lies 1 from the centre.
constexpr double S3 = BoardGrid::SQRT3;

// A cell number is row * 6 + column. Cell 8 is row 1, column 2; its odd row adds half a cell, so x
// is S3 * 2.5 and z is 1.5.
TEST(BoardGrid, PlacesCellsWithOddRowsHalfACellEast) {
    const BoardGrid grid(TableFixture::map(), TableFixture::content());
    ASSERT_EQ(grid.cell_count(), 36);
    struct Case {
        int64_t cell;
        double x, y, z;
    };
    const Case cases[] = {{0, 0, 0.32, 0},          {6, S3 / 2, 0.08, 1.5},
                          {7, S3 * 1.5, 0.24, 1.5}, {8, S3 * 2.5, 0.8, 1.5},
                          {12, 0, 0.24, 3},         {35, S3 * 5.5, 0.24, 7.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        const QVector3D p = grid.cell_position(c.cell);
        // QVector3D stores floats, so the irrational x values get a wider tolerance than the
        // others.
        EXPECT_NEAR(p.x(), c.x, 1e-5);
        EXPECT_NEAR(p.y(), c.y, 1e-6);
        EXPECT_NEAR(p.z(), c.z, 1e-6);
    }
    EXPECT_NEAR(grid.cell_position(6).x() - grid.cell_position(0).x(), S3 / 2, 1e-6);
    EXPECT_EQ(grid.terrain_id(8), "mountain");
    // Off the map: no place, no height, no terrain.
    EXPECT_EQ(grid.cell_position(36), QVector3D());
    EXPECT_EQ(grid.cell_height(-1), 0.0);
    EXPECT_EQ(grid.terrain_id(99), "");
}

// The centres span 0 to S3 * 5.5 and 0 to 7.5. Half a hex on each side gives a width of S3 * 6.5 =
// 11.258, and a corner at each end gives a height of 7.5 + 2 = 9.5.
TEST(BoardGrid, BoundsHoldEveryHexWhole) {
    const QRectF b = BoardGrid(TableFixture::map(), TableFixture::content()).bounds();
    EXPECT_NEAR(b.x(), -0.866025, 1e-6);
    EXPECT_NEAR(b.y(), -1, 1e-9);
    EXPECT_NEAR(b.width(), 11.25833, 1e-5);
    EXPECT_NEAR(b.height(), 9.5, 1e-9);
}

// One bad entry empties the whole grid instead of leaving a partly filled one, so callers need
// only test cell_count().
TEST(BoardGrid, MapsThatCannotBeShownGiveAnEmptyGrid) {
    struct Case {
        const char* name;
        const char* key;
        Value value;
    };
    const Case cases[] = {
        {"terrain shorter than the grid", "terrain", Value::array({1, 1, 1})},
        {"terrain number past the ids", "terrain_ids", Value::array({"water", "grass"})},
        {"terrain not a list", "terrain", "grass"},
        {"width zero", "width", 0},
        {"width negative", "width", -6},
        {"height not a number", "height", "6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Value map = TableFixture::map();
        map[c.key] = c.value;
        const BoardGrid grid(map, TableFixture::content());
        EXPECT_EQ(grid.cell_count(), 0);
        EXPECT_EQ(grid.cell_at(0, 0), -1);
        EXPECT_TRUE(grid.bounds().isEmpty());
        EXPECT_TRUE(grid.rivers().empty());
    }
    // A terrain number that the content lacks, although the map names it.
    Value small = TableFixture::content();
    small["terrain"].erase(7);
    EXPECT_EQ(BoardGrid(TableFixture::map(), small).cell_count(), 0);
    EXPECT_EQ(BoardGrid(Value(), Value()).cell_count(), 0);
}

// Rivers and starts keep their places: a bad cell becomes -1 and a river that is no list becomes
// an empty one, so later entries keep their index. Bad relics are dropped. Cell 36 is the first
// one past the end.
TEST(BoardGrid, SitesOffTheMapAreLeftOut) {
    Value map = TableFixture::map();
    map["rivers"] = Value::parse("[[0, 1, 99], \"x\"]");
    map["starts"] = Value::parse("[19, -4]");
    map["relics"] = Value::parse("[10, 36, \"7\"]");
    const BoardGrid grid(map, TableFixture::content());
    ASSERT_EQ(grid.rivers().size(), 2U);
    EXPECT_EQ(grid.rivers()[0], (std::vector<int64_t>{0, 1, -1}));
    EXPECT_TRUE(grid.rivers()[1].empty());
    EXPECT_EQ(grid.starts(), (std::vector<int64_t>{19, -1}));
    EXPECT_EQ(grid.relics(), (std::vector<int64_t>{10}));
}

// The expected values are those of rounding q, r and s = -q - r separately and then recomputing
// the one that moved furthest, so that the sum is 0 again. For (0.4, 0.4), s is -0.8 and the parts
// round to 0, 0, -1; q and r tie at 0.4, r gives way and becomes 1. Halves round away from zero.
TEST(BoardGrid, AxialRoundingBreaksTiesByTheLargestMove) {
    struct Case {
        double qf, rf;
        int64_t q, r;
    };
    const Case cases[] = {{0.5, 0, 1, 0},   {0.5, 0.5, 1, 0},   {-0.5, -0.5, -1, 0},
                          {0.2, 0.1, 0, 0}, {2.6, -1.2, 3, -1}, {0.4, 0.4, 0, 1},
                          {-2.5, 1, -3, 1}, {2.5, -1, 3, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.qf << ", " << c.rf);
        const Hex::Axial a = BoardGrid::_axial_round(c.qf, c.rf);
        EXPECT_EQ(a.q, c.q);
        EXPECT_EQ(a.r, c.r);
    }
}

// The side between 0 and 1 lies at x = S3 / 2, and the corner they share with 6 at z = 0.5. The
// point (-0.8, -0.9) is inside the bounding rectangle but beyond the slanted side of hex 0. Huge
// and non-finite values must be refused before they become integers, as that conversion is
// undefined.
TEST(BoardGrid, PointsGoToTheHexThatHoldsThem) {
    const BoardGrid grid(TableFixture::map(), TableFixture::content());
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        double x, z;
        int64_t cell;
    };
    const Case cases[] = {
        {"centre", 0, 0, 0},
        {"west of the side of 0 and 1", S3 / 2 - 0.01, 0, 0},
        {"east of the side of 0 and 1", S3 / 2 + 0.01, 0, 1},
        {"corner of 0, 1 and 6, toward 0", S3 / 2 - 0.01, 0.5 - 0.005, 0},
        {"corner of 0, 1 and 6, toward 1", S3 / 2 + 0.01, 0.5 - 0.005, 1},
        {"corner of 0, 1 and 6, toward 6", S3 / 2, 0.51, 6},
        {"in the bounds, beyond hex 0", -0.8, -0.9, -1},
        {"beyond the last row", S3 * 5.5, 8.6, -1},
        {"far east", 100, 3, -1},
        {"far north", 3, -1e18, -1},
        {"not a number", nan, 3, -1},
        {"infinite", 3, inf, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(grid.cell_at(c.x, c.z), c.cell);
        // The overload for a vector ignores the height, so a y of 5 changes nothing.
        EXPECT_EQ(grid.cell_at(QVector3D(c.x, 5, c.z)), c.cell);
    }
    const BoardGrid empty(Value::object(), TableFixture::content());
    EXPECT_EQ(empty.cell_at(0, 0), -1);
}

TEST(BoardGrid, RaysMeetTheTableByTheHeightsTheyPass) {
    const BoardGrid grid(TableFixture::map(), TableFixture::content());
    // A ray that falls one unit per unit east, meeting the ground at `ground` on row 2.
    auto slanted = [&](double ground, double dx) {
        // The start is moved back by oy * dx so that the ray reaches height 0 exactly at `ground`.
        // At height h it is at ground - h * dx.
        const double oy = 5;
        return grid.cell_on_ray(QVector3D(ground - oy * dx, oy, 3), QVector3D(dx, -1, 0));
    };
    struct Case {
        const char* name;
        int64_t got, want;
    };
    // A is the cell under the ray at height 0, B the cell at A's height, and the third the cell at
    // B's height. The side of 14 and 15 is at x = 4.33. From 4.6 the ray is over 15, at 0.72 it is
    // at 3.88 over 14, and at 0.24 it is at 4.36, back over 15, so 15 wins. From 4.4 the last
    // point is 4.16, so 14 does.
    const Case cases[] = {
        {"straight down", grid.cell_on_ray({S3 * 1.5, 5, 1.5}, {0, -1, 0}), 7},
        {"up", grid.cell_on_ray({S3 * 1.5, 5, 1.5}, {0, 1, 0}), -1},
        {"level", grid.cell_on_ray({S3 * 1.5, 5, 1.5}, {1, 0, 0}), -1},
        {"from below, away", grid.cell_on_ray({S3 * 1.5, -5, 1.5}, {0, -1, 0}), -1},
        {"from below, toward", grid.cell_on_ray({S3 * 1.5, -5, 1.5}, {0, 1, 0}), 7},
        // 15 is the ridge (0.72), 14 the grass (0.24) west of it.
        {"passes A, B, A", slanted(4.6, 1), 15},
        {"passes A, B, B", slanted(4.4, 1), 14},
        {"A, then off the map", slanted(-0.7, 1), 12},
        {"off the map at first", slanted(-1.2, 1), -1},
        {"not a number", grid.cell_on_ray({NAN, 5, 0}, {0, -1, 0}), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.got, c.want);
    }
}

TEST(BoardGrid, SurfaceHeightFollowsTheLandAndNeverDipsUnderWater) {
    BoardGrid grid(TableFixture::map(), TableFixture::content());
    EXPECT_EQ(grid.surface_height(0, 0), 0.0);
    // Until the land is built the grid knows no surface and answers 0 everywhere, so anything
    // placed by surface_height() has to come after this call.
    TerrainBuilder(grid).land();
    const QVector3D water = grid.cell_position(6);
    // The cell itself lies at 0.08, but the surface given for water is higher, so things placed
    // there do not sink.
    EXPECT_NEAR(grid.surface_height(water.x(), water.z()), 0.13, 1e-6);
    const QVector3D ridge = grid.cell_position(15);
    EXPECT_NEAR(grid.surface_height(ridge.x(), ridge.z()), 0.72, 1e-6);
    EXPECT_NEAR(grid.surface_height(ridge.x() + 0.3F, ridge.z()), 0.72, 1e-6);
    EXPECT_EQ(grid.surface_height(100, 100), 0.0);
}

}  // namespace
