// The round animation's playback on a manual clock: its moments and sounds, scaling to the
// longest playback, where pieces pass and end, skipping, replacing, refusing, the camera, the
// skip button, and tables or animators freed mid-play.
#include "client/map/map_animator.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTest>

#include "ai/match_runner.h"
#include "client/app/screen_shape.h"
#include "client/map/hex_map_view.h"
#include "client/map/path_layer.h"
#include "client/map/piece_layer.h"
#include "client/map/table_camera.h"
#include "client/ui/kit_button.h"
#include "platform/device.h"
#include "rules/map/map_index.h"
#include "rules/match/round_events.h"
#include "rules/rules.h"
#include "tests/client/map/table_fixture.h"
#include "tests/support/bot_rounds.h"
#include "tests/support/screenshot.h"
#include "tests/support/test_sound.h"

namespace {

// Every sound started, with the clock's time.
class TimedOut : public RecordingAudioOut {
  public:
    struct Played {
        int64_t msec;
        QString file;
        double pitch;
    };
    explicit TimedOut(ManualUiClock& clock) : clock_(clock) {}
    void play(int p) override {
        // The base call runs first, and the player's entry is read after it. A player without a
        // file is not recorded. The base name drops folder and extension, so tests compare plain
        // names such as "piece_slide".
        RecordingAudioOut::play(p);
        const Player& pl = players.at(p);
        if (!pl.file.isEmpty())
            played.push_back({clock_.now_msec(), QFileInfo(pl.file).baseName(), pl.pitch});
    }
    std::vector<Played> played;

  private:
    ManualUiClock& clock_;
};

Value army(int64_t id, int64_t owner, int64_t cell) {
    return {{"id", id},
            {"owner", owner},
            {"cell", cell},
            {"garrison", false},
            {"squads", Value::array({Value{{"unit", "writ_bearers"}, {"pool", 1}}})}};
}

// Seat 0's view after the worked round: 5 on its new stronghold at 13, 6 on 21, 9 on 41.
Value example_view() {
    // The cells fit the 8 x 6 map the fixture builds, and all 48 are seen. Armies 3 and 7 belong
    // to other seats and have no part in the worked round, so tests can move them freely.
    Value view = {{"me", 0},
                  {"strongholds", Value::parse(R"([{"id": 4, "owner": 0, "cell": 13}])")},
                  {"relics", Value::array()},
                  {"battles", Value::array()},
                  {"armies", Value::array({army(5, 0, 13), army(6, 0, 21), army(9, 0, 41),
                                           army(3, 1, 30), army(7, 2, 2)})},
                  {"visible", Value::array()}};
    for (int64_t c = 0; c < 48; ++c) view["visible"].push_back(c);
    return view;
}

// Written out and not taken from extract_beats, so a fault in reading events cannot upset the
// playback tests.
Value example_beats() {
    return Value::parse(R"([
      {"kind": "move", "army": 5, "player": 0, "from": 10, "steps": [11, 12]},
      {"kind": "move", "army": 6, "player": 0, "from": 20, "steps": [21]},
      {"kind": "clash", "cell": 13, "players": [0, 1], "outcome": "a"},
      {"kind": "retreat", "army": 9, "player": 0, "from": 40, "to": 41},
      {"kind": "move", "army": 5, "player": 0, "from": 12, "steps": [13]},
      {"kind": "capture", "cell": 13, "player": 0, "from": 1, "stronghold": 4, "capital": false}
    ])");
}

Value move(int64_t id, int64_t player, int64_t from, std::vector<int64_t> steps) {
    Value s = Value::array();
    for (int64_t c : steps) s.push_back(c);
    return {{"kind", "move"}, {"army", id}, {"player", player}, {"from", from}, {"steps", s}};
}

Value clash(int64_t cell) {
    return {{"kind", "clash"}, {"cell", cell}, {"players", {0, 1}}, {"outcome", "engaged"}};
}

class Playback : public ::testing::Test {
  protected:
    void SetUp() override {
        // The second field says whether there is a display. The profile is global, which is why
        // TearDown takes it back.
        Device::use_profile(Device::Profile{false, true, {}});
        Sfx::shutdown();
        Sfx::setup(&out_);
        clock_.end_frame();
        view_ = std::make_unique<HexMapView>();
        view_->resize(1280, 720);
        camera_ = std::make_unique<TableCamera>(view_.get());
        // The layer is a child of the view and is deleted with it; the fixture keeps only a plain
        // pointer.
        layer_ = new QWidget(view_.get());
        layer_->resize(1280, 720);
        view_->build(TableFixture::plain_map(8, 6), TableFixture::content(), false);
        camera_->frame(view_->bounds());
        view_->show_match(example_view(), Value::array());
        // The resting places are read after show_match has set the pieces and before any playback
        // moves them. Every "put back" check compares with these.
        for (int64_t id : {5, 6, 9, 3, 7}) rest_[id] = view_->army_node(id)->position();
        QObject::connect(&anim_, &MapAnimator::finished,
                         [this] { finished_at_.push_back(clock_.now_msec()); });
    }
    void TearDown() override {
        // Stopping without the finished signal comes first, while the table still exists.
        anim_.stop_silent();
        view_.reset();
        // The sound system was given a pointer to out_, a member of this fixture, so it must let
        // go before the fixture is destroyed.
        Sfx::shutdown();
        Device::use_profile(std::nullopt);
    }
    QVector3D at(int64_t army) const { return view_->army_node(army)->position(); }
    QVector3D centre(int64_t cell) const { return view_->cell_position(cell); }
    // Runs the clock in frame-sized steps until the playback ends or the time is up.
    void run_for(int64_t msec) {
        // Steps of one millisecond let each timer fire at its own time, so the recorded moments
        // are good to about 1 ms.
        for (int64_t t = 0; t < msec; ++t) clock_.advance(1);
    }
    void expect_at_rest() {
        for (const auto& [id, p] : rest_) EXPECT_EQ(at(id), p) << "army " << id;
    }
    std::vector<QString> sounds() const {
        std::vector<QString> out;
        for (const auto& p : out_.played) out.push_back(p.file);
        return out;
    }

    // Declared first because sound_ and out_ take the clock by reference when they are built, and
    // destroyed last for the same reason.
    ManualUiClock clock_;
    TestSound sound_{clock_, {"sfx/piece_slide", "sfx/battle_clash", "sfx/ui_confirm"}};
    TimedOut out_{clock_};
    std::unique_ptr<HexMapView> view_;
    std::unique_ptr<TableCamera> camera_;
    QWidget* layer_ = nullptr;
    MapAnimator anim_;
    std::map<int64_t, QVector3D> rest_;
    std::vector<int64_t> finished_at_;
};

TEST_F(Playback, TheWorkedRoundPlaysItsMomentsFromTheStartFrame) {
    anim_.play(view_.get(), camera_.get(), layer_, example_beats(), 1);
    ASSERT_TRUE(anim_.active());
    // Pieces wait at their starts: 5 on 10, 6 on 20, 9 on 40, raised to their rest height.
    EXPECT_FLOAT_EQ(at(5).x(), centre(10).x());
    EXPECT_FLOAT_EQ(at(9).z(), centre(40).z());
    // Still short of 1/60 s (16.67 ms), so no frame has run and nothing may sound yet.
    clock_.advance(16);
    EXPECT_TRUE(out_.played.empty());
    const int64_t start = 17;  // the first frame after 1/60 s
    // The clock now reads 700, which is 683 ms into the playback. The first wave ends at 680: a
    // lead of 120 and two steps of 280.
    run_for(700 - 16);
    // After the first wave 5 stands on 12's centre with no lift, 6 on its rest.
    EXPECT_EQ(at(5), centre(12));
    EXPECT_EQ(at(6), rest_[6]);
    run_for(3000);
    ASSERT_EQ(finished_at_.size(), 1U);
    // The length is the unscaled 2.20 s that raw_duration gives for these beats, as it lies below
    // the longest playback.
    EXPECT_NEAR(double(finished_at_[0] - start), 2200, 1);
    // Each sound marks the start of its beat: 120 lead, + 560 for two steps = 680, + 420 clash =
    // 1100, + 280 retreat = 1380, + 280 for one step = 1660. The capture and the tail fill the 540
    // ms to the end.
    const std::vector<std::pair<const char*, int64_t>> want = {{"piece_slide", 120},
                                                               {"battle_clash", 680},
                                                               {"piece_slide", 1100},
                                                               {"piece_slide", 1380},
                                                               {"ui_confirm", 1660}};
    ASSERT_EQ(out_.played.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(out_.played[i].file, want[i].first);
        EXPECT_NEAR(double(out_.played[i].msec - start), double(want[i].second), 1);
    }
    expect_at_rest();
    EXPECT_FALSE(anim_.active());
    EXPECT_EQ(anim_.skip_button(), nullptr);
    EXPECT_EQ(clock_.pending_timers(), 0U);
    // The routes stay: 5's two moves and 6's, all selected, 5's last an assault on 13.
    const Value routes = Value::parse(R"([
      {"from": 10, "cells": [11, 12], "rounds": [1, 1], "assault": false, "selected": true},
      {"from": 20, "cells": [21], "rounds": [1], "assault": false, "selected": true},
      {"from": 12, "cells": [13], "rounds": [1], "assault": true, "selected": true}])");
    // show_paths returns false when the routes equal those already shown, so the path layer's own
    // check for changes does the comparing here.
    EXPECT_FALSE(view_->paths()->show_paths(routes));
}

TEST_F(Playback, LongListsScaleToTheLongestPlaybackAndShortOnesDoNot) {
    // 0.3 + 13 steps + five clashes + a capture = 6.4 s unscaled.
    std::vector<int64_t> steps;
    for (int64_t c = 1; c <= 13; ++c) steps.push_back(c);
    Value beats = Value::array({move(5, 0, 0, steps)});
    for (int i = 0; i < 5; ++i) beats.push_back(clash(20));
    beats.push_back(Value::parse(
        R"({"kind": "capture", "cell": 20, "player": 0, "from": 1, "stronghold": 4})"));
    ASSERT_NEAR(MapAnimator::raw_duration(beats, 1), 6.4, 1e-9);
    // Neither camera nor button layer is given; both are optional. The unscaled 0.30 + 13 x 0.28 +
    // 5 x 0.42 + 0.36 = 6.40 s is halved to fit into 3.2 s, so a step takes 140 ms.
    anim_.play(view_.get(), nullptr, nullptr, beats, 1, {0, 0}, false, -1);
    clock_.advance(17);
    // Between the first and the last cell the piece passes lifted (it starts at its rest
    // height, above the cells).
    double highest = -1e9;
    // The loop covers the whole halved move: 60 ms of lead and 13 steps of 140 ms.
    for (int64_t t = 0; t < 60 + 13 * 140; ++t) {
        clock_.advance(1);
        // The first step, with 20 ms to spare, and the last one are left out, because the piece
        // rises from its rest height there and comes down again.
        if (t > 60 + 140 + 20 && t < 60 + 12 * 140) highest = std::max(highest, double(at(5).y()));
    }
    EXPECT_GT(highest, centre(3).y() + 0.5 * MapAnimator::GLIDE_LIFT);
    // The cells differ in height, so the upper bound is the highest cell of the route plus the
    // full lift.
    double top = 0;
    for (int64_t c : steps) top = std::max(top, double(centre(c).y()));
    EXPECT_LT(highest, top + MapAnimator::GLIDE_LIFT + 1e-5);
    run_for(4000);
    ASSERT_EQ(finished_at_.size(), 1U);
    EXPECT_NEAR(double(finished_at_[0] - 17), 3200, 1);
    // One slide for the move, five clashes and one capture.
    ASSERT_EQ(out_.played.size(), 7U);
    // The first clash starts at (120 + 13 x 280) / 2 = 1880 ms, and the others follow every 420 /
    // 2 = 210 ms.
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(double(out_.played[size_t(1 + i)].msec - 17), 1880 + 210 * i, 1);

    // 0.3 + two steps + three clashes = 2.12 s plays as it is.
    finished_at_.clear();
    const Value short_list =
        Value::array({move(6, 0, 20, {21, 22}), clash(21), clash(21), clash(21)});
    const int64_t begun = clock_.now_msec();
    anim_.play(view_.get(), nullptr, nullptr, short_list, 1);
    run_for(2500);
    ASSERT_EQ(finished_at_.size(), 1U);
    // 300 fixed + 2 x 280 + 3 x 420 = 2120 ms, below the limit and so not scaled. The 17 ms are
    // the wait for the first frame.
    EXPECT_NEAR(double(finished_at_[0] - begun - 17), 2120, 1);
}

TEST_F(Playback, SlidePitchFollowsTheLongestStepsOfAWave) {
    struct Case {
        int64_t steps, speed;
        double pitch;
    };
    // The pitches fit 0.68 divided by the wave's seconds, held between 0.88 and 1.18. One step
    // (0.28 s) would give 2.43 and is cut to 1.18; three (0.84 s) would give 0.81 and are raised
    // to 0.88; five at speed 2 last 0.70 s and fall between.
    for (const Case c : {Case{1, 1, 1.18}, Case{3, 1, 0.88}, Case{5, 2, 0.68 / 0.7}}) {
        SCOPED_TRACE(c.steps);
        out_.played.clear();
        std::vector<int64_t> cells;
        for (int64_t s = 0; s < c.steps; ++s) cells.push_back(31 + s);
        // Army 7 goes along in the same wave with a single step. It must neither add a sound nor
        // decide the pitch.
        anim_.play(view_.get(), nullptr, nullptr,
                   Value::array({move(3, 1, 30, cells), move(7, 2, 2, {3})}), c.speed);
        run_for(200);
        ASSERT_EQ(out_.played.size(), 1U);  // one sound for the whole wave
        EXPECT_NEAR(out_.played[0].pitch, c.pitch, 1e-3);
        anim_.skip();
    }
    // Without a display there is no slide sound.
    Device::use_profile(Device::Profile{false, false, {}});
    out_.played.clear();
    // The last argument allows playing without a display, which play() would otherwise refuse.
    anim_.play(view_.get(), nullptr, nullptr, Value::array({move(3, 1, 30, {31})}), 1, {0, 0},
               true);
    // One step lasts 0.30 + 0.28 = 0.58 s; with the first frame at 17 ms it is over after 597 ms.
    run_for(600);
    EXPECT_TRUE(out_.played.empty());
    // Three skipped playbacks and this one, which ran to its end.
    EXPECT_EQ(finished_at_.size(), 4U);
}

TEST_F(Playback, SkipAndReplacePutEveryPieceBack) {
    QPointer<QObject> button;
    anim_.play(view_.get(), camera_.get(), layer_, example_beats(), 1);
    button = anim_.skip_button();
    ASSERT_TRUE(button);
    // Counted while the playback runs, so the one extra node later can only be the clash's ring.
    const size_t nodes = view_->scene()->child_nodes().size();
    // The clash runs from 680 to 1100 ms, so 700 ms into the playback its ring is up. Army 9 still
    // waits on cell 40 for its retreat, away from its resting place.
    run_for(17 + 700);  // mid-clash: a ring is up
    EXPECT_EQ(view_->scene()->child_nodes().size(), nodes + 1);
    EXPECT_NE(at(9), rest_[9]);
    anim_.skip();
    EXPECT_EQ(finished_at_.size(), 1U);
    expect_at_rest();
    EXPECT_EQ(view_->scene()->child_nodes().size(), nodes);
    EXPECT_EQ(anim_.skip_button(), nullptr);
    // The button is removed with a deferred delete. No event loop runs in the test, so the event
    // is sent by hand; skip_button() was already null before that.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(button);
    anim_.skip();  // idle: nothing
    EXPECT_EQ(finished_at_.size(), 1U);

    // A second play stops the first silently; only the second finishes.
    anim_.play(view_.get(), camera_.get(), layer_, example_beats(), 1);
    run_for(300);
    anim_.play(view_.get(), camera_.get(), layer_, Value::array({move(3, 1, 30, {31})}), 2);
    // The new list does not touch army 5, so it must be back at once when the second play() takes
    // over, not when that playback ends.
    EXPECT_EQ(at(5), rest_[5]);
    run_for(1000);
    // One from the skip above and one from the second playback; the replaced one adds none.
    EXPECT_EQ(finished_at_.size(), 2U);
    expect_at_rest();

    // The skip button's press skips too.
    anim_.play(view_.get(), camera_.get(), layer_, example_beats(), 1);
    run_for(200);
    ASSERT_NE(anim_.skip_button(), nullptr);
    // click() runs the handler before it returns, so the effects can be checked on the next line
    // without moving the clock.
    anim_.skip_button()->click();
    EXPECT_EQ(finished_at_.size(), 3U);
    expect_at_rest();
    EXPECT_EQ(clock_.pending_timers(), 0U);
}

TEST_F(Playback, RefusalsFinishAtOnceAndMoveNothing) {
    struct Case {
        const char* name;
        // "allowed" is passed as the permission to play without a display; it is false throughout,
        // so the "no display" case is refused.
        bool display, allowed, table;
        int64_t speed;
        Value beats;
    };
    const Case cases[] = {
        {"speed 0", true, false, true, 0, example_beats()},
        {"no beats", true, false, true, 1, Value::array()},
        {"no display", false, false, true, 1, example_beats()},
        {"no table", true, false, false, 1, example_beats()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Device::use_profile(Device::Profile{false, c.display, {}});
        finished_at_.clear();
        anim_.play(c.table ? view_.get() : nullptr, camera_.get(), layer_, c.beats, c.speed, {0, 0},
                   c.allowed);
        // The signal must come from inside play(), as the clock does not move. Callers can rely on
        // exactly one finished per play, even for a refused one.
        EXPECT_EQ(finished_at_.size(), 1U);
        EXPECT_FALSE(anim_.active());
        EXPECT_EQ(anim_.skip_button(), nullptr);
        expect_at_rest();
        EXPECT_EQ(clock_.pending_timers(), 0U);
    }
    // Nothing to schedule (no piece for the mover): finished during play, button gone again.
    Device::use_profile(Device::Profile{false, true, {}});
    finished_at_.clear();
    // No piece stands for army 99. Unlike the refusals above, the list is neither empty nor
    // barred; it just leaves nothing to animate.
    anim_.play(view_.get(), camera_.get(), layer_, Value::array({move(99, 0, 1, {2})}), 1);
    EXPECT_EQ(finished_at_.size(), 1U);
    EXPECT_EQ(anim_.skip_button(), nullptr);
}

TEST_F(Playback, StartsLastBeatsAndCellsOffTheMap) {
    // A move from -1 with no previous position starts where the piece stands; one with a
    // previous position starts there.
    const QVector3D before(1.5F, 0.2F, 2.5F);
    // The final argument maps an army to the position its piece had before. Only army 3 has an
    // entry, so army 6 falls back to where it stands.
    anim_.play(view_.get(), nullptr, nullptr,
               Value::array({move(6, 0, -1, {21}), move(3, 1, -1, {30})}), 1, {0, 0}, false, -1,
               {{3, before}});
    EXPECT_EQ(at(6), rest_[6]);
    EXPECT_EQ(at(3), before);
    run_for(1000);
    expect_at_rest();

    // Beats naming cells off the map are played as beats without pieces.
    finished_at_.clear();
    out_.played.clear();
    const size_t nodes = view_->scene()->child_nodes().size();
    anim_.play(view_.get(), camera_.get(), layer_,
               Value::array({move(6, 0, 20, {21, 900}), clash(-4),
                             Value::parse(R"({"kind": "retreat", "army": 9, "player": 0,
                                             "from": 40, "to": 4000})")}),
               1);
    // A beat with one bad cell loses its piece altogether: army 6 is not even set on its valid
    // start cell 20, nor army 9 on 40.
    EXPECT_EQ(at(6), rest_[6]);
    EXPECT_EQ(at(9), rest_[9]);
    run_for(17 + 100);
    EXPECT_EQ(view_->scene()->child_nodes().size(), nodes);  // no ring off the map
    run_for(1000);
    EXPECT_EQ(finished_at_.size(), 1U);
    // The clash off the map is still heard, but without a moving piece there is no slide sound.
    EXPECT_EQ(sounds(), std::vector<QString>{"battle_clash"});
}

TEST_F(Playback, TheCameraFramesTheViewersFirstRoute) {
    // Viewer 2 with moves of seats 0 and 2: seat 2's route is framed and drawn selected.
    const Value beats = Value::array({move(6, 0, 20, {21}), move(7, 2, 2, {3, 4, 12})});
    anim_.play(view_.get(), camera_.get(), layer_, beats, 1, {0, 0}, false, 2);
    float x0 = 1e9F, x1 = -1e9F, z0 = 1e9F, z1 = -1e9F;
    // The start cell 2 belongs to the framed box as well as the three steps.
    for (int64_t c : {2, 3, 4, 12}) {
        x0 = std::min(x0, centre(c).x());
        x1 = std::max(x1, centre(c).x());
        z0 = std::min(z0, centre(c).z());
        z1 = std::max(z1, centre(c).z());
    }
    EXPECT_NEAR(camera_->focus().x(), (x0 + x1) / 2, 1e-4);
    EXPECT_NEAR(camera_->focus().z(), (z0 + z1) / 2, 1e-4);
    const QRectF table = view_->bounds();
    // The wider the route, the further back the camera: one spanning a quarter of the table's
    // diagonal gives 0.55 + 0.25 x 0.9 = 0.775 of the greatest distance.
    const double closeness =
        0.55 + std::hypot(x1 - x0, z1 - z0) / std::hypot(table.width(), table.height()) * 0.9;
    EXPECT_NEAR(camera_->distance(),
                std::clamp(camera_->max_distance() * closeness, TableCamera::MIN_DISTANCE,
                           camera_->max_distance()),
                1e-6);
    // Seat 0's route is drawn too, but not selected, because selection follows the viewer passed
    // to play().
    EXPECT_FALSE(view_->paths()->show_paths(Value::parse(R"([
      {"from": 20, "cells": [21], "rounds": [1], "assault": false, "selected": false},
      {"from": 2, "cells": [3, 4, 12], "rounds": [1, 1, 1], "assault": false, "selected": true}])")));
    anim_.skip();

    // No move with a piece: the first clash, at closeness 0.55.
    anim_.play(view_.get(), camera_.get(), layer_, Value::array({move(99, 0, 1, {2}), clash(17)}),
               1);
    EXPECT_NEAR(camera_->focus().x(), centre(17).x(), 1e-4);
    EXPECT_NEAR(camera_->distance(),
                std::max(TableCamera::MIN_DISTANCE, camera_->max_distance() * 0.55), 1e-6);
    anim_.skip();
}

TEST_F(Playback, TheSkipButtonSitsInTheCornerInsideTheSafeArea) {
    struct Case {
        QSize window;
        QMargins insets;
        std::array<double, 2> margins;
    };
    for (const Case& c :
         {Case{{1280, 720}, {}, {0, 0}}, Case{{720, 1280}, {0, 40, 30, 60}, {20, 50}},
          Case{{1440, 2560}, {0, 0, 0, 0}, {0, 34}}}) {
        SCOPED_TRACE(c.window.width());
        // UiKit::px depends on the fitted size, so this has to come before the button is laid out
        // and before the expected values are worked out.
        ScreenShape::fit_size(c.window);
        view_->resize(c.window);
        layer_->resize(c.window);
        Device::use_profile(Device::Profile{!c.insets.isNull(), true, c.insets});
        anim_.play(view_.get(), camera_.get(), layer_, example_beats(), 1, c.margins);
        KitButton* b = anim_.skip_button();
        ASSERT_NE(b, nullptr);
        const auto [left, right] = UiKit::safe_sides(layer_);
        EXPECT_EQ(b->size(), QSize(UiKit::px(160), UiKit::px(96)));
        // QRect::right() is the last pixel inside the rectangle, one less than left plus width,
        // hence the + 1. The same goes for bottom().
        EXPECT_EQ(b->geometry().right() + 1, c.window.width() - UiKit::px(20 + right));
        // The gap below is 20 plus the caller's second margin: 70 units in the second case. The
        // device's bottom inset of 60 is not added on top.
        EXPECT_EQ(b->geometry().bottom() + 1, c.window.height() - UiKit::px(20 + c.margins[1]));
        EXPECT_TRUE(b->active());
        EXPECT_EQ(b->text(), UiKit::t("ANIM_SKIP"));
        anim_.skip();
    }
    // The fitted size is global and would otherwise stay at the last case for the tests that
    // follow.
    ScreenShape::fit_size({720, 1280});
}

TEST_F(Playback, AFreedTableGetsNoCall) {
    anim_.play(view_.get(), camera_.get(), layer_, example_beats(), 1);
    run_for(400);
    // The layer goes with the view, as its child, so the playback loses camera, table and layer in
    // the middle of the first wave.
    camera_.reset();
    view_.reset();
    run_for(3000);  // the rest of the playback touches nothing
    // The signal still comes once, so whoever waits for the end of the round is not left hanging.
    EXPECT_EQ(finished_at_.size(), 1U);
    EXPECT_EQ(clock_.pending_timers(), 0U);
}

TEST_F(Playback, AFreedAnimatorLeavesNoFrameAndItsSlotMayPlayAgain) {
    {
        // The inner scope destroys the animator in mid-play. Its destructor must put the pieces
        // back and drop its pending frame.
        MapAnimator other;
        other.play(view_.get(), camera_.get(), layer_, example_beats(), 1);
        run_for(300);
    }
    EXPECT_EQ(clock_.pending_timers(), 0U);
    expect_at_rest();

    int plays = 0;
    QObject::connect(&anim_, &MapAnimator::finished, view_.get(), [&] {
        // Starting a playback from inside finished must work, so the animator has to be done with
        // the old one before it signals. The counter stops the chain after one replay.
        if (++plays == 1) anim_.play(view_.get(), nullptr, nullptr, Value::array({clash(3)}), 1);
    });
    anim_.play(view_.get(), nullptr, nullptr, Value::array({clash(3)}), 1);
    // Each playback lasts 0.30 + 0.42 = 0.72 s, so both fit with time to spare.
    run_for(2000);
    EXPECT_EQ(plays, 2);
    EXPECT_FALSE(anim_.active());
}

}  // namespace

namespace {

// Every seat of bot rounds: its beats from its snapshot, played on a table of its new view.
TEST(PlaybackSweep, BotRoundsEndInTimeWithEveryPieceAtRest) {
    ManualUiClock clock;
    Device::use_profile(Device::Profile{false, true, {}});
    const Value& content = TestData::shipped_content();
#if defined(__SANITIZE_ADDRESS__)
    // A build with the address sanitizer plays one match instead of three; the minimum counts at
    // the end hold for it as well.
    const std::vector<int64_t> matches = {4};
#else
    const std::vector<int64_t> matches = {4, 5, 6};
#endif
    // "played" counts the lists with beats, "exact" those whose length must match the formula and
    // not just stay below it.
    int64_t played = 0, exact = 0;
    for (int64_t number : matches) {
        const Value config = MatchRunner::config_for(number, "skirmish", content);
        HexMapView view;
        view.resize(1280, 720);
        TableCamera camera(&view);
        bool built = false;
        MapAnimator anim;
        int64_t finished_at = -1;
        QObject::connect(&anim, &MapAnimator::finished, [&] { finished_at = clock.now_msec(); });
        BotRounds::play(config, content, 25, [&](const BotRounds::Round& r) {
            for (const Value& player : Val::get_list(r.after, "players")) {
                const int64_t seat = Val::get_int(player, "id");
                // Both snapshots are cut to what the seat may see, so an army hidden before the
                // round has no previous cell.
                const Value before = Rules::view_for(r.before, seat, content);
                const Value after = Rules::view_for(r.after, seat, content);
                // The map stays the same throughout a match, so the table is built once and later
                // rounds only call show_match.
                if (!built) {
                    view.build(Val::get(after, "map"), content, false);
                    camera.frame(view.bounds());
                    built = true;
                }
                std::map<int64_t, int64_t> previous;
                for (const Value& a : Val::get_list(before, "armies"))
                    previous[Val::get_int(a, "id")] = Val::get_int(a, "cell");
                const auto index = MapIndex::of(Val::get(after, "map"), content);
                const Value beats = MapAnimator::extract_beats(
                    Rules::events_list_for(r.events, seat), previous, after, index.get());
                view.show_match(after, Value::array());
                // Taken after show_match and before play(), because play() moves the pieces to
                // their starting cells straight away.
                std::map<int64_t, QVector3D> rest;
                for (const Value& a : Val::get_list(after, "armies"))
                    if (SceneNode* n = view.army_node(Val::get_int(a, "id")))
                        rest[Val::get_int(a, "id")] = n->position();
                // The exact length is expected only if each mover has a piece and at least one
                // move is drawn. Otherwise the playback may be shorter than raw_duration, so only
                // the upper bound is checked.
                bool all_pieces = true, one_moves = false;
                for (const Value& b : beats) {
                    const std::string kind = Val::get_text(b, "kind");
                    if (kind != "move" && kind != "retreat") continue;
                    const bool piece = view.army_node(Val::get_int(b, "army")) != nullptr;
                    all_pieces = all_pieces && piece;
                    one_moves = one_moves || (kind == "move" && piece);
                }
                const double raw = MapAnimator::raw_duration(beats, 1);
                // -1 stands for "not finished". It is set before play(), because an empty list
                // finishes inside that call.
                finished_at = -1;
                anim.play(&view, &camera, nullptr, beats, 1, {0, 0}, false, seat);
                if (beats.empty()) {
                    EXPECT_EQ(finished_at, clock.now_msec());
                    continue;
                }
                ++played;
                clock.advance(17);
                const int64_t start = clock.now_msec();
                // Longer than the 3.2 s limit, so the playback must be over however many beats the
                // round had.
                clock.advance(3400);
                SCOPED_TRACE("match " + std::to_string(number) + " round " +
                             std::to_string(r.round) + " seat " + std::to_string(seat));
                // Inside the callback a failed ASSERT leaves only this round's call; the match
                // goes on.
                ASSERT_GE(finished_at, 0);
                // A playback may finish inside play(), before the first frame. Taking the smaller
                // time makes that 0 and not a negative length.
                const double took = double(finished_at - std::min(finished_at, start));
                const double most = std::min(raw, MapAnimator::MAX_TOTAL_SECONDS) * 1000;
                EXPECT_LE(took, most + 1);
                if (all_pieces && one_moves) {
                    ++exact;
                    EXPECT_NEAR(took, most, 1);
                }
                for (const auto& [id, p] : rest) EXPECT_EQ(view.army_node(id)->position(), p);
                EXPECT_FALSE(anim.active());
            }
        });
    }
    // Without these lower bounds the sweep would also pass if the matches gave no beats at all.
    EXPECT_GT(played, 20);
    EXPECT_GT(exact, 10);
    EXPECT_EQ(clock.pending_timers(), 0U);
    Device::use_profile(std::nullopt);
}

}  // namespace

namespace {

// On a real GL context: a playback frame at a fixed time, and one draw call per live ring.
TEST(GlPlayback, ScreensAFrameAndDrawsOneCallPerRing) {
    if (!Screenshot::on_display()) GTEST_SKIP() << "needs a display";
    for (const QSize size : {QSize(1280, 720), QSize(720, 1280)}) {
        SCOPED_TRACE(size.width());
        ManualUiClock clock;
        ScreenShape::fit_size(size);
        HexMapView view;
        view.resize(size);
        TableCamera camera(&view);
        QWidget* layer = new QWidget(&view);
        layer->resize(size);
        view.build(TableFixture::plain_map(8, 6), TableFixture::content(), false);
        camera.frame(view.bounds());
        view.show_match(example_view(), Value::array());
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        MapAnimator anim;
        // No camera is passed, so the view keeps its framing and the draw calls of the two frames
        // can be compared.
        anim.play(&view, nullptr, layer, example_beats(), 1);
        clock.advance(17 + 300);  // the first wave, no ring yet
        // Grabbed only to refresh last_frame(): 300 ms into the playback the first wave is still
        // moving and the clash at 680 has not begun.
        view.grabFramebuffer();
        const int64_t calls = view.last_frame().draw_calls;
        // This is 1700 ms into the playback. The capture began at 1660 and the clash ended at
        // 1100, so exactly one ring is alive, which accounts for the one extra draw call.
        clock.advance(1400);  // the capture's ring is up, the second wave done
        const QImage frame = view.grabFramebuffer().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(view.last_frame().draw_calls, calls + 1);
        Screenshot::expect_matches(
            frame, QStringLiteral("playback_%1x%2").arg(size.width()).arg(size.height()));
        anim.skip();
    }
    ScreenShape::fit_size({720, 1280});
}

}  // namespace
