// The round animation's beats of one seat in a late round of eight bots on the largest map,
// with the moves of other seats' armies inferred: the seat that sees the most armies.
#include <benchmark/benchmark.h>

#include <map>

#include "bench/bench_data.h"
#include "bench/late_match.h"
#include "client/map/map_animator.h"
#include "rules/map/map_index.h"
#include "rules/rules.h"

namespace {

void BM_BeatsEightSeatLateRound(benchmark::State& state) {
    const Value& content = BenchData::shipped_content();
    const LateMatch::Played played = LateMatch::play(content, 11, 16);
    const Value& match = played.state;
    const Value& before = played.before_last;
    const Value& events = played.last_events;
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
