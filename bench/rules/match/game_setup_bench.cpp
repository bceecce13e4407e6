// Cost of setting up the largest match: eight seats on the largest map size.
#include <benchmark/benchmark.h>

#include "bench/bench_data.h"
#include "rules/match/game_setup.h"

namespace {

void BM_NewMatchEightSeatsLargest(benchmark::State& state) {
    const Value& content = BenchData::shipped_content();
    Value config = BenchData::eight_seat_config(content, 1);
    int64_t seed = 1;
    for (auto _ : state) {
        config["seed"] = seed++;
        benchmark::DoNotOptimize(GameSetup::new_match(config, content));
    }
    state.SetLabel(BenchData::largest_size(content));
}
BENCHMARK(BM_NewMatchEightSeatsLargest)->Unit(benchmark::kMillisecond);

}  // namespace
