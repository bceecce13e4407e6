// Pieces kept by key across views: rebuilt on a new shape, repainted on a new state only.
#include "client/map/piece_layer.h"

#include <functional>

#include <QPointer>

#include <gtest/gtest.h>

#include "client/map/board_palette.h"
#include "client/ui/ui_kit.h"
#include "tests/client/map/table_fixture.h"

namespace {

using TableFixture::ModelRoot;

// Eight pieces: two strongholds, two relics and four armies. Armies 4, 5 and 6 share cell 14 and
// form a stack, while army 3 stands alone. Other tests rely on these ids, cells and totals.
Value base_view() {
    return Value::parse(R"({
      "me": 0,
      "strongholds": [{"id": 1, "owner": 0, "cell": 19, "capital_of": 0},
                      {"id": 2, "owner": 1, "cell": 33, "capital_of": -1}],
      "relics": [{"cell": 10, "holder": -1}, {"cell": 29, "holder": -2}],
      "armies": [
        {"id": 3, "owner": 0, "cell": 20, "garrison": false,
         "squads": [{"unit": "writ_bearers", "pool": 1}]},
        {"id": 4, "owner": 1, "cell": 14, "garrison": false,
         "squads": [{"unit": "pall_levy", "pool": 1}, {"unit": "pall_levy", "pool": 1}]},
        {"id": 5, "owner": 1, "cell": 14, "garrison": false,
         "squads": [{"unit": "nameless_band", "pool": 1}]},
        {"id": 6, "owner": -1, "cell": 14, "garrison": true,
         "squads": [{"unit": "ghosts", "pool": 1}]}
      ],
      "battles": []
    })");
}

// Gives a reference into the view, so tests can edit an army in place. An unknown id returns the
// whole view instead, so pass only ids that are present.
Value& army(Value& view, int64_t id) {
    for (Value& a : view["armies"]) {
        if (Val::get_int(a, "id") == id) return a;
    }
    return view;
}

class PieceLayerTest : public testing::Test {
  protected:
    PieceLayerTest() : grid(TableFixture::map(), TableFixture::content()) { layer.setup(&grid); }
    // Returns null for a missing node or an index past its children.
    const SceneNode* part(const SceneNode* node, std::size_t i) {
        return node && node->child_nodes().size() > i ? node->child_nodes()[i] : nullptr;
    }
    // Measured in the mesh's own space, without any transform of the node.
    float box_height(const SceneNode* node) {
        QVector3D low, high;
        node->mesh()->box(low, high);
        return high.y() - low.y();
    }
    BoardGrid grid;
    PieceLayer layer;
};

TEST_F(PieceLayerTest, ChangesRebuildOrRepaintOnlyWhatTheyMust) {
    const ModelRoot models("models");  // figures for "mini_judge2" only
    struct Case {
        const char* name;
        std::function<void(Value&)> change;
        // Pieces built, freed and updated by the second view alone.
        int64_t built, freed, updated;
        bool same_node;  // army 3's node survives
    };
    // A new shape costs one build and one free, while a new state on the same shape costs one
    // update. Stepping onto a stronghold is a new shape for a figure, because it is drawn smaller
    // there. A battle updates two pieces, one for each army in it.
    const Case cases[] = {
        {"an equal view", [](Value&) {}, 0, 0, 0, true},
        {"an army moves", [](Value& v) { army(v, 3)["cell"] = 21; }, 0, 0, 1, true},
        {"its leading unit changes to another model",
         [](Value& v) {
             // Four justiciars outrank the writ bearers, and their model is not in this root, so
             // the figure gives way to a puck.
             army(v, 3)["squads"].push_back({{"unit", "assize_justiciar"}, {"pool", 4}});
         },
         1, 1, 0, false},
        {"its figure steps onto a stronghold", [](Value& v) { army(v, 3)["cell"] = 19; }, 1, 1, 0,
         false},
        {"a stronghold changes owner", [](Value& v) { v["strongholds"][1]["owner"] = 0; }, 0, 0, 1,
         true},
        {"a squad joins", [](Value& v) { army(v, 4)["squads"].push_back(army(v, 4)["squads"][0]); },
         0, 0, 1, true},
        {"a battle starts", [](Value& v) { v["battles"] = Value::parse(R"([{"a": 5, "d": 6}])"); },
         0, 0, 2, true},
        {"an army leaves sight", [](Value& v) { v["armies"].erase(0); }, 0, 1, 0, false},
        {"a relic is taken", [](Value& v) { v["relics"][0]["holder"] = 1; }, 0, 0, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PieceLayer fresh;
        fresh.setup(&grid);
        fresh.show_view(base_view());
        EXPECT_EQ(fresh.built(), 2 + 2 + 4);
        // A QPointer turns null when its node is destroyed, so a new node that reuses the old
        // address cannot pass for the old one.
        const QPointer<SceneNode> before = fresh.army_node(3);
        Value view = base_view();
        c.change(view);
        const int64_t built = fresh.built();
        fresh.show_view(view);
        EXPECT_EQ(fresh.built() - built, c.built);
        // No baseline is subtracted here or for the updates: the first view only builds, so these
        // totals belong to the second. The built count already stands at 8 and needs the
        // difference.
        EXPECT_EQ(fresh.freed(), c.freed);
        EXPECT_EQ(fresh.updated(), c.updated);
        // The node survives only if it was not destroyed and the layer still returns it for army
        // 3.
        EXPECT_EQ(!before.isNull() && fresh.army_node(3) == before.data(), c.same_node);
        // A second equal view changes nothing.
        fresh.mark_drawn();
        const int64_t counts = fresh.built() + fresh.freed() + fresh.updated();
        fresh.show_view(view);
        EXPECT_EQ(fresh.built() + fresh.freed() + fresh.updated(), counts);
        // mark_drawn() cleared the request left by the changed view, so a redraw pending here
        // could only come from the equal one.
        EXPECT_FALSE(fresh.redraw_pending());
    }
}

TEST_F(PieceLayerTest, ArmiesStandByFortsStacksAndBattles) {
    const ModelRoot models("models");
    Value view = base_view();
    army(view, 3)["cell"] = 19;  // a figure on the capital
    view["armies"].push_back(Value::parse(R"({"id": 7, "owner": 0, "cell": 10, "squads": []})"));
    // Armies 4 and 6 fight while 5, between them in the stack, does not, so the rim must follow
    // the army and not the cell.
    view["battles"] = Value::parse(R"([{"a": 4, "d": 6}])");
    layer.show_view(view);
    struct Case {
        int64_t id;
        QVector3D offset;  // from the cell's position
        int64_t cell;
        QColor rim;
        float base;  // bottom radius of the rim
    };
    // Stacked armies rise by 0.42 each in list order: 0, 0.42, 0.84. On a fort cell every army is
    // raised by 0.1, but only a figure is also moved 0.55 along z. The rim of that figure has the
    // radius 0.66 x 0.6 = 0.396.
    const Case cases[] = {
        {3, QVector3D(0, 0.1F, 0.55F), 19, BoardPalette::RIM, 0.66F * 0.6F},
        {4, QVector3D(0, 0, 0), 14, BoardPalette::RIM_FIGHTING, 0.66F},
        {5, QVector3D(0, 0.42F, 0), 14, BoardPalette::RIM, 0.66F},
        {6, QVector3D(0, 0.84F, 0), 14, BoardPalette::RIM_FIGHTING, 0.66F},
        // On a modelled relic's cell: a fort cell, but a puck is only raised.
        {7, QVector3D(0, 0.1F, 0), 10, BoardPalette::RIM, 0.66F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const SceneNode* node = layer.army_node(c.id);
        ASSERT_NE(node, nullptr);
        EXPECT_LT((node->position() - grid.cell_position(c.cell) - c.offset).length(), 1e-5F);
        const SceneNode* rim = part(node, 0);
        EXPECT_EQ(rim->material()->color, c.rim);
        QVector3D low, high;
        rim->mesh()->box(low, high);
        EXPECT_NEAR(high.x(), c.base, 1e-5);
    }
    // The figure: its model is fitted to 1.75 x 0.72 and its count floats above it.
    const SceneNode* figure = layer.army_node(3);
    // A figure has four children with the count last, at index 3. A puck has three, with its count
    // at index 2. The rim comes first in both.
    ASSERT_EQ(figure->child_nodes().size(), 4U);
    const SceneNode* label = part(figure, 3);
    // 1.75 x 0.72 = 1.26 for the figure, and the label is 0.55 higher, at 1.81.
    EXPECT_NEAR(label->position().y(), 1.75 * 0.72 + 0.55, 1e-5);
    EXPECT_EQ(label->label().text, QStringLiteral("1"));
    const QColor seat = UiKit::seat_color(0);
    // The seat colour is mixed 55% of the way to white: a red of 0.2 would become 0.2 + 0.8 x 0.55
    // = 0.64.
    EXPECT_NEAR(label->label().color.redF(), seat.redF() + (1 - seat.redF()) * 0.55, 1e-3);
    // A puck's count is white, at 1.03.
    const SceneNode* puck = part(layer.army_node(4), 2);
    EXPECT_EQ(puck->label().text, QStringLiteral("2"));
    EXPECT_EQ(puck->label().color, QColor(Qt::white));
    EXPECT_NEAR(puck->position().y(), 1.03, 1e-5);
    EXPECT_EQ(part(layer.army_node(4), 1)->material()->color, UiKit::seat_color(1));

    // The battle ends: the rim goes back.
    view["battles"] = Value::array();
    layer.show_view(view);
    EXPECT_EQ(part(layer.army_node(4), 0)->material()->color, BoardPalette::RIM);
}

TEST_F(PieceLayerTest, WithoutModelsEveryPieceIsAPlainShape) {
    const ModelRoot none("no_models");
    Value view = base_view();
    // Cell 19 holds stronghold 1, the capital.
    army(view, 3)["cell"] = 19;
    layer.show_view(view);
    EXPECT_EQ(layer.built(), 8);
    // Forts are boxes, 0.42 high for a capital and 0.3 otherwise, a quarter darker.
    const SceneNode* capital = part(layer.hold_node(1), 0);
    const SceneNode* settlement = part(layer.hold_node(2), 0);
    EXPECT_NEAR(box_height(capital), 0.42, 1e-6);
    EXPECT_NEAR(box_height(settlement), 0.3, 1e-6);
    EXPECT_EQ(capital->material()->color.red(), qRound(UiKit::seat_color(0).red() * 0.75));
    // Without a model the box is the fort's only child.
    EXPECT_EQ(layer.hold_node(1)->child_nodes().size(), 1U);
    // Relics are cones in rings, gold for nobody and for an unknown holder.
    for (const char* key : {"relic:10", "relic:29"}) {
        SCOPED_TRACE(key);
        // Relics have no id in the view, so their keys are built from their cells.
        const SceneNode* relic = layer.piece_node(key);
        ASSERT_EQ(relic->child_nodes().size(), 2U);
        EXPECT_EQ(part(relic, 0)->material()->color, UiKit::EDGE);
        EXPECT_EQ(part(relic, 1)->material()->color, UiKit::EDGE);
        EXPECT_NEAR(box_height(part(relic, 1)), 0.8, 1e-6);
    }
    // Army 3 is a puck: on the fort cell it is only raised, not nudged.
    const SceneNode* puck = layer.army_node(3);
    // Three children instead of four show that the army fell back to a puck.
    EXPECT_EQ(puck->child_nodes().size(), 3U);
    EXPECT_LT((puck->position() - grid.cell_position(19) - QVector3D(0, 0.1F, 0)).length(), 1e-5F);
}

TEST_F(PieceLayerTest, ModelledFortsStandByRank) {
    const ModelRoot models("models");
    layer.show_view(base_view());
    struct Case {
        int64_t hold;
        double height;
    };
    // Stronghold 1 is a capital and 2 is not: 1.1 x 0.8 = 0.88.
    for (const Case& c : {Case{1, 1.1}, Case{2, 0.88}}) {
        SCOPED_TRACE(c.hold);
        const SceneNode* hold = layer.hold_node(c.hold);
        ASSERT_EQ(hold->child_nodes().size(), 2U);
        // In this view stronghold 1 belongs to seat 0 and stronghold 2 to seat 1, so the id less
        // one gives the owner.
        EXPECT_EQ(part(hold, 0)->material()->color, UiKit::seat_color(c.hold - 1));
        const SceneNode* fort = part(hold, 1);
        EXPECT_EQ(fort->position(), PieceLayer::FORT_OFFSET);
        const SceneNode* mesh = part(fort, 0);
        QVector3D low, high;
        mesh->mesh()->box(low, high);
        // The height is taken in the fort node's space, so FORT_OFFSET does not enter into it.
        EXPECT_NEAR(mesh->instances()[0].map(high).y(), c.height, 1e-5);
    }
}

TEST_F(PieceLayerTest, RecordsItCannotPlaceGetNoPiece) {
    Value view = base_view();
    view["strongholds"].push_back(7);
    view["strongholds"].push_back(Value::parse(R"({"id": 9, "owner": 0, "cell": 99})"));
    view["relics"].push_back(Value::parse(R"({"cell": -3, "holder": 0})"));
    // The cell is a string here. It is not converted to the number 19, so the army gets no piece.
    view["armies"].push_back(Value::parse(R"({"id": 8, "owner": 0, "cell": "19"})"));
    view["armies"].push_back("army");
    view["battles"] = 3;
    layer.show_view(view);
    // The same 8 as for the plain base view: the bad records add nothing and do not keep the good
    // ones from being built.
    EXPECT_EQ(layer.built(), 8);
    EXPECT_EQ(layer.hold_node(9), nullptr);
    EXPECT_EQ(layer.army_node(8), nullptr);
    // An empty value works as a view without pieces, so everything shown before is freed.
    layer.show_view(Value());
    EXPECT_EQ(layer.freed(), 8);
    EXPECT_TRUE(layer.child_nodes().empty());
}

TEST_F(PieceLayerTest, TheAnimationMovesAnArmyUntilItsNextRepaint) {
    layer.show_view(base_view());
    layer.set_army_world_position(3, {1, 2, 3});
    EXPECT_EQ(layer.army_node(3)->position(), QVector3D(1, 2, 3));
    layer.set_army_world_position(99, {1, 2, 3});  // not shown: nothing happens
    layer.show_view(base_view());                  // same state: it stays where it was put
    EXPECT_EQ(layer.army_node(3)->position(), QVector3D(1, 2, 3));
    Value moved = base_view();
    // A changed cell is a new state, and the repaint places the army from the grid again,
    // overwriting the animated position. Army 3 is alone on open ground there, so no offset is
    // added.
    army(moved, 3)["cell"] = 21;
    layer.show_view(moved);
    EXPECT_EQ(layer.army_node(3)->position(), grid.cell_position(21));
}

}  // namespace
