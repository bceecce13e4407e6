/*
 * Plays out bombardment and overwatch on small scenes and compares the events they add, as short
 * texts, and the armies and battles they leave. Most tests describe a Scene, which fire turns into
 * a game state and an event list before it calls Bombardment::run; new_events then cuts off the
 * moves that were there beforehand. Overwatch reads those earlier moves, so they have to be in the
 * list before the run. The last test calls run itself and repeats the attack with a generator of
 * its own to pin down the dice stream.
 */
#include "rules/military/bombardment.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "rules/base/canon.h"
#include "rules/match/round_events.h"
#include "rules/military/battle.h"
#include "rules/military/battle_sim.h"
#include "tests/rules/military/battle_fixture.h"
#include "tests/rules/military/movement_fixture.h"

namespace {

using MoveFixture::army;

// Built once and shared by the tests, so a test that needs other units changes a copy. The mortar
// is the killer with another role and the indirect keyword, and killer itself stays as it was for
// the watchers.
const Value& content() {
    static const Value c = [] {
        Value out = BattleFixture::content();
        Value mortar = out["units"]["killer"];
        mortar["role"] = "artillery";
        mortar["keywords"] = Value::array({"indirect"});
        out["units"]["mortar"] = mortar;
        return out;
    }();
    return c;
}

Value bombarder(int64_t id, int64_t owner, int64_t cell, int64_t target, int mortars = 1) {
    Value a = army(id, owner, cell, {}, "move", "mortar", mortars, content());
    a["order"] = Armies::bombard_order(target);
    return a;
}

Value watcher(int64_t id, int64_t owner, int64_t cell) {
    Value a = army(id, owner, cell, {}, "move", "killer", 1, content());
    a["order"] = Armies::overwatch_order();
    return a;
}

// Dummy squads with the given slots (pool 10 each).
Value target(int64_t id, int64_t owner, int64_t cell, std::vector<int64_t> slots) {
    Value a = army(id, owner, cell, {}, "move", "dummy", 0);
    for (int64_t s : slots) a["squads"].push_back(BattleFixture::squad("dummy", s, 10));
    return a;
}

struct Scene {
    std::vector<Value> armies;
    std::vector<Value> battles = {};
    std::vector<Value> moves = {};  // "moved" events already in the round's list
};

struct Outcome {
    Value state;
    Value events;
};

// The earlier moves go in first and the run adds its events behind them. The seed is 5 throughout.
Outcome fire(const Scene& s) {
    Outcome o{MoveFixture::state(), Value::array()};
    for (const Value& a : s.armies) o.state["armies"].push_back(a);
    for (const Value& b : s.battles) o.state["battles"].push_back(b);
    for (const Value& m : s.moves) o.events.push_back(m);
    Bombardment::run(o.state, MoveFixture::open_map(), content(), 5, o.events);
    return o;
}

// Drops as many texts from the front as there were earlier moves, which relies on one text per
// event and on the run leaving the front of the list alone.
std::vector<std::string> new_events(const Outcome& o, const Scene& s) {
    std::vector<std::string> all = MoveFixture::summaries(o.events);
    return {all.begin() + static_cast<std::ptrdiff_t>(s.moves.size()), all.end()};
}

// Writes slot:pool for each squad in list order, with a b for broken and a space after each, so a
// dead squad followed by a full one reads "0:0 1:10 ". An army no longer in the state gives
// "gone".
std::string squads_of(const Value& state, int64_t id) {
    const Value* a = Armies::by_id(state, id);
    if (!a) return "gone";
    std::string out;
    for (const Value& s : Val::get_list(*a, "squads"))
        out += std::to_string(Val::get_int(s, "slot")) + ":" +
               std::to_string(Val::get_int(s, "pool")) + (Val::get_bool(s, "broken") ? "b" : "") +
               " ";
    return out;
}

TEST(Bombardment, VolleyFixtures) {
    Value garrison = target(2, 1, 2, {1});
    garrison["garrison"] = true;
    Value half_broken = target(2, 1, 2, {0, 1});
    half_broken["squads"][1]["broken"] = true;
    // The lock ties the first squads of armies 9 and 2. The mortar kills that squad of army 2, so
    // the lock must not survive the volley.
    Value locked = Battle::new_battle(2, 9, 2, false);
    locked["locks"] = TestData::parse("[[0,0]]");
    struct Case {
        const char* name;
        Scene scene;
        std::vector<std::string> want;
        std::function<void(const Value&)> check;
    };
    // One mortar wipes out one squad of 10, so two of them take 20 wounds from the slots {1, 0,
    // 2}: slots 0 and 1 fall and "2:10 " is left, whatever the list order. In the overwatch case
    // army 3 has the lower id and stands near, but no move of it is in the list, and army 5
    // belongs to the watcher's owner, so army 4 is the one shot at.
    const Case cases[] = {
        {"a fighting garrison wiped out: no army_destroyed, its battle gone, its foe stays",
         {{army(1, 0, 1, {}), garrison, bombarder(3, 2, 4, 2)},
          {Battle::new_battle(2, 1, 2, false)}},
         {"bombarded a3 c2 target=2 wounds=10 kills=10"},
         [](const Value& st) {
             EXPECT_EQ(squads_of(st, 2), "gone");
             EXPECT_EQ(Val::get_int(*Armies::by_id(st, 1), "cell"), 1);
             EXPECT_EQ(Canon::to_text(Val::get(st, "battles")), "[]");
         }},
        {"lowest slot first; a field army stands down at once",
         {{bombarder(1, 0, 4, 2, 2), target(2, 1, 2, {1, 0, 2})}},
         {"bombarded a1 c2 target=2 wounds=20 kills=20"},
         [](const Value& st) { EXPECT_EQ(squads_of(st, 2), "2:10 "); }},
        {"a fighting army with an active squad keeps its dead",
         {{target(2, 1, 2, {0, 1}), bombarder(3, 0, 4, 2), target(9, 2, 2, {0})},
          {Battle::new_battle(2, 9, 2, true)}},
         {"bombarded a3 c2 target=2 wounds=10 kills=10"},
         [](const Value& st) { EXPECT_EQ(squads_of(st, 2), "0:0 1:10 "); }},
        {"only broken squads left: the dead go, the broken stand again, no locks",
         {{half_broken, bombarder(3, 0, 4, 2), target(9, 2, 2, {0})}, {locked}},
         {"bombarded a3 c2 target=2 wounds=10 kills=10"},
         [](const Value& st) {
             // The text has no b, so the squad that was broken is in order again with its full
             // pool.
             EXPECT_EQ(squads_of(st, 2), "1:10 ");
             EXPECT_EQ(Canon::to_text(st["battles"][0]["locks"]), "[]");
         }},
        {"a fighting army wiped out: destroyed, its battle gone, its foe stood down",
         {{target(2, 1, 2, {0}), bombarder(3, 0, 4, 2), target(9, 2, 2, {0})},
          {Battle::new_battle(2, 9, 2, true)}},
         {"army_destroyed a2", "bombarded a3 c2 target=2 wounds=10 kills=10"},
         [](const Value& st) {
             EXPECT_EQ(squads_of(st, 2), "gone");
             // The foe keeps its squad untouched after its opponent and their battle are gone.
             EXPECT_EQ(squads_of(st, 9), "0:10 ");
             EXPECT_EQ(Canon::to_text(Val::get(st, "battles")), "[]");
         }},
        {"an empty, friendly or distant target cell does nothing",
         {{bombarder(1, 0, 4, 3), bombarder(3, 0, 0, 2), target(4, 0, 2, {0}),
           bombarder(5, 0, 35, 2), bombarder(6, 0, 9, 9), bombarder(7, 0, 8, -1)}},
         {},
         nullptr},
        {"overwatch fires at the lowest hostile id that entered a cell in range",
         {{watcher(1, 0, 14), target(3, 1, 15, {0}), target(4, 1, 30, {0, 1}),
           target(5, 0, 20, {0})},
          {},
          {RoundEvents::moved(4, 1, 20), RoundEvents::moved(4, 1, 30),
           RoundEvents::moved(5, 0, 20)}},
         {"overwatch_fired a1 c30 target=4 wounds=10 kills=10"},
         [](const Value& st) { EXPECT_EQ(squads_of(st, 4), "1:10 "); }},
        {"a fighting watcher holds its fire",
         {{watcher(1, 0, 14), target(4, 1, 20, {0})},
          {Battle::new_battle(14, 4, 1, false)},
          {RoundEvents::moved(4, 1, 20)}},
         {},
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome o = fire(c.scene);
        EXPECT_EQ(new_events(o, c.scene), c.want);
        // The cases with no state to inspect pass nullptr, which makes an empty function that must
        // not be called.
        if (c.check) c.check(o.state);
    }
}

// Overwatch reaches a target that entered a cell at exactly its range, and not one cell past.
TEST(Bombardment, OverwatchReachesExactlyItsRange) {
    const int64_t range = Val::get_int(content()["rules"]["tactics"], "overwatch_range");
    const int64_t watch_cell = 14;
    int64_t at = -1, past = -1;
    // Scans the whole map and keeps the first cell at each of the two distances, so the test
    // follows the range set in the rules instead of fixed cells.
    for (int64_t cell = 0; cell < MoveFixture::W * MoveFixture::W; ++cell) {
        const int64_t d = Hex::cell_distance(watch_cell, cell, MoveFixture::W);
        if (d == range && at < 0) at = cell;
        if (d == range + 1 && past < 0) past = cell;
    }
    // A range too long for this map would leave -1 here. Stopping at once keeps the second case
    // from passing on a cell that does not exist.
    ASSERT_GE(at, 0);
    ASSERT_GE(past, 0);
    struct Case {
        const char* name;
        int64_t cell;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"at its range",
         at,
         {"overwatch_fired a1 c" + std::to_string(at) + " target=4 wounds=10 kills=10"}},
        {"one cell past it", past, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The target has two squads and one volley kills only one, so the army stays and the
        // volley is the only event expected.
        const Scene scene{{watcher(1, 0, watch_cell), target(4, 1, c.cell, {0, 1})},
                          {},
                          {RoundEvents::moved(4, 1, c.cell)}};
        EXPECT_EQ(new_events(fire(scene), scene), c.want);
    }
}

TEST(Bombardment, EachFiringArmyRollsOnItsOwnStream) {
    Value c = content();
    Value gun = c["units"]["mortar"];
    // Ten models with one die each, hitting on 4, give a result that depends on the rolls. The
    // mortar always kills its squad in these scenes and would not reveal a wrong stream.
    gun["models"] = 10;
    gun["ranged"] = BattleFixture::profile(1, 4, 4);
    Value st = MoveFixture::state();
    Value firer = bombarder(7, 0, 4, 2);
    firer["squads"][0]["unit"] = "lightgun";
    firer["squads"][0]["pool"] = 10;
    c["units"]["lightgun"] = gun;
    st["armies"].push_back(firer);
    Value t = target(8, 1, 2, {0});
    t["squads"][0]["unit"] = "wall";
    // The large pool leaves room for the full damage, so the event can be compared with the damage
    // of the bare roll.
    t["squads"][0]["pool"] = 60;
    st["armies"].push_back(t);
    Value events = Value::array();
    Bombardment::run(st, MoveFixture::open_map(), c, 5, events);
    // The stream number is the base plus the army's id, 7 here, so the dice of one firing army do
    // not depend on how many others fired before it.
    RulesRng rng = RulesRng::from_seed(5, Bombardment::BOMBARD_STREAM + 7);
    // firer and t were copied into the state, so they still hold the squads as they were before
    // the volley. The three zeros mean no extra dice, no hit modifier and no cover.
    const AttackRoll want = BattleSim::roll_attack(
        SimSquad::from(firer["squads"][0], c), SimSquad::from(t["squads"][0], c),
        SimSquad::from(firer["squads"][0], c).ranged, 0, 0, 0, rng);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(Val::get_int(events[0], "wounds"), want.damage);
    EXPECT_EQ(Val::get_int(events[0], "kills"), want.damage);
    EXPECT_EQ(want.save_on, 7);  // save 7 and no cover: no save dice
}

}  // namespace
