// The front door on an eight-seat match in mid-game: a round's resolution, a seat's view, the
// check of bot-sized Orders, and a 150-run forecast.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/bench_data.h"
#include "rules/base/seed_plan.h"
#include "rules/match/game_setup.h"
#include "rules/rules.h"
#include "tests/rules/round/order_driver.h"

namespace {

constexpr int64_t SEED = 21;

const Value& content() {
    return BenchData::shipped_content();
}

std::map<int64_t, Value> orders_of(const Value& state) {
    std::map<int64_t, Value> orders;
    const int64_t round = Val::get_int(state, "round");
    for (int64_t s = 0; s < Val::size(Val::get_list(state, "players")); ++s) {
        RulesRng rng = SeedPlan::bot_rng(SEED, round, s);
        orders[s] =
            OrderDriver::orders_for(Rules::view_for(state, s, content()), s, content(), rng, false);
    }
    return orders;
}

// Eight seats on the largest map after ten rounds of random orders.
const Value& mid_game() {
    static const Value state = [] {
        Value s = GameSetup::new_match(BenchData::eight_seat_config(content(), SEED), content());
        for (int r = 0; r < 10 && Val::get_text(s, "phase") == "planning"; ++r)
            s = Val::get(Rules::resolve(s, orders_of(s), SeedPlan::round_seed(SEED, r + 1),
                                        content(), false),
                         "state");
        return s;
    }();
    return state;
}

void BM_Resolve(benchmark::State& st) {
    const Value& state = mid_game();
    const std::map<int64_t, Value> orders = orders_of(state);
    for (auto _ : st) benchmark::DoNotOptimize(Rules::resolve(state, orders, 99, content(), false));
}
BENCHMARK(BM_Resolve)->Unit(benchmark::kMicrosecond);

// The view alone: its tree is freed outside the timed region, in batches so the pauses stay
// rare, as the caller frees it only when done with it.
void BM_ViewFor(benchmark::State& st) {
    const Value& state = mid_game();
    std::vector<Value> views;
    views.reserve(64);
    int64_t seat = 0;
    for (auto _ : st) {
        views.push_back(Rules::view_for(state, seat, content()));
        seat = (seat + 1) % 8;
        if (views.size() == 64) {
            st.PauseTiming();
            views.clear();
            st.ResumeTiming();
        }
    }
}
BENCHMARK(BM_ViewFor)->Unit(benchmark::kMicrosecond);

// The view and freeing it: about half of this is the JSON library taking its tree apart.
void BM_ViewForAndFree(benchmark::State& st) {
    const Value& state = mid_game();
    int64_t seat = 0;
    for (auto _ : st) {
        benchmark::DoNotOptimize(Rules::view_for(state, seat, content()));
        seat = (seat + 1) % 8;
    }
}
BENCHMARK(BM_ViewForAndFree)->Unit(benchmark::kMicrosecond);

void BM_Validate(benchmark::State& st) {
    const Value& state = mid_game();
    const std::map<int64_t, Value> orders = orders_of(state);
    int64_t seat = 0;
    for (auto _ : st) {
        benchmark::DoNotOptimize(Rules::validate(state, seat, orders.at(seat), content()));
        seat = (seat + 1) % 8;
    }
}
BENCHMARK(BM_Validate)->Unit(benchmark::kMicrosecond);

// The first seat that sees another army: its first army against the first other one it sees.
void BM_Forecast150(benchmark::State& st) {
    const Value& state = mid_game();
    int64_t seat = 0, a = 0, d = 0;
    for (; seat < 8 && d == 0; ++seat) {
        const Value view = Rules::view_for(state, seat, content());
        a = d = 0;
        for (const Value& army : Val::get_list(view, "armies")) {
            if (Val::get_int(army, "owner", -1) == seat && a == 0) a = Val::get_int(army, "id");
            if (Val::get_int(army, "owner", -1) != seat && d == 0) d = Val::get_int(army, "id");
        }
        if (a == 0) d = 0;
    }
    for (auto _ : st) benchmark::DoNotOptimize(Rules::forecast(state, a, d, 150, content()));
}
BENCHMARK(BM_Forecast150)->Unit(benchmark::kMicrosecond);

}  // namespace
