// Speed of a whole map generation (every attempt) and of one flood across the largest map.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_data.h"
#include "rules/map/map_gen.h"
#include "rules/map/map_index.h"
#include "rules/map/pathing.h"

namespace {

// Times map generation at the largest shipped size and at the checks' upper limit, then a flood
// and a repeated index lookup on one such map. The generation runs vary their seed, while the
// flood and the lookup keep the map of seed 1 and prepare it before timing starts.
const Value& content() {
    return BenchData::shipped_content();
}

// The shipped content with every size at the largest the checks allow: 8 x 200 cells.
const Value& largest_content() {
    static const Value c = [] {
        Value v = content();
        // Replaces the whole table of sizes with a single entry, so no smaller shipped size is
        // left to choose.
        v["mapgen"]["sizes"] = {{"standard", MapGen::MAX_CELLS_PER_SEAT}};
        return v;
    }();
    return c;
}

void BM_MapGenGenerate8SeatsLargest(benchmark::State& state) {
    const std::string size = BenchData::largest_size(content());
    // The expression seed++ % 64 + 1 walks through 64 seeds: 1 gives 2, 63 gives 64, and 64 gives
    // 1 again.
    int64_t seed = 1;
    for (auto _ : state)
        benchmark::DoNotOptimize(MapGen::generate(seed++ % 64 + 1, 8, content(), size));
}
BENCHMARK(BM_MapGenGenerate8SeatsLargest)->Unit(benchmark::kMillisecond);

void BM_MapGenGenerate8Seats200Cells(benchmark::State& state) {
    int64_t seed = 1;
    for (auto _ : state)
        benchmark::DoNotOptimize(MapGen::generate(seed++ % 64 + 1, 8, largest_content()));
}
BENCHMARK(BM_MapGenGenerate8Seats200Cells)->Unit(benchmark::kMillisecond);

void BM_MapFloodLargestMap(benchmark::State& state) {
    const Value map = MapGen::generate(1, 8, largest_content());
    const auto index = MapIndex::of(map, largest_content());
    // The flood starts from the first seat's start cell.
    const int64_t origin = Val::to_int(Val::at(Val::get_list(map, "starts"), 0));
    for (auto _ : state) benchmark::DoNotOptimize(Pathing::flood(*index, origin, 2));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MapFloodLargestMap)->Unit(benchmark::kMicrosecond);

void BM_MapIndexCacheHit(benchmark::State& state) {
    const Value map = MapGen::generate(1, 8, largest_content());
    // An untimed first lookup, so that the loop repeats one already made for this map and content.
    MapIndex::of(map, largest_content());
    for (auto _ : state) benchmark::DoNotOptimize(MapIndex::of(map, largest_content()));
}
BENCHMARK(BM_MapIndexCacheHit)->Unit(benchmark::kMicrosecond);

}  // namespace
