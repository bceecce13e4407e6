// Rivers draped over the land, never below the water sheet.
#include "client/map/river_mesh.h"

#include <gtest/gtest.h>

#include "client/map/terrain_builder.h"
#include "tests/client/map/table_fixture.h"

namespace {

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

}  // namespace
