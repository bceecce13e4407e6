// Round after round of random standing orders through movement, volleys and battles, on fresh
// matches of 2 to 8 seats: the state stays consistent after every round.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "rules/base/canon.h"
#include "rules/base/hex.h"
#include "rules/base/seed_plan.h"
#include "rules/map/map_index.h"
#include "rules/map/pathing.h"
#include "rules/match/game_setup.h"
#include "rules/match/invariants.h"
#include "rules/military/aftermath.h"
#include "rules/military/armies.h"
#include "rules/military/bombardment.h"
#include "rules/military/movement.h"
#include "tests/support/test_data.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer slows every run, so a tenth of the seeds are used. Twelve still cover every
// match size, because the seat count repeats after seven seeds.
constexpr int64_t SEEDS = 12;
#else
constexpr int64_t SEEDS = 120;
#endif
constexpr int64_t ROUNDS = 12;
// Applied in route, before give_orders may put a stray cell in front, so an order's path can reach
// 61 cells.
constexpr int64_t MAX_PATH = 60;

const Value& content() {
    return TestData::shipped_content();
}

// Factions are taken in a row from the id list, starting at the seed and wrapping round, so
// neighbouring seeds bring different line-ups. Seats get distinct factions as long as there are no
// more seats than ids.
Value new_match(int64_t seed, int64_t seats) {
    Value config = {{"seed", seed}, {"factions", Value::array()}};
    const Value& ids = Val::get_list(content(), "faction_ids");
    for (int64_t s = 0; s < seats; ++s)
        config["factions"].push_back(Val::at(ids, (seed + s) % Val::size(ids)));
    return GameSetup::new_match(config, content());
}

// Two more armies per seat of its faction's starting units, on free cells near its capital.
void add_armies(Value& state, const CellIndex& index) {
    // Starts with the cells of existing armies and grows with each one added, so that no two
    // armies share a cell at the start.
    std::set<int64_t> taken;
    for (const Value& a : Val::get_list(state, "armies")) taken.insert(Val::get_int(a, "cell"));
    const Value& factions = Val::get_map(content(), "factions");
    const int64_t seats = Val::size(Val::get(state, "players"));
    for (int64_t seat = 0; seat < seats; ++seat) {
        // Found through capital_of, not through the owner. A seat without a capital gets no extra
        // armies.
        const Value* home = nullptr;
        for (const Value& h : Val::get_list(state, "strongholds"))
            if (Val::get_int(h, "capital_of") == seat) home = &h;
        if (!home) continue;
        const int64_t centre = Val::get_int(*home, "cell");
        const Value& faction =
            Val::get_map(factions, Val::get_text(state["players"][seat], "faction"));
        int added = 0;
        // Blocked and occupied cells are passed over before an id is drawn, so ids have no gaps.
        // If the disc has too few free cells, a seat gets fewer than two armies.
        for (int64_t cell : Hex::disc(centre, 3, index.width, index.height)) {
            if (added == 2) break;
            if (taken.count(cell) || !index.is_passable(cell)) continue;
            Value army = Armies::new_army(Armies::take_id(state), seat, cell);
            for (const Value& unit : Val::get_list(faction, "start_army"))
                Armies::add_squad(army, Val::to_text(unit), content());
            // The second army brings the faction's artillery, so that bombard orders fire.
            if (added == 1)
                for (const auto& [id, unit] : Val::get_map(content(), "units").items())
                    if (Val::get_text(unit, "faction") ==
                            Val::get_text(state["players"][seat], "faction") &&
                        Val::get_text(unit, "role") == "artillery")
                        Armies::add_squad(army, id, content());
            state["armies"].push_back(army);
            taken.insert(cell);
            ++added;
        }
    }
}

std::vector<int64_t> route(const CellIndex& index, int64_t from, int64_t to) {
    std::vector<int64_t> path = Pathing::path_to(Pathing::flood(index, from, 2), to);
    // Shortening drops the far end of the path, so a distant goal is approached rather than given
    // up.
    if (static_cast<int64_t>(path.size()) > MAX_PATH) path.resize(MAX_PATH);
    return path;
}

// Standing orders as a careless player or a save might leave them: routes to foes, strongholds
// and relics (some with a bad first cell), overwatch, bombard, hold, or the order kept.
void give_orders(Value& state, const CellIndex& index, RulesRng& rng) {
    std::vector<int64_t> goals;
    for (const Value& h : Val::get_list(state, "strongholds")) goals.push_back(h["cell"]);
    for (const Value& r : Val::get_list(state, "relics")) goals.push_back(r["cell"]);
    const std::vector<std::string_view> types = {"move", "assault", "scout", "raid"};
    for (Value& army : state["armies"]) {
        // Garrisons and armies without a seat keep the order they have and use up no draws.
        if (Val::get_bool(army, "garrison") || Val::get_int(army, "owner") < 0) continue;
        const int64_t cell = Val::get_int(army, "cell");
        const int64_t owner = Val::get_int(army, "owner");
        const std::string_view stance = Armies::STANCES[rng.below(3)];
        // Of the ten values, 0 to 4 give a path order, 5 overwatch, 6 bombard and 7 hold. With 8
        // or 9 the old order stays, so some routes run on over several rounds.
        const int64_t pick = rng.below(10);
        if (pick <= 4) {
            int64_t goal = -1;
            // One half of the path orders chase an army, the other half a fixed place. Treaties
            // are ignored, so the target may belong to a partner. If the chosen kind has no
            // candidates, the goal stays -1 and the order gets an empty path.
            if (rng.below(2) == 0) {
                std::vector<int64_t> foes;
                for (const Value& other : Val::get_list(state, "armies"))
                    if (Val::get_int(other, "owner") != owner) foes.push_back(other["cell"]);
                if (!foes.empty()) goal = foes[rng.below(static_cast<int64_t>(foes.size()))];
            } else if (!goals.empty()) {
                goal = goals[rng.below(static_cast<int64_t>(goals.size()))];
            }
            std::vector<int64_t> path =
                goal >= 0 ? route(index, cell, goal) : std::vector<int64_t>{};
            // One path in eight begins with a random cell from the whole map, which may be blocked
            // or far from the army. Movement has to cope with a step that is not next to it.
            if (rng.below(8) == 0) path.insert(path.begin(), rng.below(index.count));
            Value list = Value::array();
            for (int64_t c : path) list.push_back(c);
            // Drawn one at a time: the order of a call's arguments differs between compilers.
            const bool march = rng.below(4) == 0;
            const auto type = types[rng.below(4)];
            army["order"] = Armies::path_order(type, list, stance, march);
        } else if (pick == 5) {
            army["order"] = Armies::overwatch_order();
        } else if (pick == 6) {
            const auto near = Hex::disc(cell, 3, index.width, index.height);
            army["order"] =
                Armies::bombard_order(near[rng.below(static_cast<int64_t>(near.size()))]);
        } else if (pick == 7) {
            army["order"] = Armies::hold_order();
        }
        // Applies to kept orders too, so an army can change stance in the middle of a route.
        army["order"]["stance"] = stance;
    }
}

// Plays the military stages of `rounds` rounds; returns the first round whose state breaks an
// invariant (0 when none), with its problem lines.
int64_t play(Value& state, int64_t seed, int64_t rounds, std::vector<std::string>& problems,
             bool log_dice = true) {
    const auto index = MapIndex::of(state["map"], content());
    add_armies(state, *index);
    for (int64_t round = 1; round <= rounds; ++round) {
        // The orders have their own random stream per round, apart from the one given to movement,
        // so drawing more orders does not shift the dice of the rules.
        RulesRng orders = RulesRng::from_seed(seed, 900000 + round);
        give_orders(state, *index, orders);
        state["round"] = round;
        const int64_t round_seed = SeedPlan::round_seed(seed, round);
        Value events = Value::array();
        RulesRng move_rng = RulesRng::from_seed(round_seed, SeedPlan::MOVE_STREAM);
        Movement::run(state, *index, content(), move_rng, events);
        Bombardment::run(state, *index, content(), round_seed, events);
        Aftermath::run_battles(state, *index, content(), round_seed, events, log_dice);
        // Replaced every round, so on failure it holds only the lines of the round that is
        // returned.
        problems = Invariants::check(state, content());
        if (!problems.empty()) return round;
    }
    return 0;
}

class MilitarySweep : public ::testing::TestWithParam<int64_t> {};

TEST_P(MilitarySweep, StatesStayConsistent) {
    const int64_t seed = GetParam();
    // Gives 2 to 8 seats: seed 6 plays with 8 and seed 7 with 2.
    const int64_t seats = 2 + seed % 7;
    Value state = new_match(seed, seats);
    // Stops here if setup gave nothing back, since play would go on to index into the state.
    ASSERT_FALSE(state.empty());
    std::vector<std::string> problems;
    const int64_t bad = play(state, seed, ROUNDS, problems);
    EXPECT_EQ(bad, 0) << (problems.empty() ? "" : problems[0]);
}

// Range leaves out its end, hence the + 1 that brings in the last seed.
INSTANTIATE_TEST_SUITE_P(Seeds, MilitarySweep, ::testing::Range<int64_t>(1, SEEDS + 1));

// A save is plain data the rules did not write: one record or field at a time is replaced by
// a value of another kind, and the three stages run on without throwing.
Value odd_value(RulesRng& rng) {
    switch (rng.below(9)) {
        case 0:
            return Value();
        case 1:
            return -1;
        case 2:
            return rng.below(1000);
        case 3:
            return "x";
        case 4:
            return Value::array();
        case 5:
            return Value::object();
        case 6:
            return Value::array({0, 9});
        case 7:
            return true;
        default:
            return 1000000000;
    }
}

// At each non-empty container there is a three in four chance of going one level down, otherwise
// the container itself is replaced. Starting at depth 4 on the armies list, the walk can pass
// through an army, its squads and one squad to a single field such as pool. A plain value is
// replaced as soon as it is reached.
void spoil(Value& v, RulesRng& rng, int depth) {
    if (depth > 0 && (v.is_object() || v.is_array()) && !v.empty() && rng.below(4) != 0) {
        const auto at = static_cast<std::size_t>(rng.below(static_cast<int64_t>(v.size())));
        if (v.is_array()) return spoil(v[at], rng, depth - 1);
        // Objects cannot be indexed by position, so an iterator is moved to the chosen entry.
        auto it = v.begin();
        std::advance(it, static_cast<std::ptrdiff_t>(at));
        return spoil(it.value(), rng, depth - 1);
    }
    v = odd_value(rng);
}

TEST(MilitarySweep, CorruptRecordsNeverThrow) {
    Value base = new_match(3, 3);
    std::vector<std::string> problems;
    // Three rounds of play fill the lists with marched armies and possibly battles, which gives
    // the corruption more to hit than a fresh match.
    play(base, 3, 3, problems, false);
    // The map is not among the lists that get spoiled, so one index serves all the trials.
    const auto index = MapIndex::of(base["map"], content());
    RulesRng rng = RulesRng::from_seed(77, 5);
    const char* lists[] = {"armies", "battles", "strongholds", "players", "treaties"};
    for (int i = 0; i < 300; ++i) {
        // Each trial starts from an unspoiled copy. Its three hits may land in the same list, even
        // one that an earlier hit has already turned into a plain value.
        Value state = base;
        for (int k = 0; k < 3; ++k) spoil(state[lists[rng.below(5)]], rng, 4);
        Value events = Value::array();
        RulesRng move_rng = RulesRng::from_seed(i, SeedPlan::MOVE_STREAM);
        // Only exceptions count as failure; the resulting state is not checked. The generator runs
        // on across trials, so repeating trial i means going through the ones before it.
        EXPECT_NO_THROW({
            Movement::run(state, *index, content(), move_rng, events);
            Bombardment::run(state, *index, content(), i, events);
            Aftermath::run_battles(state, *index, content(), i, events, true);
        }) << i;
    }
}

TEST(MilitarySweep, AFixedSequenceKeepsItsHash) {
    Value state = new_match(7, 4);
    std::vector<std::string> problems;
    ASSERT_EQ(play(state, 7, 6, problems), 0);
    // Pins the whole state after six rounds. A change to the rules, the shipped content or the
    // order of random draws shows up here, even when the invariants still hold.
    EXPECT_EQ(Canon::hash_of(state),
              "4227d536b4642a6a299e270eeddf507721c23385f33ea1afc4712720b22a5e11");
    Value quiet = new_match(7, 4);
    ASSERT_EQ(play(quiet, 7, 6, problems, false), 0);
    // Leaving out the dice log may change events but not the state. The text form is compared
    // because a mismatch then shows where the states differ.
    EXPECT_EQ(Canon::to_text(quiet), Canon::to_text(state));
}

}  // namespace
