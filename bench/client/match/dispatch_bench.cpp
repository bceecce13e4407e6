// The round report's build: an eight-seat round with every die logged, shown to one seat at the
// wide design size, with the layout of the new card.
#include <benchmark/benchmark.h>

#include <map>

#include <QCoreApplication>
#include <QLayout>

#include "ai/simple_bot.h"
#include "bench/bench_data.h"
#include "client/app/screen_shape.h"
#include "client/match/dispatch.h"
#include "client/ui/kit_panel.h"
#include "client/ui/ui_kit.h"
#include "rules/base/seed_plan.h"
#include "rules/match/game_setup.h"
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
        Value match = GameSetup::new_match(BenchData::eight_seat_config(content(), 11), content());
        const int64_t master = 11;
        Busiest out{Value::object(), Value::array()};
        for (int64_t round = 1; round <= 12; ++round) {
            std::map<int64_t, Value> orders;
            for (int64_t seat = 0; seat < 8; ++seat) {
                RulesRng rng = SeedPlan::bot_rng(master, round, seat);
                orders[seat] =
                    SimpleBot::plan(Rules::view_for(match, seat, content()), content(), rng);
            }
            Value next =
                Rules::resolve(match, orders, SeedPlan::round_seed(master, round), content(), true);
            match = Val::get(next, "state");
            const Value& all = Val::get(next, "events");
            if (Val::size(all) > Val::size(out.events)) {
                out.events = all;
                out.view = Rules::view_for(match, 0, content());
            }
        }
        return out;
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
