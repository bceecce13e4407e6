/*
 * Checks when the bot accepts or offers a ceasefire, breaks a treaty, or whispers. Both steps
 * write into orders and draw from the generator they are given; the tests replay the expected
 * rolls on a second generator, or want none, and compare, so the number of draws is part of what
 * is kept.
 */
#include <gtest/gtest.h>

#include "ai/simple_bot.h"
#include "tests/ai/bot_views.h"

namespace {

using namespace BotViews;

TEST(SimpleBotDiplomacy, TheLeaderIsNeverAcceptedAndCostsNoDraw) {
    Value view = open_view(5, 3);
    view["players"][1]["vp"] = 7;  // seats 1 and 2 tie: the lower leads
    view["players"][2]["vp"] = 7;
    view["offers"] = Value::array({{{"from", 1}, {"to", 0}, {"type", "ceasefire"}, {"round", 4}},
                                   {{"from", 2}, {"to", 0}, {"type", "ceasefire"}, {"round", 4}}});
    for (uint64_t seed = 0; seed < 20; ++seed) {
        SCOPED_TRACE(seed);
        RulesRng rng = RulesRng::from_seed(static_cast<int64_t>(seed));
        RulesRng want = rng;
        // Seat 1's offer is passed over before any roll, so the first draw, an even chance,
        // already belongs to seat 2.
        const bool take = want.below(2) == 0;  // seat 2's offer only
        // The chance to offer a ceasefire is 6 in 100, and the second draw happens only on a hit.
        if (want.below(100) < 6) want.below(2);
        Value orders = empty_orders();
        SimpleBot::_plan_diplomacy(view, rng, orders);
        EXPECT_EQ(rng.get_state(), want.get_state());
        const Value& accept = Val::get_list(Val::get_map(orders, "diplomacy"), "accept");
        EXPECT_EQ(accept, take ? Value::array({2}) : Value::array());
        for (const Value& offer : Val::get_list(Val::get_map(orders, "diplomacy"), "offer")) {
            EXPECT_EQ(offer, Value({{"to", 2}, {"type", "ceasefire"}}));  // never the leader
        }
    }
}

TEST(SimpleBotDiplomacy, ARunawayLeaderLosesItsTreaty) {
    struct Case {
        int64_t leader_vp;
        bool breaks;
    };
    // With a target of 10 the treaty falls at 6 points and holds at 5, so exactly half is not yet
    // a runaway.
    for (const Case c : {Case{6, true}, Case{5, false}}) {
        SCOPED_TRACE(c.leader_vp);
        Value view = open_view(5, 2);
        view["vp_target"] = 10;
        view["players"][1]["vp"] = c.leader_vp;
        view["treaties"] = Value::array({{{"a", 0}, {"b", 1}, {"type", "ceasefire"}}});
        RulesRng rng = RulesRng::from_seed(4);
        Value orders = empty_orders();
        SimpleBot::_plan_diplomacy(view, rng, orders);
        // One other living seat: no ceasefire is offered and nothing is drawn.
        EXPECT_EQ(draws(rng), draws(RulesRng::from_seed(4)));
        if (c.breaks) {
            EXPECT_EQ(orders["diplomacy"], Value({{"offer", Value::array()},
                                                  {"accept", Value::array()},
                                                  {"break", Value::array({1})}}));
        } else {
            // With nothing to say the key is left out, whereas a break writes all three lists,
            // empty ones included.
            EXPECT_FALSE(Val::has(orders, "diplomacy"));
        }
    }
}

TEST(SimpleBotWhispers, CommandLeftAfterMarchesAndStratagemsDecides) {
    const int64_t march = Val::get_int(content()["rules"]["command"], "march_cost");
    struct Case {
        const char* name;
        int64_t command;
        bool marched;
        int64_t rivals_alive;
        bool draws;
    };
    // At least 6 Command must be left: 6 + march with one forced march leaves 6 and rolls, 5 +
    // march leaves 5 and does not. Without a living rival even 9 gives no roll.
    for (const Case c : {Case{"five left", 5, false, 1, false}, Case{"six left", 6, false, 1, true},
                         Case{"six after a march", 6 + march, true, 1, true},
                         Case{"five after a march", 5 + march, true, 1, false},
                         Case{"no living rival", 9, false, 0, false}}) {
        SCOPED_TRACE(c.name);
        Value view = open_view(5, 2);
        me(view)["command"] = c.command;
        view["players"][1]["alive"] = c.rivals_alive > 0;
        Value orders = empty_orders();
        if (c.marched) {
            orders["armies"]["7"] = Armies::path_order("move", Value::array({1}), "assault", true);
        }
        RulesRng rng = RulesRng::from_seed(11);
        RulesRng want = rng;
        bool whispered = false;
        if (c.draws && want.below(100) < 25) {
            whispered = true;
            // below(1) can give nothing but 0, yet the call is replayed so that the states agree
            // if it moves the generator.
            want.below(1);
            want.below(3);
        }
        SimpleBot::_plan_whispers(view, content(), rng, orders);
        EXPECT_EQ(rng.get_state(), want.get_state());
        EXPECT_EQ(Val::has(orders, "whispers"), whispered);
    }
}

}  // namespace
