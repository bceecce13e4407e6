// The online lobby screen over a recording transport and manual clocks.
#include "client/home/multiplayer_screen.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>

#include "client/ui/kit_panel.h"
#include "net/match_session.h"
#include "tests/client/home/lobby_fixture.h"

using namespace LobbyTest;

namespace {

// Ann sits alone on one of two seats. Her faction and lord differ from what the screen starts
// with, so a test can see the screen take them over from the member record.
const char* LOBBY = R"({"id":"L1","version":3,"match":"","host":"p1","quick":false,"code":"AB3DE",
    "seats":2,"preset":"standard","bot_level":2,"public":false,
    "members":[{"id":"p1","name":"Ann","faction":"kiln","lord":"forgewarden","ready":false}]})";

// The reply to opening match m1, with just enough in it for a session to be made.
const char* PACKET_OF = R"({"match":"m1","seat":1,"round":1,"names":["Ann","Bo"],
    "view":{"me":1,"round":1},"events":[],"draft":{},"committed":[],"finished":false,
    "waiting_on":[]})";

// The screen is held by pointer so that a test can free it half-way and see what the clients do
// without it. Sessions the screen hands over are collected in chosen.
struct MultiplayerTest : Fixture {
    std::unique_ptr<MultiplayerScreen> screen;
    std::vector<std::shared_ptr<MatchSession>> chosen;

    void SetUp() override {
        Fixture::SetUp();
        with_profile();
    }
    void TearDown() override {
        // The screen was opened on the fixture's play and chat, so it goes before the fixture is
        // torn down.
        screen.reset();
        Fixture::TearDown();
    }
    void open_screen() {
        // Freed first because make_unique would otherwise build the new screen while the old one
        // still listened to the same clients.
        screen.reset();
        screen = std::make_unique<MultiplayerScreen>();
        screen->resize(720, 1280);
        // The screen is also the context object, so the connection ends with it; the fixture
        // captured by the lambda outlives both.
        QObject::connect(screen.get(), &MultiplayerScreen::match_chosen, screen.get(),
                         [this](std::shared_ptr<MatchSession> s) { chosen.push_back(s); });
        screen->open(TestData::shipped_content(), *play, *chat, {0, 0});
        // One frame sends the first requests, which tests can then count or answer.
        net_clock.run_frame();
    }
    // Answers every open hub request (server facts, lobby list, own matches) until none is left.
    void answer_refresh(const std::string& lobbies = "[]", const std::string& matches = "[]",
                        const std::string& invites = "[]") {
        // A round answers one request and starts over, since an answer may let the next one go
        // out. The loop ends at the first round with nothing to answer, or after 20.
        for (int i = 0; i < 20; ++i) {
            net_clock.run_frame();
            if (http.answer("/v1/play", 200, R"({"protocol":1,"ruleset":"sealed-orders-1"})"))
                continue;
            if (http.answer("GET https://a.test:8898/v1/lobbies$", 200,
                            R"({"lobbies":)" + lobbies + R"(,"invites":)" + invites + "}"))
                continue;
            if (http.answer("GET https://a.test:8898/v1/matches$", 200,
                            R"({"matches":)" + matches + "}"))
                continue;
            break;
        }
    }
    void in_lobby(const std::string& lobby = LOBBY) {
        // The hub is settled before the button is pressed, then whatever waits ahead of the new
        // request is answered, and after that the create request itself gets the lobby.
        answer_refresh();
        button(screen.get(), tr("MP_CREATE_PRIVATE"))->click();
        answer_refresh();
        ASSERT_TRUE(http.answer("POST https://a.test:8898/v1/lobbies$", 200, lobby));
        ASSERT_TRUE(play->in_lobby());
    }
};

}  // namespace

TEST(MultiplayerRules, CodesSettingsAndStart) {
    // A code is exactly five characters and comes back in capitals; anything else gives an empty
    // string. Spaces are not trimmed: " abcd" has five characters and is still refused.
    EXPECT_EQ(MultiplayerScreen::code_of("ab3de"), "AB3DE");
    EXPECT_EQ(MultiplayerScreen::code_of(" abcd"), "");
    EXPECT_EQ(MultiplayerScreen::code_of("abcd "), "");
    EXPECT_EQ(MultiplayerScreen::code_of("abcdef"), "");

    // The setting is the one whose button is pressed, and want is the whole body to send: just
    // that key with its next value.
    struct Case {
        const char* name;
        const char* lobby;
        const char* setting;
        const char* want;
    } cases[] = {
        {"seats up", R"({"seats":2,"members":[{},{}]})", "seats", R"({"seats":3})"},
        {"seats 8, 3 members", R"({"seats":8,"members":[{},{},{}]})", "seats", R"({"seats":3})"},
        {"seats 8, 1 member", R"({"seats":8,"members":[{}]})", "seats", R"({"seats":2})"},
        {"seats huge", R"({"seats":99999999,"members":[{},{},{}]})", "seats", R"({"seats":3})"},
        {"preset next", R"({"preset":"standard"})", "preset", R"({"preset":"campaign"})"},
        {"preset wraps", R"({"preset":"campaign"})", "preset", R"({"preset":"skirmish"})"},
        {"preset weird", R"({"preset":"weird"})", "preset", R"({"preset":"skirmish"})"},
        {"level 1", R"({"bot_level":1})", "bot_level", R"({"bot_level":2})"},
        {"level 3", R"({"bot_level":3})", "bot_level", R"({"bot_level":1})"},
        {"level -7", R"({"bot_level":-7})", "bot_level", R"({"bot_level":3})"},
        {"level text", R"({"bot_level":"x"})", "bot_level", R"({"bot_level":1})"},
        {"public", R"({"public":true})", "public", R"({"public":false})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Seats go up by one and from 8 back to the member count, but not below 2: 8 with three
        // members gives 3, with one gives 2. An unknown preset restarts at skirmish. The levels
        // fit a non-negative remainder by 3 plus one: -7 leaves 2 and gives 3, while text counts
        // as 0 and gives 1.
        EXPECT_EQ(MultiplayerScreen::settings_body(TestData::parse(c.lobby), c.setting),
                  TestData::parse(c.want));
    }

    struct Start {
        const char* name;
        const char* lobby;
        bool want;
    } starts[] = {
        {"host alone", R"({"host":"p1","members":[{"id":"p1"}]})", true},
        {"guest not ready", R"({"host":"p1","members":[{"id":"p1"},{"id":"p2"}]})", false},
        {"guest ready", R"({"host":"p1","members":[{"id":"p1"},{"id":"p2","ready":true}]})", true},
        {"host not ready counts not", R"({"host":"p1","members":[{"id":"p1","ready":false}]})",
         true},
    };
    for (const Start& c : starts) {
        SCOPED_TRACE(c.name);
        // Every guest has to be ready, and a missing flag means not ready. The host's own flag is
        // ignored, so a host alone can start.
        EXPECT_EQ(MultiplayerScreen::can_start(TestData::parse(c.lobby)), c.want);
    }

    // A finished match is shown as done even when it also claims to await a move, and a record
    // with neither flag reads as waiting.
    EXPECT_EQ(
        MultiplayerScreen::match_key(TestData::parse(R"({"finished":true,"your_move":true})")),
        "MP_MATCH_DONE");
    EXPECT_EQ(MultiplayerScreen::match_key(TestData::parse(R"({"your_move":true})")),
              "MP_MATCH_YOURS");
    EXPECT_EQ(MultiplayerScreen::match_key(TestData::parse("{}")), "MP_MATCH_WAITING");
}

TEST_F(MultiplayerTest, TheBodyFollowsIdentityStatusModeAndLobby) {
    // SetUp has already made a profile, so it is taken away and the clients are rebuilt before the
    // first screen opens.
    keys.value.reset();
    fake.files.put("/data/chat.json", "{}");
    make_clients();
    open_screen();
    EXPECT_TRUE(shows(screen.get(), tr("MP_NAME_INTRO")));
    EXPECT_EQ(sent("/v1/"), 0);  // no identity: nothing is asked

    // The screen without a name is freed before the profile is set up, so it does not outlast the
    // clients it was opened on.
    screen.reset();
    with_profile();
    open_screen();
    answer_refresh();
    EXPECT_TRUE(shows(screen.get(), tr("MP_QUICK")));
    button(screen.get(), tr("MP_CHANGE"))->click();
    EXPECT_EQ(screen->mode(), "claim");
    button(screen.get(), tr("BACK"))->click();
    EXPECT_EQ(screen->mode(), "hub");

    in_lobby();
    EXPECT_TRUE(shows(screen.get(), tr("MP_CODE", {{"code", "AB3DE"}})));
    EXPECT_EQ(screen->faction(), "kiln");  // the claim follows the member record
    EXPECT_EQ(screen->lord(), "forgewarden");

    // A server of another ruleset: only the update notice, whatever the mode.
    play->lobby_post("pick", Value{{"ready", true}});
    ASSERT_TRUE(http.answer("/pick", 426, R"({"error":"update_required"})"));
    // The lobby is still held at this point, yet its leave button is gone: the update status takes
    // priority over lobby and mode.
    EXPECT_EQ(play->status(), "update");
    EXPECT_TRUE(shows(screen.get(), tr("MP_UPDATE")));
    EXPECT_FALSE(shows(screen.get(), tr("MP_LEAVE")));
}

TEST_F(MultiplayerTest, EntryRequests) {
    open_screen();
    // One listed lobby and one invitation, so the join and accept buttons each exist once and the
    // ids L9 and L7 tell which record a request came from.
    answer_refresh(R"([{"id":"L9","name":"Cy","players":1,"seats":2,"preset":"campaign"}])", "[]",
                   R"([{"from":"Di","preset":"skirmish","lobby":"L7"}])");
    // Every entry request carries these fields; the faction and lord are the claim as it stands
    // before anything is chosen. Each case adds its own keys.
    const Value base = {{"protocol", 1},
                        {"state_v", 5},
                        {"ruleset", "sealed-orders-1"},
                        {"faction", "assize"},
                        {"lord", ""}};
    // The closing $ in a path keeps the plain create request apart from those to quick and join,
    // which begin the same way.
    struct Case {
        const char* name;
        std::function<void()> act;
        const char* path;
        Value extra;
    } cases[] = {
        {"quick",
         [&] { button(screen.get(), tr("MP_QUICK"))->click(); },
         "/v1/lobbies/quick",
         {{"preset", "skirmish"}}},
        {"create",
         [&] { button(screen.get(), tr("MP_CREATE"))->click(); },
         "/v1/lobbies$",
         {{"preset", "skirmish"}, {"seats", 2}, {"public", true}}},
        {"create private",
         [&] { button(screen.get(), tr("MP_CREATE_PRIVATE"))->click(); },
         "/v1/lobbies$",
         {{"preset", "skirmish"}, {"seats", 2}, {"public", false}}},
        {"listed",
         [&] { button(screen.get(), tr("MP_JOIN"))->click(); },
         "/v1/lobbies/join",
         {{"lobby", "L9"}}},
        {"invitation",
         [&] { button(screen.get(), tr("MP_ACCEPT"))->click(); },
         "/v1/lobbies/join",
         {{"lobby", "L7"}}},
        {"code",
         [&] {
             // Typed in small letters and expected in capitals, so the body must carry the cleaned
             // code and not the raw text.
             field(screen.get())->setText("ab3de");
             button(screen.get(), tr("MP_JOIN_CODE"))->click();
         },
         "/v1/lobbies/join",
         {{"code", "AB3DE"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.act();
        net_clock.run_frame();
        TestPorts::RecordingTransport::Sent* s =
            http.find(std::string("POST https://a.test:8898") + c.path);
        ASSERT_TRUE(s);
        // The bodies are compared whole, so a field too many fails just as a missing one does.
        Value want = base;
        want.update(c.extra);
        // With exceptions off, a body that is not JSON parses to a discarded value, which fails
        // the comparison and does not throw.
        EXPECT_EQ(Value::parse(s->request.body, nullptr, false), want);
        // The refusal keeps the player out of a lobby, so the hub and its buttons are still there
        // for the next case, and it clears the request out of the way.
        ASSERT_TRUE(http.answer(std::string("POST https://a.test:8898") + c.path, 409, "{}"));
    }
    EXPECT_TRUE(field(screen.get())->text().isEmpty());  // an accepted code empties the field

    // A bad code is stopped on the screen: no request is logged, the notice appears, and the text
    // stays in the field to be corrected.
    const size_t before = http.log.size();
    field(screen.get())->setText(" abcd");
    button(screen.get(), tr("MP_JOIN_CODE"))->click();
    net_clock.run_frame();
    EXPECT_EQ(http.log.size(), before);
    EXPECT_TRUE(shows(screen.get(), tr("MP_CODE_BAD")));
    EXPECT_EQ(field(screen.get())->text(), " abcd");

    // A declined invitation goes at once.
    button(screen.get(), tr("MP_DECLINE"))->click();
    // No frame is run and no reply given between the press and this check, so the row must vanish
    // without waiting for the server.
    EXPECT_FALSE(button(screen.get(), tr("MP_ACCEPT")));
}

TEST_F(MultiplayerTest, TheRefreshTimerByMode) {
    open_screen();
    answer_refresh();
    // Counting starts from the lists already asked for while opening, so the helper gives 1 here
    // however many that took.
    const int opened = sent("GET https://a.test:8898/v1/lobbies$");
    auto lobby_lists = [&] { return sent("GET https://a.test:8898/v1/lobbies$") - opened + 1; };
    // Two clocks are involved: the ui clock drives the refresh timer and the network clock sends
    // what it asked for. The period is pinned from both sides: nothing new at 4999, a second list
    // at 5000.
    ui.advance(4999);
    net_clock.run_frame();
    EXPECT_EQ(lobby_lists(), 1);
    ui.advance(1);
    net_clock.run_frame();
    EXPECT_EQ(lobby_lists(), 2);
    // Answered so that no open request is left to hold up or hide the next refresh.
    answer_refresh();

    button(screen.get(), tr("MP_CHANGE"))->click();  // claim: nothing refreshes
    ui.advance(5000);
    net_clock.run_frame();
    EXPECT_EQ(lobby_lists(), 2);
    button(screen.get(), tr("BACK"))->click();

    in_lobby();
    button(screen.get(), tr("MP_INVITE"))->click();
    EXPECT_EQ(screen->mode(), "invite");
    net_clock.run_frame();
    ASSERT_TRUE(http.answer("/v1/online", 200, R"({"players":[]})"));
    // Taken after the first reply, so that the next full period must add exactly one request.
    const int asked = sent("/v1/online");
    ui.advance(5000);
    net_clock.run_frame();
    EXPECT_EQ(sent("/v1/online"), asked + 1);
    const int listed = lobby_lists();
    ui.advance(5000);
    net_clock.run_frame();
    EXPECT_EQ(lobby_lists(), listed);  // the held lobby is long-polled, not listed

    // The lobby lost while inviting: back to the hub, whose timer lists lobbies again.
    ASSERT_TRUE(http.answer("wait=20", 404, R"({"message":"Lobby closed"})"));
    EXPECT_EQ(screen->mode(), "hub");
    EXPECT_TRUE(shows(screen.get(), "Lobby closed"));
}

TEST_F(MultiplayerTest, TheLobbyRoom) {
    open_screen();
    // The seat count is absurd, and the second and third members have an unknown faction, a
    // faction that is a number, and missing fields. The room must still draw all of them.
    in_lobby(R"({"id":"L1","version":3,"match":"","host":"p1","code":"AB3DE","seats":1000000000,
        "preset":"standard","bot_level":2,"public":false,"members":[
        {"id":"p1","name":"Ann","faction":"kiln","lord":"","ready":false},
        {"id":"p2","name":"<b>x</b>","faction":"nowhere","ready":false},
        {"id":"p3","faction":5}]})");
    // Drawn clamped to 8 seats; odd records show empty text or the raw id.
    EXPECT_EQ(screen->findChildren<KitPanel*>(QStringLiteral("member")).size(), 3);
    // Eight seats drawn less three members leaves five open ones.
    EXPECT_EQ(screen->findChildren<KitPanel*>(QStringLiteral("seat_open")).size(), 5);
    EXPECT_TRUE(shows(screen.get(), "<b>x</b>"));
    EXPECT_TRUE(shows(screen.get(), "nowhere"));
    const std::vector<QString> all = texts(screen.get());
    EXPECT_EQ(std::count(all.begin(), all.end(), tr("MP_CHOOSING")), 2);
    KitButton* start = screen->findChild<KitButton*>(QStringLiteral("start"));
    ASSERT_TRUE(start);
    // Neither guest is ready: one says so and the other has no flag.
    EXPECT_FALSE(start->isEnabled());

    // The label still shows the raw count, but the step treats anything past the top as full and
    // wraps to the three members, giving 3 and not a billion and one.
    button(screen.get(), tr("MP_SEATS", {{"count", 1000000000}}))->click();
    EXPECT_EQ(body_of("/settings"), (Value{{"seats", 3}}));
    button(screen.get(), tr("MP_REMOVE"))->click();
    net_clock.run_frame();
    EXPECT_EQ(sent("/v1/lobbies/L1/leave"), 0);  // queued behind the settings
    // Even a failed reply frees the queue, so the removal goes out next. It names p2, the first
    // member the host can remove.
    ASSERT_TRUE(http.answer("/settings", 500));
    EXPECT_EQ(body_of("/v1/lobbies/L1/leave"), (Value{{"player", "p2"}}));
}

TEST_F(MultiplayerTest, InvitationsAndTheirNotices) {
    open_screen();
    in_lobby();
    button(screen.get(), tr("MP_INVITE"))->click();
    net_clock.run_frame();
    // The reply includes Ann, who already sits in the lobby, to check that members are filtered
    // out on the client.
    ASSERT_TRUE(http.answer("/v1/online", 200,
                            R"({"players":[{"id":"p1","name":"Ann"},{"id":"p2","name":"Bo"}]})"));
    EXPECT_TRUE(shows(screen.get(), "Bo"));
    EXPECT_FALSE(shows(screen.get(), "Ann"));  // a member is not offered
    button(screen.get(), tr("MP_INVITE_ONE"))->click();
    ASSERT_TRUE(http.answer("/invite", 200, "{}"));
    auto* notice = screen->findChild<KitPanel*>(QStringLiteral("notice"));
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->look().border, UiKit::GOOD);
    EXPECT_TRUE(shows(screen.get(), tr("MP_INVITE_SENT")));

    button(screen.get(), tr("MP_COPY_CODE", {{"code", "AB3DE"}}))->click();
    // The clipboard gets the bare code, without the words of the button's label.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "AB3DE");
    // Looked up again and not taken from the pointer above, as the screen may have rebuilt its
    // notice since.
    EXPECT_EQ(screen->findChild<KitPanel*>(QStringLiteral("notice"))->look().border, UiKit::GOOD);
}

TEST_F(MultiplayerTest, OpeningAMatch) {
    open_screen();
    answer_refresh("[]", R"([{"match":"m1","faction":"gale","seat":1,"names":["Ann","Bo"],
        "round":4,"your_move":true,"finished":false}])");
    // The player has seat 1, which is Bo in the names, so the row lists just the other one, Ann.
    const QString row =
        tr("MP_MATCH_YOURS",
           {{"faction", tr("FACTION_GALE").toStdString()}, {"round", 4}, {"names", "Ann"}});
    KitButton* open = button(screen.get(), row);
    ASSERT_TRUE(open);
    EXPECT_TRUE(open->active());

    // A refusal clears the flag and shows the message; a retry goes out.
    open->click();
    // The flag is up from the press until a reply, and while it is up a further open is ignored,
    // as the emitted m2 shows.
    EXPECT_TRUE(screen->open_pending());
    play->match_started.emit("m2");  // a second open while pending does nothing
    net_clock.run_frame();
    EXPECT_EQ(sent("/v1/matches/m2"), 0);
    ASSERT_TRUE(http.answer("/v1/matches/m1", 404, R"({"message":"No such match"})"));
    EXPECT_FALSE(screen->open_pending());
    EXPECT_TRUE(shows(screen.get(), "No such match"));

    // The button is found afresh by its text, since the refusal may have redrawn the list and the
    // old pointer with it.
    button(screen.get(), row)->click();
    net_clock.run_frame();
    ASSERT_TRUE(http.answer("/v1/matches/m1", 200, PACKET_OF));
    // The refused attempt must have handed over nothing, so exactly one session is here; the check
    // stops the test before the list is indexed.
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_TRUE(chosen[0]->is_online());
    // Leaving for the match keeps the match's poll.
    screen.reset();
    EXPECT_TRUE(play->polling());
}

TEST_F(MultiplayerTest, AFailedQueueClearsThePendingOpen) {
    open_screen();
    answer_refresh();
    // This signal opens a match without a press in the list and raises the same pending flag.
    play->match_started.emit("m1");
    EXPECT_TRUE(screen->open_pending());
    net_clock.run_frame();
    // Here the transport itself fails, unlike a refusal, which comes with a status and a message.
    // The flag is checked after the network clock has moved on by 60.
    ASSERT_TRUE(http.fail("/v1/matches/m1"));
    net_clock.advance(60);
    EXPECT_FALSE(screen->open_pending());
    // The client keeps the text key, and the screen shows its translation.
    EXPECT_EQ(play->notice(), "MP_OFFLINE");
    EXPECT_TRUE(shows(screen.get(), tr("MP_OFFLINE")));
}

TEST_F(MultiplayerTest, AScreenFreedWhilePendingIsNeverCalled) {
    open_screen();
    answer_refresh();
    play->match_started.emit("m1");
    // Counted while the screen is alive, so the check after freeing it shows that exactly one
    // listener was taken off.
    const size_t listeners = play->changed.size();
    screen.reset();
    EXPECT_EQ(play->changed.size(), listeners - 1);
    net_clock.run_frame();
    // The reply arrives when the screen that asked is gone. The request was still completed, so
    // the session has to be dropped and its poll stopped.
    ASSERT_TRUE(http.answer("/v1/matches/m1", 200, PACKET_OF));
    EXPECT_TRUE(chosen.empty());
    EXPECT_FALSE(play->polling());  // the session opened for nobody is stopped
    // Both signals fire once more: a listener left behind would be called on a destroyed screen.
    play->changed.emit();
    chat->changed.emit();
}

TEST_F(MultiplayerTest, ReopeningResumesTheHeldLobbysPoll) {
    open_screen();
    in_lobby();
    ASSERT_TRUE(play->polling());
    // Freeing the screen stops the poll but does not leave the lobby; the play client still holds
    // it.
    screen.reset();
    EXPECT_FALSE(play->polling());
    EXPECT_TRUE(play->in_lobby());
    // Opening must restart the poll from the held lobby alone: no reply is given between here and
    // the checks. The leave button shows that the screen came back to the room and not to the hub.
    open_screen();
    EXPECT_TRUE(play->polling());
    EXPECT_TRUE(shows(screen.get(), tr("MP_LEAVE")));
}
