// The command screen on an eight-seat match late in play: opening research and diplomacy, a
// rebuild after a press, each laid out and drawn; and the coach's hint.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLayout>

#include "bench/bench_data.h"
#include "bench/late_match.h"
#include "client/app/screen_shape.h"
#include "client/match/coach.h"
#include "client/match/command_screen.h"
#include "client/ui/kit_button.h"
#include "rules/rules.h"

namespace {

const Value& content() {
    return BenchData::shipped_content();
}

struct Late {
    Value view;
    Value draft;
    Value events;
};

// Fourteen rounds of eight bots on the largest map; the view, a bot's draft and the events of
// the first seat still alive.
const Late& late() {
    static const Late out = [] {
        const int64_t master = 23;
        const LateMatch::Played played = LateMatch::play(content(), master, 14);
        const Value& match = played.state;
        const int64_t seat = LateMatch::first_alive(match);
        Late l;
        l.view = Rules::view_for(match, seat, content());
        l.draft = LateMatch::bot_draft(l.view, content(), master, 15, seat);
        l.events = Rules::events_list_for(played.last_events, seat);
        return l;
    }();
    return out;
}

void open_and_draw(benchmark::State& state, const char* section) {
    ScreenShape::fit_size({1280, 720});
    CommandScreen screen;
    screen.resize(1280, 720);
    screen.show();
    auto draft = std::make_shared<Value>(late().draft);
    for (auto _ : state) {
        screen.open(late().view, draft, content(), {0, 0}, QString::fromLatin1(section));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        screen.layout()->activate();
        QImage frame = screen.grab().toImage();
        benchmark::DoNotOptimize(frame.constBits());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void BM_CommandOpenResearch(benchmark::State& state) {
    open_and_draw(state, "research");
}
BENCHMARK(BM_CommandOpenResearch)->Unit(benchmark::kMillisecond);

void BM_CommandOpenDiplomacy(benchmark::State& state) {
    open_and_draw(state, "diplomacy");
}
BENCHMARK(BM_CommandOpenDiplomacy)->Unit(benchmark::kMillisecond);

// A whisper drafted and withdrawn again: the edit, the rebuild and the next frame.
void BM_CommandRebuildAfterPress(benchmark::State& state) {
    ScreenShape::fit_size({1280, 720});
    CommandScreen screen;
    screen.resize(1280, 720);
    screen.show();
    auto draft = std::make_shared<Value>(late().draft);
    (*draft).erase("whispers");
    screen.open(late().view, draft, content(), {0, 0}, QStringLiteral("diplomacy"));
    for (auto _ : state) {
        KitButton* button = screen.findChild<KitButton*>(QStringLiteral("whisper_agendas"));
        if (!button) {
            state.SkipWithError("no whisper button");
            break;
        }
        button->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        screen.layout()->activate();
        QImage frame = screen.grab().toImage();
        benchmark::DoNotOptimize(frame.constBits());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
BENCHMARK(BM_CommandRebuildAfterPress)->Unit(benchmark::kMillisecond);

void BM_CoachTip(benchmark::State& state) {
    for (auto _ : state) {
        QString tip = Coach::tip(late().view, late().draft, late().events, false, content());
        benchmark::DoNotOptimize(tip);
    }
}
BENCHMARK(BM_CoachTip)->Unit(benchmark::kMicrosecond);

}  // namespace
