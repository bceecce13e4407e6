// The match screen's way to the command screen, the tutorial coach, the settings and the chat:
// rail buttons and checklist items open the command screen whose edits reach the draft, the
// save and the checklist; the coach's card follows the draft; the docked strip and the chat
// room open and close over a chat client of the test's own.
#include <QSignalSpy>

#include "client/home/chat_screen.h"
#include "client/home/settings_screen.h"
#include "client/match/forces_bar.h"
#include "client/match/turn_checklist.h"
#include "client/ui/kit_box.h"
#include "tests/client/match/command_fixture.h"
#include "tests/client/match/match_command_fixture.h"

namespace {

using CommandWiring::content;
using CommandWiring::tr;
using MatchCommandTest = CommandWiring::Base;

}  // namespace

TEST_F(MatchCommandTest, RailButtonsOpenTheirSectionAndEditsReachDraftSaveAndChecklist) {
    make({0});
    open();
    to_map();
    // Pairs a rail button's object name with the section it must open. The two can differ:
    // nav_command leads to "doctrine".
    struct Case {
        const char* button;
        const char* section;
    } cases[] = {
        {"nav_research", "research"}, {"nav_command", "doctrine"}, {"nav_diplomacy", "diplomacy"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        ASSERT_TRUE(rail_button(c.button));
        rail_button(c.button)->click();
        settle();
        ASSERT_TRUE(command());
        EXPECT_EQ(command()->section(), QString::fromLatin1(c.section));
        EXPECT_EQ(command()->geometry(), screen->table()->rect()) << "the whole overlay slot";
        // Each case closes the command screen again, so the next rail press starts from the bare
        // map and cannot pass on a section left open.
        press_in_command("done");
        EXPECT_FALSE(overlay());
    }

    // Research is open on the checklist until a tech is drafted there.
    ASSERT_TRUE(check_line().contains(tr("CHECK_RESEARCH"), Qt::CaseInsensitive));
    rail_button("nav_research")->click();
    settle();
    const std::string tech = open_tech();
    ASSERT_FALSE(tech.empty());
    // Taken after the screen is open and before the edit, so the later checks count the saves of
    // this one edit and not those made by earlier steps.
    const int saves = session->saves;
    press_in_command("tech_" + tech);
    // The edit is looked up in two places: the draft the screen works on and the one the local
    // session holds for seat 0. A tech that reached just one of them would be lost on commit or
    // missing from the display.
    EXPECT_EQ(Val::get_text(draft(), "research"), tech) << "the session's own draft map";
    EXPECT_EQ(Val::get_text(*local->draft(0), "research"), tech);
    EXPECT_EQ(session->saves, saves + 1) << "one save per edit";
    press_in_command("done");
    EXPECT_FALSE(overlay());
    EXPECT_FALSE(check_line().contains(tr("CHECK_RESEARCH"), Qt::CaseInsensitive))
        << check_line().toStdString();
    EXPECT_EQ(session->saves, saves + 1) << "closing saves nothing more";
}

TEST_F(MatchCommandTest, TheNextItemOpensCommandItemsInTheirSection) {
    make({0});
    open();
    to_map();
    // A hold is an order too, so giving one to every own army takes the armies off the waiting
    // list. That leaves the command items, which is what makes items[0] a "command" below.
    for (const Value& army : own_armies()) {
        screen->pick_army(Val::get_int(army, "id"));
        screen->order_hold();
    }
    const Value items = TurnChecklist::waiting(view(), screen->turn().draft(), content());
    ASSERT_FALSE(items.empty());
    ASSERT_EQ(Val::get_text(items[0], "kind"), "command");
    // The button's caption contains the number of waiting items, so it is found only if the plate
    // shows the same count as the list computed here.
    ASSERT_TRUE(
        press(screen->hud().plate, QStringLiteral("MATCH_NEXT"), {{"count", Val::size(items)}}));
    settle();
    ASSERT_TRUE(command());
    EXPECT_EQ(command()->section(), "research");
    press_in_command("tech_" + open_tech());
    press_in_command("done");

    // The agendas live in the doctrine section; picking both clears the list.
    const Value left = TurnChecklist::waiting(view(), screen->turn().draft(), content());
    // Drafting a tech removed the research item, so one item is left and the caption now has to
    // carry count 1.
    ASSERT_EQ(Val::size(left), 1);
    EXPECT_EQ(Val::get_text(left[0], "what"), "agendas");
    ASSERT_TRUE(press(screen->hud().plate, QStringLiteral("MATCH_NEXT"), {{"count", 1}}));
    settle();
    ASSERT_TRUE(command());
    EXPECT_EQ(command()->section(), "doctrine");
    pick_agendas();
    press_in_command("done");
    EXPECT_TRUE(TurnChecklist::waiting(view(), screen->turn().draft(), content()).empty());
    // With nothing left to wait for, the plate offers the commit button.
    EXPECT_TRUE(button(screen->hud().plate, QStringLiteral("MATCH_COMMIT")));
}

TEST_F(MatchCommandTest, TheTutorialCoachFollowsTheFirstRound) {
    make_tutorial();
    open();
    to_map();
    // With no army picked, the coach's first step is to select one.
    EXPECT_EQ(tip(), tr("COACH_SELECT"));
    auto* card = screen->hud().plate->findChild<KitPanel*>(QStringLiteral("coach_tip"));
    ASSERT_TRUE(card);
    EXPECT_TRUE(LobbyTest::shows(card, tr("COACH_TITLE").toUpper()));

    const Value army = own_armies().front();
    screen->pick_army(Val::get_int(army, "id"));
    EXPECT_EQ(tip(), tr("COACH_SEND"));
    screen->start_move();
    // Entering move mode drafts nothing, so the coach must stay on the same step until an order is
    // really given.
    EXPECT_EQ(tip(), tr("COACH_SEND")) << "move mode keeps the card";
    screen->cancel_move();
    // Any order moves the coach on, not just a march: a hold is enough to go from sending to
    // building.
    screen->order_hold();
    EXPECT_EQ(tip(), tr("COACH_BUILD"));
    // This writes to the draft directly, past the screen's own handlers, so the screen has to be
    // told to refresh before the card can change.
    ASSERT_TRUE(screen->turn().draft().recruit_add(army, "writ_bearers"));
    screen->refresh();
    EXPECT_EQ(tip(), tr("COACH_COMMAND"));

    rail_button("nav_research")->click();
    settle();
    press_in_command("tech_" + open_tech());
    press_in_command("done");
    // One hint covers both command items. With the tech drafted and the agendas open it stays, and
    // it gives way to the commit hint once both are done.
    EXPECT_EQ(tip(), tr("COACH_COMMAND")) << "the agendas are still open";
    rail_button("nav_command")->click();
    settle();
    pick_agendas();
    press_in_command("done");
    EXPECT_EQ(tip(), tr("COACH_COMMIT"));

    // A match that is not a tutorial has no coach.
    screen.reset();
    session.reset();
    flush();
    make({0});
    open();
    to_map();
    EXPECT_FALSE(screen->hud().plate->findChild<KitPanel*>(QStringLiteral("coach_tip")));
}

// A failed save's card leads the turn bar's words and the coach's card comes right after it,
// in move mode too.
TEST_F(MatchCommandTest, TheCoachFollowsAFailedSavesCard) {
    make_tutorial();
    open();
    to_map();
    screen->pick_army(Val::get_int(own_armies().front(), "id"));
    // Armed right before the order, so the write that fails is the save this hold triggers and not
    // one made while the match was opening.
    fake.files.fail_nth(TestPorts::Op::Write, 1, "No space left on device");
    screen->order_hold();
    settle();
    ASSERT_TRUE(screen->save_failed());
    // The second pass goes on from the first in the same match: the failure is still on show when
    // move mode starts, and both cards must keep their places.
    for (bool moving : {false, true}) {
        SCOPED_TRACE(moving);
        if (moving) {
            screen->start_move();
            settle();
        }
        QBoxLayout* words = screen->hud().bar->words()->box();
        // Gives the widget's place in the layout, or -1 if it is missing or sits in another
        // layout. Expecting 0 and 1 therefore proves that both cards exist, that they share this
        // box and that the failure comes first.
        auto at = [&](const char* name) {
            auto* w = screen->hud().bar->findChild<QWidget*>(QString::fromLatin1(name));
            return w ? words->indexOf(w) : -1;
        };
        EXPECT_EQ(at("save_failed"), 0);
        EXPECT_EQ(at("coach_tip"), 1);
        // The hold counts for the coach although its save failed, because the order is in the
        // draft all the same.
        EXPECT_EQ(tip(), tr("COACH_BUILD"));
    }
}

TEST_F(MatchCommandTest, SettingsOpenFromTheMenuAndCloseBackToIt) {
    make({0});
    open();
    to_map();
    rail_button("nav_menu")->click();
    settle();
    ASSERT_TRUE(press(overlay(), QStringLiteral("MENU_SETTINGS")));
    settle();
    ASSERT_TRUE(qobject_cast<SettingsScreen*>(overlay()));
    EXPECT_EQ(overlay()->geometry(), screen->table()->rect());
    EXPECT_FALSE(button(overlay(), QStringLiteral("TOOLS_TITLE"))) << "no tools in a match";
    ASSERT_TRUE(press(overlay(), QStringLiteral("MATCH_DONE")));
    settle();
    ASSERT_TRUE(overlay());
    // Settings were opened from the menu, so leaving them brings back the menu and not the map. It
    // takes a second step, the menu's own back button, to empty the overlay slot.
    EXPECT_EQ(overlay()->objectName(), "match_menu");
    ASSERT_TRUE(press(overlay(), QStringLiteral("BACK")));
    settle();
    EXPECT_FALSE(overlay());
}

TEST_F(MatchCommandTest, WithoutAChatClientThereIsNoStripAndNoRoom) {
    make({0});
    open();
    to_map();
    EXPECT_FALSE(screen->hud().strip);
    EXPECT_FALSE(screen->findChild<ChatStrip*>());
    // Asking for the room without a chat client must be a harmless no-op that leaves the overlay
    // slot empty.
    screen->show_chat();
    EXPECT_FALSE(overlay());
}

TEST_F(MatchCommandTest, TheDockedStripGivesWayAndOpensTheRoom) {
    for (QSize size : {QSize(720, 1280), QSize(1280, 720)}) {
        SCOPED_TRACE(size.width());
        // The chat client has to exist before the screen is opened with it. It is made anew for
        // each size and released at the end of the loop.
        make_chat();
        make({0});
        open_with_chat(size);
        to_map();
        ChatStrip* strip = screen->hud().strip;
        ASSERT_TRUE(strip);
        ASSERT_TRUE(strip->isVisible());
        // Under the top bar, and the forces bar below it.
        const QRect top = screen->hud().top->geometry();
        // QRect::bottom() is the last row inside the rectangle, hence the + 1: a bar at the top
        // with height 56 has bottom 55, and the strip starts at row 56 with neither gap nor
        // overlap.
        EXPECT_EQ(strip->geometry().top(), top.bottom() + 1);
        EXPECT_GT(strip->height(), 0);
        ASSERT_TRUE(screen->hud().forces->isVisible());
        EXPECT_GT(screen->hud().forces->geometry().top(), strip->geometry().bottom());
        EXPECT_FALSE(strip->geometry().intersects(screen->hud().rail_plate->geometry()))
            << "a long rail caption widens the rail";

        // Open: the rail and the forces bar give way, the strip grows and polls.
        const int collapsed = strip->height();
        strip->set_expanded(true);
        settle();
        EXPECT_TRUE(screen->strip_open());
        // Following is the client's continuous polling, as opposed to the single short read of a
        // collapsed strip.
        EXPECT_TRUE(chat->following());
        EXPECT_FALSE(screen->hud().rail_plate->isVisible());
        EXPECT_FALSE(screen->hud().forces->isVisible());
        EXPECT_GT(strip->height(), collapsed);
        EXPECT_FALSE(strip->geometry().intersects(screen->hud().plate->geometry()));

        // Move mode hides the strip but does not stop it.
        screen->pick_army(Val::get_int(own_armies().front(), "id"));
        screen->start_move();
        settle();
        EXPECT_FALSE(strip->isVisible());
        // Hiding and collapsing are different states. The strip is still expanded while move mode
        // covers it, so polling goes on and cancelling the move brings it back without a new
        // start.
        EXPECT_TRUE(chat->following());
        screen->cancel_move();
        settle();
        EXPECT_TRUE(strip->isVisible());

        // "CHAT_FULL" collapses the strip first, then the room takes the overlay slot.
        auto* full = strip->findChild<KitButton*>(QStringLiteral("full"));
        ASSERT_TRUE(full);
        full->click();
        settle();
        EXPECT_FALSE(strip->expanded());
        auto* room = qobject_cast<ChatScreen*>(overlay());
        ASSERT_TRUE(room);
        EXPECT_EQ(room->geometry(), screen->table()->rect());
        // Since the strip collapsed, the rail is visible again even while the room lies over the
        // table.
        EXPECT_TRUE(screen->hud().rail_plate->isVisible());
        ASSERT_TRUE(press(overlay(), QStringLiteral("BACK")));
        settle();
        EXPECT_FALSE(overlay());
        // Neither the room nor the strip wants messages now: the strip was collapsed on the way
        // in, so closing the room must not leave a poll running.
        EXPECT_FALSE(chat->following()) << "the room stops when it leaves";

        // The match menu's chat entry opens the room too.
        screen->show_menu();
        ASSERT_TRUE(press(overlay(), QStringLiteral("MENU_CHAT")));
        settle();
        EXPECT_TRUE(qobject_cast<ChatScreen*>(overlay()));
        // This time the room is still open when the screen goes away. The chat client outlives
        // both, so it can be asked afterwards whether destroying the room stopped the polling.
        screen.reset();
        session.reset();
        flush();
        EXPECT_FALSE(chat->following());
        chat.reset();
    }
}

TEST_F(MatchCommandTest, ACollapsedStripPeeksAtEachTurnStart) {
    // Starts from a default-built device profile, so nothing an earlier test set there can
    // influence the reads counted here.
    Device::use_profile(Device::Profile{});
    make_chat();
    make({0});
    open_with_chat();
    net_clock.run_frame();
    // Counts the short reads among all requests so far. The number is cumulative: 1 after the
    // first turn start and 2 after the next, not 1 each time. The comparison adds 1 for a matching
    // address and 0 otherwise.
    auto reads = [this] {
        int n = 0;
        for (const std::string& url : http.urls()) n += url.find("wait=0") != std::string::npos;
        return n;
    };
    EXPECT_EQ(reads(), 1);
    // Two messages are sent back, and the unread chip must show that same number.
    ASSERT_TRUE(http.answer("wait=0", 200, R"({"messages":)" + LobbyTest::messages_json(2) + "}"));
    settle();
    auto* chip = screen->hud().strip->findChild<KitChip*>(QStringLiteral("unread"));
    ASSERT_TRUE(chip);
    EXPECT_EQ(chip->text(), "2");
    EXPECT_FALSE(chat->following()) << "a peek is one short read";

    to_map();
    // Seat 0 is the one human seat here, so its commit resolves the round and leads straight to
    // the next turn start. The frame after it lets the new read go out.
    screen->commit();
    net_clock.run_frame();
    EXPECT_EQ(reads(), 2) << "the next turn start reads again";
}

TEST_F(MatchCommandTest, TheCoachReactsToABattleAndAnOpenDoctrineLater) {
    // Round 1 of the fixture: our army attacks the host's beside it, then commits.
    local = LocalSession::from_save(fake.ports(), CommandFixture::save_of("two_seats"), content());
    ASSERT_TRUE(local && local->is_tutorial());
    open();
    to_map();
    const Value mine = own_armies().front();
    // Stays -1 if player 1 has no army. With several, the last one in the view's list is the
    // target.
    int64_t target = -1;
    for (const Value& army : Val::get_list(view(), "armies"))
        if (Val::get_int(army, "owner") == 1) target = Val::get_int(army, "cell");
    screen->pick_army(Val::get_int(mine, "id"));
    screen->start_move();
    screen->tap_cell(target);
    // Tapping a cell held by an enemy prepares an assault instead of a march. This check comes
    // before the confirmation, so a changed fixture fails here and not later as a missing battle
    // hint.
    ASSERT_EQ(Val::get_text(screen->selection().pending(), "type"), "assault");
    screen->confirm_move();
    screen->commit();
    settle();
    // The new round opens with its report, which has to be closed before the coach's card on the
    // map can be read.
    to_map();
    ASSERT_EQ(Val::get_int(view(), "round"), 2);
    EXPECT_EQ(tip(), tr("COACH_BATTLE"));

    // Each case edits the stored match before loading it. The round is set directly, and
    // doctrine_taken decides whether seat 0 already owns a doctrine or still has one to choose.
    struct Case {
        const char* name;
        int64_t round;
        bool doctrine_taken;
        const char* want;  // "" for no card
    } cases[] = {{"an open doctrine", 4, false, "COACH_DOCTRINE"},
                 {"a quiet late round", 7, true, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        screen.reset();
        session.reset();
        flush();
        local = LocalSession::from_save(
            fake.ports(),
            CommandFixture::save_of("two_seats",
                                    [&c](Value& state) {
                                        // The change is made to the saved state, so the session
                                        // loads it as if the match had really reached that round.
                                        state["round"] = c.round;
                                        if (c.doctrine_taken)
                                            CommandFixture::player(state, 0)["doctrines"].push_back(
                                                "assize_clemency");
                                    }),
            content());
        open();
        to_map();
        // An empty want means that no card is expected: *c.want is then the terminating zero, and
        // tip() must give an empty string. The next check looks for the panel itself, so an empty
        // card left standing would fail too.
        EXPECT_EQ(tip(), *c.want ? tr(c.want) : QString());
        EXPECT_EQ(*c.want == 0,
                  !screen->hud().plate->findChild<KitPanel*>(QStringLiteral("coach_tip")));
    }

    // Drafting the open doctrine on the command screen gives the round's own hint.
    screen.reset();
    session.reset();
    flush();
    local = LocalSession::from_save(
        fake.ports(),
        CommandFixture::save_of("two_seats", [](Value& state) { state["round"] = 4; }), content());
    open();
    to_map();
    ASSERT_EQ(tip(), tr("COACH_DOCTRINE"));
    rail_button("nav_command")->click();
    settle();
    ASSERT_TRUE(command());
    // Any doctrine on offer will do, so the test does not depend on which ones the content holds.
    // The loop does not stop at a match, so the last enabled button is used, and the check below
    // fails if there was none.
    std::string choice;
    for (KitButton* b : command()->findChildren<KitButton*>())
        if (b->objectName().startsWith(QStringLiteral("doctrine_")) && b->isEnabled())
            choice = b->objectName().toStdString();
    ASSERT_FALSE(choice.empty());
    press_in_command(choice);
    EXPECT_FALSE(Val::get_text(draft(), "doctrine").empty());
    press_in_command("done");
    // The doctrine hint had priority over the hint for round 4. Once a doctrine is drafted, the
    // round's hint appears without a commit.
    EXPECT_EQ(tip(), tr("COACH_FOUND"));
}
