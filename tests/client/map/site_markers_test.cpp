// Start and relic markers of the world preview.
#include "client/map/site_markers.h"

#include <gtest/gtest.h>

#include "client/map/board_palette.h"
#include "client/ui/ui_kit.h"
#include "tests/client/map/table_fixture.h"

namespace {

// Builds the preview's markers from a map's start and relic lists and checks each marker's colour,
// place and label. The markers are direct children of SiteMarkers, starts first and relics after
// them, and each has its label as its one child. Translations are loaded before the build because
// the labels are compared as English text.
TEST(SiteMarkers, MarkEveryStartInItsSeatColourAndEveryRelicInGold) {
    ASSERT_TRUE(UiKit::load_default_translations());
    Value map = TableFixture::map();
    map["starts"] = Value::parse("[19, 33, 99, 4, 0]");
    const BoardGrid grid(map, TableFixture::content());
    SiteMarkers markers;
    markers.build(grid);
    const std::vector<SceneNode*> nodes = markers.child_nodes();
    ASSERT_EQ(nodes.size(), 4U + 2U);  // the start off the map is left out
    struct Case {
        std::size_t node;
        int64_t cell;
        QColor color;
        float lift, label_lift;
        const char* text;
    };
    // Colour and number follow the place in the starts list, not the count of markers drawn. Cell
    // 99 is dropped from index 2, yet cell 4 at index 3 still gets seat_color(3) and "Start 4", so
    // a player's marker keeps its seat.
    const Case cases[] = {
        {0, 19, UiKit::seat_color(0), 0.35F, 0.9F, "Start 1"},
        {1, 33, UiKit::seat_color(1), 0.35F, 0.9F, "Start 2"},
        {2, 4, UiKit::seat_color(3), 0.35F, 0.9F, "Start 4"},
        {3, 0, UiKit::seat_color(4), 0.35F, 0.9F, "Start 5"},
        {4, 10, BoardPalette::RELIC, 0.45F, 1.0F, "Relic"},
        {5, 29, BoardPalette::RELIC, 0.45F, 1.0F, "Relic"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const SceneNode* marker = nodes[c.node];
        EXPECT_EQ(marker->material()->color, c.color);
        EXPECT_EQ(marker->material()->kind, Material::Kind::Lit);
        EXPECT_LT(
            (marker->position() - grid.cell_position(c.cell) - QVector3D(0, c.lift, 0)).length(),
            1e-5F);
        ASSERT_EQ(marker->child_nodes().size(), 1U);
        const SceneNode* label = marker->child_nodes()[0];
        EXPECT_EQ(label->label().text, QString::fromUtf8(c.text));
        // The label's height is relative to its marker, which is itself lifted off the cell.
        EXPECT_NEAR(label->position().y(), c.label_lift, 1e-6);
        EXPECT_EQ(label->label().font.pixelSize(), 72);
        EXPECT_EQ(label->label().outline, 20);
    }
    // One shared shape for all starts.
    EXPECT_EQ(nodes[0]->mesh(), nodes[3]->mesh());
}

TEST(SiteMarkers, FourSeatsReadOneToFour) {
    ASSERT_TRUE(UiKit::load_default_translations());
    Value map = TableFixture::map();
    map["starts"] = Value::parse("[19, 33, 4, 0]");
    // With no relics, every child below is a start marker and the label list holds nothing else.
    map["relics"] = Value::array();
    const BoardGrid grid(map, TableFixture::content());
    SiteMarkers markers;
    markers.build(grid);
    QStringList labels;
    for (const SceneNode* marker : markers.child_nodes()) {
        labels << marker->child_nodes().at(0)->label().text;
    }
    EXPECT_EQ(labels, QStringList({"Start 1", "Start 2", "Start 3", "Start 4"}));
}

}  // namespace
