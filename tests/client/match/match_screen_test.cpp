// The match screen on a real LocalSession: the turn loop, hand-off, reopening, the back
// request, move mode, the next-item button, saving after every edit and failed saves.
#include "client/match/match_screen.h"

#include <QKeyEvent>
#include <QSignalSpy>

#include "client/match/order_draft.h"
#include "net/match_store.h"
#include "rules/map/map_index.h"
#include "rules/military/movement.h"
#include "tests/client/match/match_screen_fixture.h"

namespace {

using ScreenFixture::Base;
using ScreenFixture::content;

struct MatchScreenTest : Base {};

int64_t round_of(const Value& view) {
    return Val::get_int(view, "round");
}

// With a single human there is nobody to hand over to: the commit resolves round 1, and the same
// seat goes straight to the report of round 2.
TEST_F(MatchScreenTest, OneHumanSeesNoCoverAndEachCommitResolves) {
    make({0});
    open();
    ASSERT_TRUE(report()) << "the first report opens the match";
    to_map();
    EXPECT_EQ(overlay(), nullptr);
    auto* commit = screen->hud().plate->findChild<KitButton*>(QStringLiteral("commit"));
    ASSERT_TRUE(commit);
    commit->click();
    settle();
    EXPECT_EQ(screen->me(), 0);
    EXPECT_EQ(round_of(view()), 2);
    EXPECT_TRUE(report()) << "no hand-off cover with one human seat";
}

// Seat 0's commit leaves the round at 1 and passes the device to seat 1, whose commit resolves it.
// The seat after 1 wraps round to 0, and the cover stands before each report so that no player
// sees another's.
TEST_F(MatchScreenTest, TwoHumansHandOverAndTheSecondCommitResolves) {
    make({0, 1});
    open();
    ASSERT_NE(overlay(), nullptr);
    EXPECT_FALSE(report()) << "the hand-off cover comes first";
    go_on();
    to_map();
    screen->commit();
    settle();
    EXPECT_EQ(screen->me(), 1);
    EXPECT_EQ(round_of(view()), 1);
    EXPECT_FALSE(report());
    go_on();
    to_map();
    screen->commit();
    settle();
    EXPECT_EQ(round_of(view()), 2);
    EXPECT_EQ(screen->me(), 0) << "after a resolution the seat after the last committer begins";
    EXPECT_FALSE(report());
    go_on();
    EXPECT_TRUE(report());
}

TEST_F(MatchScreenTest, ReopeningSkipsADeadFirstSeatAndACommittedOne) {
    make({0, 1, 2});
    Value save = local->envelope();
    // Edits the saved state directly, as no short play would kill a seat. The session is then
    // rebuilt from that save before the screen opens.
    save["state"]["players"][0]["alive"] = false;
    local = LocalSession::from_save(fake.ports(), save, content());
    ASSERT_TRUE(local);
    open();
    EXPECT_EQ(screen->me(), 1);

    // The screen goes before the commit, so seat 1 is committed with nothing shown and the new
    // screen has to work out its seat from the session alone.
    screen.reset();
    session.reset();
    flush();
    local->commit(1);
    open();
    EXPECT_EQ(screen->me(), 2) << "seat 1 has committed";
}

// Each step removes the condition that the step before relied on: an overlay swallows the request,
// move mode is cancelled, the selection is cleared, and with nothing left the menu opens.
TEST_F(MatchScreenTest, TheBackRequestFollowsItsRulesInOrder) {
    make({0});
    open();
    // Sends the key straight to the screen and synchronously, so it doesn't depend on which widget
    // has focus.
    auto back = [this] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Back, Qt::NoModifier);
        QCoreApplication::sendEvent(screen.get(), &press);
        settle();
    };
    QWidget* report_widget = overlay();
    back();
    EXPECT_EQ(overlay(), report_widget) << "under an overlay the back request does nothing";
    to_map();

    const Value army = own_armies().at(0);
    screen->pick_army(Val::get_int(army, "id"));
    screen->start_move();
    ASSERT_TRUE(screen->selection().moving());
    back();
    EXPECT_FALSE(screen->selection().moving());
    EXPECT_TRUE(screen->selection().is_army()) << "cancelling keeps the army selected";
    back();
    EXPECT_TRUE(screen->selection().is_empty());
    EXPECT_EQ(overlay(), nullptr);
    back();
    ASSERT_NE(overlay(), nullptr);
    EXPECT_EQ(overlay()->objectName(), QStringLiteral("match_menu"));
}

// A destination the army can reach this round, and one it can never reach.
struct Targets {
    int64_t reachable = -1;
    int64_t unreachable = -1;
};
// Reach is an ordered set, so its last element is the highest cell number. The unreachable cell is
// the last impassable one on the map. Either stays -1 if there is none, which the caller must
// check.
Targets targets_for(const Value& view, const Value& army) {
    const auto index = MapIndex::of(Val::get_map(view, "map"), content());
    Targets t;
    const std::set<int64_t> reach = Movement::reach(*index, content(), army, false, view);
    if (!reach.empty()) t.reachable = *reach.rbegin();
    for (int64_t c = 0; c < index->count; ++c)
        if (!index->is_passable(c)) t.unreachable = c;
    return t;
}

TEST_F(MatchScreenTest, MoveModeTapsRouteKeepOrRefuse) {
    make({0});
    open();
    to_map();
    const Value army = own_armies().at(0);
    const int64_t id = Val::get_int(army, "id");
    screen->pick_army(id);
    screen->start_move();
    const Targets t = targets_for(view(), army);
    ASSERT_GE(t.reachable, 0);
    ASSERT_GE(t.unreachable, 0);

    // A QPointer turns null when its widget is deleted, so a rebuilt HUD would show up as a
    // difference below.
    QPointer<TurnBar> bar = screen->hud().bar;
    screen->tap_cell(-1);
    screen->tap_cell(Val::get_int(army, "cell"));
    EXPECT_EQ(screen->hud().bar, bar) << "off the table or on its own cell: no refresh";
    EXPECT_TRUE(screen->selection().pending().empty());

    // The tap on a reachable cell routes to it: the pending order's path must end there, with no
    // note shown.
    tap(t.reachable);
    const Value routed = screen->selection().pending();
    ASSERT_FALSE(routed.empty());
    EXPECT_EQ(Val::to_int(Val::get_list(routed, "path").back()), t.reachable);
    EXPECT_TRUE(screen->note().isEmpty());

    screen->tap_cell(t.unreachable);
    EXPECT_EQ(screen->selection().pending(), routed) << "no path keeps the pending route";
    EXPECT_EQ(screen->note(), UiKit::t(QStringLiteral("ARMY_NO_PATH")));
    EXPECT_TRUE(button(screen->hud().plate, QStringLiteral("MOVE_CONFIRM"))->isEnabled());

    // Confirming must store the route in the draft with a single save and then drop the selection.
    const int saves = session->saves;
    ASSERT_TRUE(press(screen->hud().plate, QStringLiteral("MOVE_CONFIRM")));
    EXPECT_EQ(session->saves, saves + 1);
    EXPECT_TRUE(screen->selection().is_empty());
    const Value drafted = screen->turn().draft().order_of(army);
    EXPECT_EQ(Val::get_list(drafted, "path"), Val::get_list(routed, "path"));
}

// Saves are counted against calls. The first batch has five edits: hold, stance, clear and two
// verdict toggles; picking an army isn't one. In the second batch just the confirmed move saves,
// which makes six.
TEST_F(MatchScreenTest, EveryEditSavesOnceAndViewsAreAskedOncePerChange) {
    make({0});
    open();
    to_map();
    // Read after the screen has opened and the report is closed, so the count covers the whole
    // opening.
    const int views = session->views[0];
    EXPECT_EQ(views, 1) << "opening asks for one view";
    const Value army = own_armies().at(0);
    const int64_t id = Val::get_int(army, "id");
    const int saves = session->saves;
    screen->pick_army(id);
    screen->order_hold();
    screen->toggle_stance();
    screen->clear_order();
    screen->toggle_verdict();
    screen->toggle_verdict();
    EXPECT_EQ(session->saves, saves + 5);
    screen->start_move();
    screen->tap_cell(targets_for(view(), army).reachable);
    screen->toggle_march();
    screen->toggle_march();
    screen->confirm_move();
    screen->show_dispatch();
    screen->close_overlay();
    screen->show_menu();
    screen->close_overlay();
    EXPECT_EQ(session->saves, saves + 6);
    EXPECT_EQ(session->views[0], views) << "edits, cards, marks and previews reuse the view";

    screen->commit();
    settle();
    EXPECT_EQ(round_of(view()), 2);
    EXPECT_EQ(session->views[0], views + 1) << "one more view for the new round";
}

// The walk counts presses and takes the count modulo the number of open items. With three armies,
// presses 0 to 4 land on 0, 1, 2, 0, 1.
TEST_F(MatchScreenTest, TheNextItemWalksRoundRobinAfterTheListShrank) {
    make({0});
    // Three own field armies on the capital's army's cell, and no command item open.
    Value save = local->envelope();
    // A reference into the save, so the edits below change what the session is rebuilt from.
    Value& state = save["state"];
    Value first;
    for (const Value& a : Val::get_list(state, "armies"))
        if (Val::get_int(a, "owner") == 0 && !Val::get_bool(a, "garrison")) first = a;
    ASSERT_TRUE(first.is_object());
    for (int i = 0; i < 2; ++i) {
        Value copy = first;
        // Takes the next free id and advances the counter, so the copies and any later armies keep
        // distinct ids.
        copy["id"] = Val::get_int(state, "next_id");
        state["next_id"] = Val::get_int(state, "next_id") + 1;
        state["armies"].push_back(copy);
    }
    // Research and doctrine are filled in so that the walk meets armies only. Drafts are keyed by
    // the seat number as text.
    Value orders = {{"research", "x"}, {"doctrine", "x"}, {"agendas", Value::array()}};
    save["drafts"] = {{"0", orders}};
    local = LocalSession::from_save(fake.ports(), save, content());
    ASSERT_TRUE(local);
    open();
    to_map();
    std::vector<int64_t> ids;
    for (const Value& a : own_armies()) ids.push_back(Val::get_int(a, "id"));
    ASSERT_EQ(ids.size(), 3U);
    for (int64_t want : {ids[0], ids[1], ids[2], ids[0], ids[1]}) {
        screen->next_item();
        EXPECT_EQ(screen->selection().id(), want);
    }
    // The second army gets its order: the sixth press is position 5 of a list of two.
    screen->order_hold();
    // The list is now the first and third armies. Position 5 modulo 2 is 1, the third army; the
    // following press is 6 modulo 2, which is 0, the first.
    screen->next_item();
    EXPECT_EQ(screen->selection().id(), ids[2]);
    screen->next_item();
    EXPECT_EQ(screen->selection().id(), ids[0]);
}

// A failed write must neither lose the edit flow nor stop a commit; it shows a card that the next
// successful save removes.
TEST_F(MatchScreenTest, AFailedSaveShowsItsCardUntilTheNextGoodSave) {
    make({0});
    open();
    to_map();
    const Value army = own_armies().at(0);
    screen->pick_army(Val::get_int(army, "id"));
    // Looks the card up afresh each time, since the HUD may have been rebuilt in between.
    auto card = [this] {
        return screen->hud().plate->findChild<QWidget*>(QStringLiteral("save_failed"));
    };
    // Makes the next write fail, once. The write after it succeeds, which is why the stance toggle
    // clears the card.
    fake.files.fail_nth(TestPorts::Op::Write, 1, "No space left on device");
    screen->order_hold();
    settle();
    EXPECT_TRUE(screen->save_failed());
    ASSERT_TRUE(card());
    screen->toggle_stance();
    settle();
    EXPECT_FALSE(screen->save_failed());
    EXPECT_FALSE(card());

    // Armed again for the commit: the round still resolves and its report opens, and the card is
    // there once the report is closed.
    fake.files.fail_nth(TestPorts::Op::Write, 1, "No space left on device");
    screen->commit();
    settle();
    EXPECT_TRUE(report()) << "the report comes as ever";
    to_map();
    EXPECT_TRUE(card()) << "the commit's save failed";
    // The army is read again because the view now belongs to the new round.
    screen->pick_army(Val::get_int(own_armies().at(0), "id"));
    screen->order_hold();
    settle();
    EXPECT_FALSE(card());
}

TEST_F(MatchScreenTest, TurningTheDeviceRebuildsTheHudInTheOtherLayout) {
    make({0});
    open(QSize(720, 1280));
    to_map();
    EXPECT_FALSE(screen->wide());
    EXPECT_TRUE(screen->hud().dock->isHidden());
    EXPECT_EQ(screen->hud().bar->scroll(), nullptr);
    QPointer<TurnBar> upright = screen->hud().bar;

    // The shape is set before the resize, so the screen already finds the new one when it lays
    // itself out.
    ScreenShape::fit_size(QSize(1280, 720));
    screen->resize(1280, 720);
    settle();
    EXPECT_TRUE(screen->wide());
    EXPECT_FALSE(screen->hud().dock->isHidden());
    ASSERT_NE(screen->hud().bar->scroll(), nullptr) << "the wide bar's words scroll";
    EXPECT_NE(screen->hud().bar, upright);
    // The turn plate stands in the dock's column, its foot on the view's foot.
    const QRect plate = screen->hud().plate->geometry();
    // QRect::right() is left plus width minus 1, hence the added 1; bottom() works the same way.
    EXPECT_EQ(plate.right() + 1, 1280);
    // The dock's width for a view 1280 wide: 36% of it is 460.8, rounded to 461.
    EXPECT_EQ(plate.width(), 461);
    EXPECT_EQ(plate.bottom() + 1, 720);

    QPointer<TurnBar> wide = screen->hud().bar;
    // Still wider than tall, so the layout is kept. Had the bar been replaced, the guarded pointer
    // would no longer equal the current one.
    screen->resize(1300, 700);  // the same shape: nothing is rebuilt
    settle();
    EXPECT_EQ(screen->hud().bar, wide);
}

}  // namespace
