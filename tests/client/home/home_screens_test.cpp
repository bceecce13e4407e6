// Pictures of the home screen's menu, sheets and settings at both design shapes, under a
// display.
#include <gtest/gtest.h>

#include "tests/client/home/home_fixture.h"
#include "tests/support/screenshot.h"

namespace {

using HomeFixture::HomeChat;

constexpr QSize SHAPES[] = {{720, 1280}, {1280, 720}};

QString shot_name(const char* scene, QSize size) {
    return QStringLiteral("home_%1_%2x%3").arg(scene).arg(size.width()).arg(size.height());
}

class HomeScreens : public HomeChat {
  protected:
    void SetUp() override {
        if (!Screenshot::on_display()) GTEST_SKIP() << "pictures are taken under xvfb-run";
        HomeChat::SetUp();
    }
    void shoot(const char* scene, QSize size) {
        QTest::qWait(150);  // press animations settle
        flush();
        Screenshot::expect_matches(Screenshot::grab(*home_), shot_name(scene, size));
    }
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
        ASSERT_EQ(MatchStore::replace_file(ports_, ports_.records_file(), file.dump()), "");
    }
};

TEST_F(HomeScreens, MenuEmptyAndWithContinueAndUnreadChat) {
    for (QSize size : SHAPES) {
        SCOPED_TRACE(size.width());
        open_with_chat(size);
        shoot("menu_empty", size);
    }
    put(envelope("1700000100-1", NetFixture::sound_state(), 1700000100));
    for (QSize size : SHAPES) {
        SCOPED_TRACE(size.width());
        open_with_chat(size);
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

}  // namespace
