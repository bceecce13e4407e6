// Pictures of the match screen on the real table under xvfb: covers, reports, drafting with
// routes, move mode with a forecast, the menu and help, upright and sideways.
#include <QApplication>

#include "client/match/explain.h"
#include "client/match/match_cards.h"
#include "rules/map/map_index.h"
#include "rules/military/movement.h"
#include "rules/rules.h"
#include "tests/client/match/bot_rounds.h"
#include "tests/client/match/match_screen_fixture.h"
#include "tests/support/screenshot.h"

namespace {

using ScreenFixture::content;

constexpr QSize SIZES[] = {QSize(720, 1280), QSize(1280, 720)};

// Builds the picture's name from the subject and the size, such as match_menu_720x1280, so the two
// orientations are kept as separate pictures.
QString shot_name(const char* what, QSize size) {
    return QStringLiteral("match_%1_%2x%3").arg(what).arg(size.width()).arg(size.height());
}

struct GlMatchScreens : ScreenFixture::Base {
    // Skipping in SetUp keeps the test body from running, so no screen is built without a display.
    void SetUp() override {
        if (!Screenshot::on_display()) GTEST_SKIP() << "pictures are taken under xvfb-run";
    }
    // Brings the screen to rest before grabbing it. The clock is manual, so the fade ends only
    // when it is advanced; the settling around it starts the fade and applies its end, and the
    // event passes let the table paint.
    void shoot(const char* what, QSize size) {
        settle();
        clock.advance(400);  // past the report's fade
        settle();
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        settle();
        Screenshot::expect_matches(Screenshot::grab(*screen), shot_name(what, size));
    }
    // A session over a saved state and events, as a player would reopen it.
    void from(const Value& state, const Value& events, std::vector<int64_t> humans = {0}) {
        // Creates a match just to get a valid envelope. Its state, events and human seats are then
        // replaced, and the session is rebuilt from the result.
        make(humans, {"assize", "host", "kiln"});
        Value save = local->envelope();
        save["state"] = state;
        save["events"] = events;
        save["humans"] = Value::array();
        for (int64_t h : humans) save["humans"].push_back(h);
        local = LocalSession::from_save(fake.ports(), save, content());
        ASSERT_TRUE(local);
    }
    // Routes every own field army to the farthest cell it reaches this round.
    void route_all() {
        // Iterates over copies, so confirming a move, which changes the draft, doesn't disturb the
        // loop.
        for (const Value& army : own_armies()) {
            screen->pick_army(Val::get_int(army, "id"));
            screen->start_move();
            const auto index = MapIndex::of(Val::get_map(view(), "map"), content());
            const std::set<int64_t> reach =
                Movement::reach(*index, content(), army, false, view());
            // An army with nowhere to go keeps no order; the next pick moves on from it.
            if (reach.empty()) continue;
            screen->tap_cell(*reach.rbegin());
            screen->confirm_move();
        }
    }
};

TEST_F(GlMatchScreens, HandOffAndFirstReport) {
    for (QSize size : SIZES) {
        SCOPED_TRACE(size.width());
        make({0, 1});
        open(size);
        shoot("handoff", size);
        go_on();
        shoot("first_report", size);
        // Each size gets a new screen and session. The screen goes first, since it was built on
        // the session, and the flush removes its leftovers before the next one opens.
        screen.reset();
        session.reset();
        flush();
    }
}

TEST_F(GlMatchScreens, DraftingWithASelectionAndRoutes) {
    for (QSize size : SIZES) {
        SCOPED_TRACE(size.width());
        // Plays bots until the fourth round, so the picture shows a developed position instead of
        // the opening one.
        const BotRounds::Round r = BotRounds::play_until(BotRounds::config(11, 3),
                                                         [](const BotRounds::Round& r) {
                                                             return r.round >= 4;
                                                         });
        from(r.state, r.events);
        open(size);
        to_map();
        route_all();
        // Confirming a move empties the selection, so an army is picked again for the picture.
        screen->pick_army(Val::get_int(own_armies().at(0), "id"));
        shoot("drafting", size);
        screen.reset();
        session.reset();
        flush();
    }
}

TEST_F(GlMatchScreens, MoveModeWithAForecast) {
    for (QSize size : SIZES) {
        SCOPED_TRACE(size.width());
        make({0});
        // An enemy army stands within a round's reach of my army.
        Value state = local->state();
        const Value* mine = nullptr;
        for (const Value& a : Val::get_list(state, "armies"))
            if (Val::get_int(a, "owner") == 0 && !Val::get_bool(a, "garrison")) mine = &a;
        ASSERT_TRUE(mine);
        // Copied out of the state before its army list is edited, because the pointer refers into
        // that list.
        const Value army = *mine;
        const auto index = MapIndex::of(Val::get_map(state, "map"), content());
        const std::set<int64_t> reach = Movement::reach(*index, content(), army, false, state);
        ASSERT_FALSE(reach.empty());
        // The lowest-numbered cell in reach. One field army of seat 1 is put there, so the tap
        // below has an enemy to meet.
        const int64_t target = *reach.begin();
        for (Value& a : state["armies"])
            if (Val::get_int(a, "owner") == 1 && !Val::get_bool(a, "garrison")) {
                a["cell"] = target;
                break;
            }
        from(state, Value::array());
        open(size);
        to_map();
        screen->pick_army(Val::get_int(army, "id"));
        screen->start_move();
        screen->tap_cell(target);
        // Guards the picture: if the route were an ordinary move, there would be no forecast to
        // show.
        ASSERT_EQ(Val::get_text(screen->selection().pending(), "type"), "assault");
        shoot("move_forecast", size);
        screen.reset();
        session.reset();
        flush();
    }
}

TEST_F(GlMatchScreens, CoversMenuAndHelp) {
    for (QSize size : SIZES) {
        SCOPED_TRACE(size.width());
        make({0});
        open(size);
        to_map();
        // The cover is set directly with empty callbacks, so it can be pictured on a local match
        // that never waits for other players.
        screen->set_overlay(
            MatchCards::waiting_cover({"Ann", "Bo"}, QString(), [] {}, [] {}));
        shoot("waiting", size);
        // No names and a failure key turn the same cover into its failure form.
        screen->set_overlay(
            MatchCards::waiting_cover({}, QStringLiteral("MP_FAILED_FORBIDDEN"), [] {}, [] {}));
        shoot("failure", size);
        screen->close_overlay();
        screen->show_menu();
        shoot("menu", size);
        // Opened over the menu without closing it first, as help takes its place as the overlay.
        screen->show_help();
        shoot("help", size);
        screen.reset();
        session.reset();
        flush();
    }
}

TEST_F(GlMatchScreens, ReportWithBattlesAndFinalReport) {
    for (QSize size : SIZES) {
        SCOPED_TRACE(size.width());
        // Stops at the first round whose events, filtered for seat 0, hold a battle that seat can
        // be told about.
        const BotRounds::Round r =
            BotRounds::play_until(BotRounds::config(5, 3), [](const BotRounds::Round& r) {
                return Val::size(Explain::battles(
                           Rules::events_list_for(r.events, 0), 0)) > 0;
            });
        from(r.state, r.events);
        open(size);
        shoot("battles", size);
        screen.reset();
        session.reset();
        flush();

        // The final report needs a finished match, so a new one is run to its end before the
        // screen opens; the opening overlay is then that report.
        make({0});
        local->run_to_end();
        open(size);
        shoot("final_report", size);
        screen.reset();
        session.reset();
        flush();
    }
}

}  // namespace
