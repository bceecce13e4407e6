// The match screen's per-tap and per-round work: routing a destination tap on the largest map,
// and the news of an eight-seat round with its dice log.
#include <benchmark/benchmark.h>

#include "bench/bench_data.h"
#include "bench/late_match.h"
#include "client/match/explain.h"
#include "client/match/order_draft.h"
#include "rules/map/map_index.h"
#include "rules/match/game_setup.h"
#include "rules/rules.h"

namespace {

const Value& content() {
    return BenchData::shipped_content();
}

const Value& eight_seat_start() {
    static const Value state =
        GameSetup::new_match(BenchData::eight_seat_config(content(), 11), content());
    return state;
}

// A route from seat 0's first army to the far corner of the largest map.
void BM_RouteLargestMap(benchmark::State& state) {
    const Value view = Rules::view_for(eight_seat_start(), 0, content());
    const auto index = MapIndex::of(Val::get(view, "map"), content());
    const Value* army = nullptr;
    for (const Value& a : Val::get_list(view, "armies"))
        if (Val::get_int(a, "owner", -1) == 0 && !army) army = &a;
    if (!army) {
        state.SkipWithError("no army");
        return;
    }
    // A far corner, so the flood covers most of the map.
    const int64_t target = Val::get_int(*army, "cell") < index->count / 2 ? index->count - 1 : 0;
    if (OrderDraft::route(view, *index, content(), *army, target, false).empty()) {
        state.SkipWithError("no route");
        return;
    }
    for (auto _ : state) {
        Value order = OrderDraft::route(view, *index, content(), *army, target, false);
        benchmark::DoNotOptimize(order);
    }
}
BENCHMARK(BM_RouteLargestMap)->Unit(benchmark::kMicrosecond);

// The news of the busiest of twelve rounds of eight bots, with every die logged.
void BM_ExplainEightSeatRound(benchmark::State& state) {
    const LateMatch::Played played = LateMatch::play(content(), 11, 12);
    // The whole round, every seat's events and the dice log: more than any one seat is shown.
    const Value& mine = played.busiest_events;
    const int64_t width = Val::get_int(Val::get_map(played.state, "map"), "width");
    for (auto _ : state) {
        QStringList lines = Explain::lines(mine, 0, width);
        QString head = Explain::headline(mine, 0, width);
        Value battles = Explain::battles(mine, 0);
        benchmark::DoNotOptimize(lines);
        benchmark::DoNotOptimize(head);
        benchmark::DoNotOptimize(battles);
    }
    state.counters["events"] = static_cast<double>(Val::size(mine));
}
BENCHMARK(BM_ExplainEightSeatRound)->Unit(benchmark::kMicrosecond);

}  // namespace
