// The table drawn on a real GL context (xvfb, Mesa): pictures at both design sizes and of
// generated maps, fog read back per cell, no GL errors, no frames while idle, and the lit
// fallback of a broken surface shader. Offscreen these skip.
#include "client/map/gl/table_renderer.h"

#include <gtest/gtest.h>

#include <QOpenGLContext>
#include <QOpenGLDebugLogger>
#include <QSurfaceFormat>
#include <QTest>

#include "client/map/hex_map_view.h"
#include "client/map/table_camera.h"
#include "rules/map/map_gen.h"
#include "tests/client/map/table_fixture.h"
#include "tests/support/large_table.h"
#include "tests/support/screenshot.h"
#include "tests/support/test_data.h"

namespace {

// A seat's view of the fixture: the two east columns unseen, a fort, a stack, a fight and
// two relics.
Value fixture_view() {
    Value view = Value::parse(R"({
      "me": 0,
      "strongholds": [{"id": 1, "owner": 0, "cell": 19, "capital_of": 0},
                      {"id": 2, "owner": 1, "cell": 33, "capital_of": -1}],
      "relics": [{"cell": 10, "holder": -1}, {"cell": 29, "holder": -2}],
      "armies": [
        {"id": 3, "owner": 0, "cell": 19, "garrison": false,
         "squads": [{"unit": "writ_bearers", "pool": 1}]},
        {"id": 4, "owner": 1, "cell": 14, "garrison": false,
         "squads": [{"unit": "pall_levy", "pool": 1}, {"unit": "pall_levy", "pool": 1}]},
        {"id": 5, "owner": 1, "cell": 14, "garrison": false,
         "squads": [{"unit": "nameless_band", "pool": 1}]},
        {"id": 7, "owner": 0, "cell": 27, "garrison": false,
         "squads": [{"unit": "seal_halberdiers", "pool": 1}]},
        {"id": 6, "owner": -1, "cell": 27, "garrison": true,
         "squads": [{"unit": "pall_levy", "pool": 1}]}
      ],
      "battles": [{"a": 7, "d": 6}]
    })");
    view["visible"] = Value::array();
    // The fixture table is 6 cells wide, so c % 6 is the column. Cell 14 (column 2) is seen, while
    // the relics on cells 10 and 29 (columns 4 and 5) lie under fog.
    for (int64_t c = 0; c < 36; ++c) {
        if (c % 6 < 4) view["visible"].push_back(c);
    }
    return view;
}

// One route of each look: selected, an assault, and neither. "rounds" runs parallel to "cells", so
// the first route enters 20 and 21 in round 1 and 22 in round 2.
Value fixture_paths() {
    return Value::parse(R"([
      {"from": 19, "cells": [20, 21, 22], "rounds": [1, 1, 2], "selected": true},
      {"from": 14, "cells": [8, 2], "rounds": [1, 2], "assault": true, "selected": false},
      {"from": 27, "cells": [26, 25], "rounds": [1, 1], "selected": false}
    ])");
}

// Grabbing renders the scene, so tests also call this just to get a fresh frame for last_frame().
// The fixed pixel format drops alpha, which keeps the compared pictures alike.
QImage frame_of(HexMapView& view) {
    return view.grabFramebuffer().convertToFormat(QImage::Format_RGB32);
}

class GlTable : public ::testing::Test {
  protected:
    void SetUp() override {
        // A skip in SetUp keeps the test body from running, so no test here has to ask for a
        // display itself.
        if (!Screenshot::on_display()) GTEST_SKIP() << "needs a display";
    }
    // A shown view of the size with its camera, built from the map and content.
    HexMapView& show(int w, int h, const Value& map, const Value& content, bool sites = true) {
        view_ = std::make_unique<HexMapView>();
        view_->resize(w, h);
        camera_ = std::make_unique<TableCamera>(view_.get());
        view_->build(map, content, sites);
        // The bounds come from the built map, so the camera can frame them only after build().
        camera_->frame(view_->bounds());
        view_->show();
        // Waiting for the exposed window gives the view its GL context before the first grab. The
        // check is EXPECT because ASSERT macros return without a value and cannot stand in a
        // function that returns a reference.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view_.get()));
        return *view_;
    }
    void TearDown() override {
        camera_.reset();
        view_.reset();
    }
    std::unique_ptr<HexMapView> view_;
    std::unique_ptr<TableCamera> camera_;
};

TEST_F(GlTable, ScreensFixtureAtBothDesignSizes) {
    for (const QSize size : {QSize(1280, 720), QSize(720, 1280)}) {
        SCOPED_TRACE(size.width());
        HexMapView& view =
            show(size.width(), size.height(), TableFixture::map(), TableFixture::content());
        // The last argument lists the cells marked in the fog texture's green channel. It is
        // passed here so that the picture holds fog, routes and marked cells together.
        view.show_match(fixture_view(), fixture_paths(), {13, 20, 21, 22, 25, 26});
        view.select(14);
        view.spawn_pulse_ring(21, QColor(220, 60, 60));
        Screenshot::expect_matches(
            frame_of(view),
            QStringLiteral("table_fixture_%1x%2").arg(size.width()).arg(size.height()));
    }
}

TEST_F(GlTable, ScreensGeneratedMaps) {
    const Value& content = TestData::shipped_content();
    struct Case {
        const char* name;
        int64_t seats;
        const char* size;
        bool sites;
    };
    for (const Case& c :
         {Case{"table_small_2", 2, "small", true}, Case{"table_large_8", 8, "large", false}}) {
        SCOPED_TRACE(c.name);
        const Value map = MapGen::generate(11, c.seats, content, c.size);
        // The loop below multiplies width by height, so a map that was not generated stops the
        // case here instead of giving an empty list of seen cells.
        ASSERT_TRUE(Val::get(map, "width").is_number());
        HexMapView& view = show(1280, 720, map, content, c.sites);
        Value seen = Value::object();
        seen["visible"] = Value::array();
        // Every second index is seen. On a map of even width that makes column stripes, on one of
        // odd width a checkerboard; both put fog edges all over the picture.
        for (int64_t i = 0; i < Val::get_int(map, "width") * Val::get_int(map, "height"); i += 2) {
            seen["visible"].push_back(i);
        }
        view.show_match(seen, Value::array());
        Screenshot::expect_matches(frame_of(view), QString::fromLatin1(c.name));
    }
}

TEST_F(GlTable, DrawCallsStayFewWhateverThePieces) {
    const Value& content = TestData::shipped_content();
    const Value map = LargeTable::map(content);
    HexMapView& view = show(1280, 720, map, content, false);
    for (int64_t armies : {8, 80, 400}) {
        SCOPED_TRACE(armies);
        view.show_match(LargeTable::mid_game_view(map, content, armies), Value::array());
        // The picture is thrown away. The call is needed because last_frame() reports on the
        // newest drawn frame, which must be one with this number of armies.
        frame_of(view);
        // The same bound holds for 8 and for 400 armies, so a renderer that spends a draw call per
        // piece fails here.
        EXPECT_LE(view.last_frame().draw_calls, 32);
        if (armies == 80) {
            EXPECT_LT(view.last_frame().triangles, 60000);
        }
    }
}

TEST_F(GlTable, CheckerboardFogShowsAtEachCellCentre) {
    HexMapView& view = show(800, 800, TableFixture::plain_map(6, 6), TableFixture::content());
    // Straight down over the middle, so every cell centre is in view.
    ViewCamera above;
    // The bounds are a flat rectangle whose y is the world's z, hence the swap into the target
    // below.
    const QPointF mid = view.bounds().center();
    above.target = QVector3D(float(mid.x()), 0, float(mid.y()));
    above.eye = above.target + QVector3D(0, 30, 0);
    // Looking straight down, an up vector along y would be parallel to the line of sight and leave
    // the picture's turn undefined. With -z up, lower z is at the top.
    above.up = QVector3D(0, 0, -1);
    view.set_camera(above);
    Value seen = Value::object();
    seen["visible"] = Value::array();
    for (int64_t c = 0; c < 36; ++c) {
        // Column plus row decides: cell 7 (1 + 1 = 2) is seen, cell 6 (0 + 1 = 1) is not.
        if ((c % 6 + c / 6) % 2 == 0) seen["visible"].push_back(c);
    }
    view.show_match(seen, Value::array());
    const QImage image = frame_of(view);
    std::vector<int> light(36);
    for (int64_t c = 0; c < 36; ++c) {
        const QPointF s = screen_of(view.camera(), QSizeF(view.size()), view.cell_position(c));
        light[size_t(c)] = qGray(image.pixel(s.toPoint()));
    }
    const auto [low, high] = std::minmax_element(light.begin(), light.end());
    // The threshold comes from the picture itself, so the test does not depend on the exact
    // lighting: greys from 40 to 120 would split at 80.
    const int middle = (*low + *high) / 2;
    // Without a clear gap the threshold would only sort noise, so a table of one brightness ends
    // the test here.
    ASSERT_GT(*high - *low, 30);
    for (int64_t c = 0; c < 36; ++c) {
        SCOPED_TRACE(c);
        // The fog texture has one texel per cell, column by row, and red 255 means seen. Reading
        // it back ties the drawn picture to the texture and not only to the list passed in.
        const bool bright = qRed(view.fog()->texture().pixel(int(c % 6), int(c / 6))) == 255;
        EXPECT_EQ(light[size_t(c)] > middle, bright);
    }
}

TEST_F(GlTable, DebugContextLogsNoError) {
    view_ = std::make_unique<HexMapView>();
    // Built by hand and not through show(), because a widget's surface format has to be set before
    // its context is created, and showing the view creates it.
    QSurfaceFormat format = view_->format();
    format.setOption(QSurfaceFormat::DebugContext);
    view_->setFormat(format);
    view_->resize(640, 480);
    camera_ = std::make_unique<TableCamera>(view_.get());
    view_->build(TableFixture::map(), TableFixture::content());
    camera_->frame(view_->bounds());
    view_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view_.get()));
    // The logger attaches to whichever context is current when it is initialized, so the view's
    // must be current first.
    view_->makeCurrent();
    QOpenGLDebugLogger logger;
    ASSERT_TRUE(logger.initialize());
    logger.startLogging(QOpenGLDebugLogger::SynchronousLogging);
    view_->show_match(fixture_view(), Value::array(), {1, 2});
    view_->select(8);
    frame_of(*view_);
    // Grabbing a frame may release the context, and the logger needs its own context current.
    view_->makeCurrent();
    for (const QOpenGLDebugMessage& m : logger.loggedMessages()) {
        EXPECT_NE(m.type(), QOpenGLDebugMessage::ErrorType) << m.message().toStdString();
    }
    logger.stopLogging();
    view_->doneCurrent();
}

TEST_F(GlTable, IdleOrUnchangedDrawsNoFrame) {
    HexMapView& view = show(640, 480, TableFixture::map(), TableFixture::content());
    view.show_match(fixture_view(), Value::array());
    // Frames caused by showing the window and by the first match must be over before the count is
    // taken.
    QTest::qWait(100);
    const int64_t frames = view.frames();
    ASSERT_GT(frames, 0);
    EXPECT_GT(view.last_frame().draw_calls, 0);
    EXPECT_GT(view.last_frame().triangles, 0);
    QTest::qWait(150);
    // An equal view built afresh, a selection that is already empty and the camera's own focus
    // change nothing, so none of the three may ask for a frame. The view must therefore be
    // compared by content.
    view.show_match(fixture_view(), Value::array());
    view.select(-1);
    camera_->look_at_point(camera_->focus());
    QTest::qWait(150);
    EXPECT_EQ(view.frames(), frames);
    // A real change afterwards shows that the counter still moves and that the quiet stretch above
    // was not a stuck view.
    view.select(5);
    QTest::qWait(100);
    EXPECT_GT(view.frames(), frames);
}

TEST_F(GlTable, BrokenSurfaceShaderDrawsLit) {
    // The override must be in place before the view is shown and its shaders are compiled.
    TableRenderer::override_source("land.frag", "void main() { this is not glsl }");
    HexMapView& view = show(640, 480, TableFixture::plain_map(6, 6), TableFixture::content());
    const QImage image = frame_of(view);
    // The override is static and would reach the views of later tests, so it is taken back as soon
    // as the picture exists.
    TableRenderer::override_source("land.frag", QString());
    EXPECT_FALSE(view.surfaces_shaded());
    const QPointF s = camera_->screen_of(view.cell_position(14));
    EXPECT_GT(qGray(image.pixel(s.toPoint())), 40);  // lit land, not black
}

TEST_F(GlTable, RebuiltAndMovedViewsFreeTheirObjects) {
    HexMapView& view = show(320, 240, TableFixture::map(), TableFixture::content());
    QWidget other;
    other.resize(320, 240);
    other.show();
    // Moving a GL widget to another window gives it a new context, so its GL objects have to be
    // made again there. Reparenting also hides it, hence the second show().
    view.setParent(&other);
    view.show();
    for (int i = 0; i < 50; ++i) {
        view.build(TableFixture::map(), TableFixture::content());
        // Drawing after each build makes the GL objects really come into being, so every round has
        // something to release.
        frame_of(view);
    }
    EXPECT_TRUE(view.surfaces_shaded());
    // The view is now a child of the stack widget, which deletes its children. Freeing it first
    // keeps the fixture from deleting it a second time.
    view_.reset();
}

}  // namespace
