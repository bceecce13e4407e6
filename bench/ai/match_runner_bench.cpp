// Whole bot matches: the reference match of the determinism check and an eight-seat campaign.
#include <benchmark/benchmark.h>

#include "ai/match_runner.h"
#include "bench/bench_data.h"

namespace {

// Times whole matches played by MatchRunner on the shipped content, which is fetched before the
// timed loops so that loading it does not count.
void BM_ReferenceMatch(benchmark::State& st) {
    const Value& content = BenchData::shipped_content();
    for (auto _ : st) {
        benchmark::DoNotOptimize(MatchRunner::play(MatchRunner::REFERENCE_MATCH,
                                                   MatchRunner::REFERENCE_PRESET, content));
    }
}
// The fixed count keeps the library from choosing its own number of runs.
BENCHMARK(BM_ReferenceMatch)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_EightSeatCampaign(benchmark::State& st) {
    const Value& content = BenchData::shipped_content();
    for (auto _ : st) benchmark::DoNotOptimize(MatchRunner::play(6, "campaign", content));
}
// A single run, so the figure is one measurement and not an average.
BENCHMARK(BM_EightSeatCampaign)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
