// The match screen's refresh after an edit at 1280 x 720 on an eight-seat match in its middle,
// saves in memory and the table's update included; and the same in move mode with a forecast.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "bench/bench_data.h"
#include "client/app/screen_shape.h"
#include "client/match/match_screen.h"
#include "client/match/match_selection.h"
#include "client/match/turn_state.h"
#include "net/local_session.h"
#include "rules/map/map_index.h"
#include "rules/military/movement.h"
#include "tests/support/fake_ports.h"

namespace {

// Builds one mid-game match held entirely by fake ports, shows a match screen on it without a
// visible window, and times what the screen does after input. MidGame does the untimed setup: it
// plays the rounds, edits the saved envelope so that an enemy stands within reach, reloads it and
// selects the army. If a step of that setup fails the screen stays null, which both benchmarks
// check before using it. Neither runs an event loop, so each iteration delivers the deferred
// deletes itself.
const Value& content() {
    return BenchData::shipped_content();
}

// Eight seats, one human, eight rounds played; an enemy army stands where seat 0's first army
// reaches this round, so a destination tap forecasts an assault.
struct MidGame {
    // Declared first and so destroyed last, because the session and the screen work through its
    // ports.
    TestPorts::FakePorts fake;
    std::shared_ptr<LocalSession> session;
    std::unique_ptr<MatchScreen> screen;
    int64_t army = -1;
    int64_t target = -1;

    MidGame() {
        std::vector<std::string> factions;
        const Value& ids = Val::get_list(content(), "faction_ids");
        // Seats wrap round the faction list: with four ids, seat 5 gets id 5 % 4 = 1.
        for (int64_t s = 0; s < 8; ++s)
            factions.push_back(Val::to_text(Val::at(ids, s % Val::size(ids))));
        auto local = LocalSession::create(fake.ports(), content(), factions, {0}, "standard");
        for (int i = 0; i < 8 && local && !local->is_finished(); ++i) local->commit(0);
        if (!local) return;
        Value save = local->envelope();
        Value& state = save["state"];
        for (const Value& a : Val::get_list(state, "armies"))
            if (army < 0 && Val::get_int(a, "owner") == 0 && !Val::get_bool(a, "garrison"))
                army = Val::get_int(a, "id");
        const Value* mine = nullptr;
        for (const Value& a : Val::get_list(state, "armies"))
            if (Val::get_int(a, "id") == army) mine = &a;
        if (!mine) return;
        const auto index = MapIndex::of(Val::get_map(state, "map"), content());
        // The reach is computed from the unedited state, before the enemy army is moved into it.
        const std::set<int64_t> reach = Movement::reach(*index, content(), *mine, false, state);
        if (reach.empty()) return;
        // The set is ordered, so this is the highest cell number in reach, the same one on each
        // run.
        target = *reach.rbegin();
        for (Value& a : state["armies"]) {
            if (Val::get_int(a, "owner") != 0 && !Val::get_bool(a, "garrison")) {
                // Edits the envelope's own state through a reference, so the session loaded from
                // it below sees the moved army.
                a["cell"] = target;
                break;
            }
        }
        LocalSession::delete_match(fake.ports(), local->id());
        session = LocalSession::from_save(fake.ports(), save, content());
        ScreenShape::fit_size(QSize(1280, 720));
        screen = std::make_unique<MatchScreen>(session, content());
        screen->resize(1280, 720);
        screen->setAttribute(Qt::WA_DontShowOnScreen);
        screen->show();
        screen->close_overlay();
        screen->pick_army(army);
    }
    ~MidGame() {
        // The screen goes first, then the deletes it posted are delivered while the session and
        // the ports still exist.
        screen.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

void BM_RefreshAfterAnEdit(benchmark::State& state) {
    MidGame game;
    if (!game.screen) {
        state.SkipWithError("no mid-game army");
        return;
    }
    for (auto _ : state) {
        game.screen->toggle_stance();  // the edit, its save, then the whole refresh
        // Counted in the time, and it keeps replaced widgets from piling up over the iterations.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
BENCHMARK(BM_RefreshAfterAnEdit)->Unit(benchmark::kMillisecond);

void BM_RefreshInMoveModeWithAForecast(benchmark::State& state) {
    MidGame game;
    if (!game.screen) {
        state.SkipWithError("no mid-game army");
        return;
    }
    // The constructor has already picked the army; move mode must be on before the tap for the
    // cell to be read as a destination.
    game.screen->start_move();
    game.screen->tap_cell(game.target);
    if (Val::get_text(game.screen->selection().pending(), "type") != "assault") {
        state.SkipWithError("no assault to forecast");
        return;
    }
    for (auto _ : state) {
        game.screen->refresh();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
BENCHMARK(BM_RefreshInMoveModeWithAForecast)->Unit(benchmark::kMillisecond);

}  // namespace
