/*
 * Checks the orders the bot writes for its armies on small hand-made views. plan_armies runs the
 * army step with a calm level and style and requires that no random number was used, so the orders
 * follow from the view alone; tests that change the level or style call the step, or its target
 * choice, directly. Cells are numbered row by row: on the usual 12-wide map cell 50 is row 4,
 * column 2, counted from 0, and cell 62 has the same column one row on.
 */
#include <gtest/gtest.h>

#include "ai/simple_bot.h"
#include "tests/ai/bot_views.h"

namespace {

using namespace BotViews;

// A level that neither skips, forecasts nor takes a stratagem, and a style that never marches,
// so the army step draws nothing.
Value calm_level() {
    return {{"skip_pct", 0},   {"min_win_pct", 0},       {"forecast_runs", 1},
            {"stratagem", ""}, {"stratagem_reserve", 0}, {"income_pct", 0}};
}

Value calm_style() {
    // A copy of the shipped style, so the target weights stay as shipped and march_pct alone
    // changes.
    Value style = SimpleBot::style_profile(content(), "balanced");
    style["march_pct"] = 0;
    return style;
}

Value plan_armies(const Value& view, const std::set<int64_t>& mustering = {},
                  const Value& level = calm_level(), const Value& style = calm_style()) {
    RulesRng rng = RulesRng::from_seed(6);
    Value orders = empty_orders();
    SimpleBot::_plan_armies(view, content(), rng, level, style, mustering, 0, orders);
    EXPECT_EQ(draws(rng), draws(RulesRng::from_seed(6)));
    return orders["armies"];
}

// Seat 0 with a capital on cell 50, too poor to found.
Value home_view(int64_t round = 5) {
    Value view = open_view(round, 2);
    add_hold(view, 0, 50, true);
    // Without materiel can_found is false, so founding sites do not compete with the targets a
    // test places.
    me(view)["materiel"] = 0;
    return view;
}

TEST(SimpleBotArmies, FightingArmiesGetNothingAndMusteringOnesHold) {
    Value view = home_view();
    const int64_t fighting = add_army(view, 0, 52, {"assize_justiciar", "writ_bearers"});
    const int64_t foe = add_army(view, 1, 52, {"pall_levy"});
    view["battles"] = Value::array({{{"cell", 52}, {"a", foe}, {"d", fighting}}});
    const int64_t mustering = add_army(view, 0, 50, {"assize_justiciar", "writ_bearers"});
    // This old move order must give way: a mustering army stays for its recruits. The fighting
    // army, by contrast, gets no entry at all, not even a hold.
    army(view, mustering)["order"] = Armies::path_order("move", Value::array({51}));
    const Value armies = plan_armies(view, {mustering});
    EXPECT_FALSE(Val::has(armies, Val::id_key(fighting)));
    EXPECT_EQ(armies[Val::id_key(mustering)], Armies::hold_order());
}

TEST(SimpleBotArmies, OneArmyFoundsARound) {
    // Round 12 wants three strongholds; both armies stand where one may be founded.
    Value view = open_view(12, 2);
    add_hold(view, 0, 130, true);
    const int64_t a = add_army(view, 0, 26, {"assize_justiciar", "writ_bearers"});
    const int64_t b = add_army(view, 0, 33, {"assize_marshal", "writ_bearers"});
    // One stronghold stands and three are wanted, so two foundings would fit the aim; that the
    // second army still holds shows the limit is one founding a round, given to the earlier army.
    Value armies = plan_armies(view);
    EXPECT_EQ(armies[Val::id_key(a)], Armies::found_order());
    EXPECT_EQ(armies[Val::id_key(b)], Armies::hold_order());

    // Next to the capital neither may found: the first heads for a site, the second does not.
    army(view, a)["cell"] = 131;
    army(view, b)["cell"] = 129;
    armies = plan_armies(view);
    EXPECT_EQ(Val::get_text(armies[Val::id_key(a)], "type"), "move");
    EXPECT_EQ(armies[Val::id_key(b)], Armies::hold_order());
}

TEST(SimpleBotArmies, ATakenTargetSendsTheNextArmyElsewhere) {
    Value view = home_view();
    const int64_t a = add_army(view, 0, 62, {"assize_justiciar", "writ_bearers"});
    const int64_t b = add_army(view, 0, 64, {"assize_marshal", "writ_bearers"});
    // Relic 63 is one step from both armies. The first army claims it, so the second goes to cell
    // 100 although 63 is nearer; a relic held by another seat is a target too.
    view["relics"] = Value::array({{{"cell", 63}, {"holder", -1}}, {{"cell", 100}, {"holder", 1}}});
    const Value armies = plan_armies(view);
    EXPECT_EQ(armies[Val::id_key(a)]["path"].back(), 63);
    EXPECT_EQ(armies[Val::id_key(b)]["path"].back(), 100);
    EXPECT_EQ(armies[Val::id_key(a)]["type"], "move");
}

TEST(SimpleBotArmies, EqualScoresGoToTheEarlierGroup) {
    // An interior cell one may found on scores site_weight + 14 (seven grass cells); a relic
    // three steps off scores relic_weight - 6; a hostile army two steps off army_weight - 6.
    struct Case {
        const char* name;
        bool sites;
        int64_t relic_weight, army_weight;
        const char* want;
    };
    // Worked out: site 60 + 14 = 74 ties with relic 80 - 6 = 74 and the site wins, while 81 - 6 =
    // 75 beats it. Without sites, relic and army tie at 94 and the relic wins, while army 101 - 6
    // = 95 beats it. So a later group must score strictly more.
    const Case cases[] = {{"site against relic, equal", true, 80, 0, "site"},
                          {"site against relic, relic higher", true, 81, 0, "relic"},
                          {"relic against army, equal", false, 100, 100, "relic"},
                          {"relic against army, army higher", false, 100, 101, "army"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Value view = open_view(5, 2);
        const int64_t id = add_army(view, 0, 65, {"assize_justiciar", "writ_bearers"});
        add_army(view, 1, 67, {"pall_levy"});  // weaker than the own army
        view["relics"] = Value::array({{{"cell", 68}, {"holder", -2}}});
        if (!c.sites) me(view)["materiel"] = 0;
        Value style = calm_style();
        style["site_weight"] = 60;
        style["relic_weight"] = c.relic_weight;
        style["army_weight"] = c.army_weight;
        const Value level = calm_level();
        const SimpleBot::ArmyContext ctx =
            SimpleBot::_army_context(view, content(), level, style, 0);
        ASSERT_EQ(ctx.can_found, c.sites);
        const SimpleBot::Target target =
            SimpleBot::_pick_target(view, content(), army(view, id), ctx);
        EXPECT_EQ(target.kind, c.want);
    }
}

TEST(SimpleBotArmies, AStrongGuardIsNoTargetAndKeepsItsRelic) {
    Value view = home_view();
    const int64_t id = add_army(view, 0, 52, {"assize_justiciar", "writ_bearers"});
    const int64_t guard =
        add_army(view, -1, 55, {"relic_wardens", "relic_wardens", "relic_wardens"});
    view["relics"] = Value::array({{{"cell", 55}, {"holder", -1}}});
    Value armies = plan_armies(view);
    EXPECT_EQ(armies[Val::id_key(id)], Armies::hold_order());

    // The squads alone are swapped; id, cell and relic stay, so the new order comes from the
    // guard's strength.
    army(view, guard)["squads"] = Value::array();
    Armies::add_squad(army(view, guard), "writ_bearers", content());
    armies = plan_armies(view);
    EXPECT_EQ(armies[Val::id_key(id)]["type"], "move");  // the relic, not the army on it
    EXPECT_EQ(armies[Val::id_key(id)]["path"].back(), 55);
}

TEST(SimpleBotArmies, ALongRouteIsCutToSixtyCells) {
    Value view = open_view(5, 2, 80, 2);
    me(view)["materiel"] = 0;
    const int64_t id = add_army(view, 0, 0, {"assize_justiciar", "writ_bearers"});
    view["relics"] = Value::array({{{"cell", 70}, {"holder", -1}}});
    const Value armies = plan_armies(view);
    // The full route along the top row is cells 1 to 70, without the start. The cut keeps its
    // first 60, the limit Rules::MAX_PATH sets, so index 59 is cell 60 and the army stops ten
    // short of the relic.
    const Value& path = armies[Val::id_key(id)]["path"];
    ASSERT_EQ(Val::size(path), 60);
    EXPECT_EQ(path[0], 1);
    EXPECT_EQ(path[59], 60);
}

TEST(SimpleBotArmies, ALoneLordOutOfSupplyGoesHome) {
    Value view = home_view();
    const int64_t id = add_army(view, 0, 100, {"assize_justiciar"});
    const Value armies = plan_armies(view);
    EXPECT_EQ(armies[Val::id_key(id)]["type"], "move");
    EXPECT_EQ(armies[Val::id_key(id)]["stance"], "assault");
    // The goal is the capital's own cell, four rows away from the army: 100 = 8 * 12 + 4 and 50 =
    // 4 * 12 + 2.
    EXPECT_EQ(armies[Val::id_key(id)]["path"].back(), 50);
}

TEST(SimpleBotArmies, ArtilleryWithNothingToDoBombardsTheFirstFoeInRange) {
    Value view = home_view();
    const int64_t id = add_army(view, 0, 50, {"assize_justiciar", "judgment_trebuchet"});
    // Both too strong to take on; the warden band comes first in army order.
    add_army(view, -1, 52, {"relic_wardens", "relic_wardens", "relic_wardens", "relic_wardens"});
    // This foe is nearer, one cell off against two, yet the order aims at 52: the choice goes by
    // position in the army list, not by distance. Adding the two in the other order would change
    // the wanted cell.
    add_army(view, 1, 51,
             {"pall_levy", "pall_levy", "pall_levy", "pall_levy", "pall_levy", "pall_levy"});
    const Value armies = plan_armies(view);
    EXPECT_EQ(armies[Val::id_key(id)], Armies::bombard_order(52));
}

TEST(SimpleBotArmies, DefendersHoldWithBulwarkOnlyWhenTheContentHasIt) {
    Value view = home_view();
    const int64_t id = add_army(view, 0, 50, {"assize_justiciar", "writ_bearers"});
    add_army(view, 1, 53, {"pall_levy", "pall_levy", "pall_levy", "pall_levy", "pall_levy"});
    Value style = calm_style();
    style["defend_stance"] = true;
    Value orders = empty_orders();
    RulesRng rng = RulesRng::from_seed(6);
    SimpleBot::_plan_armies(view, content(), rng, calm_level(), style, {}, 0, orders);
    Value want = Armies::hold_order();
    want["stratagem"] = "bulwark";
    EXPECT_EQ(orders["armies"][Val::id_key(id)], want);

    // The same generator serves again, since this level and style draw nothing; orders start empty
    // so that the first bulwark cannot linger.
    Value without = content();
    without["stratagems"].erase("bulwark");
    orders = empty_orders();
    SimpleBot::_plan_armies(view, without, rng, calm_level(), style, {}, 0, orders);
    EXPECT_EQ(orders["armies"][Val::id_key(id)], Armies::hold_order());
}

TEST(SimpleBotArmies, DrawsFollowTheLevelAndStyle) {
    Value view = home_view();
    add_army(view, 0, 62, {"assize_justiciar", "writ_bearers"});
    view["relics"] = Value::array({{{"cell", 140}, {"holder", -1}}});
    Value level = calm_level();
    level["skip_pct"] = 10;
    Value style = calm_style();
    style["march_pct"] = 50;
    me(view)["command"] = 12;
    RulesRng rng = RulesRng::from_seed(6);
    // A copy that replays the expected draws: first the skip roll, then the march roll, which a
    // skipped army never reaches. Comparing the whole state afterwards catches a draw too many or
    // too few.
    RulesRng want = rng;
    const bool skipped = want.below(100) < 10;
    if (!skipped) want.below(100);  // the route is longer than one round's points
    Value orders = empty_orders();
    SimpleBot::_plan_armies(view, content(), rng, level, style, {}, 0, orders);
    EXPECT_EQ(rng.get_state(), want.get_state());
}

}  // namespace
