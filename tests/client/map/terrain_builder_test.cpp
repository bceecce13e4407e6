// Land, water and slab meshes and the surface materials of the table.
#include "client/map/terrain_builder.h"

#include <cmath>
#include <set>

#include <gtest/gtest.h>

#include "client/map/board_palette.h"
#include "tests/client/map/table_fixture.h"

namespace {

// The last two checks are exact: with salt 1, cell 943 gives 0.0 and cell 378 gives 1.0, so the
// range is closed at both ends. Code that scales or indexes by this value has to cope with a full
// 1.0.
TEST(TerrainBuilder, NoiseIsFixedPerCellAndSaltWithBothEnds) {
    EXPECT_NEAR(TerrainBuilder::noise(0, 1), 0.625502, 1e-6);
    EXPECT_EQ(TerrainBuilder::noise(943, 1), 0.0);
    EXPECT_EQ(TerrainBuilder::noise(378, 1), 1.0);
}

TEST(TerrainBuilder, LandSizeDependsOnlyOnTheMapSize) {
    struct Case {
        int64_t width, height, vertices, triangles;
    };
    // The counts follow from the cell layout. A lone cell has a centre, 12 inner and 12 outer
    // points (25 vertices), and its six open sides add 6 x 2 halves x 4 = 48 skirt vertices, which
    // makes 73. Its top takes 36 triangles and its skirt 12 x 2 = 24, which makes 60.
    const Case cases[] = {
        {1, 1, 73, 60}, {6, 6, 1063, 1480}, {25, 36, 18379, 33368}, {34, 48, 32311, 60056}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        // Equal counts for two different terrains show that the relief moves vertices without
        // adding any.
        for (int64_t fill : {1, 3}) {
            BoardGrid grid(TableFixture::plain_map(c.width, c.height, fill),
                           TableFixture::content());
            const auto land = TerrainBuilder(grid).land();
            EXPECT_EQ(land->vertex_count(), c.vertices);
            EXPECT_EQ(land->triangle_count(), c.triangles);
            EXPECT_EQ(static_cast<int64_t>(grid.cell_points().size()), c.width * c.height);
        }
    }
    // Mixed terrain puts cells of unequal height side by side; the count must still match the
    // uniform 6 x 6 case above, so a height step may not split a border vertex.
    BoardGrid mixed(TableFixture::map(), TableFixture::content());
    EXPECT_EQ(TerrainBuilder(mixed).land()->vertex_count(), 1063);
}

// Every vertex, normal, colour and triangle of the land and water, and every cell ring, of
// generated maps: a faster build must lay the very same bytes. The pins also move with the
// map generator and the shipped terrains.
TEST(TerrainBuilder, GeneratedTablesStayTheSameToTheBit) {
    struct Case {
        TableFixture::GeneratedMap map;
        uint64_t land, water, rings;
    };
    const Case cases[] = {
        {{7, 8, "large"}, 0xaef1d142d0b9e087, 0x09f60de31eec76f8, 0xd1ad83a7b1e27011},
        {{2, 4, "standard"}, 0x0265b41c5d24312e, 0x18ab8228ab760d1c, 0x02ed6954f2174840},
        {{3, 5, "small"}, 0xdfd7c566c45d9638, 0xd9a48428c075fa28, 0x511ddc5488efab6d},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.map.seed << " " << c.map.size);
        BoardGrid grid(TableFixture::generated_map(c.map), TestData::shipped_content());
        TerrainBuilder builder(grid);
        // Separate digests tell which part moved. Each one hashes list lengths and raw bytes, so a
        // reordered vertex, or -0.0 in place of 0.0, counts as a change.
        TableFixture::Digest land, water, rings;
        land.add(*builder.land());
        const auto sheet = builder.water();
        // The builder returns null for a map without water and the next line dereferences the
        // sheet, so a failure has to end the test here.
        ASSERT_NE(sheet, nullptr);
        water.add(*sheet);
        rings.add(grid.cell_points());
        // A mismatch prints the digest it got in hex, the notation of the pins in the table.
        EXPECT_EQ(land.value, c.land) << std::hex << land.value;
        EXPECT_EQ(water.value, c.water) << std::hex << water.value;
        EXPECT_EQ(rings.value, c.rings) << std::hex << rings.value;
    }
}

class TerrainMesh : public testing::Test {
  protected:
    TerrainMesh() : grid(TableFixture::map(), TableFixture::content()), builder(grid) {
        land = builder.land();
    }
    // Members are built in declaration order and the builder's constructor takes the grid, so the
    // grid has to stay above the builder.
    BoardGrid grid;
    TerrainBuilder builder;
    std::shared_ptr<const MeshData> land;
};

TEST_F(TerrainMesh, BordersBlendTheCellsThatMeetThere) {
    // Cell 8 is a mountain, 9 mire and 3 grass: their shared corner stands at the mean of 0.6,
    // 0.16 and 0.24.
    const BoardGrid::CellRing& mountain = grid.cell_points()[8];
    // A ring holds the centre at index 0, the inner points at 1 to 12 and the outer points at 13
    // to 24, 30 degrees apart, so 13 + 11 is the outer point at 330 degrees.
    const QVector3D corner = mountain[13 + 11];  // 330 degrees: toward north-east
    // The mountain enters the mean with its foot height of 0.6, not with its peak: (0.6 + 0.16 +
    // 0.24) / 3 = 1/3.
    EXPECT_NEAR(corner.y(), 1.0 / 3, 1e-6);
    EXPECT_EQ(grid.cell_at(corner + QVector3D(0.1F, 0, 0)), 9);
    // One vertex for the three cells.
    int shared = 0;
    // A copy of the corner for each cell would make this count 3.
    for (const QVector3D& p : land->positions) shared += (p - corner).length() < 1e-5F ? 1 : 0;
    EXPECT_EQ(shared, 1);
}

TEST_F(TerrainMesh, MountainsRiseAndTheirFeetStayLow) {
    for (int64_t cell : {8, 20, 34}) {
        SCOPED_TRACE(cell);
        const BoardGrid::CellRing& ring = grid.cell_points()[static_cast<std::size_t>(cell)];
        EXPECT_GE(ring[0].y(), 1.0F);
        EXPECT_LE(ring[0].y(), 1.8F);
        // The height 0.6 divides the rings: the outer one stays at or below it, whatever the
        // neighbours are, and the inner one at or above it. The outer points get a small tolerance
        // for float rounding.
        for (int k = 0; k < 12; ++k) {
            EXPECT_LE(ring[static_cast<std::size_t>(13 + k)].y(), 0.6F + 1e-6F);
            EXPECT_GE(ring[static_cast<std::size_t>(1 + k)].y(), 0.6F);
        }
    }
    // The ridge (0.72) keeps its top and inner ring, and slopes to a foot of at most 0.6.
    const BoardGrid::CellRing& ridge = grid.cell_points()[15];
    EXPECT_NEAR(ridge[0].y(), 0.72, 1e-6);
    EXPECT_NEAR(ridge[5].y(), 0.72, 1e-6);
    EXPECT_NEAR((ridge[5] - ridge[0]).length(), TerrainBuilder::STEEP_INNER_RADIUS, 1e-5);
    for (int k = 0; k < 12; ++k) EXPECT_LE(ridge[static_cast<std::size_t>(13 + k)].y(), 0.6F);
}

TEST_F(TerrainMesh, SkirtsCloseOnlyTheOpenSides) {
    // Skirt vertices are told from the rest by exact colour, so this test needs a palette in which
    // no top vertex has the skirt colour.
    const QVector4D skirt(BoardPalette::SKIRT.redF(), BoardPalette::SKIRT.greenF(),
                          BoardPalette::SKIRT.blueF(), 1);
    int skirt_vertices = 0;
    for (std::size_t i = 0; i < land->positions.size(); ++i) {
        if (land->colors[i] != skirt) continue;
        ++skirt_vertices;
        const QVector3D n = land->normals[i];
        EXPECT_NEAR(n.y(), 0, 1e-5);
        // The cell behind the skirt is on the map, the point in front of it off the map.
        const QVector3D p = land->positions[i];
        EXPECT_GE(grid.cell_at(p - n * 0.3F), 0);
        EXPECT_EQ(grid.cell_at(p + n * 0.3F), -1);
    }
    // Four vertices for each half of every side without a neighbour.
    int open_sides = 0;
    // A cell at the map edge has fewer than six neighbours, and each missing one is an open side.
    // The 36 cells have 216 sides, 170 of them facing a neighbour, which leaves 46 open sides and
    // 46 x 2 x 4 = 368 skirt vertices.
    for (int64_t cell = 0; cell < 36; ++cell) open_sides += 6 - Hex::neighbours(cell, 6, 6).count;
    EXPECT_EQ(skirt_vertices, open_sides * 2 * 4);
}

TEST_F(TerrainMesh, NormalsAreUnitAndFaceOut) {
    for (std::size_t i = 0; i < land->normals.size(); ++i) {
        ASSERT_NEAR(land->normals[i].length(), 1, 1e-4) << i;
    }
    for (std::size_t t = 0; t < land->indices.size(); t += 3) {
        const QVector3D a = land->positions[land->indices[t]];
        const QVector3D b = land->positions[land->indices[t + 1]];
        const QVector3D c = land->positions[land->indices[t + 2]];
        const QVector3D face = QVector3D::crossProduct(b - a, c - a);
        // A triangle with almost no area has no usable direction, and normalizing its cross
        // product would only magnify rounding noise.
        if (face.length() < 1e-6F) continue;
        if (std::abs(face.normalized().y()) > 1e-4F) {
            // The cross product follows the index order, so this pins the winding: swapping two
            // indices of a top triangle turns its y negative.
            ASSERT_GT(face.y(), 0) << t / 3;  // a top faces up
        } else {
            // A skirt faces away from its cell, off the map.
            const QVector3D middle = (a + b + c) / 3;
            ASSERT_EQ(grid.cell_at(middle + face.normalized() * 0.3F), -1) << t / 3;
            ASSERT_GE(grid.cell_at(middle - face.normalized() * 0.3F), 0) << t / 3;
        }
    }
}

TEST_F(TerrainMesh, WaterCoversTheWaterCellsAndTheirShores) {
    const auto water = builder.water();
    ASSERT_NE(water, nullptr);
    // Water cells 1 and 6 and their neighbours 0, 2, 7, 12 and 8... marked once each.
    std::set<int64_t> wet;
    for (int64_t c : {1, 6}) {
        wet.insert(c);
        for (int64_t n : Hex::neighbours(c, 6, 6)) wet.insert(n);
    }
    EXPECT_EQ(water->triangle_count(), 6 * static_cast<int64_t>(wet.size()));
    for (const QVector3D& p : water->positions) EXPECT_NEAR(p.y(), 0.13, 1e-6);
    for (const QVector3D& n : water->normals) EXPECT_EQ(n, QVector3D(0, 1, 0));

    // This is a copy, since map() hands out the static fixture that other tests read.
    Value dry = TableFixture::map();
    dry["terrain"][1] = 1;
    dry["terrain"][6] = 1;
    BoardGrid dry_grid(dry, TableFixture::content());
    EXPECT_EQ(TerrainBuilder(dry_grid).water(), nullptr);
}

TEST_F(TerrainMesh, SlabLiesUnderTheBoundsWithItsTopAtZero) {
    SceneNode root;
    SceneNode* slab = builder.table(&root);
    EXPECT_EQ(slab->parent(), &root);
    QVector3D low, high;
    ASSERT_TRUE(slab->mesh()->box(low, high));
    const QRectF b = grid.bounds();
    // The slab is 2.4 wider than the bounds; as it is centred in x, it reaches 1.2 beyond them on
    // either side.
    EXPECT_NEAR(high.x() - low.x(), b.width() + 2.4, 1e-5);
    EXPECT_NEAR(high.z() - low.z(), b.height() + 2.4, 1e-5);
    // The box is in the mesh's own coordinates, so the node's position is added to get the height
    // of the top on the table.
    EXPECT_NEAR(slab->position().y() + high.y(), 0, 1e-6);
    EXPECT_NEAR(slab->position().x(), b.center().x(), 1e-5);
}

TEST_F(TerrainMesh, SurfaceMaterialsCarryTheirInputs) {
    FogTexture fog(grid);
    const auto landm = builder.material(&fog, false);
    const auto waterm = builder.material(&fog, true);
    EXPECT_EQ(landm->kind, Material::Kind::Land);
    EXPECT_EQ(waterm->kind, Material::Kind::Water);
    // The material points at the fog's own texture instead of a copy, so the fog has to outlive
    // the use of the material.
    EXPECT_EQ(landm->cells, &fog.texture());
    EXPECT_EQ(landm->map_size, QSize(6, 6));
    EXPECT_FLOAT_EQ(landm->gloss, 0.9F);
    EXPECT_FLOAT_EQ(waterm->gloss, 0.25F);
    EXPECT_FLOAT_EQ(waterm->grid, 0.3F);
    EXPECT_EQ(landm->reach_tint, QVector3D(1.0F, 0.96F, 0.78F));
}

}  // namespace
