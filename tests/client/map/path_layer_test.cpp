// Route ribbons and stops: widths and opacities by round, numbered stops, and redraws only on
// a changed list.
#include "client/map/path_layer.h"

#include <gtest/gtest.h>

#include "client/map/board_palette.h"
#include "tests/client/map/table_fixture.h"

namespace {

// One stop on the board, used both for the expected values and for what is read back from the
// scene.
struct Stop {
    int64_t cell;
    // 6 marks the end of the route, 14 a stop where a round ends on the way.
    int sides;
    float radius;
    QColor color;
    QString number;  // "" for a plain disc
};

class PathLayerTest : public testing::Test {
  protected:
    // The layer gets a pointer to the grid, so the grid is declared first: members are destroyed
    // in reverse order, and it outlives the layer.
    PathLayerTest() : grid(TableFixture::map(), TableFixture::content()) { layer.setup(&grid); }

    // The discs in order, each with the number label that follows it.
    std::vector<Stop> stops() const {
        std::vector<Stop> out;
        for (const SceneNode* n : layer.child_nodes()) {
            if (n->content() == SceneNode::Content::Label) {
                // A label belongs to the disc before it, so this relies on the layer adding each
                // number right after its disc.
                if (!out.empty()) out.back().number = n->label().text;
                continue;
            }
            // This passes over the ribbon mesh, which is a child of the same layer.
            if (n->material()->kind != Material::Kind::Overlay) continue;
            QVector3D low, high;
            n->mesh()->box(low, high);
            const int64_t cell = grid.cell_at(n->position());
            // A disc has four triangles per side: 24 triangles give 6 sides and 56 give 14.
            const int sides = static_cast<int>((n->mesh()->triangle_count() - 0) / 4);
            // The radius is read along z. The reach along x can be shorter: a six-sided disc with
            // a corner on the z axis extends to only about 0.87 of its radius there.
            out.push_back({cell, sides, high.z(), n->material()->color, {}});
        }
        return out;
    }
    // All routes share one ribbon mesh. The pointer is borrowed from the node, so fetch it again
    // after a redraw. The result is null when no ribbon is drawn.
    const MeshData* ribbons() const {
        for (const SceneNode* n : layer.child_nodes()) {
            if (n->material() && n->material()->kind == Material::Kind::Ribbon)
                return n->mesh().get();
        }
        return nullptr;
    }

    BoardGrid grid;
    PathLayer layer;
};

TEST_F(PathLayerTest, StopsMarkWhereTheSelectedArmyEndsEachRound) {
    const QColor dark = BoardPalette::STOP_LATER;
    const QColor white = BoardPalette::PATH, red = BoardPalette::PATH_ASSAULT;
    struct Case {
        const char* name;
        const char* mark;
        std::vector<Stop> stops;
    };
    // A stop falls on the last cell of each run of equal rounds. In "three rounds" the rounds
    // 1,2,2,3 over cells 13 to 16 end at 13, 15 and 16. An unselected army shows only its final
    // stop, smaller, unnumbered and in the path colour whatever the round. An off-map cell cuts
    // the route, so the cell before it becomes the end.
    const Case cases[] = {
        {"one round",
         R"({"from":12,"cells":[13,14,15],"rounds":[1,1,1],"selected":true})",
         {{15, 6, 0.34F, white, "1"}}},
        {"three rounds",
         R"({"from":12,"cells":[13,14,15,16],"rounds":[1,2,2,3],"selected":true})",
         {{13, 14, 0.34F, white, "1"}, {15, 14, 0.34F, dark, "2"}, {16, 6, 0.34F, dark, "3"}}},
        {"not selected",
         R"({"from":12,"cells":[13,14,15],"rounds":[1,2,3],"selected":false})",
         {{15, 6, 0.2F, white, ""}}},
        {"an assault",
         R"({"from":12,"cells":[13,14],"rounds":[1,2],"assault":true,"selected":true})",
         {{13, 14, 0.34F, red, "1"}, {14, 6, 0.34F, dark, "2"}}},
        {"an assault, not selected",
         R"({"from":12,"cells":[13,14],"rounds":[1,2],"assault":true,"selected":false})",
         {{14, 6, 0.2F, red, ""}}},
        {"stops before an off-map cell",
         R"({"from":12,"cells":[13,99,14],"rounds":[1,1,1],"selected":true})",
         {{13, 6, 0.34F, white, "1"}}},
        {"missing rounds count as 1",
         R"({"from":12,"cells":[13,14],"rounds":[2],"selected":true})",
         {{13, 14, 0.34F, dark, "2"}, {14, 6, 0.34F, white, "1"}}},
        {"from off the map", R"({"from":-1,"cells":[13,14],"rounds":[1,1],"selected":true})", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PathLayer fresh;
        fresh.setup(&grid);
        // Even the route that starts off the map returns true here: the result tells that the list
        // changed, not that something was drawn.
        ASSERT_TRUE(fresh.show_paths(Value::array({Value::parse(c.mark)})));
        // The shared layer goes from case to case without a reset, so stops left over from the
        // previous route would show up in the count.
        layer.show_paths(Value::array({Value::parse(c.mark)}));
        const std::vector<Stop> got = stops();
        ASSERT_EQ(got.size(), c.stops.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(got[i].cell, c.stops[i].cell);
            EXPECT_EQ(got[i].sides, c.stops[i].sides);
            EXPECT_NEAR(got[i].radius, c.stops[i].radius, 1e-5);
            EXPECT_EQ(got[i].color, c.stops[i].color);
            EXPECT_EQ(got[i].number, c.stops[i].number);
        }
    }
}

TEST_F(PathLayerTest, RibbonsThinAndFadeWithLaterRoundsAndForOtherArmies) {
    layer.show_paths(Value::parse(R"([
      {"from":12,"cells":[13,14,15],"rounds":[1,2,3],"selected":true},
      {"from":24,"cells":[25],"rounds":[1],"selected":false}])"));
    const MeshData* mesh = ribbons();
    ASSERT_NE(mesh, nullptr);
    // Four segments, three of the first route and one of the second, with two triangles each.
    ASSERT_EQ(mesh->triangle_count(), 4 * 2);
    struct Case {
        float half_width, alpha;
    };
    // Each later round fades by 0.6, so the third has 0.6 x 0.6 = 0.36. The last row is the
    // unselected army in round 1, at three quarters of the width.
    const Case cases[] = {{0.13F, 1}, {0.08F, 0.6F}, {0.06F, 0.36F}, {0.13F * 0.75F, 0.6F}};
    for (std::size_t s = 0; s < 4; ++s) {
        SCOPED_TRACE(s);
        // Each segment owns four vertices in a row. The first and fourth are the two sides of its
        // start, so half their distance is the half width.
        const QVector3D a = mesh->positions[4 * s], d = mesh->positions[4 * s + 3];
        EXPECT_NEAR((d - a).length() / 2, cases[s].half_width, 1e-5);
        EXPECT_NEAR(mesh->colors[4 * s].w(), cases[s].alpha, 1e-5);
    }
    // From a low cell to a high one the segment slopes straight between the raised centres.
    layer.show_paths(Value::parse(R"([{"from":14,"cells":[15],"rounds":[1],"selected":true}])"));
    const QVector3D start = ribbons()->positions[0], end = ribbons()->positions[1];
    // The ground heights are 0.24 and 0.72, and the ribbon floats 0.3 above both, at 0.54 and
    // 1.02.
    EXPECT_NEAR(start.y(), 0.24 + 0.3, 1e-5);
    EXPECT_NEAR(end.y(), 0.72 + 0.3, 1e-5);
}

TEST_F(PathLayerTest, RedrawsOnlyForAChangedList) {
    const Value paths = Value::parse(R"([{"from":12,"cells":[13],"rounds":[1],"selected":true}])");
    EXPECT_FALSE(layer.show_paths(Value::array()));  // nothing drawn yet, nothing to do
    EXPECT_EQ(layer.draws(), 0);
    EXPECT_TRUE(layer.show_paths(paths));
    EXPECT_FALSE(layer.show_paths(paths));
    EXPECT_EQ(layer.draws(), 1);
    EXPECT_FALSE(layer.child_nodes().empty());
    // Emptying a drawn layer is a change too: it clears the nodes and counts as a draw.
    EXPECT_TRUE(layer.show_paths(Value::array()));
    EXPECT_TRUE(layer.child_nodes().empty());
    EXPECT_EQ(layer.draws(), 2);
    // A value that is not a list counts as an empty one, and the layer is already empty.
    EXPECT_FALSE(layer.show_paths(Value("not a list")));
}

}  // namespace
