// Two players' devices against the local test server, through the real lobby and chat screens:
// register, invite, join by code, ready and start, or pair by quick play and play a round on the
// match screens; then talk both ways.
#include <QScrollArea>
#include <QTest>

#include "client/home/chat_screen.h"
#include "client/home/chat_strip.h"
#include "client/home/multiplayer_screen.h"
#include "client/match/dispatch.h"
#include "client/match/match_screen.h"
#include "client/match/turn_state.h"
#include "client/ui/kit_panel.h"
#include "net/remote_session.h"
#include "platform/device.h"
#include "rules/rules.h"
#include "tests/client/home/lobby_fixture.h"
#include "tests/support/loopback.h"

using namespace LobbyTest;

namespace {

// The round resolver handed to the test server. It runs the real rules on the same shipped content
// as the screens, so both sides agree on what a round does.
Value resolve_round(const Value& state, const std::map<int64_t, Value>& orders, int64_t seed) {
    return Rules::resolve(state, orders, seed, TestData::shipped_content());
}

// One player's side of the test. The device is declared first and so destroyed last: the screens
// work on its clients by reference or pointer and must go before it.
struct Player {
    std::unique_ptr<Loopback::Device> device;
    std::unique_ptr<MultiplayerScreen> lobby;
    std::vector<std::shared_ptr<RemoteSession>> chosen;
    std::unique_ptr<MatchScreen> match;

    void open_lobby() {
        lobby = std::make_unique<MultiplayerScreen>();
        lobby->resize(720, 1280);
        // Connected before open(), so no match reported during opening is missed. The lobby is
        // also the context object, which ends the connection with the screen; the lambda holds
        // this, so a Player must not move while its lobby lives.
        QObject::connect(lobby.get(), &MultiplayerScreen::match_chosen, lobby.get(),
                         [this](std::shared_ptr<MatchSession> s) {
                             // The cast is unchecked and relies on the lobby handing out remote
                             // sessions.
                             chosen.push_back(std::static_pointer_cast<RemoteSession>(s));
                         });
        lobby->open(TestData::shipped_content(), *device->play, *device->chat, {0, 0});
    }
    // Works on the registration form, where the name is the first field, so it belongs right after
    // open_lobby().
    void register_as(const QString& name) {
        field(lobby.get())->setText(name);
        button(lobby.get(), tr("CHAT_JOIN"))->click();
    }
    void press(const QString& text) {
        KitButton* b = button(lobby.get(), text);
        ASSERT_TRUE(b) << text.toStdString();
        // click() does nothing on a disabled button, so a caller has to wait until the button is
        // enabled, not just until it is there.
        b->click();
    }
    // The chosen match on a match screen with the player's chat, as the home screen opens it.
    void open_match() {
        // Needs a chosen match, so both_chosen() has to pass first. The lobby is freed at the end;
        // the session lives on through its shared pointer.
        match = std::make_unique<MatchScreen>(chosen[0], TestData::shipped_content(),
                                              device->chat.get());
        match->resize(720, 1280);
        // Kept off the offscreen platform's window: its GL flush cannot run without a context.
        match->setAttribute(Qt::WA_DontShowOnScreen);
        match->show();
        lobby.reset();
    }
    // Leaves the round's report for the map.
    void to_map() {
        ASSERT_TRUE(Loopback::until([&] { return qobject_cast<Dispatch*>(match->overlay()); }));
        KitButton* b = button(match->overlay(), tr("DISPATCH_TO_MAP"));
        ASSERT_TRUE(b);
        b->click();
        // Deferred deletes are not run by ordinary event processing outside an event loop, so they
        // are sent by hand before the overlay is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(match->overlay(), nullptr);
    }
    // The round as this player's screen sees it, which may lag behind the server's.
    int64_t round() { return Val::get_int(match->turn().view(), "round"); }
};

struct LoopbackLobby : ::testing::Test {
    std::unique_ptr<TestServer> server;
    Player a, b;

    void SetUp() override {
        UiKit::load_default_translations();
        ScreenShape::fit_size({720, 1280});
        server = std::make_unique<TestServer>(TestData::shipped_content(), resolve_round,
                                              Loopback::SCALE);
        // The server is started before the devices are made, because they are given its address.
        ASSERT_GT(server->start(), 0);
        a.device = std::make_unique<Loopback::Device>("lobby_a", std::vector{server->base()});
        b.device = std::make_unique<Loopback::Device>("lobby_b", std::vector{server->base()});
    }
    // Frees from the top down: screens, then sessions, then the deletes the screens queued, and
    // after that the clients these may still use. The server stops last, when no device can call
    // it.
    void TearDown() override {
        for (Player* p : {&a, &b}) {
            p->match.reset();
            p->lobby.reset();
            p->chosen.clear();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        a.device.reset();
        b.device.reset();
        server->stop();
        Device::use_profile(std::nullopt);
    }
    void both_registered() {
        a.open_lobby();
        b.open_lobby();
        a.register_as("Ann");
        b.register_as("Bob");
        // Both names are sent before the wait, so the two registrations run side by side. On a
        // timeout the first player's states and notices are printed.
        ASSERT_TRUE(Loopback::until([&] {
            return a.device->play->status() == "online" && b.device->play->status() == "online";
        })) << a.device->chat->has_profile()
            << " " << a.device->play->status() << " " << a.device->chat->status() << " "
            << a.device->play->notice() << " " << a.device->chat->notice();
        EXPECT_TRUE(shows(a.lobby.get(), tr("MP_QUICK")));
    }
    // Expects the first player in seat 0, so a test must let that player enter the lobby before
    // the second one joins.
    void both_chosen() {
        ASSERT_TRUE(Loopback::until([&] { return !a.chosen.empty() && !b.chosen.empty(); }));
        EXPECT_EQ(a.chosen[0]->match_id(), b.chosen[0]->match_id());
        EXPECT_EQ(a.chosen[0]->seat(), 0);
        EXPECT_EQ(b.chosen[0]->seat(), 1);
    }
};

}  // namespace

TEST_F(LoopbackLobby, InviteJoinByCodeReadyAndStart) {
    both_registered();
    a.press(tr("MP_CREATE_PRIVATE"));
    ASSERT_TRUE(Loopback::until([&] { return a.device->play->in_lobby(); }));
    const std::string code = Val::get_text(a.device->play->lobby(), "code");
    ASSERT_EQ(code.size(), 5u);

    a.press(tr("MP_INVITE"));
    ASSERT_TRUE(Loopback::until([&] { return button(a.lobby.get(), tr("MP_INVITE_ONE")); }));
    EXPECT_TRUE(shows(a.lobby.get(), "Bob"));
    a.press(tr("MP_INVITE_ONE"));
    ASSERT_TRUE(Loopback::until([&] { return shows(a.lobby.get(), tr("MP_INVITE_SENT")); }));
    a.press(tr("BACK"));  // to the lobby room

    b.device->play->refresh();  // as the hub's timer does
    ASSERT_TRUE(Loopback::until([&] { return button(b.lobby.get(), tr("MP_ACCEPT")); }));
    EXPECT_TRUE(shows(b.lobby.get(),
                      tr("MP_INVITED", {{"name", "Ann"},
                                        {"preset", tr("PRESET_SKIRMISH_SHORT").toStdString()}})));
    // Typed in lower case, so joining must work whatever the case of the code. Bob uses the code
    // although Ann's invitation is on his screen too.
    field(b.lobby.get())->setText(QString::fromStdString(code).toLower());
    b.press(tr("MP_JOIN_CODE"));
    ASSERT_TRUE(Loopback::until([&] { return b.device->play->in_lobby(); }));
    b.press(tr("MP_READY"));

    // Bob's ready mark has to travel through the server to Ann's lobby before her start button is
    // enabled; pressed sooner, it would do nothing.
    ASSERT_TRUE(Loopback::until([&] {
        auto* start = a.lobby->findChild<KitButton*>(QStringLiteral("start"));
        return start && start->isEnabled();
    }));
    a.press(tr("MP_START"));
    both_chosen();
}

TEST_F(LoopbackLobby, QuickPlayPairsThem) {
    both_registered();
    a.press(tr("MP_QUICK"));
    // Ann must be seated before Bob asks, or he might open the lobby himself and the seats checked
    // in both_chosen() would be swapped.
    ASSERT_TRUE(Loopback::until([&] { return a.device->play->in_lobby(); }));
    EXPECT_TRUE(shows(a.lobby.get(), tr("MP_SEAT_WAITING")));
    b.press(tr("MP_QUICK"));
    both_chosen();
}

// Under ASan the offscreen platform leaks the table's failed GL context (a Qt fault), so the
// match screens have a test of their own.
TEST_F(LoopbackLobby, BothChosenMatchesPlayIntoRoundTwo) {
    both_registered();
    a.press(tr("MP_QUICK"));
    ASSERT_TRUE(Loopback::until([&] { return a.device->play->in_lobby(); }));
    b.press(tr("MP_QUICK"));
    both_chosen();

    // Both play the first round on their match screens. Bob's docked strip stays collapsed and
    // peeks at the next turn start, so Ann's message counts there.
    Device::use_profile(Device::Profile{});
    for (Player* p : {&a, &b}) {
        p->open_match();
        // An ASSERT inside to_map() leaves that helper alone, so this wrapper is needed to stop
        // the test as well.
        ASSERT_NO_FATAL_FAILURE(p->to_map());
        ASSERT_TRUE(p->match->hud().strip);
        EXPECT_FALSE(p->match->strip_open());
    }
    a.device->chat->send("good luck");
    // Waits until Ann's client has seen her message come back from the server. Bob looks for
    // messages at the next turn start, so it has to be there before the round is committed.
    ASSERT_TRUE(Loopback::until([&] { return a.device->chat->last_seen() > 0; }));
    // Both commit before either waits for a report. In a single loop Ann would wait for a round
    // that still lacks Bob's orders.
    for (Player* p : {&a, &b}) p->match->commit();
    for (Player* p : {&a, &b}) ASSERT_NO_FATAL_FAILURE(p->to_map());
    // Both screens and the server must agree on round 2.
    EXPECT_EQ(a.round(), 2);
    EXPECT_EQ(b.round(), 2);
    EXPECT_EQ(Val::get_int(server->state_of(a.chosen[0]->match_id()), "round"), 2);
    ASSERT_TRUE(Loopback::until([&] {
        auto* chip = b.match->hud().strip->findChild<KitChip*>(QStringLiteral("unread"));
        return chip && chip->text() == "1";
    }));
    EXPECT_TRUE(shows(b.match->hud().strip, "Ann: good luck"));
}

TEST_F(LoopbackLobby, ChatBothWaysWithReportAndBlock) {
    both_registered();
    a.lobby.reset();
    b.lobby.reset();
    ChatClient& ann = *a.device->chat;
    ChatClient& bo = *b.device->chat;
    auto room = std::make_unique<ChatScreen>();
    room->resize(720, 1280);
    room->open(ann, {0, 0});
    auto strip = std::make_unique<ChatStrip>();
    strip->resize(720, 100);
    strip->open(bo);
    // The open room connects Ann's chat by itself; the collapsed strip does not do this for Bob,
    // as the next steps show.
    ASSERT_TRUE(Loopback::until([&] { return ann.status() == "online"; }));

    field(room.get())->setText("hello from Ann");
    button(room.get(), tr("CHAT_SEND"))->click();
    ASSERT_TRUE(Loopback::until([&] { return shows(room.get(), "hello from Ann"); }));

    // B's strip is collapsed: the match screen's peek brings the count.
    bo.peek();
    ASSERT_TRUE(Loopback::until([&] {
        auto* chip = strip->findChild<KitChip*>(QStringLiteral("unread"));
        return chip && chip->text() == "1";
    }));
    strip->set_expanded(true);
    // Expanding the strip adds its text field and brings the client online; both are needed before
    // a reply can be typed and sent.
    ASSERT_TRUE(Loopback::until([&] { return field(strip.get()) && bo.status() == "online"; }));
    // Counted just before the reply, so the check below proves that Bob's one message plays one
    // sound on Ann's device.
    const size_t cues = a.device->sound.played.size();
    field(strip.get())->setText("hi Ann");
    button(strip.get(), tr("CHAT_SEND"))->click();
    ASSERT_TRUE(Loopback::until([&] { return shows(room.get(), "hi Ann"); }));
    EXPECT_EQ(a.device->sound.played.size(), cues + 1);
    EXPECT_EQ(a.device->sound.played.back(), "chat");

    // Ann reports and blocks Bo's message; the server holds both.
    KitPanel* theirs = nullptr;
    for (KitPanel* p : room->findChildren<KitPanel*>(QStringLiteral("bubble")))
        if (p->parent() && shows(p, "hi Ann")) theirs = p;
    ASSERT_TRUE(theirs);
    // A click on the message opens its actions, where reporting takes a second press for the
    // reason.
    QTest::mouseClick(theirs, Qt::LeftButton, {}, theirs->rect().center());
    button(room.get(), tr("CHAT_REPORT"))->click();
    button(room.get(), tr("CHAT_REASON_ABUSE"))->click();
    ASSERT_TRUE(Loopback::until([&] { return shows(room.get(), tr("CHAT_REPORTED")); }));
    const Value reports = server->reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(Val::get_text(reports[0], "reason"), "abuse");
    EXPECT_EQ(Val::get_text(reports[0], "by"), ann.my_id());

    // Looked up again because the room may have rebuilt its messages after the report, which would
    // leave the old pointer dangling.
    theirs = nullptr;
    for (KitPanel* p : room->findChildren<KitPanel*>(QStringLiteral("bubble")))
        if (p->parent() && shows(p, "hi Ann")) theirs = p;
    ASSERT_TRUE(theirs);
    QTest::mouseClick(theirs, Qt::LeftButton, {}, theirs->rect().center());
    button(room.get(), tr("CHAT_BLOCK", {{"name", "Bob"}}))->click();
    // Blocking hides the messages already shown, not just later ones.
    ASSERT_TRUE(Loopback::until([&] { return !shows(room.get(), "hi Ann"); }));
    EXPECT_EQ(server->blocks_of("Ann"), std::vector<std::string>{bo.my_id()});
    room.reset();
    strip.reset();
}

TEST_F(LoopbackLobby, ServerFaultsShowAndARestartRecovers) {
    both_registered();
    PlayClient& play = *a.device->play;
    // Finds the chip anew on each call, since the lobby may rebuild its widgets between two polls
    // of the wait.
    auto chip = [&] {
        auto* c = a.lobby->findChild<KitChip*>(QStringLiteral("status"));
        return c ? c->text() : QString();
    };
    // Gives an empty string when no notice is up, which is what the garbage case expects.
    auto notice = [&] {
        auto* card = a.lobby->findChild<KitPanel*>(QStringLiteral("notice"));
        return card && card->parent() ? shown(card->findChild<KitLabel*>()->text()) : QString();
    };
    TestServer::Fault kicked;
    kicked.status = 403;
    kicked.message = "Kicked";
    TestServer::Fault garbage;
    garbage.kind = TestServer::FaultKind::Garbage;
    TestServer::Fault slow;
    slow.kind = TestServer::FaultKind::Slow;
    slow.seconds = 40;  // past the 30 s deadline
    struct Case {
        const char* name;
        TestServer::Fault fault;
        QString notice;
        QString chip;
    } cases[] = {
        {"kicked", kicked, "Kicked", tr("MP_STATUS_ONLINE")},
        // An answer that is no JSON reads as empty lists.
        {"garbage", garbage, "", tr("MP_STATUS_ONLINE")},
        {"slow", slow, tr("MP_OFFLINE"), tr("MP_STATUS_OFFLINE")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The garbage case expects the same notice and status as before the refresh, so the wait
        // also demands a new request; otherwise it would pass before anything was asked.
        const size_t asked = server->seen().size();
        server->fault("/v1/lobbies", c.fault);
        play.refresh();
        ASSERT_TRUE(Loopback::until(
            [&] {
                return server->seen().size() > asked && notice() == c.notice && chip() == c.chip &&
                       !play.polling() && shows(a.lobby.get(), tr("MP_NO_LOBBIES"));
            },
            20))
            << notice().toStdString();
        // Each case ends with the fault lifted, the notice cleared and the status back online, so
        // nothing carries over into the next one.
        server->clear_faults();
        play.clear_notice();
        play.refresh();
        ASSERT_TRUE(Loopback::until([&] { return chip() == tr("MP_STATUS_ONLINE"); }, 20));
    }

    // Kept for the restart: the devices know the server by this address and would not find it on
    // another port.
    const int port = server->port();
    server->stop();
    play.refresh();
    ASSERT_TRUE(Loopback::until([&] { return chip() == tr("MP_STATUS_OFFLINE"); }, 20));
    EXPECT_EQ(notice(), tr("MP_OFFLINE"));
    {
        // This room is closed before the server returns, so the one opened at the end shows the
        // recovery from a fresh start.
        ChatScreen room;
        room.open(*a.device->chat, {0, 0});
        a.device->chat->send("anyone?");
        ASSERT_TRUE(Loopback::until([&] { return shows(&room, tr("CHAT_OFFLINE")); }, 20));
    }
    ASSERT_EQ(server->start(port), port);
    play.refresh();  // the hub's next refresh
    ASSERT_TRUE(Loopback::until([&] { return chip() == tr("MP_STATUS_ONLINE"); }, 20));
    ChatScreen room;
    room.open(*a.device->chat, {0, 0});
    ASSERT_TRUE(Loopback::until([&] { return shows(&room, tr("CHAT_STATUS_ONLINE")); }, 20));
}
