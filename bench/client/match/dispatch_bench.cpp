// The round report's build: an eight-seat round with every die logged, shown to one seat at the
// wide design size, with the layout of the new card.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QLayout>

#include "bench/bench_data.h"
#include "bench/late_match.h"
#include "client/app/screen_shape.h"
#include "client/match/dispatch.h"
#include "client/ui/kit_panel.h"
#include "client/ui/ui_kit.h"
#include "rules/rules.h"

namespace {

const Value& content() {
    return BenchData::shipped_content();
}

struct Busiest {
    Value view;
    Value events;
};

// The busiest of twelve rounds of eight bots: every seat's events and the dice log, more than
// any one seat is shown, in the view of seat 0.
const Busiest& busiest_round() {
    static const Busiest b = [] {
        const LateMatch::Played played = LateMatch::play(content(), 11, 12);
        return Busiest{Rules::view_for(played.after_busiest, 0, content()), played.busiest_events};
    }();
    return b;
}

void BM_DispatchShowRoundEightSeats(benchmark::State& state) {
    UiKit::load_default_translations();
    const Busiest& round = busiest_round();
    ScreenShape::fit_size({1280, 720});
    Dispatch report;
    report.resize(1280, 720);
    report.show();
    for (auto _ : state) {
        report.show_round(round.view, round.events, content(), {0, 0});
        report.card()->layout()->activate();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.counters["events"] = static_cast<double>(Val::size(round.events));
}
BENCHMARK(BM_DispatchShowRoundEightSeats)->Unit(benchmark::kMillisecond);

}  // namespace
