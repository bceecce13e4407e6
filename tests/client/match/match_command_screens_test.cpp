// Pictures of the match screen with the tutorial coach's card, the docked chat strip collapsed
// and open, and the command screen in the overlay slot, upright and sideways, under xvfb.
#include <QApplication>

#include "tests/client/match/match_command_fixture.h"
#include "tests/support/screenshot.h"

namespace {

using CommandWiring::content;

// Both orientations run inside one test, and width and height end up in the picture's name:
// "coach_strip" at the first size is compared with match_coach_strip_720x1280.
constexpr QSize SIZES[] = {QSize(720, 1280), QSize(1280, 720)};

struct GlMatchCommandScreens : CommandWiring::Base {
    void SetUp() override {
        if (!Screenshot::on_display()) GTEST_SKIP() << "pictures are taken under xvfb-run";
    }
    // Settles before and after the clock jump, because the first pass may start the fade and the
    // second lays out what is left once it has ended. The extra event rounds let pending paints
    // finish before the grab.
    void shoot(const char* what, QSize size) {
        settle();
        clock.advance(400);  // past the report's fade
        settle();
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        settle();
        Screenshot::expect_matches(
            Screenshot::grab(*screen),
            QStringLiteral("match_%1_%2x%3").arg(what).arg(size.width()).arg(size.height()));
    }
    // The turn start's short read, answered with a few messages.
    void answer_peek() {
        // The read goes out on a frame of the test's network clock, so without this step there
        // would be no request to answer.
        net_clock.run_frame();
        ASSERT_TRUE(http.answer("wait=0", 200,
                                R"({"messages":)" + LobbyTest::messages_json(5, "mine") + "}"));
        settle();
    }
};

}  // namespace

TEST_F(GlMatchCommandScreens, CoachTipAndChatStrip) {
    for (QSize size : SIZES) {
        SCOPED_TRACE(size.width());
        make_chat();
        make_tutorial();
        open_with_chat(size);
        answer_peek();
        to_map();
        screen->pick_army(Val::get_int(own_armies().front(), "id"));
        shoot("coach_strip", size);

        // Opening the strip asks for two things, the block list and the messages. Both are
        // answered before the picture, so it shows a filled strip.
        screen->hud().strip->set_expanded(true);
        net_clock.run_frame();
        ASSERT_TRUE(http.answer("/v1/blocks", 200, R"({"blocked":[]})"));
        ASSERT_TRUE(http.answer("wait=0", 200,
                                R"({"messages":)" + LobbyTest::messages_json(5, "mine") + "}"));
        shoot("chat_strip_open", size);
        // The chat client goes last, since the screen that uses it must be gone first. The next
        // size then starts from nothing.
        screen.reset();
        session.reset();
        flush();
        chat.reset();
    }
}

TEST_F(GlMatchCommandScreens, CommandScreenFromTheRail) {
    for (QSize size : SIZES) {
        SCOPED_TRACE(size.width());
        make_chat();
        make_tutorial();
        open_with_chat(size);
        to_map();
        ASSERT_TRUE(rail_button("nav_research"));
        rail_button("nav_research")->click();
        settle();
        // Drafts an open tech first, so the picture shows the research section with a choice made.
        press_in_command("tech_" + open_tech());
        shoot("command_research", size);
        screen.reset();
        session.reset();
        flush();
        chat.reset();
    }
}
