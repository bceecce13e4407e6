/*
 * Sets up small battles, runs them through Aftermath::run_battles and checks the events and the
 * state that come out. The builders make armies, a Scene gathers them with their battles, and
 * fight turns it into a state and returns that with the events as an Outcome. Dummy squads have no
 * dice, so many scenes force the winner by marking one side broken beforehand. The last test skips
 * fight and calls Aftermath::_stand_down on a state it builds itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "rules/base/canon.h"
#include "rules/military/aftermath.h"
#include "rules/military/battle.h"
#include "tests/rules/military/battle_fixture.h"
#include "tests/rules/military/movement_fixture.h"

namespace {

using MoveFixture::army;
using MoveFixture::hold;

// Takes the army by value, so the caller's copy stays unbroken. A side with every squad broken
// loses its fight, which lets a scene pick the winner without relying on dice.
Value broken(Value a) {
    for (Value& s : a["squads"]) s["broken"] = true;
    return a;
}

// A negative pool stands for the full one, models times wounds from the content, and 0 adds a
// squad that is already dead. Pool comes before slot here, while BattleFixture::squad takes slot
// first; swapped arguments would still compile.
Value with_squad(Value a, const char* unit, int64_t pool, int64_t slot, const Value& content) {
    Value s = BattleFixture::squad(unit, slot, pool);
    if (pool < 0)
        s["pool"] = Val::get_int(content["units"][unit], "models") *
                    Val::get_int(content["units"][unit], "wounds");
    a["squads"].push_back(s);
    return a;
}

// Battles name their armies by id. Walls are cells to make impassable, and factions are matched to
// players by position, so a shorter list leaves the later seats as the fixture has them.
struct Scene {
    std::vector<Value> armies;
    std::vector<Value> battles;
    std::vector<Value> holds = {};
    std::vector<int64_t> walls = {};
    std::vector<const char*> factions = {};  // seat factions in place of the fixture's
};

struct Outcome {
    Value state;
    Value events;
};

// Starts from a new fixture state and open map on every call, so the same Scene can be fought
// again from the same start. The fixed default seed keeps a run repeatable.
Outcome fight(const Scene& s, const Value& content, bool log_dice = false, int64_t seed = 7) {
    Outcome out{MoveFixture::state(), Value::array()};
    for (const Value& a : s.armies) out.state["armies"].push_back(a);
    for (const Value& b : s.battles) out.state["battles"].push_back(b);
    for (const Value& h : s.holds) out.state["strongholds"].push_back(h);
    for (std::size_t i = 0; i < s.factions.size(); ++i)
        out.state["players"][i]["faction"] = s.factions[i];
    CellIndex index = MoveFixture::open_map();
    for (int64_t cell : s.walls) index.passable[static_cast<std::size_t>(cell)] = 0;
    Aftermath::run_battles(out.state, index, content, seed, out.events, log_dice);
    return out;
}

Value content() {
    Value c = BattleFixture::content();
    c["units"]["dummy"]["points"] = 100;
    return c;
}

// Compares the complete event list of each row, so an extra, missing or reordered event fails it
// too.
TEST(Aftermath, SettlingFixtures) {
    const Value c = content();
    Value stall_content = c;
    // Dummies cannot hurt each other, so nobody wins by fighting. With a stall age of 1 the battle
    // counts as stalled after this single fight and goes to the defender.
    stall_content["rules"]["battle"]["stall_age"] = 1;
    Value garrison = army(2, 1, 2, {});
    garrison["garrison"] = true;
    struct Case {
        const char* name;
        Scene scene;
        const Value* content;
        std::vector<std::string> want;
        std::vector<std::pair<int64_t, int64_t>> cells;  // army -> cell, -1 for gone
    };
    // The last argument of Battle::new_battle is true where both armies stand on the battle cell,
    // false where the attacker is still on the cell beside it. In the false rows a winning
    // attacker moves from cell 1 to 2 once the loser has left. The surrounded army on cell 0 has
    // no way out, as army 5 holds cell 1 and cell 6 is walled.
    const Case cases[] = {
        {"a stall goes to the defender",
         {{army(1, 0, 1, {}), army(2, 1, 2, {})}, {Battle::new_battle(2, 1, 2, false)}},
         &stall_content,
         {"battle_ended c2 1>2 w=d stalled=1 slipped="},
         {{1, 1}, {2, 2}}},
        {"the weaker gale defender breaks off and retreats; the attacker moves in",
         {{army(1, 0, 1, {}, "move", "dummy", 2), army(2, 1, 2, {})},
          {Battle::new_battle(2, 1, 2, false)}},
         &c,
         {"slipped a2 c2", "battle_ended c2 1>2 w=a stalled=0 slipped=d", "retreated a2 c3",
          "moved a1 c2"},
         {{1, 2}, {2, 3}}},
        {"no break-off from a defender's own stronghold",
         {{army(1, 0, 1, {}, "move", "dummy", 2), army(2, 1, 2, {})},
          {Battle::new_battle(2, 1, 2, false)},
          {hold(50, 1, 2)}},
         &c,
         {"battle_continues c2 1>2 w="},
         {{1, 1}, {2, 2}}},
        {"a surrounded army is destroyed: its lord wounded, its armour a wreck",
         {{army(1, 0, 0, {}), army(5, 0, 1, {}),
           broken(with_squad(with_squad(army(2, 2, 0, {}, "move", "kiln_kilnmaster", 0),
                                        "kiln_kilnmaster", -1, 4, c),
                             "brass_strider", -1, 1, c))},
          {Battle::new_battle(0, 1, 2, true)},
          {},
          {6}},
         &c,
         {"battle_ended c0 1>2 w=a stalled=0 slipped=", "army_destroyed a2",
          "character_wounded a2 kiln_kilnmaster", "wreck_left c0 brass_strider"},
         {{1, 0}, {2, -1}}},
        {"a fallen lord is replaced under a new name",
         {{with_squad(army(1, 0, 1, {}), "kiln_kilnmaster", 0, 4, c), broken(army(2, 1, 2, {}))},
          {Battle::new_battle(2, 1, 2, false)}},
         &c,
         {"battle_ended c2 1>2 w=a stalled=0 slipped=", "character_wounded a1 kiln_kilnmaster",
          "lord_replaced a1 c1 kiln_kilnmaster", "retreated a2 c3", "moved a1 c2"},
         {{1, 2}, {2, 3}}},
        {"a winning garrison vanishes; the beaten attacker stays on its cell",
         {{broken(army(1, 0, 1, {})), garrison}, {Battle::new_battle(2, 1, 2, false)}},
         &c,
         {"battle_ended c2 1>2 w=d stalled=0 slipped=", "looted c2 p1"},
         {{1, 1}, {2, -1}}},
        {"beaten wardens leave the map without a word",
         {{army(1, 0, 1, {}), broken(army(2, -1, 2, {}))}, {Battle::new_battle(2, 1, 2, false)}},
         &c,
         {"battle_ended c2 1>2 w=a stalled=0 slipped=", "moved a1 c2"},
         {{1, 2}, {2, -1}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const Outcome o = fight(k.scene, *k.content);
        EXPECT_EQ(MoveFixture::summaries(o.events), k.want);
        for (const auto& [id, cell] : k.cells) {
            const Value* a = Armies::by_id(o.state, id);
            EXPECT_EQ(a ? Val::get_int(*a, "cell") : -1, cell) << id;
            if (!a) continue;
            // Survivors must be ready to fight again: dead squads are gone and the flags cleared,
            // even in armies that broken() marked before the battle.
            for (const Value& s : Val::get_list(*a, "squads")) {
                EXPECT_GT(Val::get_int(s, "pool"), 0);
                EXPECT_FALSE(Val::get_bool(s, "broken"));
                EXPECT_FALSE(Val::get_bool(s, "shaken"));
            }
        }
    }
}

TEST(Aftermath, SpoilsRanksAndWounds) {
    Value c = content();
    Outcome o = fight(
        {{with_squad(army(1, 0, 1, {}), "kiln_kilnmaster", 0, 4, c), broken(army(2, 1, 2, {}))},
         {Battle::new_battle(2, 1, 2, false)}},
        c);
    EXPECT_EQ(Canon::to_text(Val::get(o.state, "battles")), "[]");
    const Value& winner = *Armies::by_id(o.state, 1);
    const Value& squads = Val::get_list(winner, "squads");
    // The dummy and the replacement lord remain; the dead lord is no longer listed. The size is
    // asserted because the next lines index both entries.
    ASSERT_EQ(squads.size(), 2u);
    EXPECT_EQ(Val::get_int(squads[0], "rank"), 1);  // the winner's survivors rank up
    EXPECT_EQ(Val::get_text(squads[1], "unit"), "kiln_kilnmaster");
    EXPECT_EQ(Val::get_int(squads[1], "rank"), 0);
    EXPECT_NE(Val::get_text(squads[1], "name"), "");
    // The fallen lord goes to his owner's wounded list with the empty name he had, while his
    // replacement in the army carries a new one.
    const Value& wounded = Val::get_list(o.state["players"][0], "wounded");
    ASSERT_EQ(wounded.size(), 1u);
    EXPECT_EQ(Canon::to_text(wounded[0]),
              "{\"back\":5,\"name\":\"\",\"rank\":0,\"unit\":\"kiln_kilnmaster\"}");
    EXPECT_EQ(Val::get_int(*Armies::by_id(o.state, 2), "cell"), 3);
    EXPECT_EQ(Val::get_text(Val::get(*Armies::by_id(o.state, 2), "order"), "type"), "none");

    // Grief counts the models both sides lost, on both grief seats; gale loots a decided win.
    c["rules"]["battle"]["rounds_per_round"] = 3;
    // A dummy model has one wound, so pools of 10 and 3 make 13 models, the number the grief
    // checks below expect.
    Value st_d = army(2, 2, 2, {}, "move", "dummy", 2);
    st_d["squads"][1]["pool"] = 3;
    Outcome g = fight({{army(1, 1, 1, {}, "move", "killer"), st_d},
                       {Battle::new_battle(2, 1, 2, false)},
                       {},
                       {},
                       {"host", "gale", "host"}},
                      c);
    ASSERT_EQ(Val::get_text(g.events[0], "winner"), "a");
    EXPECT_EQ(Val::get_int(g.state["players"][1], "materiel"), 120);
    const int64_t dead = Val::get_int(g.events[0], "lost_a") + Val::get_int(g.events[0], "lost_d");
    EXPECT_EQ(dead, 13);
    EXPECT_EQ(Val::get_int(g.state["players"][2], "grief"), 13);
    EXPECT_EQ(Val::get_int(g.state["players"][2], "grief_total"), 13);
    EXPECT_EQ(Val::get_int(g.state["players"][1], "grief"), 0);  // gale gathers no grief
}

// The winner's surviving squads heal by "post_battle_heal" (3 from field surgeons) up to their
// full pool (10 for the dummies) and never past it; characters and the dead are not healed.
TEST(Aftermath, HealingNeverLiftsASquadAboveItsFullPool) {
    const Value c = content();
    const Value& lord_unit = c["units"]["kiln_kilnmaster"];
    // The lord starts 2 below full, less than the 3 points of healing, so healing him by mistake
    // would lift him to lord_full and fail the last entry of want.
    const int64_t lord_full = Val::get_int(lord_unit, "models") * Val::get_int(lord_unit, "wounds");
    struct Case {
        const char* name;
        const char* stratagem;
        std::vector<int64_t> pools;  // the dummies' pools before the battle
        std::vector<int64_t> want;   // after it, then the lord's
    };
    // With 3 points of healing, 5, 7 and 1 become 8, 10 and 4, while 9 would reach 12 and is cut
    // to 10.
    const Case cases[] = {
        {"no healing without an effect", "", {9, 5, 10}, {9, 5, 10, lord_full - 2}},
        {"healed by the amount below the full pool",
         "field_surgeons",
         {5, 7, 1},
         {8, 10, 4, lord_full - 2}},
        {"one short of full: held at the full pool",
         "field_surgeons",
         {9, 8, 10},
         {10, 10, 10, lord_full - 2}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Value winner = army(1, 0, 1, {}, "move", "dummy", static_cast<int>(k.pools.size()));
        for (size_t i = 0; i < k.pools.size(); ++i) winner["squads"][i]["pool"] = k.pools[i];
        winner = with_squad(winner, "kiln_kilnmaster", lord_full - 2, 4, c);
        winner["order"]["stratagem"] = k.stratagem;
        const Outcome o =
            fight({{winner, broken(army(2, 1, 2, {}))}, {Battle::new_battle(2, 1, 2, false)}}, c);
        // Healing goes to the winner, so the pools mean nothing unless army 1 has won.
        ASSERT_EQ(MoveFixture::summaries(o.events).front(),
                  "battle_ended c2 1>2 w=a stalled=0 slipped=");
        std::vector<int64_t> pools;
        for (const Value& sq : Val::get_list(*Armies::by_id(o.state, 1), "squads"))
            pools.push_back(Val::get_int(sq, "pool"));
        EXPECT_EQ(pools, k.want);
    }
}

// With a start_lord the content does not know, no replacement can be made. The wounded event still
// comes, lord_replaced does not, and the rest of the win is settled as usual.
TEST(Aftermath, AFailedLordReplacementNamesNobody) {
    Value c = content();
    c["factions"]["kiln"]["start_lord"] = "no_such_unit";
    const Outcome o = fight(
        {{with_squad(army(1, 0, 1, {}), "kiln_kilnmaster", 0, 4, c), broken(army(2, 1, 2, {}))},
         {Battle::new_battle(2, 1, 2, false)}},
        c);
    EXPECT_EQ(MoveFixture::summaries(o.events),
              (std::vector<std::string>{"battle_ended c2 1>2 w=a stalled=0 slipped=",
                                        "character_wounded a1 kiln_kilnmaster", "retreated a2 c3",
                                        "moved a1 c2"}));
    EXPECT_EQ(Val::get_int(o.state["players"][0], "characters_made"), 0);
    EXPECT_EQ(Val::size(Val::get(*Armies::by_id(o.state, 1), "squads")), 1);
}

// Defender 9 matches no army. The battle must stay in the list with every field unchanged, which
// the text comparison checks.
TEST(Aftermath, MissingArmiesLeaveTheBattleUnfought) {
    const Value c = content();
    Value b = Battle::new_battle(2, 1, 9, false);
    const Outcome o = fight({{army(1, 0, 1, {})}, {b}}, c);
    EXPECT_TRUE(o.events.empty());
    EXPECT_EQ(Canon::to_text(Val::get(o.state, "battles")), Canon::to_text(Value::array({b})));
}

// Several real battles: their order in the list does not matter, and the dice log only adds
// the four dice kinds.
struct Many {
    Scene scene;
    Value content;
};
// Builds four battles with attackers 10 to 13 on cells 6i+1 and defenders 20 to 23 on 6i+2. For i
// = 1, player 1's army 11 attacks from cell 7 and player 0's army 21 defends cell 8. Shifting the
// index into units gives the battles different mixes.
Many many() {
    Many m{{}, TestData::shipped_content()};
    const char* units[] = {"kiln_stokers", "slag_crossbows", "reef_runners", "squall_archers"};
    for (int64_t i = 0; i < 4; ++i) {
        Value a = Armies::new_army(10 + i, i % 2, 6 * i + 1);
        Value d = Armies::new_army(20 + i, 1 - i % 2, 6 * i + 2);
        a["order"]["stance"] = "assault";
        for (int k = 0; k < 3; ++k) Armies::add_squad(a, units[(i + k) % 4], m.content);
        for (int k = 0; k < 2; ++k) Armies::add_squad(d, units[(i + k + 1) % 4], m.content);
        m.scene.armies.push_back(a);
        m.scene.armies.push_back(d);
        m.scene.battles.push_back(Battle::new_battle(6 * i + 2, 10 + i, 20 + i, false));
    }
    std::sort(m.scene.armies.begin(), m.scene.armies.end(), [](const Value& x, const Value& y) {
        return Val::get_int(x, "id") < Val::get_int(y, "id");
    });
    return m;
}

// Fails if a battle's dice depend on which battles were settled before it, or if logging uses up
// rolls of its own.
TEST(Aftermath, BattleOrderAndTheDiceLogChangeNothing) {
    Many m = many();
    for (int64_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        const Outcome plain = fight(m.scene, m.content, false, seed);
        Scene reversed = m.scene;
        std::reverse(reversed.battles.begin(), reversed.battles.end());
        // Whole states are compared, so battles that go on must also be listed in the same order,
        // whichever way the list was given.
        EXPECT_EQ(Canon::to_text(Value::array({plain.state, plain.events})),
                  Canon::to_text(Value::array({fight(reversed, m.content, false, seed).state,
                                               fight(reversed, m.content, false, seed).events})));
        const Outcome logged = fight(m.scene, m.content, true, seed);
        Value kept = Value::array();
        for (const Value& e : logged.events) {
            const std::string t = Val::get_text(e, "t");
            if (t != "battle_state" && t != "attack" && t != "charge" && t != "morale")
                kept.push_back(e);
        }
        // Without this check the comparison below would pass even if logging added nothing.
        EXPECT_GT(logged.events.size(), kept.size());
        EXPECT_EQ(Canon::to_text(kept), Canon::to_text(plain.events));
        EXPECT_EQ(Canon::to_text(logged.state), Canon::to_text(plain.state));
    }
}

TEST(Aftermath, StandDownRenumbersLocks) {
    const Value c = content();
    Value state = MoveFixture::state();
    Value a = army(1, 0, 1, {}, "move", "dummy", 3);
    a["squads"][0]["pool"] = 0;
    state["armies"].push_back(a);
    state["armies"].push_back(army(2, 1, 1, {}, "move", "dummy", 2));
    Value b = Battle::new_battle(1, 1, 2, true);
    // A lock pairs a squad position in army 1 with one in army 2. Squad 0 of army 1 is dead, so
    // positions 1 and 2 become 0 and 1: [0,0] goes with its squad, [2,1] turns into [1,1], [1,0]
    // into [0,0], and [7,1] is dropped because there is no squad 7. The remaining pairs keep their
    // order.
    b["locks"] = TestData::parse("[[0,0],[2,1],[1,0],[7,1]]");
    state["battles"].push_back(b);
    Value events = Value::array();
    Aftermath::_stand_down(state, 1, -1, c, events);
    EXPECT_EQ(Canon::to_text(state["battles"][0]["locks"]), "[[1,1],[0,0]]");
    EXPECT_EQ(Val::size(Val::get(*Armies::by_id(state, 1), "squads")), 2);
}

}  // namespace
