// The table view's scene: builds, the selection and pulse rings, and calls before a build.
#include "client/map/hex_map_view.h"

#include <gtest/gtest.h>

#include <QPointer>

#include "client/map/site_markers.h"
#include "tests/client/map/table_fixture.h"

namespace {

// The smallest view used here: it holds "visible" and no armies, strongholds or relics, so
// show_match has to cope with the missing keys.
Value seen_view(std::initializer_list<int64_t> cells) {
    Value view = Value::object();
    view["visible"] = Value::array();
    for (int64_t c : cells) view["visible"].push_back(c);
    return view;
}

TEST(HexMapViewTest, BeforeABuildNothingAnswers) {
    HexMapView view;
    EXPECT_FALSE(view.built());
    EXPECT_EQ(view.cell_at(QVector3D(0, 0, 0)), -1);
    // The ray drops from height 10 straight onto the origin. With no table built it must report -1
    // and not a cell.
    EXPECT_EQ(view.cell_on_ray(QVector3D(0, 10, 0), QVector3D(0, -1, 0)), -1);
    EXPECT_EQ(view.surface_height(0, 0), 0.0);
    // These three calls return nothing that is checked; they must simply be harmless and, as the
    // last line shows, leave the scene empty.
    view.select(3);
    view.show_paths(Value::array());
    view.show_match(seen_view({}), Value::array());
    EXPECT_EQ(view.army_node(1), nullptr);
    EXPECT_EQ(view.hold_node(1), nullptr);
    EXPECT_EQ(view.spawn_pulse_ring(0, Qt::red), nullptr);
    EXPECT_EQ(view.selection_ring(), nullptr);
    EXPECT_TRUE(view.scene()->child_nodes().empty());
}

TEST(HexMapViewTest, ARebuildLeavesOneTableAndKeepsPulseRings) {
    HexMapView view;
    view.build(TableFixture::map(), TableFixture::content());
    ASSERT_TRUE(view.built());
    // A QPointer turns null when its object is deleted, which lets the test see below that the
    // first build's nodes are gone without touching freed memory.
    std::vector<QPointer<SceneNode>> first;
    for (SceneNode* n : view.build_nodes()) first.emplace_back(n);
    ASSERT_FALSE(first.empty());
    QPointer<SceneNode> pulse = view.spawn_pulse_ring(8, QColor(200, 40, 40));
    ASSERT_TRUE(pulse);
    EXPECT_EQ(pulse->position(), view.cell_position(8) + QVector3D(0, 0.06F, 0));
    EXPECT_EQ(pulse->scale(), QVector3D(1, 0.25F, 1));
    // Without the depth test the terrain cannot hide the ring. Its priority is 2 where the
    // selection ring has 1, so the two are told apart on the same cell.
    EXPECT_FALSE(pulse->material()->depth_test);
    EXPECT_EQ(pulse->material()->priority, 2);
    // The colour passed in is opaque; the ring sets its own alpha of 0.95. The tolerance allows
    // for QColor storing alpha as an integer.
    EXPECT_NEAR(pulse->material()->color.alphaF(), 0.95, 1e-4);
    // Its own material: fading it touches no other ring.
    EXPECT_NE(pulse->material(), view.spawn_pulse_ring(8, QColor(200, 40, 40))->material());

    const size_t count = view.build_nodes().size();
    view.build(TableFixture::map(), TableFixture::content());
    // No event loop runs between the build and this line, so the old nodes must be deleted during
    // build() itself and not later.
    for (const auto& n : first) EXPECT_TRUE(n.isNull());
    EXPECT_EQ(view.build_nodes().size(), count);
    // Pulse rings are not part of a build, so both live on: this one and the one spawned inside
    // the material check above.
    EXPECT_TRUE(pulse);
    EXPECT_EQ(view.scene()->child_nodes().size(), count + 2);  // the build and two rings
}

TEST(HexMapViewTest, SelectShowsTheRingAboveTheCellAndHidesIt) {
    HexMapView view;
    view.build(TableFixture::map(), TableFixture::content());
    SceneNode* ring = view.selection_ring();
    ASSERT_NE(ring, nullptr);
    EXPECT_FALSE(ring->visible());
    EXPECT_FALSE(ring->material()->depth_test);
    EXPECT_EQ(ring->material()->priority, 1);
    view.select(14);
    EXPECT_TRUE(ring->visible());
    EXPECT_EQ(ring->position(),
              view.cell_position(14) + QVector3D(0, HexMapView::SELECTION_LIFT, 0));
    view.select(-1);
    EXPECT_FALSE(ring->visible());

    view.build(TableFixture::map(), TableFixture::content());
    // The ring is asked for again because the rebuild frees the nodes of the build before it, and
    // the old pointer may dangle.
    ASSERT_NE(view.selection_ring(), nullptr);
    EXPECT_FALSE(view.selection_ring()->visible());
    view.select(3);
    EXPECT_TRUE(view.selection_ring()->visible());
    // A 6 x 6 map has cells 0 to 35, so 36 is the first index past the end. Selecting cell 3 first
    // makes sure that there is a shown ring to hide.
    view.select(36);  // off the map: hidden
    EXPECT_FALSE(view.selection_ring()->visible());
}

TEST(HexMapViewTest, AMapWithoutWaterHasNoWaterSurface) {
    HexMapView view;
    view.build(TableFixture::plain_map(4, 3), TableFixture::content());
    int surfaces = 0;
    for (SceneNode* n : view.build_nodes()) {
        // Nodes may have no material, so that is checked first. A non-null surface() singles out
        // the ground and water meshes from the other nodes.
        if (n->material() && n->material()->surface()) {
            ++surfaces;
            EXPECT_EQ(n->material()->kind, Material::Kind::Land);
        }
    }
    EXPECT_EQ(surfaces, 1);
    view.build(TableFixture::map(), TableFixture::content());
    surfaces = 0;
    // The condition is a bool, so each node adds 0 or 1: land and water make 2 on the fixture map.
    for (SceneNode* n : view.build_nodes()) surfaces += n->material() && n->material()->surface();
    EXPECT_EQ(surfaces, 2);
}

TEST(HexMapViewTest, ShowMatchPaintsFogOnlyOnAChange) {
    HexMapView view;
    view.build(TableFixture::map(), TableFixture::content());
    const Value seen = seen_view({0, 1, 2});
    view.show_match(seen, Value::array());
    view.show_match(seen, Value::array());
    // The first call paints and the second, with equal input, does not. One write in all shows
    // that the comparison covers the seen cells.
    EXPECT_EQ(view.fog()->writes(), 1);
    const QImage& fog = view.fog()->texture();
    // Green marks the cells of the third argument. None was passed, so it must be 0 in every
    // texel, the seen cells included.
    for (int y = 0; y < fog.height(); ++y) {
        for (int x = 0; x < fog.width(); ++x) EXPECT_EQ(qGreen(fog.pixel(x, y)), 0);
    }
    // The seen cells are unchanged, so the second write can come only from the newly marked cells.
    // Cell 4 of a map 6 wide is texel (4, 0).
    view.show_match(seen, Value::array(), {4, 5});
    EXPECT_EQ(view.fog()->writes(), 2);
    EXPECT_EQ(qGreen(view.fog()->texture().pixel(4, 0)), 255);
}

TEST(HexMapViewTest, SitesRiversAndPiecesFollowTheBuild) {
    HexMapView view;
    auto count = [&view](auto pred) {
        int n = 0;
        for (SceneNode* node : view.build_nodes()) n += pred(node);
        return n;
    };
    auto is_sites = [](SceneNode* n) { return qobject_cast<SiteMarkers*>(n) != nullptr; };
    // The third argument turns the site markers off; left out, as in the next build, they are
    // made.
    view.build(TableFixture::map(), TableFixture::content(), false);
    EXPECT_EQ(count(is_sites), 0);
    view.build(TableFixture::map(), TableFixture::content());
    ASSERT_EQ(count(is_sites), 1);
    // The fixture's river is drawn, and a plain map has none.
    const size_t with_river = view.build_nodes().size();
    view.build(TableFixture::plain_map(4, 3), TableFixture::content());
    EXPECT_EQ(view.build_nodes().size(), with_river - 1);  // the water node stays, empty

    view.build(TableFixture::map(), TableFixture::content());
    // Both cells are seen, so fog cannot be the reason for a missing piece in the checks below.
    Value seen = seen_view({19, 20});
    seen["me"] = 0;
    seen["strongholds"] = Value::parse(R"([{"id": 1, "owner": 0, "cell": 19, "capital_of": 0}])");
    seen["relics"] = Value::array();
    seen["battles"] = Value::array();
    seen["armies"] = Value::parse(R"([{"id": 3, "owner": 0, "cell": 20, "garrison": false,
                                       "squads": [{"unit": "writ_bearers", "pool": 1}]}])");
    view.show_match(seen, Value::array());
    ASSERT_NE(view.army_node(3), nullptr);
    EXPECT_NE(view.hold_node(1), nullptr);
    // The view names no army 4, so asking for it gives null and does not create a node.
    EXPECT_EQ(view.army_node(4), nullptr);
    view.build(TableFixture::map(), TableFixture::content());
    EXPECT_EQ(view.army_node(3), nullptr);  // gone until the next show_match
}

}  // namespace
