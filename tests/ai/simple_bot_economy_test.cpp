/*
 * Checks the bot's spending steps one at a time: lords, works, recruits, then research and
 * agendas. Each step reads the view and fills its own part of orders, and some hand a result on:
 * the lord step returns its cost, whose materiel the works step takes off its purse, and the
 * recruit step returns the armies still mustering, which the army step keeps in place. Several
 * tests set the purse to the exact edge of a price.
 */
#include <gtest/gtest.h>

#include "ai/simple_bot.h"
#include "rules/economy/economy.h"
#include "tests/ai/bot_views.h"

namespace {

using namespace BotViews;

// Read from the shipped content, also when a test hands the step an altered copy of that content.
const Value& balanced() {
    return SimpleBot::style_profile(content(), "balanced");
}

Value ready_lord() {
    return {{"unit", "assize_marshal"}, {"name", "CHAR_ASSIZE_ALDRIC"}, {"rank", 1}};
}

TEST(SimpleBotLords, ReadyLordsStopAtTheLordCap) {
    Value view = open_view();
    const int64_t hold = add_hold(view, 0, 50, true);
    add_army(view, 0, 100, {"assize_justiciar", "writ_bearers", "writ_bearers"});
    me(view)["ready_lords"] = Value::array({ready_lord(), ready_lord()});
    ASSERT_EQ(Economy::lord_cap(view, 0, content()), 2);

    Value orders = empty_orders();
    const SimpleBot::LordCost cost =
        SimpleBot::_plan_raise_lords(view, content(), balanced(), orders);
    // One lord is in the field and the cap is 2, so one place is left and the second ready lord
    // waits. "ready:0" names the position in ready_lords; such a lord costs neither materiel nor
    // Command.
    EXPECT_EQ(orders["raise_lords"], Value({{Val::id_key(hold), "ready:0"}}));
    EXPECT_EQ(cost.materiel, 0);
    EXPECT_EQ(cost.command, 0);
}

TEST(SimpleBotLords, AReadyLordAtTheFirstStrongholdRaisesNoFreshLord) {
    Value view = open_view();
    const int64_t first = add_hold(view, 0, 50, true);
    add_hold(view, 0, 20);
    me(view)["ready_lords"] = Value::array({ready_lord()});
    Value orders = empty_orders();
    SimpleBot::_plan_raise_lords(view, content(), balanced(), orders);
    // The stronghold on cell 20 gets no entry, although the ready lord leaves the purse untouched.
    EXPECT_EQ(orders["raise_lords"], Value({{Val::id_key(first), "ready:0"}}));
}

TEST(SimpleBotLords, AFirstLordMaySpendEverything) {
    Value view = open_view(12);  // wants more strongholds than it has, after round 3
    const int64_t hold = add_hold(view, 0, 50, true);
    const Value cost =
        Economy::raise_lord_cost(view, view["strongholds"][0], "justiciar", content());
    // The purse is exactly the price, so the raise leaves nothing: a first lord is not held back
    // by a reserve. With one materiel less, further down, no lord is raised.
    me(view)["materiel"] = Val::get_int(cost, "materiel");
    me(view)["command"] = Val::get_int(cost, "command");
    Value orders = empty_orders();
    const SimpleBot::LordCost spent =
        SimpleBot::_plan_raise_lords(view, content(), balanced(), orders);
    EXPECT_EQ(orders["raise_lords"], Value({{Val::id_key(hold), "justiciar"}}));
    EXPECT_EQ(spent.materiel, Val::get_int(cost, "materiel"));
    EXPECT_EQ(spent.command, Val::get_int(cost, "command"));

    me(view)["materiel"] = Val::get_int(cost, "materiel") - 1;
    orders = empty_orders();
    SimpleBot::_plan_raise_lords(view, content(), balanced(), orders);
    EXPECT_TRUE(orders["raise_lords"].empty());
}

// Content whose common plan starts with a step dearer than the one after it.
Value dear_first_content() {
    Value copy = content();
    // Steps are pairs of building and level, taken in list order.
    copy["building_bot"]["order"] =
        Value::array({Value::array({"muster_hall", 1}), Value::array({"tithe_barn", 1})});
    return copy;
}

TEST(SimpleBotWorks, AnUnaffordableFirstStepBlocksTheStronghold) {
    const Value copy = dear_first_content();
    const int64_t reserve = Val::get_int(copy["building_bot"], "reserve");
    Value view = open_view(1);
    add_hold(view, 0, 50);
    me(view)["materiel"] = reserve + 45;  // tithe barn 40 fits, the muster hall's 50 does not
    Value orders = empty_orders();
    SimpleBot::_plan_works(view, copy, balanced(), 0, orders);
    // The bot saves for the dear step instead of slipping the cheaper barn in ahead of it.
    EXPECT_TRUE(orders["works"].empty());

    // Exactly the price above the reserve is enough.
    me(view)["materiel"] = reserve + 50;
    SimpleBot::_plan_works(view, copy, balanced(), 0, orders);
    EXPECT_EQ(orders["works"], Value({{"1", {{"build", "muster_hall"}}}}));
}

TEST(SimpleBotWorks, StrongholdsShareOnePurseAndBusyOnesWait) {
    Value copy = content();
    copy["building_bot"]["order"] = Value::array({Value::array({"tithe_barn", 1})});
    const int64_t reserve = Val::get_int(copy["building_bot"], "reserve");
    Value view = open_view(1);
    const int64_t busy = add_hold(view, 0, 20);
    const int64_t first = add_hold(view, 0, 50);
    add_hold(view, 0, 80);
    // Index 0 is the stronghold on cell 20, the first added; work under way keeps it out of the
    // plan.
    view["strongholds"][0]["work"] = {{"id", "tithe_barn"}, {"left", 1}};
    // 70 above the reserve buys one barn at 40; the 30 left are too few for the stronghold on cell
    // 80.
    me(view)["materiel"] = reserve + 70;
    Value orders = empty_orders();
    SimpleBot::_plan_works(view, copy, balanced(), 0, orders);
    EXPECT_EQ(orders["works"], Value({{Val::id_key(first), {{"build", "tithe_barn"}}}}));
    EXPECT_FALSE(Val::has(orders["works"], Val::id_key(busy)));

    // The fresh lords' materiel leaves the works purse.
    orders = empty_orders();
    // 70 - 31 = 39, one short of the barn's 40, so the first stronghold gets nothing either.
    SimpleBot::_plan_works(view, copy, balanced(), 31, orders);
    EXPECT_TRUE(orders["works"].empty());
}

TEST(SimpleBotWorks, ThreatAndFactionTechsLeadTheSteps) {
    Value view = open_view();
    add_hold(view, 0, 50, true);
    add_army(view, 1, 53, {"pall_levy"});  // 3 cells off, inside the threat radius of 4
    const Value& hold = view["strongholds"][0];
    const Value& style = balanced();
    ASSERT_TRUE(SimpleBot::_is_threatened(view, hold, style));
    // The threat is passed in as a flag, so the second call below can ask for the unthreatened
    // order while the foe still stands 3 cells off.
    std::vector<SimpleBot::WorkStep> steps =
        SimpleBot::_work_order(view, hold, true, content(), style);
    ASSERT_GE(steps.size(), 1u);
    EXPECT_EQ(steps[0], SimpleBot::WorkStep("ramparts", 1));

    me(view)["research"] = "assize_circuit_courts";
    steps = SimpleBot::_work_order(view, hold, false, content(), style);
    ASSERT_GE(steps.size(), 1u);
    EXPECT_EQ(steps[0], SimpleBot::WorkStep("war_yard", 1));  // the capital has a muster hall

    // Index 0 is the foe, the one army added; at 6 cells it is outside the radius.
    view["armies"][0]["cell"] = 56;  // 6 cells off
    EXPECT_FALSE(SimpleBot::_is_threatened(view, hold, style));
}

TEST(SimpleBotRecruit, QueuesFillTheRoomLeft) {
    Value view = open_view();
    add_hold(view, 0, 50, true);
    const int64_t five = add_army(
        view, 0, 50,
        {"assize_justiciar", "writ_bearers", "writ_bearers", "writ_bearers", "writ_bearers"});
    const int64_t full = add_army(view, 0, 51,
                                  {"assize_justiciar", "writ_bearers", "writ_bearers",
                                   "writ_bearers", "writ_bearers", "writ_bearers"});
    army(view, full)["queue"] = Value::array({"writ_bearers"});
    RulesRng rng = RulesRng::from_seed(3);
    Value orders = empty_orders();
    const std::set<int64_t> mustering =
        SimpleBot::_plan_recruit(view, content(), balanced(), rng, orders);
    // Five squads, the lord included, leave one place under a limit of six.
    EXPECT_EQ(Val::size(orders["recruit"][Val::id_key(five)]), 1);
    // An empty list is an order in itself: it clears the outdated queue of the full army. An army
    // whose queue may stay gets no entry, as the next test shows.
    EXPECT_EQ(orders["recruit"][Val::id_key(full)], Value::array());
    EXPECT_FALSE(mustering.count(five));
    EXPECT_FALSE(mustering.count(full));
}

TEST(SimpleBotRecruit, KeepsWhatStillServesAndDropsWhatNoLongerFits) {
    Value view = open_view();
    add_hold(view, 0, 50, true);
    const int64_t id = add_army(view, 0, 50, {"assize_justiciar", "writ_bearers"});
    army(view, id)["queue"] = Value::array({"seal_halberdiers", "writ_bearers"});

    RulesRng rng = RulesRng::from_seed(3);
    Value orders = empty_orders();
    const std::set<int64_t> mustering =
        SimpleBot::_plan_recruit(view, content(), balanced(), rng, orders);
    // The queue still serves, so it is not sent again and no draw is spent.
    EXPECT_TRUE(orders["recruit"].empty());
    EXPECT_EQ(draws(rng), draws(RulesRng::from_seed(3)));
    EXPECT_TRUE(mustering.count(id));  // two squads, below the muster target

    // Lord 80 + writ bearers 50 + halberdiers 70 is the whole cap: the second entry is dropped
    // and nothing else fits.
    Value tight = content();
    // 80 + 50 + 70 = 200 lands exactly on the cap, which is allowed; the queued writ bearers would
    // make it 250.
    tight["rules"]["army"]["points_cap"] = 200;
    orders = empty_orders();
    SimpleBot::_plan_recruit(view, tight, balanced(), rng, orders);
    EXPECT_EQ(orders["recruit"], Value({{Val::id_key(id), Value::array({"seal_halberdiers"})}}));
}

TEST(SimpleBotRecruit, OneHeroIsQueuedOnceARound) {
    Value view = open_view();
    add_hold(view, 0, 50, true);  // its court unlocks the hero
    const int64_t a = add_army(view, 0, 50, {"assize_justiciar", "writ_bearers"});
    const int64_t b = add_army(view, 0, 51, {"assize_marshal", "writ_bearers"});
    RulesRng rng = RulesRng::from_seed(5);
    Value orders = empty_orders();
    SimpleBot::_plan_recruit(view, content(), balanced(), rng, orders);
    auto count_hero = [&](int64_t id) {
        int64_t n = 0;
        for (const Value& unit : orders["recruit"][Val::id_key(id)]) {
            n += unit == "assize_lector";
        }
        return n;
    };
    EXPECT_EQ(count_hero(a), 1);
    EXPECT_EQ(count_hero(b), 0);
    // Losing the hero to the first army does not shorten the second one's queue: it still gets two
    // other units.
    EXPECT_EQ(Val::size(orders["recruit"][Val::id_key(b)]), 2);
}

TEST(SimpleBotCommand, TheLaterOfTwoFirstTierFactionTechsAfterOneDraw) {
    Value copy = content();
    copy["techs"]["assize_second"] = {
        {"id", "assize_second"},      {"faction", "assize"}, {"tier", 1},
        {"requires", Value::array()}, {"cost", 25},          {"effects", Value::object()}};
    // Its place at the end makes it the later of the faction's two first-tier techs.
    copy["tech_order"].push_back("assize_second");
    Value view = open_view(2);
    RulesRng rng = RulesRng::from_seed(9);
    RulesRng want = RulesRng::from_seed(9);
    // One roll over all seven open techs is made even though a faction tech wins; leaving it out
    // would shift whatever is drawn after it.
    want.below(7);  // five shared first techs and the faction's two
    Value orders = empty_orders();
    SimpleBot::_plan_command(view, copy, rng, orders);
    EXPECT_EQ(orders["research"], "assize_second");
    EXPECT_EQ(rng.get_state(), want.get_state());
    EXPECT_FALSE(Val::has(orders, "doctrine"));
    EXPECT_FALSE(Val::has(orders, "agendas"));
}

TEST(SimpleBotCommand, AgendasOnlyInTheFirstRoundAndOnlyOnce) {
    struct Case {
        const char* name;
        int64_t round;
        bool has_agendas;
        bool want;
    };
    for (const Case c : {Case{"round 1", 1, false, true}, Case{"round 2", 2, false, false},
                         Case{"already chosen", 1, true, false}}) {
        SCOPED_TRACE(c.name);
        Value view = open_view(c.round);
        // With research already set no tech roll is made, so in the cases without agendas the
        // generator must stay untouched.
        me(view)["research"] = "drill";
        if (c.has_agendas) me(view)["agendas"] = Value::array({"settler", "scholar"});
        RulesRng rng = RulesRng::from_seed(2);
        Value orders = empty_orders();
        SimpleBot::_plan_command(view, content(), rng, orders);
        EXPECT_EQ(Val::has(orders, "agendas"), c.want);
        if (c.want) {
            EXPECT_EQ(Val::size(orders["agendas"]), 2);
            EXPECT_NE(orders["agendas"][0], orders["agendas"][1]);
        } else {
            EXPECT_EQ(draws(rng), draws(RulesRng::from_seed(2)));
        }
    }
}

}  // namespace
