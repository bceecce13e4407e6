/*
 * Runs the movement rules on small hand-made boards and compares the events, cells, paths and
 * random draws that come out with written expectations. A test describes its setup as a Board;
 * move turns that into a state and a cell index, seeds the movement generator, calls Movement::run
 * once and hands back what the run changed as a Result. The checks compare events as short summary
 * lines, or look into the armies of the resulting state. The MovementPoints tests skip the board
 * and call the planning functions directly: points, rounds for a path, reachable cells and
 * garrison building.
 */
#include "rules/military/movement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "rules/base/canon.h"
#include "rules/base/seed_plan.h"
#include "rules/military/battle.h"
#include "tests/rules/military/battle_fixture.h"
#include "tests/rules/military/movement_fixture.h"

namespace {

using MoveFixture::army;
using MoveFixture::hold;

const Value& content() {
    // Built once and shared by the tests, so a test that needs other rules changes a copy of it.
    static const Value c = [] {
        Value out = BattleFixture::content();
        using BattleFixture::profile;
        using BattleFixture::unit;
        // The last argument is the unit's move: rock has 0, fast 5 and big 3. The first is its
        // points, which big raises to 20 so that a raid can meet a stronger foe without a
        // difference in speed.
        out["units"]["rock"] = unit(10, 1, profile(0), profile(0), 7, 3, 12, 0);
        out["units"]["fast"] = unit(10, 1, profile(0), profile(0), 7, 3, 12, 5);
        out["units"]["big"] = unit(20, 1, profile(0), profile(0), 7, 3, 12, 3);
        return out;
    }();
    return c;
}

// A round seed whose movement generator draws `draw` first from below(2).
int64_t seed_drawing(int64_t draw) {
    // Tries seeds upward from 1 and returns the first that fits, so the result is the same on
    // every run. The wanted draw has to be 0 or 1; for another value the search would not come to
    // an end.
    for (int64_t s = 1;; ++s)
        if (RulesRng::from_seed(s, SeedPlan::MOVE_STREAM).below(2) == draw) return s;
}

// The cases fill this by position, so the order of the fields is part of each case. In "a river
// ends the round" the armies are followed by {}, {}, {}, 1, {1}: no holds, battles or treaties,
// round 1, and a river on cell 1. Swapping rivers and walls would still compile, but would turn
// that river into a wall.
struct Board {
    std::vector<Value> armies;
    std::vector<Value> holds = {};
    std::vector<Value> battles = {};
    std::vector<Value> treaties = {};
    int64_t round = 1;
    std::vector<int64_t> rivers = {};
    std::vector<int64_t> walls = {};  // impassable cells
    // Feeds the same stream that seed_drawing searches, which lets a case choose the outcome of a
    // tie.
    int64_t seed = 1;
};

// The generator is kept as the run left it, so a test can tell from its state whether the run drew
// from it.
struct Result {
    Value state;
    Value events;
    RulesRng rng;
};

// Each call starts from a new fixture state and an open map, so nothing carries over between
// cases. The run works on the state held in the Result, not on the local one.
Result move(const Board& s, const Value& c = content()) {
    Value state = MoveFixture::state();
    state["round"] = s.round;
    for (const Value& a : s.armies) state["armies"].push_back(a);
    for (const Value& h : s.holds) state["strongholds"].push_back(h);
    for (const Value& b : s.battles) state["battles"].push_back(b);
    for (const Value& t : s.treaties) state["treaties"].push_back(t);
    CellIndex index = MoveFixture::open_map();
    // Cells are used directly as positions in the index, so each has to lie on the fixture's map.
    for (int64_t cell : s.rivers) index.river[static_cast<std::size_t>(cell)] = 1;
    for (int64_t cell : s.walls) index.passable[static_cast<std::size_t>(cell)] = 0;
    // The stream has to be the one used in seed_drawing; with another, the seeds found there would
    // no longer promise the wanted draw.
    Result r{state, Value::array(), RulesRng::from_seed(s.seed, SeedPlan::MOVE_STREAM)};
    Movement::run(r.state, index, c, r.rng, r.events);
    return r;
}

int64_t cell_of(const Value& state, int64_t id) {
    // The id has to be present, because the pointer is dereferenced at once. A missing cell reads
    // as -99, which matches no expected cell.
    return Val::get_int(*Armies::by_id(state, id), "cell", -99);
}

std::string path_of(const Value& state, int64_t id) {
    // Canonical text lets a case write what is left of a path as a plain string, "[2,3]" or "[]".
    return Canon::to_text(Val::get(Val::get(*Armies::by_id(state, id), "order"), "path"));
}

Value alliance(int64_t a, int64_t b) {
    return Value{{"a", a}, {"b", b}, {"type", "alliance"}};
}

// Row 0 runs 0 - 1 - 2 - 3; cell 7 touches 1, 2, 6, 8, 13 and 14.
TEST(Movement, Fixtures) {
    // Armies 6 and 5 fight on cell 2 since an earlier round.
    const Value under_way = Battle::new_battle(2, 6, 5, true, 1);
    // The event list is compared whole and in order, so an extra event fails the case. Cells and
    // paths are checked just for the ids they name; an empty list checks nothing.
    struct Case {
        const char* name;
        Board setup;
        std::vector<std::string> want;
        std::vector<std::pair<int64_t, int64_t>> cells;
        std::vector<std::pair<int64_t, std::string>> paths;
    };
    // With 3 points and cells of cost 1, army 1 walks {1, 2, 3, 4} from cell 0 as far as cell 3
    // and keeps [4]. Where a path is checked, a stop with M5 or M6 keeps the rest of it, while a
    // stop with M1 empties it. An engagement reads attacker>defender: meeting=1 goes with two
    // armies that were both on the move, meeting=0 with a defender that stood, such as a garrison
    // or a scout that evaded.
    const Case cases[] = {
        {"0 points: one step a round, then out of movement",
         {{army(1, 0, 0, {1, 2, 3}, "move", "rock")}},
         {"moved a1 c1", "stopped a1 c1 M6 out_of_movement"},
         {{1, 1}},
         {{1, "[2,3]"}}},
        {"a river ends the round",
         {{army(1, 0, 0, {1, 2})}, {}, {}, {}, 1, {1}},
         {"moved a1 c1", "stopped a1 c1 M6 out_of_movement"},
         {{1, 1}},
         {{1, "[2]"}}},
        {"three points of cost 1",
         {{army(1, 0, 0, {1, 2, 3, 4})}},
         {"moved a1 c1", "moved a1 c2", "moved a1 c3", "stopped a1 c3 M6 out_of_movement"},
         {{1, 3}},
         {{1, "[4]"}}},
        {"head-on, equal moves, draw 0: the higher id moves onto the lower",
         {{army(1, 0, 1, {2}), army(2, 1, 2, {1})}, {}, {}, {}, 1, {}, {}, seed_drawing(0)},
         {"engaged c1 2>1 M2 meeting=1"},
         {{1, 1}, {2, 1}},
         {{1, "[]"}, {2, "[]"}}},
        {"head-on, equal moves, draw 1: the lower id moves onto the higher",
         {{army(1, 0, 1, {2}), army(2, 1, 2, {1})}, {}, {}, {}, 1, {}, {}, seed_drawing(1)},
         {"engaged c2 1>2 M2 meeting=1"},
         {{1, 2}, {2, 2}},
         {}},
        {"head-on, unequal moves: the faster attacks",
         {{army(1, 0, 1, {2}, "move", "fast"), army(2, 1, 2, {1})}},
         {"engaged c2 1>2 M2 meeting=1"},
         {{1, 2}, {2, 2}},
         {}},
        {"friends swap cells",
         {{army(1, 0, 1, {2}), army(2, 0, 2, {1})}},
         {"moved a1 c2", "moved a2 c1"},
         {{1, 2}, {2, 1}},
         {}},
        {"a scout evades head-on and is attacked where it stands",
         {{army(1, 0, 1, {2}, "scout"), army(2, 1, 2, {1})}},
         {"scout_evaded a1 c1", "engaged c1 2>1 M3 meeting=0"},
         {{1, 1}, {2, 2}},
         {{1, "[]"}, {2, "[]"}}},
        {"a raid evades a foe of more points",
         {{army(1, 0, 1, {2}, "raid"), army(2, 1, 2, {1}, "move", "big")}},
         {"raid_evaded a1 c1", "engaged c1 2>1 M3 meeting=0"},
         {{1, 1}, {2, 2}},
         {}},
        {"a raid fights a foe of equal points",
         {{army(1, 0, 1, {2}, "raid"), army(2, 1, 2, {1}, "move", "fast")}},
         {"engaged c1 2>1 M2 meeting=1"},
         {},
         {}},
        {"three into one cell: the first two meet, the third waits",
         {{army(1, 0, 1, {7}), army(2, 1, 2, {7}), army(3, 1, 8, {7})}},
         {"moved a1 c7", "moved a2 c7", "engaged c7 1>2 M4 meeting=1",
          "stopped a3 c8 M5 way_blocked"},
         {{1, 7}, {2, 7}, {3, 8}},
         {{3, "[7]"}}},
        {"two friends into one cell: the second waits, then gives up",
         {{army(1, 0, 1, {7}), army(2, 0, 2, {7})}},
         {"moved a1 c7", "stopped a2 c2 M5 way_blocked"},
         {{1, 7}, {2, 2}},
         {{2, "[7]"}}},
        {"a chain of friends steps in one tick",
         {{army(1, 0, 0, {1}), army(2, 0, 1, {2}), army(3, 0, 2, {3})}},
         {"moved a1 c1", "moved a2 c2", "moved a3 c3"},
         {{1, 1}, {2, 2}, {3, 3}},
         {}},
        {"a ring of friends steps in one tick",
         {{army(1, 0, 1, {2}), army(2, 0, 2, {7}), army(3, 0, 7, {1})}},
         {"moved a1 c2", "moved a2 c7", "moved a3 c1"},
         {{1, 2}, {2, 7}, {3, 1}},
         {}},
        {"an empty hostile stronghold raises a garrison; a second mover waits",
         {{army(1, 0, 1, {2}), army(3, 2, 3, {2})}, {hold(50, 1, 2)}},
         {"engaged c2 1>100 M3 meeting=0", "stopped a3 c3 M5 way_blocked"},
         {{1, 1}, {100, 2}},
         {{1, "[]"}, {3, "[2]"}}},
        {"a scout raises no garrison",
         {{army(1, 0, 1, {2}, "scout")}, {hold(50, 1, 2)}},
         {"scout_evaded a1 c1"},
         {{1, 1}},
         {{1, "[]"}}},
        {"an own stronghold is entered",
         {{army(1, 1, 1, {2})}, {hold(50, 1, 2)}},
         {"moved a1 c2"},
         {{1, 2}},
         {}},
        {"a protected capital stops an ally",
         {{army(1, 0, 1, {2})}, {hold(50, 1, 2, 1)}, {}, {alliance(0, 1)}, 4},
         {"stopped a1 c1 M1 capital_protected"},
         {{1, 1}},
         {{1, "[]"}}},
        {"the round after the safe rounds an ally enters",
         {{army(1, 0, 1, {2})}, {hold(50, 1, 2, 1)}, {}, {alliance(0, 1)}, 5},
         {"moved a1 c2"},
         {},
         {}},
        {"a captured capital is never protected",
         {{army(1, 0, 1, {2})}, {hold(50, 1, 2, 2)}, {}, {alliance(0, 1)}, 1},
         {"moved a1 c2"},
         {},
         {}},
        {"a battle in the way: wait, then give up with the path kept",
         {{army(1, 0, 1, {2, 3}), army(5, 1, 2, {}), army(6, 2, 2, {})}, {}, {under_way}},
         {"stopped a1 c1 M5 way_blocked"},
         {{1, 1}},
         {{1, "[2,3]"}}},
        {"a fighting army stays and loses its path",
         {{army(5, 1, 2, {3}), army(6, 2, 2, {})}, {}, {under_way}},
         {},
         {{5, 2}},
         {{5, "[]"}}},
        {"the old cell of a head-on mover blocks for that tick",
         {{army(1, 0, 1, {2}), army(2, 1, 2, {1}, "move", "fast"), army(3, 1, 3, {2})}},
         {"engaged c1 2>1 M2 meeting=1", "moved a3 c2"},
         {{2, 1}, {3, 2}},
         {}},
        {"a path cell off the neighbours is impassable",
         {{army(1, 0, 1, {9})}},
         {"stopped a1 c1 M1 impassable"},
         {{1, 1}},
         {{1, "[]"}}},
        {"an impassable cell",
         {{army(1, 0, 1, {2})}, {}, {}, {}, 1, {}, {2}},
         {"stopped a1 c1 M1 impassable"},
         {},
         {}},
        {"a path entry that is no cell",
         {{army(1, 0, 1, {}), army(2, 0, 3, {4})}},
         {"stopped a1 c1 M1 impassable", "moved a2 c4"},
         {},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases are const, and one of them needs its order replaced, hence the copy.
        Board setup = c.setup;
        // The path lists in the table hold integers, so the text entry "x" has to be put in here.
        // The case is found by its name: if it is renamed without changing this line, army 1 keeps
        // an empty path and the bad entry goes untested.
        if (std::string(c.name) == "a path entry that is no cell")
            setup.armies[0]["order"] = Armies::path_order("move", TestData::parse("[\"x\", 2]"));
        const Result r = move(setup);
        EXPECT_EQ(MoveFixture::summaries(r.events), c.want);
        for (const auto& [id, cell] : c.cells) EXPECT_EQ(cell_of(r.state, id), cell) << id;
        for (const auto& [id, path] : c.paths) EXPECT_EQ(path_of(r.state, id), path) << id;
        // No army may come out of a run with its march flag set, garrisons raised during the run
        // included.
        for (const Value& a : Val::get_list(r.state, "armies"))
            EXPECT_FALSE(Val::get_bool(Val::get(a, "order"), "march"));
    }
}

TEST(Movement, GarrisonsAndBattlesAreRecorded) {
    // Army 1 heads into the empty stronghold 50 of seat 1 on cell 2, which makes the run raise a
    // garrison.
    Board s{{army(1, 0, 1, {2})}, {hold(50, 1, 2)}};
    const Result r = move(s);
    // The garrison took id 100, so the next free id is one higher.
    EXPECT_EQ(Val::get_int(r.state, "next_id"), 101);
    const Value* g = Armies::by_id(r.state, 100);
    // Ends the test here if no garrison was raised, before the pointer is dereferenced below.
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(Val::get_bool(*g, "garrison"));
    EXPECT_EQ(Val::get_int(*g, "owner"), 1);
    // The whole list is compared, so exactly one battle may exist: army 1 against garrison 100 on
    // the stronghold's cell, not counted as a meeting.
    EXPECT_EQ(Canon::to_text(Val::get(r.state, "battles")),
              "[{\"a\":1,\"age\":0,\"cell\":2,\"d\":100,\"locks\":[],\"meeting\":false}]");
    // The preview built beforehand has the same squads in the same slots.
    Value before = MoveFixture::state();
    before["strongholds"].push_back(hold(50, 1, 2));
    // The preview carries id -1 where the real garrison has 100, so the squads are compared and
    // not the whole army.
    const Value preview = Movement::build_garrison(before, before["strongholds"][0], content(), -1);
    EXPECT_EQ(Canon::to_text(Val::get(preview, "squads")), Canon::to_text(Val::get(*g, "squads")));

    // A tie draws once; unequal moves draw nothing.
    const Result tie = move({{army(1, 0, 1, {2}), army(2, 1, 2, {1})}});
    // Both boards keep the default seed 1, so a generator built from 1 starts where theirs did.
    RulesRng one = RulesRng::from_seed(1, SeedPlan::MOVE_STREAM);
    one.below(2);
    // A single below(2) has to bring the new generator to the same state; a second draw in the
    // run, or none, would show here.
    EXPECT_EQ(tie.rng.get_state(), one.get_state());
    const Result fast = move({{army(1, 0, 1, {2}, "move", "fast"), army(2, 1, 2, {1})}});
    // With moves of 5 and 3 the attacker is settled without chance, so the generator must be
    // untouched.
    EXPECT_EQ(fast.rng.get_state(), RulesRng::from_seed(1, SeedPlan::MOVE_STREAM).get_state());
}

TEST(Movement, ARepeatedIdMovesOnlyItsFirstArmy) {
    // A corrupt save: the second army of id 1 neither moves nor loses the cells of its path.
    const Result r = move({{army(1, 0, 1, {2}), army(1, 0, 7, {8})}});
    // Both armies have id 1, so a lookup by id could not tell them apart; they are read by
    // position.
    const Value& armies = Val::get_list(r.state, "armies");
    ASSERT_EQ(armies.size(), 2u);
    EXPECT_EQ(Val::get_int(armies[0], "cell"), 2);
    EXPECT_EQ(Canon::to_text(Val::get(Val::get(armies[0], "order"), "path")), "[]");
    EXPECT_EQ(Val::get_int(armies[1], "cell"), 7);
    EXPECT_EQ(Canon::to_text(Val::get(Val::get(armies[1], "order"), "path")), "[8]");
}

TEST(Movement, CapitalSafeRoundsZeroProtectsNothing) {
    // A copy, because the shared content must keep its safe rounds for the other tests.
    Value c = content();
    c["rules"]["scoring"]["capital_safe_rounds"] = 0;
    // Fixtures has the same setup in round 4, where the ally is refused with capital_protected.
    // With the setting at 0 it gets in even in round 1.
    const Result r = move({{army(1, 0, 1, {2})}, {hold(50, 1, 2, 1)}, {}, {alliance(0, 1)}, 1}, c);
    EXPECT_EQ(MoveFixture::summaries(r.events), std::vector<std::string>{"moved a1 c2"});
}

// Relabelling the armies of a tie-free fixture changes only ids and the order of a tick's events.
TEST(Movement, MoversActAtOnce) {
    struct Case {
        const char* name;
        std::vector<Value> armies;
    };
    // No case here may contain a tie, because a draw between equal moves picks the attacker by id
    // and would follow the labels. That is why the head-on case gives army 1 the fast unit.
    const Case cases[] = {
        {"chain", {army(1, 0, 0, {1}), army(2, 0, 1, {2}), army(3, 0, 2, {3})}},
        {"ring", {army(1, 0, 1, {2}), army(2, 0, 2, {7}), army(3, 0, 7, {1})}},
        {"unequal head-on",
         {army(1, 0, 1, {2}, "move", "fast"), army(2, 1, 2, {1}), army(3, 1, 3, {2})}},
    };
    // Each entry lists the new ids of armies 1, 2 and 3 in turn: {3, 1, 2} makes army 1 id 3, army
    // 2 id 1 and army 3 id 2.
    const std::vector<std::vector<int64_t>> relabels = {{3, 1, 2}, {2, 3, 1}, {3, 2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Returns lines that no longer depend on the labels: ids are translated back and the lines
        // sorted, so two results are equal when the same things happened to the same armies.
        auto outcome = [&](const std::vector<int64_t>& ids) {
            std::vector<Value> armies = c.armies;
            // Leads from the new id to the original: for {3, 1, 2} it holds 3 to 1, 1 to 2 and 2
            // to 3.
            std::map<int64_t, int64_t> back;
            for (std::size_t i = 0; i < armies.size(); ++i) {
                armies[i]["id"] = ids[i];
                back[ids[i]] = static_cast<int64_t>(i + 1);
            }
            // Renaming has mixed up the list; this restores ascending ids, the order the boards in
            // Fixtures use too.
            std::sort(armies.begin(), armies.end(), [](const Value& a, const Value& b) {
                return Val::get_int(a, "id") < Val::get_int(b, "id");
            });
            Result r = move({armies});
            // These three keys cover single-army events and both sides of an engagement. The
            // boards have no strongholds, so no garrison id that is absent from the map can turn
            // up.
            for (Value& e : r.events)
                for (const char* key : {"army", "a", "d"})
                    if (Val::has(e, key)) e[key] = back[Val::get_int(e, key)];
            std::vector<std::string> lines = MoveFixture::summaries(r.events);
            std::sort(lines.begin(), lines.end());
            // Adds the final cells under the original ids, so army 1 on cell 2 becomes "1@2".
            for (const auto& [id, original] : back)
                lines.push_back(std::to_string(original) + "@" +
                                std::to_string(cell_of(r.state, id)));
            // The map is walked by new id, so the cell lines come in another order for each
            // relabelling until they are sorted.
            std::sort(lines.begin(), lines.end());
            return lines;
        };
        const auto want = outcome({1, 2, 3});
        for (const auto& ids : relabels) EXPECT_EQ(outcome(ids), want);
    }
}

TEST(MovementPoints, PointsFor) {
    Value c = content();
    // This effect counts just when the state is passed along, since the army's seat leads to its
    // faction there: 3 points become 4.
    c["factions"]["kiln"]["effects"]["move"] = 1;
    const Value st = MoveFixture::state();
    // Joins a squad of move 5 with one of move 3, so that the slower one sets the pace.
    Value mixed = army(1, 0, 0, {1}, "move", "fast");
    mixed["squads"].push_back(army(9, 0, 0, {}, "move", "dummy")["squads"][0]);
    struct Case {
        const char* name;
        Value army;
        bool march;
        bool with_state;
        const char* type;
        int64_t want;
    };
    // A march adds 2 to the lowest move, scouting 2 and the seat's effect 1, so all together give
    // 3 + 2 + 2 + 1 = 8. An empty type leaves the choice to the army's own order.
    const Case cases[] = {
        {"lowest move", mixed, false, false, "", 3},
        {"march", mixed, true, false, "", 5},
        {"scout by the type given", mixed, false, false, "scout", 5},
        {"scout by the army's order", army(1, 0, 0, {1}, "scout"), false, false, "", 5},
        {"the seat's move", mixed, false, true, "", 4},
        {"all together", mixed, true, true, "scout", 8},
        {"the neutral side has no seat", army(1, -1, 0, {1}), false, true, "", 3},
        {"no squads", army(1, 0, 0, {1}, "move", "dummy", 0), false, false, "", 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(
            Movement::points_for(k.army, k.march, c, k.with_state ? st : Val::empty_map(), k.type),
            k.want);
    }
}

TEST(MovementPoints, RoutesAndReach) {
    CellIndex index = MoveFixture::open_map();
    struct Case {
        const char* name;
        const char* unit;
        bool march;
        int64_t cost;
        std::vector<int64_t> rivers;
        std::vector<int64_t> want;
    };
    // The walk starts on cell 0; the expected lists give, for each of these seven cells, the round
    // in which it is entered.
    const std::vector<int64_t> path = {1, 2, 3, 4, 5, 11, 17};
    // At cost 2, an army with 3 points has 1 left after a step, too little for another, so it
    // makes one cell a round. The march gives 5 points in round 1, then 3 again. A river on cell 2
    // ends round 1 there, and cells 3, 4 and 5 follow in round 2.
    const Case cases[] = {
        {"3 points, cost 1", "dummy", false, 1, {}, {1, 1, 1, 2, 2, 2, 3}},
        {"0 points", "rock", false, 1, {}, {1, 2, 3, 4, 5, 6, 7}},
        {"3 points, cost 2", "dummy", false, 2, {}, {1, 2, 3, 4, 5, 6, 7}},
        {"march in round 1 only", "dummy", true, 1, {}, {1, 1, 1, 1, 1, 2, 2}},
        {"a river ends the round", "dummy", false, 1, {2}, {1, 1, 2, 2, 2, 3, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The copy keeps the costs and rivers of one case out of the next.
        CellIndex ix = index;
        std::fill(ix.cost.begin(), ix.cost.end(), c.cost);
        for (int64_t r : c.rivers) ix.river[static_cast<std::size_t>(r)] = 1;
        const Value a = army(1, 0, 0, {}, "move", c.unit);
        EXPECT_EQ(Movement::rounds_for_path(ix, content(), a, path, c.march), c.want);
        // The path may also come as a Value list, and both forms must give the same rounds.
        Value list = Value::array();
        for (int64_t cell : path) list.push_back(cell);
        EXPECT_EQ(Movement::rounds_for_path(ix, content(), a, list, c.march), c.want);
    }
    EXPECT_TRUE(Movement::rounds_for_path(index, content(), army(1, 0, 0, {}),
                                          std::vector<int64_t>{}, false)
                    .empty());

    // 0 points: exactly the passable neighbours, never the own cell.
    CellIndex walled = index;
    walled.passable[8] = 0;
    const std::set<int64_t> zero =
        Movement::reach(walled, content(), army(1, 0, 7, {}, "move", "rock"), false);
    EXPECT_EQ(zero, (std::set<int64_t>{1, 2, 6, 13, 14}));
    // 3 points reach every cell within 3 steps but the own one, loops back included.
    const std::set<int64_t> three = Movement::reach(index, content(), army(1, 0, 14, {}), false);
    std::set<int64_t> want;
    // The expected set comes from plain hex distance, which works as a measure because the map is
    // open and a step costs 1.
    for (int64_t cell = 0; cell < index.count; ++cell) {
        const int64_t d = Hex::cell_distance(14, cell, MoveFixture::W);
        if (d >= 1 && d <= 3) want.insert(cell);
    }
    EXPECT_EQ(three, want);
    // A river stops the flood beyond it.
    CellIndex river = index;
    river.river[1] = 1;
    const std::set<int64_t> by_river = Movement::reach(river, content(), army(1, 0, 0, {}), false);
    EXPECT_TRUE(by_river.count(1));
    EXPECT_FALSE(by_river.count(3));  // 0 - 1 - 2 - 3 crosses the river; 0 - 6 - 7 - 2 ends at 2
    EXPECT_TRUE(by_river.count(2));
    // The counter-check: without the river, cell 3 is three steps away and within reach, so the
    // river alone kept it out.
    EXPECT_TRUE(Movement::reach(index, content(), army(1, 0, 0, {}), false).count(3));
}

TEST(MovementPoints, GarrisonsHoldAtMostMaxSquads) {
    Value c = content();
    const Value st = MoveFixture::state();
    // The id is passed through as given, here -1, and the other fields come from the stronghold.
    const Value plain = Movement::build_garrison(st, hold(50, 1, 2), c, -1);
    EXPECT_EQ(Val::get_int(plain, "id"), -1);
    EXPECT_TRUE(Val::get_bool(plain, "garrison"));
    EXPECT_EQ(Val::get_int(plain, "cell"), 2);
    EXPECT_EQ(Val::get_text(Val::get(plain, "order"), "type"), "none");
    EXPECT_EQ(Canon::to_text(Val::get(plain, "squads")[0]["unit"]), "\"tally_keepers\"");
    EXPECT_EQ(Val::size(Val::get(plain, "squads")), 2);
    // A "garrison" effect of 9 asks for eleven squads: the first unit fills up to max_squads.
    c["settlement"]["levels"][0]["effects"]["garrison"] = 9;
    // The two regular squads and the 9 extra would make 11, which is cut to 6.
    const Value full = Movement::build_garrison(st, hold(50, 1, 2), c, 7);
    const Value& squads = Val::get(full, "squads");
    ASSERT_EQ(Val::size(squads), 6);
    // The last slot repeats the first unit, so the extra squads do not alternate between the
    // faction's garrison units.
    EXPECT_EQ(Val::get_text(Val::at(squads, 5), "unit"), "tally_keepers");
    // A stronghold of no seat fields nobody.
    EXPECT_EQ(Val::size(Val::get(Movement::build_garrison(st, hold(51, 7, 2), c, -1), "squads")),
              0);
}

}  // namespace
