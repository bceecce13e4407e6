// Pictures of the home screen's menu, sheets and settings at both design shapes, under a
// display.
#include <gtest/gtest.h>

#include "client/home/menu_backdrop.h"
#include "tests/client/home/home_fixture.h"
#include "tests/client/home/lobby_fixture.h"
#include "tests/support/screenshot.h"

namespace {

using HomeFixture::HomeChat;

// Portrait and landscape. Every test below walks both, so one scene name stands for two pictures.
constexpr QSize SHAPES[] = {{720, 1280}, {1280, 720}};

// The scene fills the first place and the size the other two: "menu_empty" at 720 by 1280 gives
// home_menu_empty_720x1280. The size in the name keeps the two shapes' pictures apart.
QString shot_name(const char* scene, QSize size) {
    return QStringLiteral("home_%1_%2x%3").arg(scene).arg(size.width()).arg(size.height());
}

class HomeScreens : public HomeChat {
  protected:
    void SetUp() override {
        // GTEST_SKIP returns from SetUp here, so the base set-up and the test body do not run.
        // gtest still calls TearDown afterwards.
        if (!Screenshot::on_display()) GTEST_SKIP() << "pictures are taken under xvfb-run";
        HomeChat::SetUp();
    }
    // Pictures whatever home_ holds, so a screen must be open and the scene reached before the
    // call.
    void shoot(const char* scene, QSize size) {
        QTest::qWait(150);  // press animations settle
        flush();
        Screenshot::expect_matches(Screenshot::grab(*home_), shot_name(scene, size));
    }
    // Stores three finished matches for the records sheet. The human wins 1-1 as host (30 to 10)
    // and 1-2 as kiln (44 to 10), and loses 1-3 as host (12 to 20), so wins and losses, two
    // presets and two human factions all occur.
    void put_records() {
        auto seat = [](const char* faction, int64_t vp, bool won, int64_t place, bool human) {
            return Value{{"seat", 0},  {"faction", faction}, {"vp", vp},
                         {"won", won}, {"place", place},     {"human", human}};
        };
        auto entry = [](const char* id, const char* preset, int64_t rounds, Value seats) {
            return Value{{"id", id},   {"at", 1},          {"preset", preset},
                         {"level", 2}, {"rounds", rounds}, {"seats", std::move(seats)}};
        };
        const Value file = {
            {"v", 1},
            {"entries", Value::array({entry("1-1", "skirmish", 12,
                                            Value::array({seat("host", 30, true, 1, true),
                                                          seat("kiln", 10, false, 2, false)})),
                                      entry("1-2", "standard", 20,
                                            Value::array({seat("kiln", 44, true, 1, true),
                                                          seat("host", 10, false, 2, false)})),
                                      entry("1-3", "skirmish", 9,
                                            Value::array({seat("host", 12, false, 2, true),
                                                          seat("gale", 20, true, 1, false)}))})}};
        // An empty string from replace_file counts as success; other text fails the test and is
        // printed as the reason.
        ASSERT_EQ(MatchStore::replace_file(ports_, ports_.records_file(), file.dump()), "");
    }
};

TEST_F(HomeScreens, MenuEmptyAndWithContinueAndUnreadChat) {
    for (QSize size : SHAPES) {
        SCOPED_TRACE(size.width());
        open_with_chat(size);
        shoot("menu_empty", size);
    }
    // Stored between the two loops on purpose: put any earlier, the match would already be there
    // when menu_empty is taken.
    put(envelope("1700000100-1", NetFixture::sound_state(), 1700000100));
    for (QSize size : SHAPES) {
        SCOPED_TRACE(size.width());
        open_with_chat(size);
        // Opening the screen has to have sent the chat request, or there is nothing to answer and
        // the test stops here.
        ASSERT_TRUE(http_.answer(CHAT_GET, 200, messages("p2")));
        flush();
        shoot("menu_continue", size);
    }
}

TEST_F(HomeScreens, NewMatchSheetAndPicker) {
    for (QSize size : SHAPES) {
        SCOPED_TRACE(size.width());
        HomeScreen& home = open_with_chat(size);
        home.set_mode(HomeScreen::NEW);
        shoot("new", size);
        home.set_mode(HomeScreen::FACTIONS);
        shoot("picker", size);
    }
}

TEST_F(HomeScreens, StoredMatchesWithAnArmedDeleteAndAdoption) {
    put_every_kind();
    for (QSize size : SHAPES) {
        SCOPED_TRACE(size.width());
        HomeScreen& home = open_with_chat(size);
        home.set_mode(HomeScreen::MATCHES);
        // One press arms the delete and must leave the match stored: the files are put once before
        // the loop, and the second shape presses the same match's button again.
        ASSERT_TRUE(press(QString("HOME_DELETE/") + HomeFixture::Kinds::DONE));
        shoot("matches", size);
        ASSERT_TRUE(press(QString("HOME_MATCH_OTHER_RULES/") + HomeFixture::Kinds::ADOPTABLE));
        shoot("adopt", size);
    }
}

TEST_F(HomeScreens, RecordsAndSettings) {
    put_records();
    for (QSize size : SHAPES) {
        SCOPED_TRACE(size.width());
        HomeScreen& home = open_with_chat(size);
        home.set_mode(HomeScreen::RECORDS);
        shoot("records", size);
        home.set_mode(HomeScreen::SETTINGS);
        shoot("settings", size);
    }
}

TEST_F(HomeScreens, TheVersionLineInEachState) {
    // Ends at "t=" so that the test need not know the value the updater puts after it.
    const std::string ASKED = "GET https://updates.test/version.json?t=";
    struct Case {
        const char* scene;
        int status;
        const char* body;
    };
    // Build 42 counts as newer than the running program and build 0 does not, while the 404 leaves
    // no version to read. Three cases at two shapes make six pictures.
    const Case cases[] = {
        {"version_available", 200,
         R"({"build": 42, "apk": "so-42.apk", "name": "0.2.0 Harbour",
             "notes": "New lords for the Gale and a faster lobby."})"},
        {"version_current", 200, R"({"build": 0, "apk": "so.apk"})"},
        {"version_unreachable", 404, ""},
    };
    for (const Case& c : cases) {
        for (QSize size : SHAPES) {
            SCOPED_TRACE(std::string(c.scene) + " " + std::to_string(size.width()));
            open_with_chat(size);
            ASSERT_TRUE(http_.answer(ASKED, c.status, c.body));
            flush();
            shoot(c.scene, size);
        }
    }
}

TEST_F(HomeScreens, ToolsLobbyAndChatReachedFromTheMenu) {
    for (QSize size : SHAPES) {
        SCOPED_TRACE(size.width());
        open_with_chat(size);
        ASSERT_TRUE(press("MENU_SETTINGS"));
        ASSERT_TRUE(press("SETTINGS_TOOLS"));
        shoot("tools", size);
        // Leads from the tools straight to the menu, not to the settings, so the multiplayer
        // button can be pressed next.
        ASSERT_TRUE(press("BACK"));

        ASSERT_TRUE(press("MENU_MULTIPLAYER"));
        // One request is answered per pass, since an answer may lead the lobby to send the next
        // one. The loop ends at the first pass that finds none of the three, and 20 passes bound
        // it should the requests never stop.
        for (int i = 0; i < 20; ++i) {
            flush();
            if (http_.answer("/v1/play", 200, R"({"protocol":1,"ruleset":"sealed-orders-1"})"))
                continue;
            if (http_.answer("GET https://a.test:8898/v1/lobbies$", 200,
                             R"({"lobbies":[{"id":"L8","name":"Bo","players":2,"seats":4,
                                 "preset":"skirmish"}],"invites":[]})"))
                continue;
            if (http_.answer("GET https://a.test:8898/v1/matches$", 200, R"({"matches":[]})"))
                continue;
            break;
        }
        shoot("multiplayer", size);
        // The lobby is a screen of its own inside the home screen; its back button is looked up by
        // the text it shows.
        KitButton* back = LobbyTest::button(home_.get(), LobbyTest::tr("BACK"));
        ASSERT_TRUE(back);
        QTest::mouseClick(back, Qt::LeftButton);
        flush();

        ASSERT_TRUE(press("MENU_CHAT"));
        http_.answer("/v1/blocks", 200, R"({"blocked":[]})");
        // Repeats until no wait=0 request is open. Of the five messages the third is the player's
        // own; the first and fifth come from p2, the second and fourth from p3.
        while (http_.answer("wait=0", 200,
                            R"({"messages":)" + LobbyTest::messages_json(5, "p1") + "}")) {
            // The room scrolls to its end once its column is laid out.
            QCoreApplication::processEvents();
            flush();
        }
        shoot("chat", size);
    }
}

// The menu as the program shows it: over the 3D table of its backdrop.
class GlHomeScreens : public HomeScreens {
  protected:
    // Returns a reference, so the exposure check must be an EXPECT: the ASSERT macros need a
    // function returning void.
    HomeScreen& open_over_backdrop(QSize size) {
        ScreenShape::fit_size(size);
        HomeServices s = services();
        s.backdrop = [](const Value& c, QWidget* parent) -> QWidget* {
            return new MenuBackdrop(c, parent);
        };
        // The new screen is built before the assignment frees the old one, so on the second shape
        // both exist for a moment.
        home_ = std::make_unique<HomeScreen>(HomeFixture::content(), s);
        home_->resize(size);
        home_->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(home_.get()));
        flush();
        return *home_;
    }
};

TEST_F(GlHomeScreens, TheMenuOverTheBackdrop) {
    for (QSize size : SHAPES) {
        SCOPED_TRACE(size.width());
        HomeScreen& home = open_over_backdrop(size);
        // A missing child and a child of another type both give null here, and the assertion below
        // catches either.
        auto* backdrop = qobject_cast<MenuBackdrop*>(home.findChild<QWidget*>("backdrop"));
        ASSERT_TRUE(backdrop);
        // In landscape, 1280 by 720, the backdrop must report 680; in portrait, 720 by 1280, it
        // must report 0.
        EXPECT_EQ(backdrop->room(), size.width() > size.height() ? 680.0 : 0.0);
        // Settles the update check the screen began, so the version line is not caught in its
        // checking state.
        ASSERT_TRUE(http_.answer("GET https://updates.test/", 404));
        flush();
        shoot("menu_backdrop", size);
    }
}

}  // namespace
