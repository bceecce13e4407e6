// Cost of checking the invariants of the largest new match: eight seats on the largest map size.
#include <benchmark/benchmark.h>

#include "bench/bench_data.h"
#include "rules/match/game_setup.h"
#include "rules/match/invariants.h"

namespace {

void BM_InvariantsEightSeatsLargest(benchmark::State& state) {
    const Value& content = BenchData::shipped_content();
    const Value match = GameSetup::new_match(BenchData::eight_seat_config(content, 1), content);
    for (auto _ : state) benchmark::DoNotOptimize(Invariants::check(match, content));
    state.SetLabel(BenchData::largest_size(content));
}
BENCHMARK(BM_InvariantsEightSeatsLargest)->Unit(benchmark::kMicrosecond);

}  // namespace
