// Rivers draped over the land, never below the water sheet.
#include "client/map/river_mesh.h"

#include <gtest/gtest.h>

#include "client/map/terrain_builder.h"
#include "tests/client/map/table_fixture.h"

namespace {

// Builds river meshes over small boards and over generated maps, then checks their heights, their
// triangle counts and their exact bytes. Each test follows the same path: a BoardGrid from map and
// content, the land built on that grid by TerrainBuilder, then RiverMesh::build hanging its node
// under a scene root. The grid is the shared state: the heights that the river is compared with
// are read back from it through surface_height after the land is built. A map without a usable
// river cell must give a null node and leave the root empty.
TEST(RiverMesh, DrapesEveryStretchAndPoolAboveTheWater) {
    BoardGrid grid(TableFixture::map(), TableFixture::content());
    TerrainBuilder(grid).land();
    SceneNode root;
    SceneNode* river = RiverMesh::build(grid, &root);
    ASSERT_NE(river, nullptr);
    // Four stretches of 12 quads, five pools of 6 triangles.
    EXPECT_EQ(river->mesh()->triangle_count(), 4 * 12 * 2 + 5 * 6);
    EXPECT_TRUE(river->material()->double_sided);
    EXPECT_EQ(river->material()->kind, Material::Kind::Unlit);
    for (const QVector3D& p : river->mesh()->positions) {
        ASSERT_GE(p.y(), 0.165F - 1e-6F);
        EXPECT_NEAR(p.y(), grid.surface_height(p.x(), p.z()) + RiverMesh::LIFT, 1e-5);
    }
}

TEST(RiverMesh, SkipsWhatIsOffTheMapAndDrawsNothingForNoRivers) {
    struct Case {
        const char* name;
        const char* rivers;
        int64_t triangles;  // -1: no node
    };
    // In the last case the cell off the map, 99, splits the river. Only 12 and 13 are neighbours
    // in the list, giving one stretch of 12 quads, while 12, 13 and 14 each keep a pool: 24 + 18 =
    // 42 triangles. Nothing bridges the gap from 13 to 14.
    const Case cases[] = {
        {"no rivers", "[]", -1},
        {"rivers of nothing", "[[], [99]]", -1},
        {"an off-map cell breaks the ribbon", "[[12, 13, 99, 14]]", 12 * 2 + 3 * 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Value map = TableFixture::map();
        map["rivers"] = Value::parse(c.rivers);
        BoardGrid grid(map, TableFixture::content());
        TerrainBuilder(grid).land();
        SceneNode root;
        SceneNode* river = RiverMesh::build(grid, &root);
        if (c.triangles < 0) {
            EXPECT_EQ(river, nullptr);
            EXPECT_TRUE(root.child_nodes().empty());
        } else {
            ASSERT_NE(river, nullptr);
            EXPECT_EQ(river->mesh()->triangle_count(), c.triangles);
        }
    }
}

// The rivers of generated maps, and the land's height on a fine grid over each: a faster
// build or lookup must give the very same bytes. The pins also move with the map generator
// and the shipped terrains.
TEST(RiverMesh, GeneratedRiversStayTheSameToTheBit) {
    struct Case {
        TableFixture::GeneratedMap map;
        uint64_t river, heights;
    };
    // Mesh and heights are pinned apart, so a failure tells whether the river or the land under it
    // changed.
    const Case cases[] = {
        {{7, 8, "large"}, 0x82cad47425f5e43e, 0x8fba247cc05bf5b4},
        {{2, 4, "standard"}, 0xc7cc3d6a4b0e19af, 0x358a36eccca225ab},
        {{3, 5, "small"}, 0xe32222336e418ff6, 0xf058d00618d16957},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.map.seed << " " << c.map.size);
        BoardGrid grid(TableFixture::generated_map(c.map), TestData::shipped_content());
        TerrainBuilder(grid).land();
        SceneNode root;
        SceneNode* river = RiverMesh::build(grid, &root);
        ASSERT_NE(river, nullptr);
        TableFixture::Digest mesh, heights;
        mesh.add(*river->mesh());
        const QRectF b = grid.bounds();
        // Both loops add up their step in floating point. Rewriting them as index times step would
        // shift some samples by a bit and change the pinned digest.
        for (double z = b.top(); z <= b.bottom(); z += 0.061) {
            for (double x = b.left(); x <= b.right(); x += 0.07) {
                const double h = grid.surface_height(x, z);
                heights.add(&h, sizeof h);
            }
        }
        EXPECT_EQ(mesh.value, c.river) << std::hex << mesh.value;
        EXPECT_EQ(heights.value, c.heights) << std::hex << heights.value;
    }
}

}  // namespace
