// The turn checklist's idle armies and open choices, and the rail's badges.
#include "client/match/turn_checklist.h"

#include <gtest/gtest.h>

#include "client/match/nav_rail.h"
#include "client/match/order_draft.h"
#include "rules/match/game_setup.h"
#include "rules/rules.h"
#include "tests/support/test_data.h"

namespace {

const Value& content() {
    return TestData::shipped_content();
}

Value parse(const char* text) {
    return TestData::parse(text);
}

// The table fixes what counts as idle for player 0. Having no order counts unless the army is
// recruiting, and a move, raid or assault counts once its path is empty, even while recruiting.
// Hold, found, overwatch and bombard are standing choices, so their empty path does not make the
// army idle. Engaged armies, garrisons and foreign armies are left out.
TEST(TurnChecklistTest, IdleArmies) {
    struct Case {
        const char* name;
        const char* army;
        const char* order;
        bool engaged;
        bool recruiting;
        bool idle;
    };
    // Two pairs show the fine points. With recruiting set, "none" is not idle but an arrived raid
    // is. A move with path [4, 5] still has cells to go, while the same move with an empty path
    // has arrived and waits for a new order.
    const Case cases[] = {
        {"no order", R"({"id": 1, "owner": 0})", R"({"type": "none", "path": []})", false, false,
         true},
        {"hold", R"({"id": 1, "owner": 0})", R"({"type": "hold", "path": []})", false, false,
         false},
        {"found", R"({"id": 1, "owner": 0})", R"({"type": "found", "path": []})", false, false,
         false},
        {"overwatch", R"({"id": 1, "owner": 0})", R"({"type": "overwatch", "path": []})", false,
         false, false},
        {"bombard", R"({"id": 1, "owner": 0})", R"({"type": "bombard", "path": [], "target": 3})",
         false, false, false},
        {"none while recruiting", R"({"id": 1, "owner": 0})", R"({"type": "none", "path": []})",
         false, true, false},
        {"hold while recruiting", R"({"id": 1, "owner": 0})", R"({"type": "hold", "path": []})",
         false, true, false},
        {"arrived move", R"({"id": 1, "owner": 0})", R"({"type": "move", "path": []})", false,
         false, true},
        {"arrived raid while recruiting", R"({"id": 1, "owner": 0})",
         R"({"type": "raid", "path": []})", false, true, true},
        {"arrived assault", R"({"id": 1, "owner": 0})", R"({"type": "assault", "path": []})", false,
         false, true},
        {"on its way", R"({"id": 1, "owner": 0})", R"({"type": "move", "path": [4, 5]})", false,
         false, false},
        {"engaged", R"({"id": 1, "owner": 0})", R"({"type": "none", "path": []})", true, false,
         false},
        {"foreign", R"({"id": 1, "owner": 1})", R"({"type": "none", "path": []})", false, false,
         false},
        {"garrison", R"({"id": 1, "owner": 0, "garrison": true})",
         R"({"type": "none", "path": []})", false, false, false},
        {"no order key at all", R"({"id": 1, "owner": 0})", R"({})", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The army in each case has id 1, so putting 1 in the set or leaving it empty is what the
        // engaged flag means.
        const std::set<int64_t> engaged = c.engaged ? std::set<int64_t>{1} : std::set<int64_t>{};
        EXPECT_EQ(
            TurnChecklist::is_idle_army(parse(c.army), parse(c.order), 0, engaged, c.recruiting),
            c.idle);
    }
}

// The seed is fixed, so each test starts from the same two-player skirmish. view() works out
// player 0's view anew on each call, so a test may change the copy it gets without touching the
// state.
struct ChecklistFixture : ::testing::Test {
    Value state = GameSetup::new_match(
        {{"seed", 7}, {"preset", "skirmish"}, {"factions", {"assize", "host"}}}, content());
    Value view() const { return Rules::view_for(state, 0, content()); }
};

TEST_F(ChecklistFixture, CommandItemsFollowThePlayerAndTheDraft) {
    // The cases that want "agendas" rest on this content value. The assertion stops the test with
    // a clear message if the content changes, instead of letting the table fail line by line.
    const int64_t picks =
        Val::get_int(Val::get_map(Val::get_map(content(), "rules"), "agendas"), "pick");
    ASSERT_GT(picks, 0) << "the shipped rules ask for agenda picks";
    struct Case {
        const char* name;
        int64_t round;
        const char* draft;
        std::vector<std::string> want;
    };
    // Research counts as chosen once the draft holds a text that is not empty, while for agendas
    // the key alone is enough, even with an empty list. Agendas are asked for in round 1 and no
    // longer in round 2.
    const Case cases[] = {
        {"round 1, nothing drafted", 1, "{}", {"research", "agendas"}},
        {"research drafted", 1, R"({"research": "t"})", {"agendas"}},
        {"agendas drafted", 1, R"({"agendas": []})", {"research"}},
        {"an empty research text is no choice", 1, R"({"research": ""})", {"research", "agendas"}},
        {"round 2: agendas are closed", 2, "{}", {"research"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The round is overwritten in a copy of the view, which reaches round 2 without playing a
        // round.
        Value v = view();
        v["round"] = c.round;
        std::vector<std::string> got = TurnChecklist::command_waiting(v, parse(c.draft), content());
        // A doctrine choice opens only once its round has come.
        got.erase(std::remove(got.begin(), got.end(), "doctrine"), got.end());
        // Vectors compare in order, so this also fixes research ahead of agendas.
        EXPECT_EQ(got, c.want);
    }
}

TEST_F(ChecklistFixture, WaitingListsIdleArmiesThenCommandItems) {
    const Value v = view();
    // The draft starts from an empty object, so at first no army has an order and no command
    // choice is made.
    OrderDraft draft(std::make_shared<Value>(Value::object()), content());
    const Value items = TurnChecklist::waiting(v, draft, content());
    ASSERT_FALSE(items.empty());
    // Armies come first and command items last, so looking at both ends of the list checks the
    // order of the two groups.
    const Value& first = items[0];
    EXPECT_EQ(Val::get_text(first, "kind"), "army");
    // A missing cell would read as -1 and fail here; an army item needs a real cell for the map to
    // go to.
    EXPECT_GT(Val::get_int(first, "cell", -1), -1);
    EXPECT_EQ(Val::get_text(items.back(), "kind"), "command");
    // A command item stands for no army and carries -1 as its id.
    EXPECT_EQ(Val::get_int(items.back(), "id"), -1);

    // Every own field army on hold leaves only the command items.
    for (const Value& a : Val::get_list(v, "armies"))
        if (Val::get_int(a, "owner") == 0 && !Val::get_bool(a, "garrison")) draft.order_hold(a);
    // The view is the same as before and the holds live in the draft alone, so this passes only if
    // waiting() reads the drafted orders.
    for (const Value& item : TurnChecklist::waiting(v, draft, content()))
        EXPECT_EQ(Val::get_text(item, "kind"), "command");
}

// The player is seat 1. Two of the three offers are addressed to seat 1 and the third is its own,
// so the offers badge is 2. Seat 1 attacks in the one continuing battle, so the battles badge is
// 1. Both must stay the same whatever choices are open.
TEST(NavRailTest, Badges) {
    const Value view = parse(R"({"me": 1, "offers": [{"from": 0, "to": 1}, {"from": 2, "to": 1},
                                 {"from": 1, "to": 0}]})");
    const Value events = parse(R"([{"t": "battle_continues", "cell": 4, "attacker": {"owner": 1},
                                   "defender": {"owner": 0}}])");
    struct Case {
        const char* name;
        std::vector<std::string> open;
        int study, plans;
    };
    // Research feeds the study badge, while doctrine and agendas add up in the plans badge: all
    // three open give 1 and 2.
    const Case cases[] = {
        {"nothing open", {}, 0, 0},
        {"research only", {"research"}, 1, 0},
        {"doctrine and agendas", {"doctrine", "agendas"}, 0, 2},
        {"all three", {"research", "doctrine", "agendas"}, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const NavRail::Badges b = NavRail::badges(view, events, c.open);
        EXPECT_EQ(b.study, c.study);
        EXPECT_EQ(b.plans, c.plans);
        EXPECT_EQ(b.offers, 2);
        EXPECT_EQ(b.battles, 1);
    }
    // With the same view but no events the count drops to 0, so battles are counted from the
    // events and not from the view.
    EXPECT_EQ(NavRail::badges(view, Value::array(), {}).battles, 0);
}

}  // namespace
