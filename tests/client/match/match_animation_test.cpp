// A seat's turn start after a resolved round, through the match screen's widgets on a real local
// session: the round animation from the commit-time snapshot with the HUD out of its way, then
// the round report, whose watch button opens the battle replay, whose close brings a fresh
// report; back and a turn of shape skip the playback.
#include <QApplication>
#include <QPointer>
#include <QTemporaryDir>

#include "ai/simple_bot.h"
#include "client/app/game_settings.h"
#include "client/map/map_animator.h"
#include "client/map/scene/scene_node.h"
#include "client/match/battle_replay.h"
#include "client/match/forces_bar.h"
#include "client/match/replay_model.h"
#include "platform/device.h"
#include "platform/user_data_dir.h"
#include "rules/base/seed_plan.h"
#include "rules/map/map_index.h"
#include "tests/client/match/match_screen_fixture.h"
#include "tests/support/screenshot.h"

namespace {

using ScreenFixture::content;

// Longer than any playback plus its start frame.
constexpr int64_t PLAYBACK_MSEC = 3400;

// The two maps are filled by commit_as_bot and read by the helpers below it, so
// beats_from_snapshot and expect_pieces_at_snapshot mean something only after a commit made
// through that helper.
struct MatchAnimationTest : ScreenFixture::Base {
    QTemporaryDir dir;
    // The seat's army cells and piece positions just before its commit.
    std::map<int64_t, int64_t> cells_before;
    std::map<int64_t, QVector3D> pieces_before;

    // Directory, settings and device profile are set through static calls and outlive a single
    // test, so whatever is changed here or in a test body has to be put back in TearDown.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        UserDataDir::use(dir.path());
        GameSettings::set_path({});
        GameSettings::set_map_anim_speed(1);
        GameSettings::set_replay_speed(1);
        // The second field is the display flag, which the "no display" case further down turns
        // off; a playback needs it true.
        Device::use_profile(Device::Profile{false, true, {}});
    }
    // The base is torn down first, while the profile and the directory are still in place. The
    // shape goes back to upright because some tests leave it sideways, and the user data path is
    // cleared before the member dir deletes its directory.
    void TearDown() override {
        ScreenFixture::Base::TearDown();
        Device::use_profile(std::nullopt);
        ScreenShape::fit_size({720, 1280});
        GameSettings::set_path({});
        UserDataDir::use({});
    }

    MapAnimator& anim() { return *screen->animator(); }
    bool hud_shown() {
        const MatchScreen::Hud& hud = screen->hud();
        return !hud.plate->isHidden() && !hud.rail_plate->isHidden() && !hud.forces->isHidden();
    }
    // Not the exact opposite of hud_shown: a HUD that is only partly hidden fails both. The dock
    // is checked only here, since it is also hidden upright when the HUD is shown.
    bool hud_hidden() {
        const MatchScreen::Hud& hud = screen->hud();
        return hud.plate->isHidden() && hud.rail_plate->isHidden() && hud.forces->isHidden() &&
               hud.dock->isHidden() && hud.card_plate->isHidden();
    }

    // Bot orders for the shown seat, then its commit button on the turn bar.
    void commit_as_bot() {
        // The snapshot has to be read before the click, because on a local session the click can
        // resolve the round and the view then already holds the armies' new cells.
        const Value before = view();
        cells_before.clear();
        pieces_before.clear();
        for (const Value& a : Val::get_list(before, "armies")) {
            const int64_t id = Val::get_int(a, "id");
            cells_before[id] = Val::get_int(a, "cell");
            // An army without a node on the table gets a cell but no piece position, so
            // pieces_before can hold fewer ids than cells_before.
            if (SceneNode* n = screen->table()->army_node(id)) pieces_before[id] = n->position();
        }
        const int64_t me = screen->me();
        // The seed is fixed and mixed only with the round and the seat, so the bot's rolls repeat
        // from run to run.
        RulesRng rng = SeedPlan::bot_rng(7, Val::get_int(before, "round"), me);
        *local->draft(me) = SimpleBot::plan(before, content(), rng);
        auto* commit = screen->hud().plate->findChild<KitButton*>(QStringLiteral("commit"));
        // A failed ASSERT leaves only this helper, not the test that called it; a caller that must
        // stop has to check HasFatalFailure itself.
        ASSERT_TRUE(commit && commit->isVisibleTo(screen.get()));
        commit->click();
        settle();
    }
    // The beats of the shown seat's round from the commit-time snapshot.
    Value beats_from_snapshot() {
        // Combines two moments: the cells from before the commit and the view and events from
        // after it. An empty result means that the round has nothing to play.
        return MapAnimator::extract_beats(screen->turn().events(), cells_before, view(),
                                          &screen->turn().index());
    }
    // Commits rounds until one plays an animation; false when none did.
    bool commit_until_animated() {
        // Returns right after the commit that started a playback, before the clock has moved, so
        // callers find it at its beginning. A round that plays nothing leaves its report up, which
        // the next pass closes first.
        for (int round = 0; round < 8; ++round) {
            if (report()) to_map();
            commit_as_bot();
            if (anim().active()) return true;
        }
        return false;
    }
    // Every piece that a beat moves stands at its commit-time place.
    void expect_pieces_at_snapshot() {
        int moved = 0;
        for (const Value& beat : beats_from_snapshot()) {
            const int64_t id = Val::get_int(beat, "army", -1);
            SceneNode* n = screen->table()->army_node(id);
            // Beats without an army fall back to id -1 and, like armies that have no node or were
            // not in the snapshot, cannot be compared.
            if (!n || !pieces_before.count(id)) continue;
            EXPECT_EQ(n->position(), pieces_before[id]) << "army " << id;
            ++moved;
        }
        // Without this count the check would pass when every beat was skipped above.
        EXPECT_GT(moved, 0);
    }
    // Every piece stands where a fresh table places it for the view.
    void expect_pieces_at_rest() {
        // A second table of the same size is built from the same map and view, so its piece
        // positions serve as the expected values and no coordinates are written into the test.
        HexMapView fresh;
        fresh.resize(screen->size());
        fresh.build(Val::get_map(view(), "map"), content(), false);
        fresh.show_match(view(), Value::array());
        int pieces = 0;
        for (const Value& army : Val::get_list(view(), "armies")) {
            const int64_t id = Val::get_int(army, "id");
            SceneNode* n = screen->table()->army_node(id);
            SceneNode* want = fresh.army_node(id);
            if (!n || !want) continue;
            EXPECT_EQ(n->position(), want->position()) << "army " << id;
            ++pieces;
        }
        EXPECT_GT(pieces, 0);
    }
};

TEST_F(MatchAnimationTest, ACommitPlaysTheRoundThenTheReportWhoseBattleReplays) {
    fake.entropy.draws = {7, 11, 1};
    make({0}, {"assize", "host", "kiln", "gale"});
    open();
    ASSERT_TRUE(report()) << "the first turn opens on its report, without an animation";
    EXPECT_FALSE(anim().active());
    int animated = 0, watched = 0;
    // Plays on until one battle has been watched, for at most 30 rounds, because not every round
    // has beats and not every report offers a battle.
    for (int round = 0; round < 30 && watched < 1 && !local->is_finished(); ++round) {
        to_map();
        ASSERT_TRUE(hud_shown());
        commit_as_bot();
        // Stops the test here if the commit button was missing, since the ASSERT inside the helper
        // could not.
        if (HasFatalFailure()) return;
        const Value beats = beats_from_snapshot();
        SCOPED_TRACE("round " + std::to_string(Val::get_int(view(), "round")));
        if (beats.empty()) {
            EXPECT_FALSE(anim().active());
            ASSERT_TRUE(report());
            continue;
        }
        // The playback: no report yet, the HUD away, the skip button up, taps ignored.
        ++animated;
        ASSERT_TRUE(anim().active());
        EXPECT_TRUE(screen->animating());
        EXPECT_EQ(overlay(), nullptr);
        EXPECT_TRUE(hud_hidden());
        ASSERT_NE(anim().skip_button(), nullptr);
        EXPECT_TRUE(anim().skip_button()->isVisibleTo(screen.get()));
        expect_pieces_at_snapshot();
        // One army of the seat's own is enough: it is a piece the player could otherwise select,
        // so an empty selection shows that the tap was ignored.
        for (const Value& army : Val::get_list(view(), "armies")) {
            if (Val::get_int(army, "owner", -1) != screen->me()) continue;
            tap(Val::get_int(army, "cell"));
            break;
        }
        EXPECT_TRUE(screen->selection().is_empty()) << "a tap during the playback does nothing";

        // The test's own clock drives the playback, so this one step carries it past its end
        // without real waiting.
        clock.advance(PLAYBACK_MSEC);
        settle();
        EXPECT_FALSE(anim().active());
        EXPECT_EQ(anim().skip_button(), nullptr);
        ASSERT_TRUE(report()) << "the report follows the playback";
        EXPECT_TRUE(hud_shown());
        expect_pieces_at_rest();

        // The report's watch button opens the battle in the overlay slot.
        QPointer<QWidget> first = overlay();
        // No button to press means no battle to watch in this report; it stays up and the next
        // pass closes it with to_map.
        if (!press(overlay(), QStringLiteral("DISPATCH_WATCH"))) continue;
        settle();
        QCoreApplication::sendPostedEvents();  // the page's new children show on the next pass
        // The cast gives null if the overlay slot holds anything but the replay, such as the old
        // report.
        auto* replay = qobject_cast<BattleReplay*>(overlay());
        ASSERT_TRUE(replay);
        ++watched;
        EXPECT_TRUE(first.isNull()) << "the report it replaced is freed";
        ASSERT_FALSE(replay->model()->steps().empty()) << "a local match logs its dice";
        EXPECT_TRUE(replay->playing());
        clock.advance(1900);  // one step at the replay setting's speed
        EXPECT_EQ(replay->model()->step_index(), 1);
        ASSERT_TRUE(press(replay, QStringLiteral("REPLAY_SKIP")));
        EXPECT_TRUE(replay->model()->finished());
        ASSERT_TRUE(press(replay, QStringLiteral("REPLAY_CLOSE")));
        settle();
        ASSERT_TRUE(report()) << "closing the replay brings a fresh report";
        EXPECT_TRUE(button(overlay(), QStringLiteral("DISPATCH_WATCH")));
        EXPECT_FALSE(anim().active());
    }
    // The loop ends with the first watched battle, so this also asks for at least one animated
    // round before the battle's own round.
    EXPECT_GE(animated, 2);
    EXPECT_EQ(watched, 1);
}

TEST_F(MatchAnimationTest, BackAndATurnOfShapeSkipThePlayback) {
    struct Case {
        const char* name;
        bool turn;
    };
    for (const Case c : {Case{"back", false}, Case{"turn", true}}) {
        SCOPED_TRACE(c.name);
        fake.entropy.draws = {7, 11, 1};
        make({0}, {"assize", "host", "kiln", "gale"});
        open();
        ASSERT_TRUE(commit_until_animated());
        if (c.turn) {
            // The shape is set before the widget is resized, so the resize already finds the
            // sideways shape.
            ScreenShape::fit_size(QSize(1280, 720));
            screen->resize(1280, 720);
        } else {
            QTest::keyClick(screen.get(), Qt::Key_Escape);
        }
        settle();
        // The clock has not been advanced since the commit, so the playback can only have ended
        // through the key or the turn, not by running out.
        EXPECT_FALSE(anim().active());
        ASSERT_TRUE(report());
        EXPECT_TRUE(hud_shown());
        EXPECT_EQ(screen->wide(), c.turn);
        // The dock belongs to the sideways layout: it shows after the turn and stays hidden after
        // the back key.
        EXPECT_EQ(screen->hud().dock->isHidden(), !c.turn);
        // Every piece stands at its rest at once.
        expect_pieces_at_rest();
        QPointer<QWidget> shown = overlay();
        QTest::keyClick(screen.get(), Qt::Key_Escape);
        settle();
        // The same pointer as before means that the report was neither closed nor built again.
        EXPECT_EQ(overlay(), shown) << "under the report back does nothing";
        // The next case starts a new match, so the screen goes first, then the session it shows,
        // and the shape returns to upright in case this one turned it.
        screen.reset();
        session.reset();
        flush();
        ScreenShape::fit_size(QSize(720, 1280));
    }
}

TEST_F(MatchAnimationTest, ASizeChangeOfTheSameShapeKeepsPlayingWithTheLayoutHeld) {
    fake.entropy.draws = {7, 11, 1};
    make({0}, {"assize", "host", "kiln", "gale"});
    open();
    ASSERT_TRUE(commit_until_animated());
    const QRect plate = screen->hud().plate->geometry();
    // 700 by 1240 is still upright, so unlike the turn in the test above this must not end the
    // playback.
    screen->resize(700, 1240);
    settle();
    EXPECT_TRUE(anim().active());
    EXPECT_EQ(screen->hud().plate->geometry(), plate) << "nothing is placed during the playback";
    clock.advance(PLAYBACK_MSEC);
    settle();
    ASSERT_TRUE(report());
    // QRect::right() is the last column inside the rectangle, so a plate reaching the edge of a
    // 700 wide screen gives 699, and the 1 is added back.
    EXPECT_EQ(screen->hud().plate->geometry().right() + 1, 700) << "placed again at its end";

    // Leaving the match mid-playback leaves no frame asked for.
    ASSERT_TRUE(commit_until_animated());
    screen.reset();
    flush();
    // Gives any timer that outlived the screen the time to fire; none may be pending afterwards.
    clock.advance(PLAYBACK_MSEC);
    EXPECT_EQ(clock.pending_timers(), 0U);
}

TEST_F(MatchAnimationTest, NoPlaybackWithoutSpeedOrDisplayAndTheReportComesAtOnce) {
    struct Case {
        const char* name;
        int speed;
        bool display;
    };
    for (const Case c : {Case{"speed 0", 0, true}, Case{"no display", 1, false}}) {
        SCOPED_TRACE(c.name);
        fake.entropy.draws = {7, 11, 1};
        make({0}, {"assize", "host", "kiln", "gale"});
        open();
        to_map();
        // Changed only after the screen is open and on the map, so the setting and the profile
        // must be looked at when the round resolves, not just when the screen is made.
        GameSettings::set_map_anim_speed(c.speed);
        Device::use_profile(Device::Profile{false, c.display, {}});
        commit_as_bot();
        // Shows that the round did have something to play, so the missing animation below is due
        // to the speed or the display and not to a quiet round.
        ASSERT_FALSE(beats_from_snapshot().empty());
        EXPECT_FALSE(anim().active());
        EXPECT_TRUE(report());
        EXPECT_TRUE(hud_shown());
        // The flag was consumed and a new snapshot taken: with the animation back on, the next
        // round plays from the next commit.
        GameSettings::set_map_anim_speed(1);
        Device::use_profile(Device::Profile{false, true, {}});
        to_map();
        commit_as_bot();
        ASSERT_FALSE(beats_from_snapshot().empty());
        EXPECT_TRUE(anim().active());
        expect_pieces_at_snapshot();
        clock.advance(PLAYBACK_MSEC);
        settle();
        EXPECT_TRUE(report());
        screen.reset();
        session.reset();
        flush();
    }
}

// A session that looks online to the screen: a commit only uploads, and the round resolves
// later, when the test says so, with the session's signal.
class UploadingSession : public MatchSession {
  public:
    explicit UploadingSession(std::shared_ptr<LocalSession> inner) : inner_(std::move(inner)) {}
    std::vector<int64_t> human_seats() const override { return inner_->human_seats(); }
    Value view(int64_t p) const override { return inner_->view(p); }
    Value events(int64_t p) const override { return inner_->events(p); }
    std::shared_ptr<Value> draft(int64_t p) override { return inner_->draft(p); }
    // One flag stands for every seat, which is enough for a match with a single human seat.
    bool has_committed(int64_t) const override { return uploaded_; }
    // The inner session is left alone, so view and events stay at the old round; false tells the
    // caller that this commit resolved nothing.
    bool commit(int64_t) override {
        uploaded_ = true;
        return false;
    }
    bool is_online() const override { return true; }
    std::vector<std::string> waiting_names() const override { return {"Bo"}; }
    void uncommit() override { uploaded_ = false; }
    // The flag is cleared and the inner round resolved before the signal goes out, so a listener
    // that reads the session at once finds the new round and no commit. Seat 0 is fixed because
    // the test makes it the only human seat.
    void resolve() {
        uploaded_ = false;
        inner_->commit(0);
        round_resolved.emit();
    }

  private:
    std::shared_ptr<LocalSession> inner_;
    bool uploaded_ = false;
};

TEST_F(MatchAnimationTest, AnOnlineRoundClearsTheWaitingCoverForItsPlayback) {
    fake.entropy.draws = {7, 11, 1};
    make({0}, {"assize", "host", "kiln", "gale"});
    auto uploading = std::make_shared<UploadingSession>(local);
    ScreenShape::fit_size(QSize(720, 1280));
    // The screen is made here by hand so that it runs on the wrapper. commit_as_bot still writes
    // to local's draft, which is the very draft the wrapper hands out.
    screen = std::make_unique<MatchScreen>(uploading, content());
    screen->resize(720, 1280);
    screen->show();
    settle();
    to_map();
    commit_as_bot();
    // Some overlay must be up and it must not be a report, since the round is still open.
    ASSERT_TRUE(overlay());
    EXPECT_FALSE(report()) << "the waiting cover";
    uploading->resolve();
    settle();
    ASSERT_FALSE(beats_from_snapshot().empty());
    ASSERT_TRUE(anim().active());
    EXPECT_EQ(overlay(), nullptr) << "the cover made way for the playback";
    EXPECT_TRUE(hud_hidden());
    // The round resolved well after the commit, yet the pieces must still stand where they were at
    // the commit, or the playback would begin from the wrong places.
    expect_pieces_at_snapshot();
    clock.advance(PLAYBACK_MSEC);
    settle();
    EXPECT_TRUE(report());
    EXPECT_TRUE(hud_shown());
    screen.reset();
    flush();
}

TEST_F(MatchAnimationTest, EachHotSeatSeesTheResolvedRoundOnceBehindItsCover) {
    fake.entropy.draws = {7, 11, 1};
    make({0, 1}, {"assize", "host", "kiln", "gale"});
    open();
    // Passes the hand-off cover, behind which the seat's own report or playback waits.
    go_on();
    to_map();
    commit_as_bot();  // seat 0: the round waits for seat 1
    ASSERT_EQ(screen->me(), 1);
    go_on();
    EXPECT_FALSE(anim().active()) << "no round was resolved since seat 1 last saw the table";
    ASSERT_TRUE(report());
    to_map();
    commit_as_bot();  // seat 1 resolves the round; seat 0 begins
    ASSERT_EQ(screen->me(), 0);
    EXPECT_FALSE(anim().active()) << "nothing plays under the hand-off cover";
    go_on();
    ASSERT_TRUE(anim().active());
    EXPECT_TRUE(hud_hidden());
    clock.advance(PLAYBACK_MSEC);
    settle();
    ASSERT_TRUE(report());
    to_map();
    // Seat 0 commits for the second round, which resolves nothing as seat 1 is still to come. What
    // plays for seat 1 next is therefore still the first round, which seat 0 has already seen.
    commit_as_bot();
    ASSERT_EQ(screen->me(), 1);
    go_on();
    EXPECT_TRUE(anim().active()) << "seat 1 still has the round to see";
    QTest::keyClick(screen.get(), Qt::Key_Escape);
    settle();
    EXPECT_FALSE(anim().active());
    EXPECT_TRUE(report());
}

}  // namespace

namespace {

// Pictures under xvfb: a playback frame at a fixed time, then a battle of a later round in the
// replay mid-step and at its result, upright and sideways.
struct GlMatchAnimationScreens : MatchAnimationTest {
    // GTEST_SKIP returns from here before the base SetUp runs, but GoogleTest still calls
    // TearDown, so TearDown has to cope with a test that was never set up.
    void SetUp() override {
        if (!Screenshot::on_display()) GTEST_SKIP() << "pictures are taken under xvfb-run";
        MatchAnimationTest::SetUp();
    }
    // Events are worked off several times before the grab so that late layout and paint work is in
    // the picture. The size only goes into the name, as in match_playback_720x1280; the screen
    // must already have it.
    void shoot(const char* what, QSize size) {
        settle();
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        settle();
        Screenshot::expect_matches(
            Screenshot::grab(*screen),
            QStringLiteral("match_%1_%2x%3").arg(what).arg(size.width()).arg(size.height()));
    }
};

TEST_F(GlMatchAnimationScreens, PlaybackFrameAndReplay) {
    for (const QSize size : {QSize(720, 1280), QSize(1280, 720)}) {
        SCOPED_TRACE(size.width());
        fake.entropy.draws = {7, 11, 1};
        make({0}, {"assize", "host", "kiln", "gale"});
        open(size);
        ASSERT_TRUE(commit_until_animated());
        // The clock has stood still since the commit, so this step lands on the same moment of the
        // playback in every run.
        clock.advance(17 + 450);
        shoot("playback", size);
        clock.advance(PLAYBACK_MSEC);
        settle();
        bool watched = false;
        // Each pass starts on a report: it either opens that report's battle or plays one more
        // round up to the next report.
        for (int round = 0; round < 30 && !watched && !local->is_finished(); ++round) {
            ASSERT_TRUE(report());
            clock.advance(400);  // past the report's fade
            if (press(overlay(), QStringLiteral("DISPATCH_WATCH"))) {
                watched = true;
                break;
            }
            to_map();
            commit_as_bot();
            clock.advance(PLAYBACK_MSEC);
            settle();
        }
        ASSERT_TRUE(watched);
        auto* replay = qobject_cast<BattleReplay*>(overlay());
        ASSERT_TRUE(replay);
        // Moves into the replay without reaching for its skip button, so this picture shows a step
        // and the next one the result.
        clock.advance(1900);
        shoot("replay_step", size);
        ASSERT_TRUE(press(replay, QStringLiteral("REPLAY_SKIP")));
        shoot("replay_result", size);
        screen.reset();
        session.reset();
        flush();
    }
}

}  // namespace
