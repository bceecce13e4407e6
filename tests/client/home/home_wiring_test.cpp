// What the home menu reaches and how each place comes back: the tools sheet through the
// settings screen, the lobby and the chat room over the shared clients, and the version line's
// update check on a recording transport.
#include <gtest/gtest.h>

#include "ai/match_runner.h"
#include "client/home/chat_screen.h"
#include "client/home/multiplayer_screen.h"
#include "client/home/self_check.h"
#include "client/home/tools_sheet.h"
#include "client/home/updater.h"
#include "net/play_client.h"
#include "tests/client/home/home_fixture.h"
#include "tests/client/home/lobby_fixture.h"

namespace {

using LobbyTest::button;
using LobbyTest::tr;

// What the server sends when a match is opened: the player holds seat 1, which is Bo, in an
// unfinished first round.
const char* PACKET_OF = R"({"match":"m1","seat":1,"round":1,"names":["Ann","Bo"],
    "view":{"me":1,"round":1},"events":[],"draft":{},"committed":[],"finished":false,
    "waiting_on":[]})";

class HomeWiring : public HomeFixture::HomeChat {
  protected:
    // Replaces the reference match with a stub that counts its calls and returns reference_, so a
    // test can tell when the self-check runs and what it is given.
    HomeServices services() {
        HomeServices s = HomeChat::services();
        s.run_reference = [this] {
            ++runs_;
            return reference_;
        };
        return s;
    }
    // The shape is fitted before the screen is built, so the first layout already uses it. A
    // screen from an earlier call is freed by the assignment.
    HomeScreen& open_home(QSize size = {720, 1280}) {
        ScreenShape::fit_size(size);
        home_ = std::make_unique<HomeScreen>(HomeFixture::content(), services());
        home_->resize(size);
        home_->show();
        flush();
        return *home_;
    }
    // Presses the kit button showing this text inside the home screen.
    bool press_text(const QString& text) {
        KitButton* b = button(home_.get(), text);
        // A missing and a disabled button both give false, so asserting on the result also proves
        // that the button could be pressed.
        if (!b || !b->isEnabled()) return false;
        QTest::mouseClick(b, Qt::LeftButton);
        flush();
        return true;
    }
    // Answers the lobby hub's requests (server facts, lobbies, own matches) while any is open.
    void answer_hub(const std::string& matches = "[]") {
        // Each pass answers one request and flushes first, because an answer may cause the next
        // request. A pass with nothing to answer ends the loop; 20 passes are the limit.
        for (int i = 0; i < 20; ++i) {
            flush();
            if (http_.answer("/v1/play", 200, R"({"protocol":1,"ruleset":"sealed-orders-1"})"))
                continue;
            if (http_.answer("GET https://a.test:8898/v1/lobbies$", 200,
                             R"({"lobbies":[],"invites":[]})"))
                continue;
            if (http_.answer("GET https://a.test:8898/v1/matches$", 200,
                             R"({"matches":)" + matches + "}"))
                continue;
            break;
        }
    }
    // Reads the key kept on the label, not the translated text, so the tests do not hang on
    // wording. Without the label the result is an empty string, which matches no state.
    QString version_state() {
        auto* line = find<KitLabel>("HOME_SUBTITLE");
        return line ? line->property("state_key").toString() : QString();
    }

    // A hash of 64 times the letter a with an empty error list: the verdict can fail on the hash
    // alone. Tests hand the same value to SelfCheck to work out the line they expect.
    Value reference_ = {{"hashes", Value::array({std::string(64, 'a')})},
                        {"errors", Value::array()}};
    int runs_ = 0;
};

TEST_F(HomeWiring, TheToolsSheetOpensFromSettingsAndKeepsItsCheckLine) {
    HomeScreen& home = open_home();
    ASSERT_TRUE(press("MENU_SETTINGS"));
    ASSERT_TRUE(press("SETTINGS_TOOLS"));
    EXPECT_EQ(home.mode(), "more");
    ASSERT_TRUE(home.tools_sheet());
    EXPECT_TRUE(find("HOME_PREVIEW")->isEnabled());

    ASSERT_TRUE(find("HOME_CHECK"));
    // Clicked without a flush, to stop between the two steps of the check: the running line is set
    // at once, while the reference match waits for the next flush. Running it inside the click
    // would hold up the drawing of that line.
    QTest::mouseClick(find("HOME_CHECK"), Qt::LeftButton);
    EXPECT_EQ(home.check_text(), tr("HOME_CHECK_RUNNING"));
    EXPECT_EQ(runs_, 0);  // the running line is drawn first
    flush();
    EXPECT_EQ(runs_, 1);
    const QString bad =
        SelfCheck::line(SelfCheck::verdict(reference_, MatchRunner::REFERENCE_HASH));
    // The expected line comes from the same SelfCheck calls the screen may use, so this pins some
    // of its content: at least sixteen letters of the wrong hash must be readable.
    EXPECT_TRUE(bad.contains("aaaaaaaaaaaaaaaa"));
    EXPECT_EQ(home.check_text(), bad);

    // Back to the menu; the line stands again when the sheet is reopened, and after a turn.
    ASSERT_TRUE(press("BACK"));
    EXPECT_EQ(home.mode(), "menu");
    // The sheet is gone here, so the line shown after reopening has to come from the home screen,
    // which keeps it in check_text().
    EXPECT_FALSE(home.tools_sheet());
    ASSERT_TRUE(press("MENU_SETTINGS"));
    ASSERT_TRUE(press("SETTINGS_TOOLS"));
    ASSERT_TRUE(find<KitLabel>("check_text"));
    ScreenShape::fit_size({1280, 720});
    home.resize(1280, 720);
    flush();
    EXPECT_EQ(home.mode(), "more");
    ASSERT_TRUE(find<KitLabel>("check_text"));
    EXPECT_EQ(find<KitLabel>("check_text")->text(), home.check_text());
}

TEST_F(HomeWiring, ThePreviewAndTheProofLeaveOnceEach) {
    // Pairs a button with the signal it must send and the one it must not, as member pointers that
    // QSignalSpy takes directly.
    struct Case {
        const char* button;
        void (Screen::*signal)();
        void (Screen::*other)();
    };
    const Case cases[] = {{"HOME_PREVIEW", &Screen::preview_chosen, &Screen::proof_chosen},
                          {"HOME_PROOF", &Screen::proof_chosen, &Screen::preview_chosen}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        HomeScreen& home = open_home();
        home.set_mode(HomeScreen::MORE);
        QSignalSpy chosen(&home, c.signal);
        QSignalSpy other(&home, c.other);
        QSignalSpy match(&home, &Screen::match_chosen);
        KitButton* b = find(c.button);
        ASSERT_TRUE(b);
        QTest::mouseClick(b, Qt::LeftButton);
        // A second tap before the shell frees the screen makes nothing more.
        if (find("HOME_PREVIEW")) QTest::mouseClick(find("HOME_PREVIEW"), Qt::LeftButton);
        // The button is looked up again and may be gone; the pointer from before the first click
        // is not used, as the click may have freed it. Up to three clicks in all must still give
        // one signal.
        if (find("HOME_PROOF")) QTest::mouseClick(find("HOME_PROOF"), Qt::LeftButton);
        EXPECT_EQ(chosen.count(), 1);
        EXPECT_EQ(other.count(), 0);
        EXPECT_EQ(match.count(), 0);
    }
}

TEST_F(HomeWiring, TheLobbyAndTheChatRoomOpenAndComeBack) {
    struct Case {
        const char* button;
        const char* mode;
        bool lobby;
    };
    const Case cases[] = {{"MENU_MULTIPLAYER", "multiplayer", true}, {"MENU_CHAT", "chat", false}};
    // Taken before a screen opens, as the base for the count at the end. A listener that outlived
    // its screen would make the last count larger and could be called on a freed object.
    const size_t listeners = chat_->changed.size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        HomeScreen& home = open_home();
        ASSERT_TRUE(press(c.button));
        EXPECT_EQ(home.mode(), c.mode);
        // A QPointer turns null when its widget is destroyed, which is how the test sees below
        // that going back really frees the child.
        QPointer<QWidget> child = home.child_screen();
        ASSERT_TRUE(child);
        // Both casts are checked, so the child must be the expected screen and not the other one.
        EXPECT_EQ(qobject_cast<MultiplayerScreen*>(child.data()) != nullptr, c.lobby);
        EXPECT_EQ(qobject_cast<ChatScreen*>(child.data()) != nullptr, !c.lobby);
        EXPECT_TRUE(child->isVisible());
        EXPECT_EQ(child->size(), home.size());

        // Turning the device leaves the child screen standing.
        ScreenShape::fit_size({1280, 720});
        home.resize(1280, 720);
        flush();
        // The same object must survive the turn: a rebuilt child would lose what the player had
        // typed or opened.
        EXPECT_EQ(home.child_screen(), child.data());

        ASSERT_TRUE(press_text(tr("BACK")));
        EXPECT_EQ(home.mode(), "menu");
        EXPECT_FALSE(child);  // freed at the end of the frame
        EXPECT_TRUE(find("MENU_MULTIPLAYER"));
    }
    // No listener of the freed screens is left on the chat client.
    home_.reset();
    flush();
    EXPECT_EQ(chat_->changed.size(), listeners);
}

TEST_F(HomeWiring, AnOnlineMatchOpenedInTheLobbyLeavesTheHomeScreen) {
    HomeScreen& home = open_home();
    QSignalSpy chosen(&home, &Screen::match_chosen);
    ASSERT_TRUE(press("MENU_MULTIPLAYER"));
    answer_hub(R"([{"match":"m1","faction":"gale","seat":1,"names":["Ann","Bo"],
        "round":4,"your_move":true,"finished":false}])");
    // The row names the opponents without the player: seat 1 of Ann and Bo is Bo, so "Ann" is
    // left. The other values come from the list entry above, such as round 4.
    const QString row =
        tr("MP_MATCH_YOURS",
           {{"faction", tr("FACTION_GALE").toStdString()}, {"round", 4}, {"names", "Ann"}});
    ASSERT_TRUE(press_text(row));
    // The screen reports the match after the server has sent its packet, so the signal is counted
    // after this answer.
    ASSERT_TRUE(http_.answer("/v1/matches/m1", 200, PACKET_OF));
    ASSERT_EQ(chosen.count(), 1);
    // This shared pointer keeps the session alive after the home screen is freed below.
    auto session = chosen[0][0].value<std::shared_ptr<MatchSession>>();
    ASSERT_TRUE(session);
    EXPECT_TRUE(session->is_online());
    // The shell frees the home screen; the match keeps its poll.
    home_.reset();
    flush();
    EXPECT_TRUE(play_->polling());
}

TEST_F(HomeWiring, TheVersionLineFollowsTheUpdateCheck) {
    HomeScreen& home = open_home();
    ASSERT_TRUE(home.updater());
    const std::string ASKED = "GET https://updates.test/version.json?t=";
    struct Step {
        const char* name;
        bool press_check;  // the line's button first
        int status;        // the answer to the request standing; 0: none
        std::string body;
        const char* state;
        const char* button;
    };
    // The steps share one screen and build on each other, so their order matters: an answer needs
    // the request that the step before it left open.
    const Step steps[] = {
        {"asked at start", false, 0, "", "UPDATE_CHECKING", "UPDATE_CHECK"},
        {"no server answers", false, 503, "", "UPDATE_UNREACHABLE", "UPDATE_CHECK"},
        {"asked again", true, 0, "", "UPDATE_CHECKING", "UPDATE_CHECK"},
        {"the same build", false, 200, R"({"build": 0, "apk": "so.apk"})", "UPDATE_CURRENT",
         "UPDATE_CHECK"},
        {"asked again", true, 0, "", "UPDATE_CHECKING", "UPDATE_CHECK"},
        {"a newer build", false, 200, R"({"build": 99999999, "apk": "so-2.apk", "name": "Two"})",
         "UPDATE_AVAILABLE", "UPDATE_GET"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        if (s.press_check) {
            ASSERT_TRUE(press("UPDATE_CHECK"));
        }
        if (s.status > 0) {
            ASSERT_TRUE(http_.answer(ASKED, s.status, s.body));
        }
        flush();
        const bool checking = std::string_view(s.state) == "UPDATE_CHECKING";
        EXPECT_EQ(version_state(), s.state);
        KitButton* b = find(s.button);
        ASSERT_TRUE(b);
        // While a check runs the button is disabled, so a second tap cannot start another request
        // beside it.
        EXPECT_EQ(b->isEnabled(), !checking);
        EXPECT_EQ(b->active(), std::string_view(s.button) == "UPDATE_GET");
        // A request is open exactly while the line says it is checking; after an answer, good or
        // bad, no new one follows unasked.
        EXPECT_EQ(http_.find(ASKED) != nullptr, checking);
    }
    EXPECT_TRUE(text_of("HOME_SUBTITLE").contains("Two"));
    ASSERT_TRUE(press("UPDATE_GET"));
    ASSERT_EQ(Device::opened_addresses().size(), 1u);
    // The apk name from the answer is resolved against the update server's address: so-2.apk
    // becomes a file beside version.json.
    EXPECT_EQ(Device::opened_addresses().back().toStdString(), "https://updates.test/so-2.apk");

    // A report while a sheet is up leaves the sheet alone.
    home.set_mode(HomeScreen::RECORDS);
    // Called directly because the menu, with its check button, is not up while the records are
    // shown.
    home.updater()->check();
    ASSERT_TRUE(http_.answer(ASKED, 404));
    EXPECT_EQ(home.mode(), "records");
    EXPECT_TRUE(find("RECORDS_FILTER"));
    ASSERT_TRUE(press("BACK"));
    // The failed check was not drawn on the sheet, yet the menu takes its result from the updater
    // when it returns.
    EXPECT_EQ(version_state(), "UPDATE_UNREACHABLE");
    ASSERT_TRUE(press("UPDATE_CHECK"));  // another try
    EXPECT_EQ(version_state(), "UPDATE_CHECKING");
}

TEST_F(HomeWiring, WithoutADisplayNoCheckStarts) {
    // Must come before open_home, since opening the screen is what starts the check.
    Device::use_profile(Device::Profile{false, false, {}});
    open_home();
    EXPECT_FALSE(http_.find("updates.test"));
    EXPECT_EQ(version_state(), "UPDATE_IDLE");
    ASSERT_TRUE(find("UPDATE_CHECK"));
    // The line stays idle, but the player can still ask for a check by hand.
    EXPECT_TRUE(find("UPDATE_CHECK")->isEnabled());
}

TEST_F(HomeWiring, FreeingTheScreenCancelsTheCheckInFlight) {
    open_home();
    TestPorts::RecordingTransport::Sent* asked = http_.find("updates.test/version.json");
    ASSERT_TRUE(asked);
    // The id is copied while the pointer is known to be good; the log is then searched by id once
    // the screen is gone.
    const uint64_t id = asked->id;
    home_.reset();
    flush();
    for (const auto& sent : http_.log)
        if (sent.id == id) {
            EXPECT_TRUE(sent.cancelled);
        }
}

}  // namespace
