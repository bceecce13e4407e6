// The round report: its card size and title round, what a first, quiet, battle, finished and
// eliminated report holds, the race's order and marks, and how it closes.
#include "client/match/dispatch.h"

#include <gtest/gtest.h>

#include <QGraphicsOpacityEffect>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "client/app/screen_shape.h"
#include "client/match/explain.h"
#include "client/ui/kit_button.h"
#include "client/ui/kit_chip.h"
#include "client/ui/kit_label.h"
#include "client/ui/kit_panel.h"
#include "client/ui/ui_kit.h"
#include "platform/device.h"
#include "tests/client/match/bot_rounds.h"
#include "tests/support/manual_ui_clock.h"
#include "tests/support/test_data.h"
#include "tests/support/test_texts.h"

// Readable failures.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

// Texts for the keys whose values a test reads; every other key shows as itself.
const char* const TEXTS = R"({
  "DISPATCH_TITLE": "DISPATCH_TITLE {round}",
  "DISPATCH_FIRST_BODY": "DISPATCH_FIRST_BODY {target} {cap}",
  "DISPATCH_RACE_ROW": "ROW {seat} {faction} {vp}",
  "DISPATCH_RACE_OUT": "OUT {seat} {faction} {vp}",
  "EV_BATTLE_WON": "EV_BATTLE_WON {hex} {mine} {theirs}",
  "EV_BATTLE_LOST": "EV_BATTLE_LOST {hex} {mine} {theirs}",
  "FACTION_ASSIZE": "Assize", "FACTION_HOST": "Host"
})";

// Pins the size rule by its results: pad is taken from the height and sides from the width, then a
// margin, then a cap. The upright notch row gives 720 - 40 - 48 = 632 wide, while its height of
// 1280 - 160 - 180 = 940 is cut to 880.
TEST(DispatchCard, SizeFollowsTheShape) {
    struct Case {
        const char* name;
        QSizeF view;
        std::array<double, 2> pad;
        std::array<double, 2> sides;
        QSizeF want;
    };
    // Wide rows show other margins and caps: 900 - 160 = 740 for the width and 720 - 70 - 64 = 586
    // for the height, with 780 by 620 as the most. The tiny view would leave 140 by 136 and is
    // raised to 320 by 340.
    const Case cases[] = {
        {"upright design", {720, 1280}, {0, 0}, {0, 0}, {660, 880}},
        {"wide design", {1280, 720}, {0, 0}, {0, 0}, {780, 620}},
        {"upright with a notch", {720, 1280}, {100, 60}, {20, 20}, {632, 880}},
        {"upright, short", {720, 900}, {40, 40}, {0, 0}, {660, 640}},
        {"wide with insets", {1280, 720}, {40, 30}, {60, 60}, {780, 586}},
        {"wide, narrow", {900, 600}, {0, 0}, {0, 0}, {740, 536}},
        {"tiny clamps to the least", {300, 200}, {0, 0}, {0, 0}, {320, 340}},
        {"square counts as upright", {1000, 1000}, {0, 0}, {0, 0}, {660, 820}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Dispatch::card_size(c.view, c.pad, c.sides), c.want);
    }
}

TEST(DispatchCard, TitleNamesTheRoundJustPlayed) {
    struct Case {
        const char* view;
        int64_t want;
    };
    // During planning the counter already stands on the coming round, so round 4 reports on 3. A
    // finished match keeps its counter, so 12 stays 12. A result of 0 means that no round has been
    // played, which is the case of the first report.
    const Case cases[] = {
        {R"({"round": 4, "phase": "planning"})", 3},
        {R"({"round": 12, "phase": "finished"})", 12},
        {R"({"round": 1, "phase": "planning"})", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view);
        EXPECT_EQ(Dispatch::shown_round(TestData::parse(c.view)), c.want);
    }
}

class DispatchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on to compare
        // texts that did not load.
        ASSERT_TRUE(TestTexts::load(dir_, TEXTS));
        // Matches the default size of show below; a test that wants another shape has to fit it
        // again.
        ScreenShape::fit_size({720, 1280});
    }
    // The texts are shared by the whole test program, so TEXTS must not stay loaded for the tests
    // that follow.
    void TearDown() override { UiKit::load_default_translations(); }

    // Size first, then content, then show, and one pass of events at the end, so that geometry and
    // visibility are settled when a test reads or clicks. The report has no parent; the returned
    // pointer owns it.
    std::unique_ptr<Dispatch> show(const Value& view, const Value& events,
                                   QSize size = {720, 1280}) {
        auto d = std::make_unique<Dispatch>();
        d->resize(size);
        d->show_round(view, events, TestData::shipped_content(), {0, 0});
        d->show();
        QCoreApplication::processEvents();
        return d;
    }
    QTemporaryDir dir_;
};

// Flattens the widget tree into one list that keeps its order, so a test can check the sequence of
// sections as well as their words. Buttons stand in square brackets and chips in round ones, which
// tells a button from a label with the same text.
QStringList texts(const QWidget* w) {
    QStringList out;
    for (const QObject* o : w->findChildren<QObject*>()) {
        if (auto* l = qobject_cast<const KitLabel*>(o)) out << l->text();
        if (auto* b = qobject_cast<const KitButton*>(o)) out << "[" + b->text() + "]";
        if (auto* c = qobject_cast<const KitChip*>(o)) out << "(" + c->text() + ")";
    }
    return out;
}

// Compares the shown text. Under TEXTS a key without an entry shows as itself, so a button can be
// found by its key.
KitButton* button(const QWidget* w, const QString& text) {
    for (KitButton* b : w->findChildren<KitButton*>())
        if (b->text() == text) return b;
    return nullptr;
}

// The result is a value of its own, so tests change round, phase or players in it to reach a case
// without playing up to it.
Value start_view(int64_t seats = 2, int64_t seat = 0) {
    const Value state =
        GameSetup::new_match(BotRounds::config(7, seats), TestData::shipped_content());
    return Rules::view_for(state, seat, TestData::shipped_content());
}

bool has_battle(const BotRounds::Round& r, int64_t seat) {
    return !Explain::battles(BotRounds::events_of(r, seat), seat).empty();
}

// The first real round in which seat 0 fought, from a fixed match.
const BotRounds::Round& battle_round() {
    // The static is filled on the first call, so the match is played once for the program. Play
    // may stop without a fight, and for that reason the test using it asserts has_battle first.
    static const BotRounds::Round r = BotRounds::play_until(
        BotRounds::config(21, 4), [](const BotRounds::Round& x) { return has_battle(x, 0); }, 60);
    return r;
}

TEST_F(DispatchTest, FirstReportWelcomesWithTheRace) {
    auto d = show(start_view(), Value::array());
    const QStringList got = texts(d.get());
    // A new match stands at round 1, so the shown round is 0 and the title carries no number. The
    // body names the points target of 60 and the cap of 30.
    EXPECT_EQ(got.mid(0, 4), QStringList({"DISPATCH_TITLE_FIRST", "DISPATCH_FIRST", "[\u00d7]",
                                          "DISPATCH_FIRST_BODY 60 30"}));
    EXPECT_FALSE(got.contains("DISPATCH_BATTLES"));
    EXPECT_FALSE(got.contains("DISPATCH_NEWS"));
    EXPECT_TRUE(got.contains("DISPATCH_RACE"));
    // Seats are counted from one on screen, so seat 0 is row 1.
    EXPECT_TRUE(got.contains("ROW 1 Assize 0 / 60"));
    EXPECT_TRUE(got.contains("ROW 2 Host 0 / 60"));
    EXPECT_EQ(got.last(), "[DISPATCH_TO_MAP]");
    EXPECT_TRUE(d->can_close());
    // The action stays below the scrolling body.
    EXPECT_FALSE(d->findChild<QScrollArea*>()->isAncestorOf(button(d.get(), "DISPATCH_TO_MAP")));
}

TEST_F(DispatchTest, AQuietRoundSaysSo) {
    Value view = start_view();
    // Round 2 while planning reports on round 1, which the title below shows.
    view["round"] = 2;
    // A round whose only event is no news.
    auto d = show(view, Value::array({Value{{"t", "no_news"}}}));
    const QStringList got = texts(d.get());
    EXPECT_EQ(got.mid(0, 2), QStringList({"DISPATCH_TITLE 1", "HEAD_QUIET"}));
    const int news = got.indexOf("DISPATCH_NEWS");
    // indexOf gives -1 when the heading is missing, and news + 1 would then read the title, so the
    // test stops here first.
    ASSERT_GE(news, 0);
    EXPECT_EQ(got.at(news + 1), "DISPATCH_QUIET");
}

TEST_F(DispatchTest, BattlesCanBeWatched) {
    const BotRounds::Round& r = battle_round();
    ASSERT_TRUE(has_battle(r, 0)) << "the fixed match should fight";
    const Value events = BotRounds::events_of(r, 0);
    const Value battles = Explain::battles(events, 0);
    auto d = show(BotRounds::view_of(r, 0), events);
    const QStringList got = texts(d.get());
    const int head = got.indexOf("DISPATCH_BATTLES");
    ASSERT_GE(head, 0);
    // With the two comparisons the order is fixed as battles, then news, then the race.
    EXPECT_LT(head, got.indexOf("DISPATCH_NEWS"));
    EXPECT_LT(got.indexOf("DISPATCH_NEWS"), got.indexOf("DISPATCH_RACE"));
    QList<KitButton*> watch;
    for (KitButton* b : d->findChildren<KitButton*>())
        if (b->text() == "DISPATCH_WATCH") watch << b;
    // One watch button for each battle that Explain lists. The assert also guards the use of
    // watch[0] below.
    ASSERT_EQ(watch.size(), Val::size(battles));
    EXPECT_GE(watch[0]->minimumWidth(), UiKit::px(140));
    EXPECT_GE(watch[0]->minimumHeight(), UiKit::px(UiKit::TOUCH));
    QSignalSpy spy(d.get(), &Dispatch::watch_requested);
    watch[0]->ensurePolished();
    // The row may lie below the fold of the scrolling body, so it is brought into view before the
    // click.
    d->findChild<QScrollArea*>()->ensureWidgetVisible(watch[0]);
    QTest::mouseClick(watch[0], Qt::LeftButton);
    ASSERT_EQ(spy.count(), 1);
    // The request names its battle by cell, so the button has to carry the cell of its own row.
    EXPECT_EQ(spy.at(0).at(0).toLongLong(), Val::get_int(battles[0], "cell"));
}

TEST_F(DispatchTest, RaceOrdersByPointsAndMarksMeAndTheWinners) {
    Value view = start_view(4, 2);
    view["round"] = 5;
    // Seat 1 leads with 7, seats 0 and 2 tie on 3 and seat 3 is out with 0. Counted from one, that
    // gives the rows 2, 1, 3, 4.
    const int64_t vps[] = {3, 7, 3, 0};
    for (int64_t s = 0; s < 4; ++s) view["players"][s]["vp"] = vps[s];
    view["players"][3]["alive"] = false;
    view["players"][1]["faction"] = "unheard_of";
    // Seat 2 is both the viewer and a winner, so its row must carry both chips, while the row of
    // seat 0 has the winner's chip alone.
    view["winners"] = Value::array({0, 2});
    auto d = show(view, Value::array({Value{{"t", "income"}, {"player", 2}}}));
    const QStringList got = texts(d.get());
    const int race = got.indexOf("DISPATCH_RACE");
    ASSERT_GE(race, 0);
    // Equal points keep seat order; the out seat is listed with its points; a faction the
    // Content lacks shows its id.
    EXPECT_EQ(got.mid(race + 1),
              QStringList({"ROW 2 unheard_of 7 / 60", "ROW 1 Assize 3 / 60", "(MATCH_WINNER)",
                           "ROW 3 FACTION_KILN 3 / 60", "(MATCH_YOU)", "(MATCH_WINNER)",
                           "OUT 4 FACTION_GALE 0 / 60", "[DISPATCH_TO_MAP]"}));
}

TEST_F(DispatchTest, AnEliminatedSeatCanOnlyWatchTheBotsFinish) {
    Value view = start_view();
    view["round"] = 6;
    view["players"][0]["alive"] = false;
    auto d = show(view, Value::array({Value{{"t", "eliminated"}, {"player", 0}}}));
    EXPECT_FALSE(d->can_close());
    EXPECT_FALSE(d->findChild<KitButton*>("dispatch_close"));
    const auto buttons = d->findChildren<KitButton*>();
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons[0]->text(), "END_WATCH");
    QSignalSpy closed(d.get(), &Dispatch::closed);
    QSignalSpy finish(d.get(), &Dispatch::finish_requested);
    // The point lies in the corner outside the centred card, where a tap would close a report that
    // can be closed.
    QTest::mouseClick(d.get(), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(closed.count(), 0);
    QTest::mouseClick(buttons[0], Qt::LeftButton);
    EXPECT_EQ(finish.count(), 1);
}

TEST_F(DispatchTest, AFinishedMatchGivesItsReasonAndGoesHome) {
    // The end of the match outranks elimination: a seat that is out also gets END_HOME here, not
    // END_WATCH.
    for (bool alive : {true, false}) {
        SCOPED_TRACE(alive);
        Value view = start_view();
        view["round"] = 12;
        view["phase"] = "finished";
        view["winners"] = Value::array({1});
        view["players"][0]["alive"] = alive;
        // Each finish event adds its own reason line, in event order. The second reason holds
        // markup to show that it is not rendered.
        const Value events = Value::array(
            {Value{{"t", "match_finished"}, {"reason", "vp_target"}, {"winners", {1}}},
             Value{{"t", "match_finished"}, {"reason", "<b>odd</b>"}, {"winners", {1}}}});
        auto d = show(view, events);
        const QStringList got = texts(d.get());
        EXPECT_EQ(got.at(0), "DISPATCH_TITLE 12");
        EXPECT_EQ(got.at(1), "HEAD_LOST_MATCH");
        EXPECT_EQ(got.at(2), "END_REASON_vp_target");
        EXPECT_EQ(got.at(3), "END_REASON_<b>odd</b>");  // a server's code, shown plain
        EXPECT_FALSE(d->can_close());
        const auto buttons = d->findChildren<KitButton*>();
        ASSERT_EQ(buttons.size(), 1);
        EXPECT_EQ(buttons[0]->text(), "END_HOME");
        QSignalSpy home(d.get(), &Dispatch::home_requested);
        QTest::mouseClick(buttons[0], Qt::LeftButton);
        EXPECT_EQ(home.count(), 1);
    }
}

// Outside the card means both the press and the release: a scroll that ends outside stays.
TEST_F(DispatchTest, ClosesOnATapOutsideItsCard) {
    auto d = show(start_view(), Value::array());
    const QRect card = d->card()->geometry();
    ASSERT_EQ(card.size(), QSize(UiKit::px(660), UiKit::px(880)));
    // Half the card's left and top margins is outside in both directions. At a scale of one the
    // centred card begins at (30, 200), so the point is (15, 100).
    const QPoint outside(card.left() / 2, card.top() / 2);
    const QPoint inside = card.center();
    struct Case {
        const char* name;
        QPoint press;
        QPoint release;
        int closes;
    };
    const Case cases[] = {
        {"outside", outside, outside, 1},
        {"pressed inside, released outside", inside, outside, 0},
        {"pressed outside, released inside", outside, inside, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new spy per case counts that case alone, as all three use the same report.
        QSignalSpy closed(d.get(), &Dispatch::closed);
        QTest::mousePress(d.get(), Qt::LeftButton, {}, c.press);
        QTest::mouseRelease(d.get(), Qt::LeftButton, {}, c.release);
        EXPECT_EQ(closed.count(), c.closes);
    }
    // The corner button and the map button send the same signal, hence two.
    QSignalSpy closed(d.get(), &Dispatch::closed);
    QTest::mouseClick(d->findChild<KitButton*>("dispatch_close"), Qt::LeftButton);
    QTest::mouseClick(button(d.get(), "DISPATCH_TO_MAP"), Qt::LeftButton);
    EXPECT_EQ(closed.count(), 2);
}

TEST_F(DispatchTest, CardFollowsResizesAndRebuildsWhole) {
    auto d = show(start_view(), Value::array());
    // The shape is fitted before the resize, so the layout that the resize sets off already works
    // with the new scale.
    ScreenShape::fit_size({1280, 720});
    d->resize(1280, 720);
    EXPECT_EQ(d->card()->size(), QSize(UiKit::px(780), UiKit::px(620)));
    EXPECT_EQ(d->card()->geometry().center(), d->rect().center());
    KitPanel* old = d->card();
    d->show_round(start_view(), Value::array(), TestData::shipped_content(), {0, 0});
    // The new card gets another address, as the old one is still allocated at this point and is
    // released by the next call.
    EXPECT_NE(d->card(), old);
    // Objects given to deleteLater stay children until their deferred delete is delivered. This
    // forces it, so the count below sees whether a stale card was left behind.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(d->findChildren<KitPanel*>(Qt::FindDirectChildrenOnly).size(), 1);
}

// On a display the report fades in over 0.16 s, frame by frame, then draws plain again.
TEST_F(DispatchTest, FadesInOnADisplayOnly) {
    ManualUiClock clock;
    {
        auto d = show(start_view(), Value::array());
        EXPECT_FALSE(d->graphicsEffect());
    }
    // Clears the profile however the test ends, a failed assert included. Being declared before
    // the report, it is destroyed after it.
    struct Restore {
        ~Restore() { Device::use_profile({}); }
    } restore;
    // From here a profile is in use, so the report gets the opacity effect that the one above went
    // without.
    Device::use_profile(Device::Profile{});
    auto d = show(start_view(), Value::array());
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(d->graphicsEffect());
    ASSERT_TRUE(effect);
    EXPECT_DOUBLE_EQ(effect->opacity(), 0.0);
    // An even fade stands at 84 / 160 = 0.525 here; the tolerance of 0.06 around 0.5 leaves room
    // for the frame step.
    clock.advance(84);
    EXPECT_NEAR(effect->opacity(), 0.5, 0.06);
    // 184 ms in all is past the end of the fade. The effect must be gone then, and no timer may be
    // left running.
    clock.advance(100);
    EXPECT_FALSE(d->graphicsEffect());
    EXPECT_EQ(clock.pending_timers(), 0u);
}

// Broken records (a corrupt save, an odd server answer) build a report without a fault.
TEST_F(DispatchTest, BrokenRecordsStillBuild) {
    // The views go wrong at different depths: no object at all, an object without fields, and
    // fields of the wrong type with a seat number that fits no player.
    const Value junk[] = {Value("junk"), Value::array({1, 2}), Value::object(),
                          TestData::parse(R"({"me": 9, "players": 3, "map": [], "round": "x"})")};
    for (const Value& view : junk) {
        SCOPED_TRACE(view.dump());
        for (const Value& events : {Value(7), Value::array({Value("x"), Value::object()})}) {
            auto d = show(view, events);
            // No living seat can be read from such a view, so the report cannot be tapped away and
            // keeps a single button as the way on.
            EXPECT_FALSE(d->can_close());
            EXPECT_EQ(d->findChildren<KitButton*>().size(), 1);
        }
    }
}

}  // namespace
