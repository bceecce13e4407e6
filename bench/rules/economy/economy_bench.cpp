// Cost of the economy step and of income on the largest new match: eight seats on the largest
// map size, every army recruiting and every seat researching. The state copy each step needs is
// measured on its own.
#include <benchmark/benchmark.h>

#include "bench/bench_data.h"
#include "rules/economy/economy.h"
#include "rules/economy/research.h"
#include "rules/match/game_setup.h"
#include "rules/match/state_query.h"

namespace {

// Builds one busy eight-seat match and times the economy step, a bare copy of the state and the
// income query on it. The match is made on first use and then shared as const, so the step, which
// takes its state by mutable reference, works on a fresh copy in each pass. Making and freeing
// that copy is kept out of the step's timing, and the copy benchmark reports that cost separately.
const Value& busy_match() {
    static const Value match = [] {
        const Value& content = BenchData::shipped_content();
        Value m = GameSetup::new_match(BenchData::eight_seat_config(content, 1), content);
        for (Value& army : m["armies"]) {
            const Value* player = StateQuery::player_of(m, Val::get_int(army, "owner", -1));
            // An army whose owner matches no player gets no queue entry.
            if (!player) continue;
            const Value& faction =
                Val::get_map(Val::get_map(content, "factions"), Val::get_text(*player, "faction"));
            // Queues the first buildable unit that the rules accept, one for each army. The check
            // is given the whole match, including the queues already filled for earlier armies.
            for (const Value& unit : Val::get_list(faction, "buildable"))
                if (Economy::army_recruit_problem(m, army, Val::to_text(unit), content).empty()) {
                    army["queue"].push_back(unit);
                    break;
                }
        }
        for (Value& player : m["players"]) {
            const std::vector<std::string> techs = Research::available(player, content);
            // A player with no technology open to it keeps its research entry as it was.
            if (!techs.empty()) player["research"] = techs.front();
        }
        return m;
    }();
    return match;
}

void BM_EconomyRunEightSeatsLargest(benchmark::State& state) {
    const Value& content = BenchData::shipped_content();
    const Value& match = busy_match();
    // The step runs with an empty list of lords.
    const Value lords = Value::array();
    for (auto _ : state) {
        state.PauseTiming();
        // Without a new copy, each pass would start from the state the last one left behind.
        Value copy = match;
        Value events = Value::array();
        state.ResumeTiming();
        Economy::run(copy, content, events, lords);
        benchmark::DoNotOptimize(events);
        state.PauseTiming();
        copy = Value();  // freed outside the timing too
        state.ResumeTiming();
    }
    state.SetLabel(BenchData::largest_size(content));
}
BENCHMARK(BM_EconomyRunEightSeatsLargest)->Unit(benchmark::kMicrosecond);

void BM_EconomyStateCopyEightSeatsLargest(benchmark::State& state) {
    const Value& match = busy_match();
    for (auto _ : state) {
        Value copy = match;
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_EconomyStateCopyEightSeatsLargest)->Unit(benchmark::kMicrosecond);

void BM_IncomeEightSeatsLargest(benchmark::State& state) {
    const Value& content = BenchData::shipped_content();
    const Value& match = busy_match();
    for (auto _ : state) benchmark::DoNotOptimize(Economy::income(match, content));
}
BENCHMARK(BM_IncomeEightSeatsLargest)->Unit(benchmark::kMicrosecond);

}  // namespace
