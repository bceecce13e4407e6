// The computer player's plan for one seat of an eight-seat match in its middle rounds.
#include <benchmark/benchmark.h>

#include "ai/match_runner.h"
#include "ai/simple_bot.h"
#include "bench/bench_data.h"
#include "rules/base/seed_plan.h"
#include "rules/match/game_setup.h"
#include "rules/rules.h"

namespace {

// Plays a match into its middle rounds once, then times SimpleBot::plan for seat 0 at levels 1 to
// 3. The match and the seat's view are prepared outside the timed loop, so only the planning and
// the seeding of its generator are measured.
constexpr int64_t EIGHT_SEATS = 6;  // SEATS[6]
constexpr int64_t MID_ROUNDS = 15;

// The static state is built on the first call and shared by all three levels, so they plan from
// the same position.
const Value& mid_game() {
    static const Value state = [] {
        const Value& content = BenchData::shipped_content();
        const Value config = MatchRunner::config_for(EIGHT_SEATS, "standard", content);
        Value s = GameSetup::new_match(config, content);
        Value errors = Value::array();
        MatchRunner::RunCounts counts;
        // Stops early if the match leaves the planning phase, since plan would then return empty
        // orders.
        for (int64_t r = 0; r < MID_ROUNDS && Val::get_text(s, "phase") == "planning"; ++r) {
            MatchRunner::_play_round(s, Val::get_int(config, "seed"), content, {}, {}, errors,
                                     counts);
        }
        return s;
    }();
    return state;
}

void BM_PlanOneSeat(benchmark::State& st) {
    const Value& content = BenchData::shipped_content();
    const Value view = Rules::view_for(mid_game(), 0, content);
    const int64_t level = st.range(0);
    for (auto _ : st) {
        // A new generator with the same seed on each pass makes every iteration draw the same
        // numbers and plan the same orders.
        RulesRng rng = SeedPlan::bot_rng(7, Val::get_int(view, "round"), 0);
        benchmark::DoNotOptimize(SimpleBot::plan(view, content, rng, level));
    }
}
BENCHMARK(BM_PlanOneSeat)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

}  // namespace
