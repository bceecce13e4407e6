// One round's movement of 40 armies of eight seats on the largest map, each routed to a rival
// capital.
#include <benchmark/benchmark.h>

#include <set>

#include "bench/bench_data.h"
#include "rules/base/hex.h"
#include "rules/base/seed_plan.h"
#include "rules/map/map_index.h"
#include "rules/map/pathing.h"
#include "rules/match/game_setup.h"
#include "rules/military/armies.h"
#include "rules/military/movement.h"

namespace {

// Sets up a match with up to five armies a seat, each ordered along a path to a rival's capital,
// and times one movement run over it. The setup finds the capitals first, then fills up the armies
// around them, and only then routes them, since the routes need both ends. Each timed pass moves a
// fresh copy with a new seed, and the copy is made and freed while the timer is paused.
Value forty_armies() {
    const Value& content = BenchData::shipped_content();
    Value state = GameSetup::new_match(BenchData::eight_seat_config(content, 11), content);
    const auto index = MapIndex::of(state["map"], content);
    // Stays -1 for a seat whose capital is not found.
    std::vector<int64_t> capitals(8, -1);
    for (const Value& h : Val::get_list(state, "strongholds")) {
        const int64_t seat = Val::get_int(h, "capital_of", -1);
        if (seat >= 0 && seat < 8) capitals[static_cast<std::size_t>(seat)] = h["cell"];
    }
    // Cells already holding an army, kept up to date below so that no two armies are placed on one
    // cell.
    std::set<int64_t> taken;
    for (const Value& a : Val::get_list(state, "armies")) taken.insert(Val::get_int(a, "cell"));
    for (int64_t seat = 0; seat < 8; ++seat) {
        int64_t have = 0;
        // The comparison adds 1 for each army the seat already owns, so those count towards its
        // five.
        for (const Value& a : Val::get_list(state, "armies"))
            have += Val::get_int(a, "owner") == seat;
        // Tries cells within 4 of the capital until the seat has five armies; with too few free
        // passable cells it ends up with fewer.
        for (int64_t cell : Hex::disc(capitals[seat], 4, index->width, index->height)) {
            if (have >= 5) break;
            if (taken.count(cell) || !index->is_passable(cell)) continue;
            Value army = Armies::new_army(Armies::take_id(state), seat, cell);
            Armies::add_squad(army, "kiln_stokers", content);
            state["armies"].push_back(army);
            taken.insert(cell);
            ++have;
        }
    }
    for (Value& army : state["armies"]) {
        const int64_t seat = Val::get_int(army, "owner");
        if (seat < 0) continue;
        // Pairs seats four apart: seat 0 heads for the capital of seat 4, and seat 5 for that of
        // (5 + 4) % 8 = 1.
        const int64_t goal = capitals[static_cast<std::size_t>((seat + 4) % 8)];
        auto path = Pathing::path_to(Pathing::flood(*index, army["cell"], 2), goal);
        // Longer routes keep their first 60 cells, so such an order stops short of the capital.
        if (path.size() > 60) path.resize(60);
        Value list = Value::array();
        for (int64_t c : path) list.push_back(c);
        army["order"] = Armies::path_order("move", list);
    }
    state["round"] = 6;  // past the safe rounds: capitals are open
    return state;
}

void BM_MovementRun(benchmark::State& st) {
    const Value& content = BenchData::shipped_content();
    const Value start = forty_armies();
    const auto index = MapIndex::of(start["map"], content);
    int64_t seed = 0;
    for (auto _ : st) {
        st.PauseTiming();
        Value state = start;
        Value events = Value::array();
        st.ResumeTiming();
        RulesRng rng = RulesRng::from_seed(++seed, SeedPlan::MOVE_STREAM);
        Movement::run(state, *index, content, rng, events);
        benchmark::DoNotOptimize(events);
        st.PauseTiming();
        state = Value();
        events = Value();
        st.ResumeTiming();
    }
    // Counts the armies really present, which also takes in those without a seat.
    st.counters["armies"] = static_cast<double>(Val::size(Val::get(start, "armies")));
}
BENCHMARK(BM_MovementRun)->Unit(benchmark::kMicrosecond);

}  // namespace
