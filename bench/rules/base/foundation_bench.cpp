// Throughput of the generator and of the canonical text and hash on a state-sized value.
#include <benchmark/benchmark.h>

#include "bench/bench_data.h"
#include "rules/base/canon.h"
#include "rules/base/rules_rng.h"
#include "rules/match/game_setup.h"

namespace {

// Times single draws from the seeded generator, then the canonical text and hash of large values.
// The text, hash and digest benchmarks share one tree from big_state, which is built on the first
// call, before any timed loop, and handed out by const reference. Each of them reports throughput
// against the length of the canonical text, so their byte rates can be set side by side. The last
// benchmark repeats the hash on a match made by GameSetup.
void BM_NextU32(benchmark::State& state) {
    RulesRng g = RulesRng::from_seed(1);
    for (auto _ : state) benchmark::DoNotOptimize(g.next_u32());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NextU32);

void BM_Below(benchmark::State& state) {
    // A fixed seed repeats the same draws in each run, and seeding before the loop keeps it out of
    // the timing.
    RulesRng g = RulesRng::from_seed(1);
    for (auto _ : state) benchmark::DoNotOptimize(g.below(6));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Below);

// About 2 MB of canonical text shaped like a match state: records with ids, lists and text.
const Value& big_state() {
    // The lambda runs once, on the first call; later calls return the same tree.
    static const Value v = [] {
        Value s = Value::object();
        Value cells = Value::array();
        for (int i = 0; i < 40000; ++i) cells.push_back(i % 7);
        s["cells"] = std::move(cells);
        Value armies = Value::array();
        // 6000 armies of four squads make 24000 squad records, whose repeated keys and unit name
        // fill far more of the text than the 40000 single-digit cells.
        for (int i = 0; i < 6000; ++i) {
            Value a = Value::object();
            a["id"] = i + 1;
            a["owner"] = i % 8;
            a["cell"] = i * 3;
            a["garrison"] = false;
            Value squads = Value::array();
            for (int k = 0; k < 4; ++k) {
                Value q = Value::object();
                q["unit"] = "seal_halberdiers";
                q["pool"] = 40 + k;
                q["rank"] = k % 3;
                q["slot"] = k;
                // Moved, so that the finished record is not copied again at each level of nesting.
                squads.push_back(std::move(q));
            }
            a["squads"] = std::move(squads);
            armies.push_back(std::move(a));
        }
        s["armies"] = std::move(armies);
        return s;
    }();
    return v;
}

void BM_CanonToText(benchmark::State& state) {
    const Value& v = big_state();
    size_t bytes = 0;
    for (auto _ : state) {
        std::string t = Canon::to_text(v);
        bytes = t.size();
        benchmark::DoNotOptimize(t);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    // The value never changes, so the length left by the last pass holds for all of them.
    state.counters["text_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_CanonToText)->Unit(benchmark::kMillisecond);

void BM_HashOf(benchmark::State& state) {
    const Value& v = big_state();
    // The text is built here for its length alone, outside the timed loop.
    const size_t bytes = Canon::to_text(v).size();
    for (auto _ : state) benchmark::DoNotOptimize(Canon::hash_of(v));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_HashOf)->Unit(benchmark::kMillisecond);

// The floor for BM_HashOf: SHA-256 of the same bytes already in memory.
void BM_Sha256Alone(benchmark::State& state) {
    const std::string text = Canon::to_text(big_state());
    for (auto _ : state) benchmark::DoNotOptimize(Canon::sha256_hex(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_Sha256Alone)->Unit(benchmark::kMillisecond);

// A real state: a new eight-seat match on the largest size, whose map arrays dominate the text.
void BM_HashOfNewMatch(benchmark::State& state) {
    const Value& content = BenchData::shipped_content();
    const Value match = GameSetup::new_match(BenchData::eight_seat_config(content, 1), content);
    const size_t bytes = Canon::to_text(match).size();
    for (auto _ : state) benchmark::DoNotOptimize(Canon::hash_of(match));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["text_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_HashOfNewMatch)->Unit(benchmark::kMicrosecond);

}  // namespace
