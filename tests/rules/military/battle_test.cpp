/*
 * Runs the battle rules on small hand-built armies and on two larger ones, with generators of
 * fixed seed, and judges them by the event log and by the values a fight leaves behind. The small
 * cases call BattleSim::roll_attack or Battle::fight and pick events out of the log with of_kind.
 * The seeded suite at the end fights the same battle twice, with and without a log, then replays
 * the log, rebuilds its events through RoundEvents and counts its dice. Battle::fight changes the
 * battle and both armies in place, so a case that needs a fresh start builds its own.
 */
#include "rules/military/battle.h"

#include <gtest/gtest.h>

#include <vector>

#include "rules/base/canon.h"
#include "rules/match/round_events.h"
#include "rules/military/battle_sim.h"
#include "tests/rules/military/battle_fixture.h"

namespace {

using BattleFixture::army;
using BattleFixture::squad;

// The result points into the log, in log order, so the log must outlive it and must not grow or
// change while the pointers are in use.
std::vector<const Value*> of_kind(const Value& log, const char* kind) {
    std::vector<const Value*> out;
    for (const Value& e : log)
        if (Val::get_text(e, "t") == kind) out.push_back(&e);
    return out;
}

TEST(BattleSim, AttackThresholdsHoldAtTheirClamps) {
    struct Case {
        const char* name;
        int64_t hit, hit_mod, strength, toughness, save, pierce, cover;
        int64_t want_hit_on, want_wound_on, want_save_on;
    };
    // A modifier is taken off the hit roll: 4 with 5 gives -1, held at 2, and 3 with -6 gives 9,
    // held at 6. Cover lowers a save and pierce raises it: 7 with cover 1 gives 6, and 2 with
    // cover 3 is held at 2. The upper end of a save stays open, since 3 with pierce 5 must come
    // out as 8 to mean that no die can save.
    const Case cases[] = {
        {"hit held at 2", 4, 5, 4, 4, 4, 0, 0, 2, 4, 4},
        {"hit held at 6", 3, -6, 4, 4, 4, 0, 0, 6, 4, 4},
        {"wound held at 6", 4, 0, 1, 12, 4, 0, 0, 4, 6, 4},
        {"wound held at 2", 4, 0, 16, 1, 4, 0, 0, 4, 2, 4},
        {"save 7: no save dice", 4, 0, 4, 4, 7, 0, 0, 4, 4, 7},
        {"save 7 with cover 1 rolls on 6", 4, 0, 4, 4, 7, 0, 1, 4, 4, 6},
        {"save held at 2", 4, 0, 4, 4, 2, 0, 3, 4, 4, 2},
        {"pierce past 6: no save dice", 4, 0, 4, 4, 3, 5, 0, 4, 4, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimSquad striker;
        striker.unit_models = 10;
        striker.wounds = 1;
        striker.pool = 10;
        striker.count = 10;
        SimSquad target;
        target.toughness = c.toughness;
        target.save = c.save;
        // The first field is the dice per model and the last is the damage of one unsaved wound.
        // The 1 passed after the profile below adds one more die per model.
        const SimProfile p{3, c.hit, c.strength, c.pierce, 2};
        RulesRng rng = RulesRng::from_seed(7, 65536);
        DiceLog dice;
        const AttackRoll roll =
            BattleSim::roll_attack(striker, target, p, 1, c.hit_mod, c.cover, rng, &dice);
        EXPECT_EQ(roll.hit_on, c.want_hit_on);
        EXPECT_EQ(roll.wound_on, c.want_wound_on);
        EXPECT_EQ(roll.save_on, c.want_save_on);
        ASSERT_EQ(dice.hit.size(), 40u);  // 10 models x (3 + 1) dice
        int64_t hits = 0, wounds = 0, saves = 0;
        for (const Value& d : dice.hit) hits += Val::to_int(d) >= roll.hit_on;
        // Each hit draws one wound die and, further down, each wound draws one save die, so the
        // length of a list gives the successes of the step before it.
        ASSERT_EQ(static_cast<int64_t>(dice.wound.size()), hits);
        for (const Value& d : dice.wound) wounds += Val::to_int(d) >= roll.wound_on;
        // A die cannot show more than 6, so the save step draws nothing, saves stays 0 and each
        // wound does its 2 damage.
        if (roll.save_on > 6) {
            EXPECT_TRUE(dice.save.empty());
        } else {
            ASSERT_EQ(static_cast<int64_t>(dice.save.size()), wounds);
            for (const Value& d : dice.save) saves += Val::to_int(d) >= roll.save_on;
        }
        EXPECT_EQ(roll.damage, (wounds - saves) * 2);
        // The log holds every draw: a fresh generator after as many dice is in the same state.
        RulesRng again = RulesRng::from_seed(7, 65536);
        again.roll_d6(static_cast<int64_t>(dice.hit.size() + dice.wound.size() + dice.save.size()));
        EXPECT_EQ(again.get_state(), rng.get_state());
    }
}

// Slots 0 to 2 are the front rank and 3 to 5 the back rank, so the column is slot % 3. want_target
// is a position in foes, not a slot: with foes at slots 4 and 0 and the shooter at slot 1 the
// answer is 0, because slot 4 lies in the shooter's own column. A shot down the own column hits on
// 4, one into another column on 3, and the back-rank gunner on 5.
TEST(Battle, ShootersSearchColumnsInOrder) {
    struct Foe {
        int64_t slot, pool;
    };
    struct Case {
        const char* name;
        int64_t shooter_slot;
        std::vector<Foe> foes;
        std::vector<int64_t> locked;  // defender positions locked to the attacker's spare squad
        bool shooter_locked;
        int64_t want_target;  // -1: no shot
        int64_t want_hit_on;
    };
    // The order of the foes is part of each case. Equal flanks list column 2 before column 0, and
    // the far flank lists back slot 3 before front slot 0, so a search that simply took the first
    // foe in the list would answer 0 where 1 is wanted.
    const Case cases[] = {
        {"own column first", 1, {{0, 10}, {1, 10}}, {}, false, 1, 4},
        {"own column front before back", 1, {{4, 10}, {0, 10}}, {}, false, 0, 4},
        {"centre turns to the fuller flank", 1, {{0, 5}, {2, 8}}, {}, false, 1, 3},
        {"equal flanks: column 0 first", 1, {{2, 8}, {0, 8}}, {}, false, 1, 3},
        {"flank turns to the centre first", 0, {{2, 10}, {4, 10}}, {}, false, 1, 3},
        {"then the far flank, front first", 2, {{3, 10}, {0, 10}}, {}, false, 1, 3},
        {"back rank without indirect", 4, {{1, 10}}, {}, false, 0, 5},
        {"locked foes are passed over", 1, {{1, 10}, {0, 10}}, {0}, false, 1, 3},
        {"only locked foes: no shot", 1, {{1, 10}}, {0}, false, -1, 0},
        {"a locked shooter does not shoot", 1, {{1, 10}}, {}, true, -1, 0},
    };
    const Value content = BattleFixture::content();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Value> foes;
        for (const Foe& f : c.foes) foes.push_back(squad("dummy", f.slot, f.pool));
        Value a =
            army(1, 0, 5, "hold", {squad("gunner", c.shooter_slot, 1), squad("dummy", 5, 10)});
        Value d = army(2, 1, 6, "hold", foes);
        Value battle = Battle::new_battle(6, 1, 2, false);
        // A lock is a pair of squad positions, the attacker's first. Tying the foe to position 1,
        // the spare dummy, leaves the gunner at position 0 free to shoot.
        for (int64_t pos : c.locked) battle["locks"].push_back(Value::array({1, pos}));
        if (c.shooter_locked) battle["locks"].push_back(Value::array({0, 0}));
        RulesRng rng = RulesRng::from_seed(3, 65537);
        Value log = Value::array();
        Battle::fight(battle, a, d, DefenderGround{}, content, rng, &log);
        const auto attacks = of_kind(log, "attack");
        const Value* shot = nullptr;
        // Melee strikes are logged as "attack" too, so the phase has to be checked as well as the
        // side, or a strike by the locked spare squad could pass for the gunner's shot.
        for (const Value* e : attacks)
            if (Val::get_text(*e, "phase") == "shoot" && Val::get_text(*e, "side") == "a") shot = e;
        if (c.want_target < 0) {
            EXPECT_EQ(shot, nullptr);
            continue;
        }
        ASSERT_NE(shot, nullptr);
        EXPECT_EQ(Val::get_int(*shot, "target"), c.want_target);
        EXPECT_EQ(Val::get_int(*shot, "hit_on"), c.want_hit_on);
    }
}

// The need is 9, and the attacker adds the cover of 2 on the defender's ground to reach 11. In a
// meeting that ground gives nothing, so both sides need 9.
TEST(Battle, ChargeNeedsAndStances) {
    struct Case {
        const char* name;
        const char* stance_a;
        const char* stance_d;
        bool meeting;
        int64_t want_need_a;  // -1: no charge by that side
        int64_t want_need_d;
    };
    const Case cases[] = {
        {"attacker pays the cover", "assault", "assault", false, 11, 9},
        {"a meeting has no cover", "assault", "assault", true, 9, 9},
        {"hold never charges", "hold", "assault", false, -1, 9},
        {"skirmish never charges", "assault", "skirmish", false, 11, -1},
    };
    const Value content = BattleFixture::content();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Value a = army(1, 0, 5, c.stance_a, {squad("dummy", 1, 10)});
        Value d = army(2, 1, 6, c.stance_d, {squad("dummy", 1, 10)});
        Value battle = Battle::new_battle(6, 1, 2, c.meeting);
        RulesRng rng = RulesRng::from_seed(11, 65537);
        Value log = Value::array();
        // The bonus goes to side a alone, so the check of the totals also shows that it does not
        // leak to side d.
        const Modifiers mods_a = {{"charge", 2}};
        Battle::fight(battle, a, d, DefenderGround{2, false}, content, rng, &log, mods_a);
        // A side without a "charge" event keeps its -1, which is how the cases spell out that it
        // did not charge.
        int64_t need[2] = {-1, -1};
        for (const Value* e : of_kind(log, "charge")) {
            const int side = Val::get_text(*e, "side") == "a" ? 0 : 1;
            need[side] = Val::get_int(*e, "need");
            const Value& dice = Val::get(*e, "dice");
            const int64_t sum = Val::to_int(Val::at(dice, 0)) + Val::to_int(Val::at(dice, 1));
            // With dice 4 and 3, side a totals 4 + 3 + 3 + 2 = 12 and side d totals 10. A total
            // equal to the need is a success.
            EXPECT_EQ(Val::get_int(*e, "total"), sum + 3 + (side == 0 ? 2 : 0));
            EXPECT_EQ(Val::get_bool(*e, "ok"), Val::get_int(*e, "total") >= need[side]);
        }
        EXPECT_EQ(need[0], c.want_need_a);
        EXPECT_EQ(need[1], c.want_need_d);
    }
}

// Each of the three bonuses takes one off the save roll: 5 - 1 - 1 - 1 = 2 in the opening round,
// then 3 once dig-in is over. A battle of age 1 starts at 3, and a meeting loses both cover and
// dig-in, which leaves 5 - 1 = 4.
TEST(Battle, DigInCountsOnlyInTheFirstBattleRoundOfTheFirstFight) {
    Value content = BattleFixture::content();
    // Two battle rounds in one call let a single log show the round with dig-in and the one after
    // it.
    content["rules"]["battle"]["rounds_per_round"] = 2;
    content["units"]["dummy"]["save"] = 5;
    struct Case {
        const char* name;
        int64_t age;
        bool meeting;
        int64_t want_round1, want_round2;
    };
    // Save 5, cover 1, save_cover 1, dig-in 1.
    const Case cases[] = {
        {"first fight", 0, false, 2, 3},
        {"a later fight", 1, false, 3, 3},
        {"a meeting keeps only save_cover", 0, true, 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Value a = army(1, 0, 5, "hold", {squad("gunner", 1, 1)});
        Value d = army(2, 1, 6, "hold", {squad("dummy", 1, 10)});
        Value battle = Battle::new_battle(6, 1, 2, c.meeting, c.age);
        RulesRng rng = RulesRng::from_seed(5, 65537);
        Value log = Value::array();
        const Modifiers mods_d = {{"save_cover", 1}};
        Battle::fight(battle, a, d, DefenderGround{1, true}, content, rng, &log, {}, mods_d);
        const auto shots = of_kind(log, "attack");
        // The lone gunner is the one squad that shoots, so the two attacks are battle rounds 1 and
        // 2 in that order. Giving the dummy a ranged attack would upset the count and the indexes
        // below.
        ASSERT_EQ(shots.size(), 2u);
        EXPECT_EQ(Val::get_int(*shots[0], "save_on"), c.want_round1);
        EXPECT_EQ(Val::get_int(*shots[1], "save_on"), c.want_round2);
    }
}

TEST(Battle, MeleeStrikeOrder) {
    Value content = BattleFixture::content();
    content["rules"]["battle"]["charge_target"] = 2;  // every charge succeeds
    {
        SCOPED_TRACE("a squad slain by the charger's first strike does not strike back");
        Value a = army(1, 0, 5, "assault", {squad("killer", 1, 1)});
        Value d = army(2, 1, 6, "hold", {squad("killer", 1, 1)});
        // Without ranged dice neither killer can fall before the charge is made. The change stays
        // in content, so the second block depends on it too.
        content["units"]["killer"]["ranged"]["dice"] = 0;
        Value battle = Battle::new_battle(6, 1, 2, true);
        RulesRng rng = RulesRng::from_seed(2, 65537);
        Value log = Value::array();
        EXPECT_EQ(Battle::fight(battle, a, d, DefenderGround{}, content, rng, &log), "a");
        const auto strikes = of_kind(log, "attack");
        ASSERT_EQ(strikes.size(), 1u);
        EXPECT_EQ(Val::get_text(*strikes[0], "side"), "a");
        EXPECT_EQ(Val::size(Val::get(*strikes[0], "hit")), 13);  // 12 dice + 1 charge die
    }
    {
        SCOPED_TRACE("both charge: one lock, both strike with extra dice, damage lands together");
        Value a = army(1, 0, 5, "assault", {squad("killer", 1, 1)});
        Value d = army(2, 1, 6, "assault", {squad("killer", 1, 1)});
        Value battle = Battle::new_battle(6, 1, 2, true);
        RulesRng rng = RulesRng::from_seed(2, 65537);
        Value log = Value::array();
        // Both squads die in the exchange, and a fight that leaves neither side an active squad
        // goes to the defender.
        EXPECT_EQ(Battle::fight(battle, a, d, DefenderGround{}, content, rng, &log), "d");
        EXPECT_EQ(of_kind(log, "charge").size(), 2u);
        const auto strikes = of_kind(log, "attack");
        ASSERT_EQ(strikes.size(), 2u);
        for (const Value* s : strikes) EXPECT_EQ(Val::size(Val::get(*s, "hit")), 13);
        const auto states = of_kind(log, "battle_state");
        EXPECT_EQ(Canon::to_text(Val::get(*states.back(), "locks")), "[]");  // both dead
    }
}

TEST(Battle, MoraleAndSteppingUp) {
    Value content = BattleFixture::content();
    content["rules"]["battle"]["rounds_per_round"] = 3;
    content["units"]["gunner"]["models"] = 10;
    // Three dice per model that hit on 2 make the wall lose models in each of the first rounds,
    // which forces its morale tests, while its pool of 60 keeps it alive long enough to break
    // rather than die.
    content["units"]["gunner"]["ranged"] = BattleFixture::profile(3, 2, 8);
    Value a = army(1, 0, 5, "hold", {squad("gunner", 1, 10)});
    Value back = squad("dummy", 4, 10);
    // It starts shaken so that its rally in the first battle round can be seen in the snapshot.
    back["shaken"] = true;
    Value d = army(2, 1, 6, "hold", {squad("wall", 1, 60), back});
    Value battle = Battle::new_battle(6, 1, 2, false);
    RulesRng rng = RulesRng::from_seed(9, 65537);
    Value log = Value::array();
    EXPECT_EQ(Battle::fight(battle, a, d, DefenderGround{}, content, rng, &log), "a");
    const auto morale = of_kind(log, "morale");
    ASSERT_GE(morale.size(), 2u);
    // The wall fails every test: shaken, then broken; the back squad lost nothing and was
    // rallied without a roll.
    EXPECT_EQ(Val::get_text(*morale[0], "result"), "shaken");
    EXPECT_EQ(Val::get_int(*morale[0], "squad"), 0);
    EXPECT_EQ(Val::get_text(*morale[1], "result"), "broken");
    const auto states = of_kind(log, "battle_state");
    // One opening snapshot and one after each of the three battle rounds, so states[n] is the
    // position after round n.
    ASSERT_EQ(states.size(), 4u);
    const Value& after1 = Val::get_list(Val::get(*states[1], "d"), "squads");
    EXPECT_FALSE(Val::get_bool(Val::at(after1, 1), "shaken"));
    // After round 2 the broken wall steps back and the back squad takes the front.
    const Value& after2 = Val::get_list(Val::get(*states[2], "d"), "squads");
    // Only the slots change hands. The squads keep their positions in the list, so the squad and
    // target numbers of later events still mean the same squads.
    EXPECT_EQ(Val::get_int(Val::at(after2, 0), "slot"), 4);
    EXPECT_EQ(Val::get_int(Val::at(after2, 1), "slot"), 1);
    EXPECT_TRUE(Val::get_bool(Val::at(after2, 0), "broken"));
    EXPECT_TRUE(Val::get_bool(Val::at(after2, 0), "shaken"));
    // The broken wall never tests again.
    for (std::size_t i = 2; i < morale.size(); ++i) EXPECT_EQ(Val::get_int(*morale[i], "squad"), 1);
    // The records written into the army must be those of the last snapshot, not those of an
    // earlier round.
    EXPECT_EQ(Canon::to_text(Val::get_list(d, "squads")),
              Canon::to_text(Val::get_list(Val::get(*states[3], "d"), "squads")));
}

TEST(Battle, EndsAndReturns) {
    Value content = BattleFixture::content();
    {
        SCOPED_TRACE("no active squad on either side: the defender wins");
        // Both killers shoot in the same battle round and their damage lands together, so each
        // falls to the other instead of the first shooter surviving.
        Value a = army(1, 0, 5, "hold", {squad("killer", 1, 1)});
        Value d = army(2, 1, 6, "hold", {squad("killer", 1, 1)});
        Value battle = Battle::new_battle(6, 1, 2, true);
        RulesRng rng = RulesRng::from_seed(4, 65537);
        EXPECT_EQ(Battle::fight(battle, a, d, DefenderGround{}, content, rng, nullptr), "d");
        EXPECT_EQ(Canon::to_text(Val::get(battle, "lost")), "{\"a\":1,\"d\":1}");
    }
    {
        SCOPED_TRACE("a rout in battle round 2 of 3 returns after round 2");
        // Three battle rounds are allowed, so that an end after the second can only come from the
        // rout and not from the round limit.
        content["rules"]["battle"]["rounds_per_round"] = 3;
        content["units"]["gunner"]["ranged"] = BattleFixture::profile(12, 2, 8);
        Value a = army(1, 0, 5, "hold", {squad("gunner", 1, 1)});
        Value d = army(2, 1, 6, "hold", {squad("wall", 1, 60)});
        Value battle = Battle::new_battle(6, 1, 2, false);
        RulesRng rng = RulesRng::from_seed(4, 65537);
        Value log = Value::array();
        EXPECT_EQ(Battle::fight(battle, a, d, DefenderGround{}, content, rng, &log), "a");
        ASSERT_FALSE(log.empty());
        // Even a fight that stops early closes its log with a snapshot. The seeded test below
        // takes log.back() as the final state and depends on this.
        EXPECT_EQ(Val::get_text(log.back(), "t"), "battle_state");
        EXPECT_EQ(Val::get_int(log.back(), "round"), 2);
        EXPECT_EQ(Val::get_int(battle, "age"), 0);  // the caller ages the battle
    }
}

TEST(Battle, BadLocksAreDropped) {
    const Value content = BattleFixture::content();
    Value a = army(1, 0, 5, "hold", {squad("dummy", 1, 10)});
    Value d = army(2, 1, 6, "hold", {squad("dummy", 1, 10)});
    Value battle = Battle::new_battle(6, 1, 2, false);
    // Each army has one squad, so 0 is the only valid position. The others fail in turn: 3 and 5
    // are past the end, -1 is negative, [0] lacks its second half, "x" is no pair, and "0" is text
    // rather than a number.
    battle["locks"] = TestData::parse("[[0,0],[0,3],[5,0],[-1,0],[0],\"x\",[0,\"0\"]]");
    RulesRng rng = RulesRng::from_seed(4, 65537);
    Battle::fight(battle, a, d, DefenderGround{}, content, rng, nullptr);
    EXPECT_EQ(Canon::to_text(Val::get(battle, "locks")), "[[0,0]]");
}

TEST(Battle, SquadRecordsOfSavesAreWrittenBackWhole) {
    // Values of the wrong kind are replaced, missing ones added in the order pool, slot, shaken,
    // broken, the other keys kept in place; the log shows the same records, and a record that is
    // not a map is logged as the squad the fight saw.
    struct Case {
        const char* name;
        const char* record;
        const char* stored;
        // Null means that the log shows the same text as stored.
        const char* logged;
    };
    // A pool given as text is not read as a number: "7" becomes 0. A missing slot becomes -1,
    // which is no place in either rank, and a value that is already of the right kind, such as
    // "broken":true, is kept.
    const Case cases[] = {
        {"wrong kinds", R"({"unit":"dummy","pool":10,"slot":1,"shaken":0,"broken":"no","name":""})",
         R"({"unit":"dummy","pool":10,"slot":1,"shaken":false,"broken":false,"name":""})", nullptr},
        {"missing keys", R"({"name":"x","broken":true,"unit":"dummy","pool":"7"})",
         R"({"name":"x","broken":true,"unit":"dummy","pool":0,"slot":-1,"shaken":false})", nullptr},
        {"not a map", "5", "5", R"({"pool":0,"slot":-1,"shaken":false,"broken":false})"},
    };
    const Value content = BattleFixture::content();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Value a = army(1, 0, 5, "hold", {squad("dummy", 1, 10)});
        Value d = army(2, 1, 6, "hold", {TestData::parse(c.record)});
        Value battle = Battle::new_battle(6, 1, 2, false);
        RulesRng rng = RulesRng::from_seed(4, 65537);
        Value log = Value::array();
        Battle::fight(battle, a, d, DefenderGround{}, content, rng, &log);
        // dump keeps the keys in the order they are stored, so a record rewritten with the right
        // values in another order fails here.
        EXPECT_EQ(Val::at(Val::get_list(d, "squads"), 0).dump(), c.stored);
        // The opening snapshot must already show the mended record, so the repair has to come
        // before the first event is logged.
        ASSERT_EQ(of_kind(log, "battle_state").size(), 2u);
        for (const Value* state : of_kind(log, "battle_state"))
            EXPECT_EQ(Val::at(Val::get_list(Val::get(*state, "d"), "squads"), 0).dump(),
                      c.logged ? c.logged : c.stored);
    }
}

// Six squads a side, shooting, charging and fighting for up to four game rounds.
struct Sides {
    Value a, d;
};
// The armies start without squads, and add_squad fills them one at a time from the given content,
// so the unit names here must exist in it.
Sides six_a_side(const Value& content) {
    Value a = army(1, 0, 5, "assault", {});
    Value d = army(2, 1, 6, "assault", {});
    for (const char* u : {"kiln_stokers", "kiln_stokers", "slag_crossbows", "cinder_dragoons",
                          "brass_strider", "ember_mortar"})
        Armies::add_squad(a, u, content);
    for (const char* u : {"reef_runners", "reef_runners", "squall_archers", "tempest_corsairs",
                          "storm_skiffs", "harbor_culverins"})
        Armies::add_squad(d, u, content);
    return {a, d};
}

// Follows one fight from its log alone (and the units' wounds) and checks that it reaches every
// next snapshot. A squad that lost no model in a battle round is rallied without a roll.
void replay(const Value& log, const Value& content) {
    // Index 0 is side a and index 1 is side d. The inner indexes are squad positions, the same
    // numbers the events carry in "squad" and "target".
    Value squads[2];
    std::vector<int64_t> start[2];
    std::vector<bool> tested[2];
    std::vector<const Value*> pending;  // shots whose damage lands together
    // Rounds up, because a wounded model still stands: a pool of 7 with 3 wounds each is (7 + 2) /
    // 3 = 3 models. A squad with a pool above 0 needs a unit with at least 1 wound in content,
    // since the pool is divided by it.
    auto models = [&](const Value& sq) {
        const int64_t w = Val::get_int(
            Val::get_map(Val::get_map(content, "units"), Val::get_text(sq, "unit")), "wounds");
        const int64_t pool = Val::get_int(sq, "pool");
        return pool <= 0 ? 0 : (pool + w - 1) / w;
    };
    auto land = [&](const Value& attack) {
        const int other = Val::get_text(attack, "side") == "a" ? 1 : 0;
        Value& target = squads[other][Val::get_int(attack, "target")];
        // The floor at 0 makes the order of blows irrelevant: a pool of 5 hit for 4 and 3 ends at
        // 0 either way round. Melee strikes that land together can therefore be applied one by
        // one.
        target["pool"] =
            std::max<int64_t>(Val::get_int(target, "pool") - Val::get_int(attack, "damage"), 0);
    };
    auto flush = [&] {
        for (const Value* shot : pending) land(*shot);
        pending.clear();
    };
    bool started = false;
    for (const Value& e : log) {
        const std::string t = Val::get_text(e, "t");
        const bool shot = t == "attack" && Val::get_text(e, "phase") == "shoot";
        if (!shot) flush();
        if (t == "battle_state") {
            for (int s = 0; s < 2; ++s) {
                const Value& snap = Val::get_list(Val::get(e, s == 0 ? "a" : "d"), "squads");
                // The first snapshot has nothing before it to be compared with and only sets the
                // starting state.
                if (started) {
                    ASSERT_EQ(squads[s].size(), snap.size());
                    for (std::size_t i = 0; i < snap.size(); ++i) {
                        Value& sq = squads[s][i];
                        // The comparison is by models and not by pool, so a wound that fells
                        // nobody does not prevent the rally: with 3 wounds each, a pool going from
                        // 6 to 5 is still 2 models. Broken, dead and tested squads are left as
                        // they are.
                        if (!tested[s][i] && !Val::get_bool(sq, "broken") && models(sq) > 0 &&
                            models(sq) >= start[s][i])
                            sq["shaken"] = false;
                        for (const char* key : {"pool", "shaken", "broken"})
                            EXPECT_EQ(sq[key], snap[i][key]) << key << " " << i;
                    }
                }
                // The next round starts from the snapshot and not from the replayed copy. That
                // brings in slot changes, which are not followed here, and keeps one mismatch from
                // causing more in later rounds.
                squads[s] = snap;
                start[s].clear();
                for (const Value& sq : snap) start[s].push_back(models(sq));
                tested[s].assign(snap.size(), false);
            }
            started = true;
        } else if (shot) {
            pending.push_back(&e);
        } else if (t == "attack") {
            land(e);
        } else if (t == "morale") {
            // A pass clears shaken and the other results set it, so a broken squad counts as
            // shaken as well. Marking the squad as tested keeps the rally step above from undoing
            // the result.
            const int side = Val::get_text(e, "side") == "a" ? 0 : 1;
            const int64_t pos = Val::get_int(e, "squad");
            Value& sq = squads[side][pos];
            const std::string result = Val::get_text(e, "result");
            sq["shaken"] = result != "pass";
            if (result == "broken") sq["broken"] = true;
            tested[side][pos] = true;
        }
    }
}

// Attacks carry hit, wound and save, while charges and morale tests carry dice. An event kind that
// logs its rolls under a new key has to be added here, or the state check of the seeded test
// fails.
int64_t logged_dice(const Value& log) {
    int64_t n = 0;
    for (const Value& e : log)
        for (const char* key : {"hit", "wound", "save", "dice"}) n += Val::size(Val::get(e, key));
    return n;
}

// The log builds its events itself, for speed; each must equal the catalogue's builder made
// from the same fields, key order included.
void expect_catalogue_shapes(const Value& log) {
    namespace E = RoundEvents;
    auto i = [](const Value& e, const char* k) { return Val::get_int(e, k); };
    auto t = [](const Value& e, const char* k) { return Val::get_text(e, k); };
    // The two sides inside a snapshot are rebuilt through their own builder as well, so their key
    // order is checked along with that of the outer event.
    auto side = [&](const Value& s) {
        return E::battle_side(i(s, "army"), i(s, "owner"), Val::get_bool(s, "garrison"),
                              t(s, "stance"), Val::get(s, "squads"));
    };
    for (const Value& e : log) {
        const std::string kind = t(e, "t");
        Value rebuilt;
        if (kind == "battle_state")
            rebuilt =
                E::battle_state(i(e, "cell"), i(e, "round"), i(e, "age"),
                                Val::get_bool(e, "meeting"), i(e, "cover"), Val::get(e, "locks"),
                                side(Val::get(e, "a")), side(Val::get(e, "d")));
        else if (kind == "charge")
            rebuilt =
                E::charge(i(e, "cell"), t(e, "side"), i(e, "squad"), i(e, "target"),
                          Val::get(e, "dice"), i(e, "total"), i(e, "need"), Val::get_bool(e, "ok"));
        else if (kind == "attack")
            rebuilt = E::attack(i(e, "cell"), i(e, "round"), t(e, "phase"), t(e, "side"),
                                i(e, "squad"), i(e, "target"), i(e, "hit_on"), Val::get(e, "hit"),
                                i(e, "wound_on"), Val::get(e, "wound"), i(e, "save_on"),
                                Val::get(e, "save"), i(e, "damage"));
        else if (kind == "morale")
            rebuilt =
                E::morale(i(e, "cell"), i(e, "round"), t(e, "side"), i(e, "squad"),
                          Val::get(e, "dice"), i(e, "total"), i(e, "leadership"), t(e, "result"));
        else
            ADD_FAILURE() << "a battle log holds a " << kind;
        // An event of an unknown kind leaves rebuilt null, so it fails here as well as above.
        EXPECT_EQ(rebuilt.dump(), e.dump());
    }
}

class BattleSeeds : public ::testing::TestWithParam<int64_t> {};

TEST_P(BattleSeeds, TheLogReplaysAndHoldsEveryDraw) {
    // The shipped units are used, so a change of their values changes these fights. Nothing below
    // expects a fixed winner or damage, only that the log, the armies and the generator agree.
    Value content = TestData::shipped_content();
    const auto [a0, d0] = six_a_side(content);
    Value a = a0, d = d0, battle = Battle::new_battle(6, 1, 2, false);
    // The second set starts out equal and is fought without a log. Any difference later means that
    // logging itself drew dice or changed the fight.
    Value a2 = a0, d2 = d0, battle2 = battle;
    for (int age = 0; age < 4; ++age) {
        // Ages stay below 31, so no two fights of the suite share a seed: parameter 1 uses 31 to
        // 34 and parameter 2 uses 62 to 65.
        const int64_t seed = GetParam() * 31 + age;
        RulesRng rng = RulesRng::from_seed(seed, 65537);
        RulesRng rng2 = RulesRng::from_seed(seed, 65537);
        Value log = Value::array();
        const auto winner =
            Battle::fight(battle, a, d, DefenderGround{1, true}, content, rng, &log);
        const auto winner2 =
            Battle::fight(battle2, a2, d2, DefenderGround{1, true}, content, rng2, nullptr);
        EXPECT_EQ(winner, winner2);
        EXPECT_EQ(Canon::to_text(Value::array({battle, a, d})),
                  Canon::to_text(Value::array({battle2, a2, d2})));
        replay(log, content);
        expect_catalogue_shapes(log);
        const Value& last = log.back();
        EXPECT_EQ(Canon::to_text(Val::get_list(Val::get(last, "a"), "squads")),
                  Canon::to_text(Val::get_list(a, "squads")));
        EXPECT_EQ(Canon::to_text(Val::get(last, "locks")), Canon::to_text(battle["locks"]));
        RulesRng fresh = RulesRng::from_seed(seed, 65537);
        fresh.roll_d6(logged_dice(log));
        EXPECT_EQ(fresh.get_state(), rng.get_state());
        // An empty winner means the fight is undecided. The same armies and battle, with their
        // losses and locks, then go on to the next game round.
        if (!winner.empty()) break;
        // fight leaves the age alone, so the loop has to raise it, and on both battles alike.
        // Otherwise dig-in, which counts only at age 0, would apply again.
        battle["age"] = age + 1;
        battle2["age"] = age + 1;
    }
}

// The end of Range is left out, so the parameters are 1 to 24.
INSTANTIATE_TEST_SUITE_P(Seeds, BattleSeeds, ::testing::Range<int64_t>(1, 25));

}  // namespace
