/*
 * Runs the bot's planner, and two of its single steps, on views built by hand and on fresh
 * matches. A test shapes a view, passes it with the content and a seeded generator to the planner,
 * then checks the orders that come back and, where it matters, how many random draws were spent.
 * The skill and verdict steps write into an orders value that the test supplies, so they can be
 * checked without the rest of the plan. The last test closes the loop with the rules: a real state
 * is turned into a seat's view, and the resulting orders are validated against that same state.
 */
#include <gtest/gtest.h>

#include "ai/simple_bot.h"
#include "rules/base/canon.h"
#include "rules/base/seed_plan.h"
#include "rules/match/game_setup.h"
#include "rules/rules.h"
#include "tests/ai/bot_views.h"

namespace {

using namespace BotViews;

TEST(SimpleBotPlan, SeatsOutOfPlayGetEmptyOrdersWithoutADraw) {
    Value dead = open_view();
    me(dead)["alive"] = false;
    Value finished = open_view();
    finished["phase"] = "finished";
    Value no_seat = open_view();
    no_seat["me"] = 5;
    struct Case {
        const char* name;
        Value view;
    };
    // The last two cases are not match views at all, so the planner has to check the shape of its
    // input before it reads a field.
    for (const Case& c : {Case{"out of the match", dead}, Case{"finished", finished},
                          Case{"seat not in the view", no_seat}, Case{"not a map", Value(3)},
                          Case{"empty", Value::object()}}) {
        SCOPED_TRACE(c.name);
        RulesRng rng = RulesRng::from_seed(1);
        EXPECT_EQ(SimpleBot::plan(c.view, content(), rng), empty_orders());
        // Compared with an untouched generator of the same seed, so even a draw whose result is
        // thrown away fails the case.
        EXPECT_EQ(draws(rng), draws(RulesRng::from_seed(1)));
    }
}

TEST(SimpleBotPlan, UnknownStylesAndOutOfRangeLevelsPlanAsTheirNeighbours) {
    Value view = open_view(1, 3);
    add_hold(view, 0, 50, true);
    add_army(view, 0, 52, {"assize_justiciar", "writ_bearers", "seal_halberdiers"});
    add_army(view, 1, 90, {"pall_levy"});
    // Each call starts again from seed 8, so two results can differ only through level or style.
    // The draw count is part of the text, because equal orders reached with different use of the
    // generator would shift what is drawn afterwards.
    auto planned = [&](int64_t level, std::string_view style) {
        RulesRng rng = RulesRng::from_seed(8);
        Value orders = SimpleBot::plan(view, content(), rng, level, style);
        return Canon::to_text(orders) + "/" + std::to_string(draws(rng));
    };
    EXPECT_EQ(planned(2, "nomad"), planned(2, "balanced"));
    // Both level checks use a known style, and the style check above uses a level in range, so
    // each line tests one fallback on its own.
    EXPECT_EQ(planned(0, "warden"), planned(1, "warden"));
    EXPECT_EQ(planned(7, "warlord"), planned(3, "warlord"));
}

TEST(SimpleBotSkills, TheLordsOwnKindComesFirstOneSkillARound) {
    Value copy = content();
    // The shared skill stands first in this list, so a planner that simply followed the list would
    // pick veteran and fail the first check.
    copy["skill_order"] = Value::array({"veteran", "iron_voice", "tactician"});
    Value view = open_view();
    const int64_t id = add_army(view, 0, 50, {"assize_justiciar", "writ_bearers"});
    army(view, id)["squads"][0]["rank"] = 3;  // two unspent points
    Value orders = empty_orders();
    SimpleBot::_plan_skills(view, copy, orders);
    // Two points are there to spend, yet the lord gets a single skill; the other point waits for a
    // later round.
    EXPECT_EQ(orders["skills"], Value({{Val::id_key(id), {{"lord", "iron_voice"}}}}));

    // With every lord skill learned, the shared one.
    army(view, id)["squads"][0]["skills"] = Value::array({"iron_voice", "tactician"});
    // The two learned skills use up the two points of rank 3, so the rank rises by one to leave
    // something to spend.
    army(view, id)["squads"][0]["rank"] = 4;
    orders = empty_orders();
    SimpleBot::_plan_skills(view, copy, orders);
    EXPECT_EQ(orders["skills"], Value({{Val::id_key(id), {{"lord", "veteran"}}}}));
}

TEST(SimpleBotVerdict, AnAssaultTargetFirstElseTheNearestWithinFive) {
    Value view = open_view(5, 3);
    const int64_t own = add_army(view, 0, 50, {"assize_justiciar", "writ_bearers"});
    const int64_t far = add_army(view, 1, 30, {"pall_levy"});
    const int64_t near = add_army(view, 2, 51, {"kiln_stokers"});
    Value orders = empty_orders();
    // The path ends on cell 30, where the far army stands. The other enemy is only one cell from
    // the own army, so choosing by distance would give the wrong target here.
    orders["armies"][Val::id_key(own)] =
        Armies::path_order("assault", Value::array({40, 30}), "assault");
    SimpleBot::_plan_verdict(view, content(), orders);
    EXPECT_EQ(orders["verdict"], far);

    // Without an assault order only distance counts, and cell 51 is next to cell 50.
    orders = empty_orders();
    SimpleBot::_plan_verdict(view, content(), orders);
    EXPECT_EQ(orders["verdict"], near);

    // Six cells from every own army and on no assault path: nothing.
    army(view, near)["cell"] = 56;
    // This army has to move too: cell 30 is two path steps from cell 50 and would still be a
    // target within five.
    army(view, far)["cell"] = 143;
    orders = empty_orders();
    SimpleBot::_plan_verdict(view, content(), orders);
    EXPECT_FALSE(Val::has(orders, "verdict"));

    // A seat it offered peace to is spared; a verdict in force allows no second.
    army(view, near)["cell"] = 51;
    // The near army belongs to seat 2 and is back within reach, so the offer alone can keep it
    // from being chosen.
    view["offers"] = Value::array({{{"from", 0}, {"to", 2}, {"type", "ceasefire"}, {"round", 4}}});
    SimpleBot::_plan_verdict(view, content(), orders);
    EXPECT_FALSE(Val::has(orders, "verdict"));
    // The offer is cleared so that it cannot hide the next check. The verdict in force names the
    // other army, which shows that it blocks a new verdict on a different target as well.
    view["offers"] = Value::array();
    view["verdicts"] = Value::array({{{"by", 0}, {"target", far}, {"until", 6}}});
    SimpleBot::_plan_verdict(view, content(), orders);
    EXPECT_FALSE(Val::has(orders, "verdict"));
}

// Broken views (a corrupt save, an odd server answer) still give the four maps, never a throw.
TEST(SimpleBotPlan, MalformedViewsStillGiveOrders) {
    Value base = open_view(5, 3);
    add_hold(base, 0, 50, true);
    add_army(base, 0, 52, {"assize_justiciar", "writ_bearers", "judgment_trebuchet"});
    add_army(base, 1, 54, {"pall_levy"});
    struct Case {
        const char* name;
        const char* path;
        Value value;
    };
    // Each case damages one spot, given as a JSON pointer into the view, so a failure names the
    // field that was read without a check.
    const Case cases[] = {
        {"map without width", "/map/width", 0},
        {"terrain cut short", "/map/terrain", Value::array({0, 0})},
        {"players not records", "/players/1", "ghost"},
        {"army squads not a list", "/armies/0/squads", 3},
        {"army cell text", "/armies/1/cell", "x"},
        {"foreign army without owner", "/armies/1/owner", Value()},
        {"stronghold work a number", "/strongholds/0/work", 5},
        {"buildings text", "/strongholds/0/buildings", "x"},
        {"offers of numbers", "/offers", Value::array({1, 2})},
        {"treaties of text", "/treaties", Value::array({"peace"})},
        {"round as text", "/round", "seven"},
        {"ready lords of numbers", "/players/0/ready_lords", Value::array({4})},
        {"queue of numbers", "/armies/0/queue", Value::array({4, Value()})},
        {"relics not records", "/relics", Value::array({7})},
        {"battles naming nothing", "/battles", Value::array({Value::object()})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case keeps the damage from piling up.
        Value view = base;
        view[Value::json_pointer(c.path)] = c.value;
        for (int64_t level = 1; level <= 3; ++level) {
            RulesRng rng = RulesRng::from_seed(level);
            // Declared outside the macro, which runs its statement in a block of its own, so the
            // result can still be read below.
            Value orders;
            EXPECT_NO_THROW(orders = SimpleBot::plan(view, content(), rng, level, "warden"));
            for (const char* key : {"armies", "recruit", "raise_lords", "works"}) {
                EXPECT_TRUE(Val::is_map(Val::get(orders, key))) << key;
            }
        }
    }
}

// Every seat of fresh matches of every preset and seat count plans orders the rules accept.
TEST(SimpleBotPlan, FirstRoundOrdersAreLegal) {
    const char* const styles[] = {"balanced", "warlord", "warden", "steward"};
    const Value& ids = content()["faction_ids"];
    for (const char* preset : {"skirmish", "standard", "campaign"}) {
        for (int64_t seats = 2; seats <= 8; ++seats) {
            Value config = {
                {"seed", 1000 + seats}, {"preset", preset}, {"factions", Value::array()}};
            for (int64_t s = 0; s < seats; ++s) {
                // The first faction shifts with the seat count: two seats start at index 2, three
                // at index 3, wrapped by the length of the list. Different match sizes therefore
                // try different factions.
                config["factions"].push_back(ids[(s + seats) % Val::size(ids)]);
            }
            const Value state = GameSetup::new_match(config, content());
            ASSERT_FALSE(state.empty());
            for (int64_t s = 0; s < seats; ++s) {
                SCOPED_TRACE(std::string(preset) + " seat " + std::to_string(s) + " of " +
                             std::to_string(seats));
                RulesRng rng = SeedPlan::bot_rng(1000 + seats, 1, s);
                // Level and style cycle with different periods, so the eight seats of a full match
                // get eight different pairs. Seat 5, for example, plays level 3 as warlord.
                const Value orders = SimpleBot::plan(Rules::view_for(state, s, content()),
                                                     content(), rng, 1 + s % 3, styles[s % 4]);
                EXPECT_EQ(Rules::validate(state, s, orders, content()), std::vector<std::string>());
                // Orders that do nothing could pass validation too, so the bot must also have
                // given its armies something to do.
                EXPECT_FALSE(orders["armies"].empty());
            }
        }
    }
}

}  // namespace
