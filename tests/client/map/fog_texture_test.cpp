// Fog texels for seen, unseen and reached cells, and repaints only on a change.
#include "client/map/fog_texture.h"

#include <gtest/gtest.h>

#include "tests/client/map/table_fixture.h"

namespace {

// One texel stands for one cell, with the column as x and the row as y: cell 20 is read at (2, 3).
QRgb texel(const FogTexture& fog, int64_t cell) {
    return fog.texture().pixel(static_cast<int>(cell % 6), static_cast<int>(cell / 6));
}

// Red holds the brightness and green the reach. The first image is not counted as a write, so
// writes() counts repaints alone.
TEST(FogTexture, StartsBrightAndUnreached) {
    const BoardGrid grid(TableFixture::map(), TableFixture::content());
    const FogTexture fog(grid);
    EXPECT_EQ(fog.texture().size(), QSize(6, 6));
    EXPECT_EQ(fog.texture().format(), QImage::Format_RGBA8888);
    EXPECT_EQ(texel(fog, 20), qRgba(255, 0, 0, 255));
    EXPECT_EQ(fog.writes(), 0);
}

// The two dimmings multiply: unseen alone gives 128, outside the reach alone 184, and both
// together 128 * 184 / 255, about 92. Cells off the map and entries that are not numbers are
// passed over.
TEST(FogTexture, ShadesBySightAndReach) {
    const BoardGrid grid(TableFixture::map(), TableFixture::content());
    FogTexture fog(grid);
    // Seen: 0, 1, 2, 7; reach: 1, 3, 99 (off the map: no texel).
    ASSERT_TRUE(fog.show_cells(Value::parse("[0, 1, 2, 7, 40, \"x\"]"), {1, 3, 99}));
    struct Case {
        const char* name;
        int64_t cell;
        int red, green;
    };
    const Case cases[] = {
        {"seen, in the reach", 1, 255, 255},
        {"seen, outside the reach", 0, 184, 0},
        {"unseen, in the reach", 3, 128, 255},
        {"unseen, outside the reach", 30, 92, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QRgb t = texel(fog, c.cell);
        EXPECT_EQ(qRed(t), c.red);
        EXPECT_EQ(qGreen(t), c.green);
        EXPECT_EQ(qBlue(t), 0);
        EXPECT_EQ(qAlpha(t), 255);
    }
    // Without a reach nothing is dimmed for it.
    ASSERT_TRUE(fog.show_cells(Value::parse("[0, 1]"), {}));
    EXPECT_EQ(texel(fog, 0), qRgba(255, 0, 0, 255));
    EXPECT_EQ(texel(fog, 3), qRgba(128, 0, 0, 255));
}

// The reach is compared as well as the cells, so dropping it alone repaints. The refused call is
// not counted, which leaves three writes.
TEST(FogTexture, PaintsOnlyOnAChange) {
    const BoardGrid grid(TableFixture::map(), TableFixture::content());
    FogTexture fog(grid);
    const Value seen = Value::parse("[0, 1, 2]");
    EXPECT_TRUE(fog.show_cells(seen, {4}));
    EXPECT_FALSE(fog.show_cells(seen, {4}));
    EXPECT_EQ(fog.writes(), 1);
    // The same cells in another order count as a change.
    EXPECT_TRUE(fog.show_cells(Value::parse("[2, 1, 0]"), {4}));
    EXPECT_TRUE(fog.show_cells(Value::parse("[2, 1, 0]"), {}));
    EXPECT_EQ(fog.writes(), 3);
    // The first call always paints, even for nothing.
    FogTexture other(grid);
    EXPECT_TRUE(other.show_cells(Value::array(), {}));
    // A null value and an empty list both mean that no cell is seen, so going from one to the
    // other is no change.
    EXPECT_FALSE(other.show_cells(Value(), {}));
}

// With no cells the image is null, and cell numbers must not be written into it. The first call
// still reports a change.
TEST(FogTexture, AnEmptyGridHasNoTexels) {
    const BoardGrid grid(Value::object(), TableFixture::content());
    FogTexture fog(grid);
    EXPECT_TRUE(fog.texture().isNull());
    EXPECT_TRUE(fog.show_cells(Value::parse("[0, 1]"), {0}));
}

}  // namespace
