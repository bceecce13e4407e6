// The move preview's chips, arrival line, titles and forecasts, and the table marks.
#include "client/match/order_card.h"

#include <gtest/gtest.h>

#include "client/match/match_selection.h"
#include "client/match/order_draft.h"
#include "client/match/table_marks.h"
#include "client/ui/ui_kit.h"
#include "rules/map/map_index.h"
#include "rules/match/game_setup.h"
#include "rules/military/armies.h"
#include "rules/military/movement.h"
#include "rules/rules.h"
#include "tests/support/test_data.h"

namespace {

using UiKit::t;

const Value& content() {
    return TestData::shipped_content();
}

// The suite setup runs once, before the first test. Expected strings are built with the same t()
// as the card's, so the tests pin the keys and arguments and do not depend on the wording.
struct OrderCardTest : ::testing::Test {
    static void SetUpTestSuite() { UiKit::load_default_translations(); }
};

// Each entry of rounds is the round in which that step of the path is walked, counted from 1 for
// the current round. route_lines groups the steps by round into chips and sums them up in the
// arrival line.
TEST_F(OrderCardTest, ChipsAndArrivalFollowTheRounds) {
    struct Case {
        const char* name;
        std::vector<int64_t> rounds;
        std::vector<int> chip_steps;
        QString eta;
    };
    // In the five-round case two steps fall in round 1, three in round 2 and one in round 3,
    // giving chips 2, 3, 1. The steps of rounds 4 and 5 get no chip but still count in the arrival
    // line: 2 now, 6 later, 5 rounds. A route that starts in round 2 keeps a first chip of 0.
    const Case cases[] = {
        {"walked this round", {1, 1, 1}, {3}, t("ARMY_ETA_NOW", {{"steps", 3}})},
        {"five rounds",
         {1, 1, 2, 2, 2, 3, 4, 5},
         {2, 3, 1},
         t("ARMY_ETA", {{"now", 2}, {"later", 6}, {"rounds", 5}})},
        {"nothing this round",
         {2, 3},
         {0, 1, 1},
         t("ARMY_ETA", {{"now", 0}, {"later", 2}, {"rounds", 3}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OrderCard::Preview p;
        OrderCard::route_lines(c.rounds, p);
        // The loop indexes chip_steps by chip number, so a differing size has to stop the test
        // here.
        ASSERT_EQ(p.chips.size(), c.chip_steps.size());
        for (size_t i = 0; i < p.chips.size(); ++i) {
            // Later chips are labelled by their distance from now: steps walked in round 2 sit at
            // index 1 and show n = 1.
            const QString label =
                i == 0 ? t("ARMY_THIS_ROUND", {{"n", 0}}) : t("ARMY_ROUND_N", {{"n", int64_t(i)}});
            EXPECT_EQ(p.chips[i].first, label + "  " + QString::number(c.chip_steps[i]));
            EXPECT_EQ(p.chips[i].second, i == 0) << "only the first chip is filled";
        }
        EXPECT_EQ(p.eta, c.eta);
    }
}

// A new two-seat match seen by seat 0, with an enemy army and stronghold moved where wanted.
struct Scene {
    Value state = GameSetup::new_match(
        {{"seed", 7}, {"preset", "skirmish"}, {"factions", {"assize", "host"}}}, content());
    Value mine, theirs;
    int64_t target = -1;
    // Garrisons are skipped because the tests need armies that stand in the field. If a seat has
    // several, the last one listed is kept.
    Scene() {
        for (const Value& a : Val::get_list(state, "armies")) {
            if (Val::get_bool(a, "garrison")) continue;
            if (Val::get_int(a, "owner") == 0) mine = a;
            if (Val::get_int(a, "owner") == 1) theirs = a;
        }
        const auto index = MapIndex::of(Val::get_map(state, "map"), content());
        // The target is the first cell that the own army can reach from its starting place without
        // marching. Taking begin() relies on that reach holding at least one cell.
        target = *Movement::reach(*index, content(), mine, false, state).begin();
    }
    // Puts the enemy army and, with `hold`, an enemy stronghold on the target.
    Value view(bool army, bool hold) {
        // The changes go into a copy, so every call starts from the untouched match and one test
        // can build several views.
        Value s = state;
        for (Value& a : s["armies"]) {
            if (Val::get_int(a, "id") == Val::get_int(theirs, "id")) {
                if (army) a["cell"] = target;
            }
        }
        if (hold) {
            for (Value& h : s["strongholds"])
                if (Val::get_int(h, "owner") == 1) h["cell"] = target;
        }
        // The pieces are moved before the view is made, so the view is derived from the new
        // positions. The target is then appended to the visible list, so it counts as visible
        // whether or not view_for had listed it.
        Value v = Rules::view_for(s, 0, content());
        v["visible"].push_back(target);
        return v;
    }
};

// Three views of the same target cell cover the choice: with army and stronghold the text must
// describe the fight with the army, with the stronghold alone the garrison forecast, and with
// neither it must be empty.
TEST_F(OrderCardTest, AnAssaultForecastsTheArmyBeforeTheStronghold) {
    Scene scene;
    ASSERT_TRUE(scene.mine.is_object());
    const int64_t id = Val::get_int(scene.mine, "id");
    const Value both = scene.view(true, true);
    const QString on_army = OrderCard::forecast_text(both, id, scene.target, content());
    // The band is a plain word in the forecast and is turned into a translation key by
    // upper-casing it behind BAND_.
    auto band = [](const Value& f) {
        return t(QStringLiteral("BAND_") +
                 QString::fromStdString(Val::get_text(f, "band")).toUpper())
            .toStdString();
    };
    // The expected text carries the win figure and the 150 runs, so it matches only if the card
    // asks for the same number of runs and the forecast repeats itself for equal input.
    const Value f = Rules::forecast(both, id, Val::get_int(scene.theirs, "id"), 150, content());
    EXPECT_EQ(on_army,
              t("FORECAST", {{"band", band(f)}, {"win", Val::get_int(f, "win")}, {"runs", 150}}));

    const Value hold_only = scene.view(false, true);
    // The stronghold is found by its cell in the finished view, because the garrison forecast
    // takes an id while the card is only given the target cell.
    int64_t hold_id = -1;
    for (const Value& h : Val::get_list(hold_only, "strongholds"))
        if (Val::get_int(h, "cell") == scene.target) hold_id = Val::get_int(h, "id");
    const Value g = Rules::forecast_garrison(hold_only, id, hold_id, 150, content());
    EXPECT_EQ(OrderCard::forecast_text(hold_only, id, scene.target, content()),
              t("FORECAST_GARRISON", {{"squads", Val::get_int(g, "squads")},
                                      {"band", band(g)},
                                      {"win", Val::get_int(g, "win")},
                                      {"runs", 150}}));
    EXPECT_EQ(OrderCard::forecast_text(scene.view(false, false), id, scene.target, content()),
              QString())
        << "an emptied target has no forecast";
}

TEST_F(OrderCardTest, TitlesHintsAndLastLines) {
    Scene scene;
    // The enemy army on the target gives the assault case something to forecast.
    const Value v = scene.view(true, false);
    const auto index = MapIndex::of(Val::get_map(v, "map"), content());
    const int64_t width = Val::get_int(Val::get_map(v, "map"), "width");
    const QString hex = UiKit::hex_name(scene.target, width);
    const QString note = t("ARMY_NO_PATH");
    // The forecast flag only asks for a non-empty last line; the exact text is checked in the
    // forecast test.
    struct Case {
        const char* name;
        Value order;
        QString note;
        QString title;
        QColor accent;
        QString hint;
        bool forecast;
    };
    const Value path = {scene.target};
    // Without a path the hint is the note if there is one, otherwise the reach text, which has its
    // own wording when marching. With a path the hint is empty. The accent is dim while a
    // destination is still to be picked, and BAD for a routed raid or assault.
    const Case cases[] = {
        {"placeholder",
         {{"type", "none"}, {"path", Value::array()}},
         "",
         t("ARMY_ORDER_NONE"),
         UiKit::EDGE_DIM,
         t("ARMY_REACH_HINT"),
         false},
        {"marching placeholder",
         {{"type", "none"}, {"path", Value::array()}, {"march", true}},
         "",
         t("ARMY_ORDER_NONE"),
         UiKit::EDGE_DIM,
         t("ARMY_REACH_HINT_MARCH"),
         false},
        {"scout pick",
         {{"type", "scout"}, {"path", Value::array()}},
         "",
         t("ARMY_ORDER_SCOUT_PICK"),
         UiKit::EDGE_DIM,
         t("ARMY_REACH_HINT"),
         false},
        {"raid pick with a note",
         {{"type", "raid"}, {"path", Value::array()}},
         note,
         t("ARMY_ORDER_RAID_PICK"),
         UiKit::EDGE_DIM,
         note,
         false},
        {"hold",
         {{"type", "hold"}, {"path", Value::array()}},
         "",
         t("ARMY_ORDER_HOLD"),
         UiKit::EDGE,
         t("ARMY_REACH_HINT"),
         false},
        {"bombard without target",
         {{"type", "bombard"}, {"path", Value::array()}},
         "",
         t("ARMY_ORDER_BOMBARD", {{"hex", "?"}}),
         UiKit::EDGE,
         t("ARMY_REACH_HINT"),
         false},
        {"move",
         {{"type", "move"}, {"path", path}},
         "",
         t("ARMY_ORDER_MOVE", {{"hex", hex.toStdString()}}),
         UiKit::TEXT,
         "",
         false},
        {"raid",
         {{"type", "raid"}, {"path", path}},
         "",
         t("ARMY_ORDER_RAID", {{"hex", hex.toStdString()}}),
         UiKit::BAD,
         "",
         false},
        {"assault",
         {{"type", "assault"}, {"path", path}},
         "",
         t("ARMY_ORDER_ASSAULT", {{"hex", hex.toStdString()}}),
         UiKit::BAD,
         "",
         true},
        {"assault after a failed tap",
         {{"type", "assault"}, {"path", path}},
         note,
         t("ARMY_ORDER_ASSAULT", {{"hex", hex.toStdString()}}),
         UiKit::BAD,
         "",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const OrderCard::Preview p =
            OrderCard::preview(v, *index, content(), scene.mine, c.order, c.note);
        EXPECT_EQ(p.title, c.title);
        EXPECT_EQ(p.accent, c.accent);
        EXPECT_EQ(p.hint, c.hint);
        // Whether the order has a path decides where things go: chips appear only for a routed
        // order, and a note moves from the hint to the last line.
        const bool routed = !Val::get_list(c.order, "path").empty();
        EXPECT_EQ(p.chips.empty(), !routed);
        // The note takes the place of the forecast: the last case is an assault on the same enemy,
        // yet it must show the note.
        if (routed && !c.note.isEmpty()) {
            EXPECT_EQ(p.last, c.note);
        }
        if (c.forecast) {
            EXPECT_FALSE(p.last.isEmpty());
        }
        // This leaves the plain move and the raid, whose last line stays empty although an enemy
        // army stands on the target.
        if (routed && c.note.isEmpty() && !c.forecast) {
            EXPECT_TRUE(p.last.isEmpty());
        }
    }
}

TEST_F(OrderCardTest, MarksShowOwnRoutesAndThePendingOne) {
    Scene scene;
    Value v = scene.view(false, false);
    const auto index = MapIndex::of(Val::get_map(v, "map"), content());
    OrderDraft draft(std::make_shared<Value>(Value::object()), content());
    MatchSelection selection;
    const Value route = OrderDraft::route(v, *index, content(), scene.mine, scene.target, false);
    // An empty route would make the later comparisons of path and rounds pass or fail for the
    // wrong reason, so the test stops here.
    ASSERT_FALSE(route.empty());
    // The enemy's standing route is never drawn.
    for (Value& a : v["armies"])
        if (Val::get_int(a, "owner") == 1) a["order"] = route;
    // At this point the draft is empty and no army is selected, so any mark could only come from
    // the enemy order planted above.
    EXPECT_TRUE(TableMarks::paths(v, *index, content(), draft, selection).empty());
    EXPECT_TRUE(TableMarks::reach(v, *index, content(), selection).empty());

    draft.set_order(scene.mine, route);
    Value marks = TableMarks::paths(v, *index, content(), draft, selection);
    ASSERT_EQ(marks.size(), 1U);
    EXPECT_EQ(Val::get_int(marks[0], "from"), Val::get_int(scene.mine, "cell"));
    EXPECT_EQ(Val::get_list(marks[0], "cells"), Val::get_list(route, "path"));
    // The rounds run parallel to the cells, one entry for each step of the path.
    EXPECT_EQ(Val::size(Val::get_list(marks[0], "rounds")),
              Val::size(Val::get_list(route, "path")));
    EXPECT_FALSE(Val::get_bool(marks[0], "selected"));
    EXPECT_FALSE(Val::get_bool(marks[0], "assault"));

    const int64_t id = Val::get_int(scene.mine, "id");
    // The pick has to come before begin_move, since picking ends move mode and drops the pending
    // order.
    selection.pick(MatchSelection::Kind::ARMY, id, Val::get_int(scene.mine, "cell"));
    selection.begin_move(false);
    EXPECT_EQ(TableMarks::reach(v, *index, content(), selection),
              Movement::reach(*index, content(), scene.mine, false, v));
    // Only the type differs from the drafted route. The draft keeps the plain order, so the
    // assault flag on the mark can come from the pending order alone, and the count staying at 1
    // shows that it replaces the drafted mark.
    Value assault = route;
    assault["type"] = "assault";
    selection.set_pending(assault);
    marks = TableMarks::paths(v, *index, content(), draft, selection);
    ASSERT_EQ(marks.size(), 1U);
    EXPECT_TRUE(Val::get_bool(marks[0], "selected"));
    EXPECT_TRUE(Val::get_bool(marks[0], "assault")) << "the pending order shows over the draft";
}

}  // namespace
