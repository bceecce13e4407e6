// The world preview: the generator's inputs stepped by the overlay's buttons, the map and hash
// lines of every map reached, the facts of tapped hexes, a failed content load, silent buttons,
// touches between the bands, the frame rate, and pictures at both design sizes.
#include "client/preview/world_preview.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QSignalSpy>
#include <QTest>

#include "client/app/screen_shape.h"
#include "client/map/hex_map_view.h"
#include "client/map/table_camera.h"
#include "client/ui/hud.h"
#include "rules/base/canon.h"
#include "rules/map/map_gen.h"
#include "tests/support/screenshot.h"
#include "tests/support/test_data.h"
#include "tests/support/test_sound.h"

namespace {

const Value& content() {
    return TestData::shipped_content();
}

class Preview : public ::testing::Test {
  protected:
    void SetUp() override { ScreenShape::fit_size({720, 1280}); }
    // The preview is destroyed before the size changes back, so no live widget sees the change.
    // The reset matters because the fitted size outlives a test and the picture test ends in
    // landscape.
    void TearDown() override {
        preview_.reset();
        ScreenShape::fit_size({720, 1280});
    }
    // The fixture owns the preview; the returned reference holds until the next open() or
    // TearDown.
    WorldPreview& open(const QString& dir = QStringLiteral(SO_CONTENT_DIR)) {
        preview_ = std::make_unique<WorldPreview>(dir);
        preview_->resize(720, 1280);
        preview_->show();
        return *preview_;
    }
    // Goes through the real button, so a press has the same effect as a user's click and does
    // nothing on a disabled button.
    void press(const char* key) { preview_->hud()->button(QLatin1String(key))->click(); }
    // The overlay names the map the preview holds, and the generator gives it again.
    void expect_lines(int64_t seed, int64_t seats, const char* size) {
        SCOPED_TRACE(std::to_string(seed) + " " + std::to_string(seats) + " " + size);
        const WorldPreview& p = *preview_;
        EXPECT_EQ(p.seed(), seed);
        EXPECT_EQ(p.seats(), seats);
        EXPECT_EQ(p.size(), size);
        // The map is generated from the expected inputs, not from the preview's own getters. A
        // preview that names the right seed but built its map from other inputs therefore fails on
        // the canonical text.
        const Value map = MapGen::generate(seed, seats, content(), size);
        EXPECT_EQ(Canon::to_text(map), Canon::to_text(p.map()));
        // The overlay shows the first 12 characters of the hash, so the expected line is cut to
        // the same length.
        const QString hash = QString::fromStdString(Canon::hash_of(map)).left(12);
        EXPECT_EQ(p.hud()->hash_line(), UiKit::t("HUD_HASH_LINE", {{"hash", hash.toStdString()}}));
        EXPECT_EQ(p.hud()->map_line(),
                  UiKit::t("HUD_MAP_LINE", {{"seed", seed},
                                            {"players", seats},
                                            {"width", Val::get_int(map, "width")},
                                            {"height", Val::get_int(map, "height")},
                                            {"rivers", Val::size(Val::get(map, "rivers"))}}));
        EXPECT_EQ(p.hud()->button("HUD_SEATS")->text(),
                  UiKit::t("HUD_SEATS", {{"players", seats}}));
        // The size name becomes a text key, "large" giving SIZE_LARGE. Its translation is then put
        // into the button's own text, so two lookups are needed.
        const std::string size_key = "SIZE_" + QString(size).toUpper().toStdString();
        EXPECT_EQ(p.hud()->button("HUD_SIZE")->text(),
                  UiKit::t("HUD_SIZE",
                           {{"size", UiKit::t(QString::fromStdString(size_key)).toStdString()}}));
    }
    // Sends a tap without going through touch input: the camera's signal is emitted with a ray
    // that starts 20 above the cell and points straight down. A negative cell aims at (-500,
    // -500), which the tests use as a tap beside the map.
    void tap(int64_t cell) {
        const QVector3D at =
            cell >= 0 ? preview_->table()->cell_position(cell) : QVector3D(-500, 0, -500);
        Q_EMIT preview_->camera()->table_tapped(at + QVector3D(0, 20, 0), QVector3D(0, -1, 0));
    }

    // Declared before preview_, so it is destroyed after it.
    ManualUiClock clock_;
    std::unique_ptr<WorldPreview> preview_;
};

TEST_F(Preview, ButtonsStepTheGeneratorsInputs) {
    open();
    expect_lines(20261124, 4, "large");
    EXPECT_EQ(preview_->hud()->info_title(), UiKit::t("APP_SUBTITLE"));
    press("HUD_NEW_MAP");
    expect_lines(20261125, 4, "large");
    // A new map adds one to the seed and keeps seats and size; the seats step that follows keeps
    // the seed.
    press("HUD_NEW_MAP");
    press("HUD_SEATS");
    expect_lines(20261126, 6, "large");
    // Seats go from 6 to 8, wrap to 2 and come back to 4.
    for (int64_t want : {8, 2, 4}) {
        press("HUD_SEATS");
        expect_lines(20261126, want, "large");
    }
    // From large the size wraps to small, so three presses lead back to the start.
    for (const char* want : {"small", "standard", "large"}) {
        press("HUD_SIZE");
        expect_lines(20261126, 4, want);
    }
    // Recenter frames the table again and rebuilds nothing.
    const auto nodes = preview_->table()->build_nodes();
    // The pan moves the focus away first, or the check below would hold even if the button did
    // nothing.
    preview_->camera()->pan({300, 300}, {100, 100});
    press("HUD_RECENTER");
    EXPECT_EQ(preview_->table()->build_nodes(), nodes);
    const QRectF b = preview_->table()->bounds();
    EXPECT_NEAR(preview_->camera()->focus().x(), b.center().x(), 1e-3);
}

TEST_F(Preview, TapsDescribeHexes) {
    open();
    const Value& map = preview_->map();
    const int64_t width = Val::get_int(map, "width");
    const int64_t start = Val::to_int(Val::at(Val::get(map, "starts"), 0));
    tap(start);
    EXPECT_TRUE(preview_->table()->selection_ring()->visible());
    // The map stores a terrain index for each cell, and the content's terrain list turns that
    // index into the entry with the name.
    const Value& terrain = Val::at(Val::get(content(), "terrain"),
                                   Val::to_int(Val::at(Val::get(map, "terrain"), start)));
    // Cells are numbered row by row, so the column is the remainder and the row the quotient: with
    // a width of 30, cell 65 is column 5, row 2.
    EXPECT_EQ(
        preview_->hud()->info_title(),
        UiKit::t(
            "HUD_HEX_TITLE",
            {{"terrain",
              UiKit::t(QString::fromStdString(Val::get_text(terrain, "name_key"))).toStdString()},
             {"col", start % width},
             {"row", start / width}}));
    // Start 0 belongs to the seat shown as 1, since the text counts seats from one.
    EXPECT_TRUE(preview_->hud()->info_body().split('\n').contains(
        UiKit::t("HUD_HEX_START", {{"seat", 1}})));
    tap(-1);
    EXPECT_FALSE(preview_->table()->selection_ring()->visible());
    EXPECT_EQ(preview_->hud()->info_body(), UiKit::t("HUD_HINT"));

    // On river paths: a water cell lists no river, a passable cell lists it after its terrain.
    const std::set<int64_t> rivers = MapGen::river_set(map, content());
    // The loop keeps the last cell of each kind along the river paths. A cell in river_set goes to
    // land and any other path cell to water. A map must give a land cell here, while water may
    // stay -1 and its check is then skipped.
    int64_t water = -1, land = -1;
    for (const Value& path : Val::get(map, "rivers"))
        for (const Value& c : path) {
            const int64_t cell = Val::to_int(c);
            (rivers.count(cell) ? land : water) = cell;
        }
    ASSERT_GE(land, 0);
    tap(land);
    const QStringList lines = preview_->hud()->info_body().split('\n');
    ASSERT_GE(lines.size(), 2);
    // The shown line has its values filled in, so it is compared with the text up to the first
    // placeholder.
    EXPECT_TRUE(lines[0].startsWith(UiKit::t("HUD_HEX_PASSABLE").section('{', 0, 0)));
    EXPECT_TRUE(lines.contains(UiKit::t("HUD_HEX_RIVER")));
    // contains() has shown that the line is there; an index above 0 puts it after the terrain
    // line.
    EXPECT_GT(lines.indexOf(UiKit::t("HUD_HEX_RIVER")), 0);
    if (water >= 0) {
        tap(water);
        EXPECT_FALSE(preview_->hud()->info_body().split('\n').contains(UiKit::t("HUD_HEX_RIVER")));
    }
}

// With no content there is no table, so the four generator buttons must do nothing: no crash, no
// step of the seed and no request to leave. Back is pressed last and must ask to leave exactly
// once.
TEST_F(Preview, MissingContentShowsTheErrorAndBackStillLeaves) {
    open(QStringLiteral("/nonexistent/content"));
    EXPECT_EQ(preview_->table(), nullptr);
    EXPECT_EQ(preview_->hud()->info_title(), UiKit::t("HUD_CONTENT_ERROR"));
    EXPECT_FALSE(preview_->hud()->info_body().isEmpty());
    QSignalSpy back(preview_.get(), &Screen::back_requested);
    for (const char* key : {"HUD_NEW_MAP", "HUD_SEATS", "HUD_SIZE", "HUD_RECENTER"}) press(key);
    EXPECT_EQ(back.count(), 0);
    EXPECT_EQ(preview_->seed(), WorldPreview::FIRST_SEED);
    press("BACK");
    EXPECT_EQ(back.count(), 1);
}

TEST_F(Preview, PanelButtonsAreSilentTouchesPassBetweenBandsAndTheRateTicks) {
    // The tap sound exists in this set-up, so a count of 0 comes from the buttons and not from a
    // missing file.
    TestSound sound(clock_, {"sfx/ui_tap"});
    open();
    for (const char* key : {"HUD_NEW_MAP", "HUD_SEATS", "HUD_SIZE", "HUD_RECENTER"}) press(key);
    EXPECT_EQ(sound.effects_played(), 0);
    QAbstractButton* b = preview_->hud()->button("HUD_NEW_MAP");
    EXPECT_EQ(b->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(b->height(), UiKit::px(UiKit::TOUCH));
    EXPECT_EQ(b->width(), preview_->hud()->button("HUD_SIZE")->width());
    const Hud& hud = *preview_->hud();
    EXPECT_EQ(hud.top_band().top(), 0);
    // QRect::bottom() is the last row inside the rectangle, one less than top plus height, hence
    // the + 1.
    EXPECT_EQ(hud.bottom_band().bottom() + 1, hud.height());
    // A widget gets no mouse events outside its mask. The bands must lie in it, and the middle
    // must not, so that touches there reach the map below.
    EXPECT_TRUE(hud.mask().contains(hud.top_band().center()));
    EXPECT_TRUE(hud.mask().contains(hud.bottom_band().center()));
    EXPECT_FALSE(hud.mask().contains(QPoint(hud.width() / 2, hud.height() / 2)));
    EXPECT_TRUE(hud.fps_text().isEmpty());
    // The text is empty until time passes; half a second on the manual clock is enough for the
    // first rate.
    clock_.advance(500);
    EXPECT_TRUE(hud.fps_text().endsWith(" fps"));
}

TEST_F(Preview, GlScreensAtBothDesignSizes) {
    if (!Screenshot::on_display()) GTEST_SKIP() << "needs a display";
    for (const QSize size : {QSize(720, 1280), QSize(1280, 720)}) {
        SCOPED_TRACE(size.width());
        // The fitted size is set before the preview is built, so its layout starts in the right
        // shape.
        ScreenShape::fit_size(size);
        preview_ = std::make_unique<WorldPreview>(QStringLiteral(SO_CONTENT_DIR));
        preview_->resize(size);
        preview_->show();
        // A window that is not yet exposed may not have been drawn, so the picture waits for it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(preview_.get()));
        tap(Val::to_int(Val::at(Val::get(preview_->map(), "starts"), 0)));
        // Runs the event loop for a moment so that the tap's result can be drawn before the grab.
        QTest::qWait(50);
        Screenshot::expect_matches(
            Screenshot::grab(*preview_),
            QStringLiteral("preview_%1x%2").arg(size.width()).arg(size.height()));
    }
}

}  // namespace
