// Pictures of every mode of the chat room, the chat strip and the online lobby, upright and
// wide, from fixed data; compared with the PNGs under tests/support/screens.
#include <QApplication>
#include <QTest>
#include <QVBoxLayout>

#include "client/home/chat_screen.h"
#include "client/home/chat_strip.h"
#include "client/home/multiplayer_screen.h"
#include "client/ui/kit_panel.h"
#include "tests/client/home/lobby_fixture.h"
#include "tests/support/screenshot.h"

using namespace LobbyTest;

namespace {

// The fourth message is one long run without a space and the fifth carries HTML tags in both name
// and text, so the pictures also pin how the bubbles wrap unbroken text and display markup.
const char* ROOM = R"([
  {"seq":1,"from":"p2","name":"Bo","text":"Anyone up for a skirmish tonight?"},
  {"seq":2,"from":"p1","name":"Ann","text":"Sure, give me five minutes."},
  {"seq":3,"from":"p3","name":"Cyrilla_the_Bold","text":"Kiln players: the mortar opening is strong, try it."},
  {"seq":4,"from":"p2","name":"Bo","text":"Aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa!"},
  {"seq":5,"from":"p4","name":"<b>x</b>","text":"<a href=\"https://x.test\">y</a>"},
  {"seq":6,"from":"p1","name":"Ann","text":"Lobby code AB3DE, join when ready."}])";

const char* HUB_LOBBIES = R"([
  {"id":"L9","name":"Cyrilla_the_Bold","players":1,"seats":2,"preset":"campaign"},
  {"id":"L8","name":"Bo","players":2,"seats":4,"preset":"skirmish"}])";
// One match awaits this player's move and one does not, so a single hub picture holds both kinds
// of row.
const char* HUB_MATCHES = R"([
  {"match":"m1","faction":"gale","seat":0,"names":["Ann","Bo"],"round":4,"your_move":true,
   "finished":false},
  {"match":"m2","faction":"kiln","seat":1,"names":["Cy","Ann","Di"],"round":12,
   "your_move":false,"finished":false}])";
const char* HUB_INVITES = R"([{"from":"Di","preset":"standard","lobby":"L7"}])";
// Two members on three seats leave one seat open. The host is not ready and has a lord; the guest
// is ready with an empty lord, so the two rows differ.
const char* ROOM_LOBBY = R"({"id":"L1","version":3,"match":"","host":"p1","quick":false,
  "code":"AB3DE","seats":3,"preset":"standard","bot_level":2,"public":false,"members":[
  {"id":"p1","name":"Ann","faction":"kiln","lord":"forgewarden","ready":false},
  {"id":"p2","name":"Bo","faction":"gale","lord":"","ready":true}]})";

struct Shape {
    int w, h;
};
const Shape SHAPES[] = {{720, 1280}, {1280, 720}};

// The result is the base name of the reference picture: "chat_write" with {720, 1280} gives
// "chat_write_720x1280".
QString name_of(const char* base, Shape s) {
    return QString("%1_%2x%3").arg(base).arg(s.w).arg(s.h);
}

struct LobbyScreens : Fixture {
    void SetUp() override {
        // The skip returns before Fixture::SetUp, and GoogleTest then leaves out the test body but
        // still runs TearDown.
        if (!Screenshot::on_display()) GTEST_SKIP() << "pictures are taken under xvfb-run";
        Fixture::SetUp();
    }
    // The arguments are pasted into the replies as they stand, so each must be the JSON text of a
    // whole array, "[]" when there is nothing to list.
    void answer_refresh(const std::string& lobbies, const std::string& matches,
                        const std::string& invites) {
        // Each round runs a network frame and answers at most one request; the first round that
        // finds none ends the loop. With one of each kind waiting, three rounds answer and the
        // fourth breaks. The cap of 20 ends the loop even if the screen keeps asking.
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
    // Lays the widget out at the window size, lets deferred scrolls run, and compares.
    void picture(QWidget& w, Shape s, const char* base) {
        w.resize(s.w, s.h);
        w.show();
        // Handling events can queue deferred work, and that work can post new events, so the two
        // alternate a few times before the picture is taken.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            ui.end_frame();
        }
        // Handles what the last end_frame posted, so the grab does not miss a late layout change.
        QCoreApplication::processEvents();
        Screenshot::expect_matches(Screenshot::grab(w), name_of(base, s));
        w.hide();
    }
};

}  // namespace

TEST_F(LobbyScreens, ChatRoomModes) {
    for (const Shape& s : SHAPES) {
        SCOPED_TRACE(s.w);
        // The shape is set before any widget of this round exists, so building and layout both
        // happen under it.
        ScreenShape::fit_size({s.w, s.h});
        with_profile();
        {
            // The inner block destroys this screen before make_clients is called below and a
            // second screen is opened.
            ChatScreen screen;
            screen.open(*chat, {0, 0});
            answer_start(ROOM);
            picture(screen, s, "chat_write");
            // Indexing the list needs at least one bubble, so the messages must have been answered
            // first. The click on the first one opens the actions that hold the report button.
            QWidget* other = screen.findChildren<KitPanel*>(QStringLiteral("bubble"))[0];
            QTest::mouseClick(other, Qt::LeftButton, {}, other->rect().center());
            picture(screen, s, "chat_act");
            button(&screen, tr("CHAT_REPORT"))->click();
            picture(screen, s, "chat_reasons");
            button(&screen, tr("MOVE_CANCEL"))->click();
            // The frame lets the request go out so that it can be answered. The reply lists two
            // people although one was blocked here, and the button below is looked up with a count
            // of 2: the label follows the server's list.
            chat->block("p9", true);
            net_clock.run_frame();
            ASSERT_TRUE(http.answer(
                "/v1/block", 200,
                R"({"blocked":[{"id":"p9","name":"Spammy"},{"id":"p8","name":"Eve"}]})"));
            button(&screen, tr("CHAT_BLOCKED", {{"count", 2}}))->click();
            picture(screen, s, "chat_blocked");
        }
        // Without a key and with an empty chat file, the rebuilt clients have no identity, which
        // brings up the join view. Both must be cleared before make_clients.
        keys.value.reset();
        fake.files.put("/data/chat.json", "{}");
        make_clients();
        {
            ChatScreen screen;
            screen.open(*chat, {0, 0});
            picture(screen, s, "chat_join");
        }
    }
}

TEST_F(LobbyScreens, ChatStripStates) {
    for (const Shape& s : SHAPES) {
        SCOPED_TRACE(s.w);
        ScreenShape::fit_size({s.w, s.h});
        with_profile();
        QWidget host;
        // A plain QWidget child area is not filled by itself; with this set, the palette's window
        // colour is painted behind and below the strip.
        host.setAutoFillBackground(true);
        QPalette pal = host.palette();
        pal.setColor(QPalette::Window, UiKit::INK);
        host.setPalette(pal);
        auto* box = new QVBoxLayout(&host);
        box->setContentsMargins(0, 0, 0, 0);
        // Created without a parent; adding it to the host's layout makes the host its parent.
        auto* strip = new ChatStrip;
        box->addWidget(strip);
        box->addStretch(1);
        strip->open(*chat);
        // The peek asks with wait=0, and its reply is what the collapsed strip has to show.
        // Expanding the strip later starts the requests that answer_start replies to.
        chat->peek();
        net_clock.run_frame();
        ASSERT_TRUE(http.answer("wait=0", 200, std::string(R"({"messages":)") + ROOM + "}"));
        picture(host, s, "strip_collapsed");
        strip->set_expanded(true);
        answer_start(ROOM);
        picture(host, s, "strip_open");
        // A destroyed QWidget removes itself from its parent, so the host does not delete the
        // strip a second time.
        delete strip;
    }
}

TEST_F(LobbyScreens, LobbyModes) {
    const Value& content = TestData::shipped_content();
    for (const Shape& s : SHAPES) {
        SCOPED_TRACE(s.w);
        ScreenShape::fit_size({s.w, s.h});
        // The round before ended with a profile, so the identity is cleared again at the top of
        // each shape to reach the name view.
        keys.value.reset();
        fake.files.put("/data/chat.json", "{}");
        make_clients();
        {
            MultiplayerScreen screen;
            screen.open(content, *play, *chat, {0, 0});
            picture(screen, s, "lobby_name");
        }
        with_profile();
        {
            MultiplayerScreen screen;
            screen.resize(s.w, s.h);
            screen.open(content, *play, *chat, {0, 0});
            answer_refresh(HUB_LOBBIES, HUB_MATCHES, HUB_INVITES);
            picture(screen, s, "lobby_hub");
            button(&screen, tr("MP_CHANGE"))->click();
            picture(screen, s, "lobby_claim");
            // The claim view has to be left first, as the create button is pressed from the hub.
            button(&screen, tr("BACK"))->click();
            button(&screen, tr("MP_CREATE_PRIVATE"))->click();
            // Requests go out one after another, so whatever waits ahead of the create request is
            // answered first; then the POST is there to be answered.
            answer_refresh("[]", "[]", "[]");
            ASSERT_TRUE(http.answer("POST https://a.test:8898/v1/lobbies$", 200, ROOM_LOBBY));
            picture(screen, s, "lobby_room");
            button(&screen, tr("MP_INVITE"))->click();
            net_clock.run_frame();
            ASSERT_TRUE(http.answer("/v1/online", 200,
                                    R"({"players":[{"id":"p2","name":"Bo"},{"id":"p5","name":"Eve"},
                                        {"id":"p6","name":"Fenwick_Longname"}]})"));
            picture(screen, s, "lobby_invite");
            button(&screen, tr("BACK"))->click();
            // Any lobby request would serve here: it is the 426 reply that switches the screen to
            // the update notice.
            play->lobby_post("pick", Value{{"ready", true}});
            net_clock.run_frame();
            ASSERT_TRUE(http.answer("/pick", 426, R"({"error":"update_required"})"));
            picture(screen, s, "lobby_update");
        }
    }
}
