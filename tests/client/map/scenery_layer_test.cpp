// Scenery copies per terrain, sized and turned the same on every build.
#include "client/map/scenery_layer.h"

#include <cmath>

#include <gtest/gtest.h>

#include "tests/client/map/table_fixture.h"

namespace {

using TableFixture::ModelRoot;

// Builds the scenery layer from a grid and a model directory, and checks where copies stand, how
// large they are and when none appear. Size and turn depend on the cell number alone, which keeps
// them equal between builds. The ModelRoot must exist before the layer is built, as it chooses the
// models that can be found.
TEST(SceneryLayer, SizeAndTurnAreFixedPerCell) {
    EXPECT_DOUBLE_EQ(SceneryLayer::scale_of(0), 0.85);
    EXPECT_DOUBLE_EQ(SceneryLayer::scale_of(31), 1.15);
    EXPECT_EQ(SceneryLayer::turn_of(0), 0);
    EXPECT_EQ(SceneryLayer::turn_of(1), 7919 % 360);
}

TEST(SceneryLayer, PutsOneCopyOnEveryCellOfTheTerrain) {
    const ModelRoot root("models");
    const BoardGrid grid(TableFixture::map(), TableFixture::content());
    SceneryLayer layer;
    layer.build(grid);
    // Deadwood stands on 0, 5, 11, 24 and 31; the rubble model is missing.
    ASSERT_EQ(layer.child_nodes().size(), 1U);
    const SceneNode* deadwood = layer.child_nodes()[0];
    // One node carries all five copies as instances, rather than one node for each cell.
    ASSERT_EQ(deadwood->instances().size(), 5U);
    const MiniLibrary::Instanced model = MiniLibrary::instanced("scenery_deadwood2", 1.05);
    struct Case {
        std::size_t copy;
        int64_t cell;
        double scale;
    };
    for (const Case& c : {Case{0, 0, 0.85}, Case{4, 31, 1.15}}) {
        SCOPED_TRACE(c.cell);
        const QMatrix4x4& m = deadwood->instances()[c.copy];
        // A copy's matrix also contains the model's own transform. Feeding it points through the
        // inverse cancels that part, so the origin lands where the copy stands and the up vector's
        // length is the cell's scale. The name and size given to instanced above must match the
        // layer's for this to cancel.
        const QVector3D at = m.map(model.xform.inverted().map(QVector3D()));
        EXPECT_LT((at - grid.cell_position(c.cell)).length(), 1e-4F);
        const QVector3D up = m.map(model.xform.inverted().map(QVector3D(0, 1, 0))) - at;
        EXPECT_NEAR(up.length(), c.scale, 1e-5);
    }
}

TEST(SceneryLayer, StandsNothingWithoutTheTerrainOrTheModel) {
    {
        const ModelRoot root("no_models");
        const BoardGrid grid(TableFixture::map(), TableFixture::content());
        SceneryLayer layer;
        layer.build(grid);
        EXPECT_TRUE(layer.child_nodes().empty());
    }
    const ModelRoot root("models");
    Value map = TableFixture::map();
    map["terrain_ids"][5] = "heath";  // no deadwood on this map
    const BoardGrid grid(map, TableFixture::content());
    SceneryLayer layer;
    layer.build(grid);
    EXPECT_TRUE(layer.child_nodes().empty());
}

}  // namespace
