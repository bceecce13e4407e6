// Loading and checking the shipped content, as the app does once at start-up.
#include <benchmark/benchmark.h>

#include "rules/content/content_db.h"

namespace {

void BM_ContentLoadAll(benchmark::State& state) {
    for (auto _ : state) {
        Value result = ContentDb::load_all(SO_CONTENT_DIR);
        benchmark::DoNotOptimize(result);
        if (!Val::get_bool(result, "ok")) state.SkipWithError("the shipped content has problems");
    }
}
BENCHMARK(BM_ContentLoadAll)->Unit(benchmark::kMillisecond);

}  // namespace
