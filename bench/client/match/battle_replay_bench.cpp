// The battle replay: a six-against-six log of three battle rounds through the model, and one
// step of the replay drawn at 1280 x 720.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "bench/bench_data.h"
#include "client/app/screen_shape.h"
#include "client/match/battle_replay.h"
#include "client/match/replay_model.h"
#include "client/ui/kit_button.h"
#include "client/ui/ui_text.h"
#include "rules/match/round_events.h"

namespace {

using namespace RoundEvents;

// Six squads alike but for their slot, 0 to 5.
Value six() {
    Value out = Value::array();
    for (int64_t slot = 0; slot < 6; ++slot)
        out.push_back({{"unit", "writ_bearers"}, {"pool", 10}, {"slot", slot}, {"rank", 1}});
    return out;
}

// Three battle rounds of six squads a side: every squad shoots, the fronts charge and fight,
// and everyone tests.
Value six_against_six() {
    // Each round logs 12 shots, 3 charges, 6 fights, 12 tests and a closing state, 34 events;
    // three rounds with the opening state and the last event make 104. The 3 that leads every
    // event is also passed to ReplayModel and to play, so it has to be changed in all of them
    // together.
    Value log = Value::array();
    auto state = [&](int64_t round) {
        log.push_back(battle_state(3, round, 0, false, 1, Value::array(),
                                   battle_side(1, 0, false, "assault", six()),
                                   battle_side(2, 1, false, "assault", six())));
    };
    state(0);
    for (int64_t round = 1; round <= 3; ++round) {
        // s % 3 pairs slots 0 to 5 with 0, 1, 2, 0, 1, 2.
        for (const char* side : {"a", "d"})
            for (int64_t s = 0; s < 6; ++s)
                log.push_back(attack(3, round, "shoot", side, s, s % 3, 4, Value::array({2, 5, 6}),
                                     4, Value::array({4, 6}), 5, Value::array({3, 6}), 1));
        // Only side a charges, slot against the same slot, and the fights below use the same three
        // pairs.
        for (int64_t c = 0; c < 3; ++c)
            log.push_back(charge(3, "a", c, c, Value::array({3, 4}), 10, 9, true));
        for (int64_t c = 0; c < 3; ++c)
            for (const char* side : {"a", "d"})
                log.push_back(attack(3, round, "fight", side, c, c, 4, Value::array({1, 4, 5}), 4,
                                     Value::array({3, 5}), 5, Value::array({2}), 1));
        for (const char* side : {"a", "d"})
            for (int64_t s = 0; s < 6; ++s)
                log.push_back(morale(3, round, side, s, Value::array({2, 3}), 5, 7, "pass"));
        state(round);
    }
    log.push_back(battle_continues(3, 1, 2, 0, 1, 3, 3));
    return log;
}

void BM_ReplayModelSixAgainstSix(benchmark::State& state) {
    const Value log = six_against_six();
    for (auto _ : state) {
        // The model is used up once it is finished, so each round needs a new one; its
        // construction is part of the time.
        ReplayModel m(log, 3, 0);
        while (!m.finished()) m.show_next();
        benchmark::DoNotOptimize(m.side(0).squads.data());
    }
    state.counters["steps"] = double(ReplayModel(log, 3, 0).steps().size());
}
BENCHMARK(BM_ReplayModelSixAgainstSix)->Unit(benchmark::kMicrosecond);

void BM_ReplayStepDrawn(benchmark::State& state) {
    ScreenShape::fit_size({1280, 720});
    const Value log = six_against_six();
    Value terrain = Value::array();
    // One entry for each cell of the 4 x 4 map below.
    for (int i = 0; i < 16; ++i) terrain.push_back(0);
    const Value view = {{"me", 0}, {"map", {{"width", 4}, {"height", 4}, {"terrain", terrain}}}};
    BattleReplay replay;
    replay.resize(1280, 720);
    replay.show();
    auto restart = [&] {
        replay.play(log, 3, view, BenchData::shipped_content(), {0, 0});
        QCoreApplication::processEvents();
        // Pauses the replay straight after it starts, so that it moves on by the clicks of the
        // loop and not by itself. The button is known by its translated text.
        for (auto* b : replay.findChildren<KitButton*>())
            if (b->text() == UiKit::t("REPLAY_PAUSE")) b->click();
    };
    restart();
    for (auto _ : state) {
        KitButton* step = nullptr;
        // Looked up anew each round, so no pointer is kept across a click or a restart that may
        // replace the buttons.
        for (auto* b : replay.findChildren<KitButton*>())
            if (b->text() == UiKit::t("REPLAY_STEP") && !b->isHidden()) step = b;
        // With no step button showing, the replay is started over off the clock. That round still
        // counts as an iteration though it draws no step.
        if (!step) {
            state.PauseTiming();
            restart();
            state.ResumeTiming();
            continue;
        }
        step->click();
        // Arg 0 times the click alone; arg 1 adds drawing the widget into an image.
        if (state.range(0) == 0) continue;
        QImage frame = replay.grab().toImage();
        benchmark::DoNotOptimize(frame.constBits());
    }
    // The design size is shared by the whole process, so the upright one is put back for whatever
    // runs next.
    ScreenShape::fit_size({720, 1280});
}
BENCHMARK(BM_ReplayStepDrawn)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
