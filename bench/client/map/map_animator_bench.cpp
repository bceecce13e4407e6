// The round animation's beats of one seat in a late round of eight bots on the largest map,
// with the moves of other seats' armies inferred: the seat that sees the most armies.
#include <benchmark/benchmark.h>

#include <map>

#include "ai/simple_bot.h"
#include "bench/bench_data.h"
#include "client/map/map_animator.h"
#include "rules/base/seed_plan.h"
#include "rules/map/map_index.h"
#include "rules/match/game_setup.h"
#include "rules/rules.h"

namespace {

void BM_BeatsEightSeatLateRound(benchmark::State& state) {
    const Value& content = BenchData::shipped_content();
    Value match = GameSetup::new_match(BenchData::eight_seat_config(content, 11), content);
    Value before, events;
    for (int64_t round = 1; round <= 16; ++round) {
        std::map<int64_t, Value> orders;
        for (int64_t seat = 0; seat < 8; ++seat) {
            RulesRng rng = SeedPlan::bot_rng(11, round, seat);
            orders[seat] = SimpleBot::plan(Rules::view_for(match, seat, content), content, rng);
        }
        Value next = Rules::resolve(match, orders, SeedPlan::round_seed(11, round), content, true);
        before = std::move(match);
        events = Val::get(next, "events");
        match = Val::get(next, "state");
    }
    // The seat that sees the most armies: the most moves to infer.
    int64_t seat = 0, most = -1;
    for (int64_t s = 0; s < 8; ++s) {
        const int64_t armies = Val::size(Val::get(Rules::view_for(match, s, content), "armies"));
        if (armies > most) {
            most = armies;
            seat = s;
        }
    }
    const Value seen = Rules::events_list_for(events, seat);
    const Value view = Rules::view_for(match, seat, content);
    std::map<int64_t, int64_t> previous;
    for (const Value& a : Val::get_list(Rules::view_for(before, seat, content), "armies"))
        previous[Val::get_int(a, "id")] = Val::get_int(a, "cell");
    const auto index = MapIndex::of(Val::get(view, "map"), content);
    int64_t beats = 0;
    for (auto _ : state) {
        Value out = MapAnimator::extract_beats(seen, previous, view, index.get());
        beats = Val::size(out);
        benchmark::DoNotOptimize(out);
    }
    state.counters["beats"] = double(beats);
    state.counters["armies"] = double(Val::size(Val::get(view, "armies")));
}
BENCHMARK(BM_BeatsEightSeatLateRound)->Unit(benchmark::kMicrosecond);

}  // namespace
