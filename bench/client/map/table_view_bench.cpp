// One frame of the table drawn by the GL renderer: an eight-seat "large" mid-game view at
// 1280 x 720, and the draw calls as the pieces grow. Needs a display (xvfb-run with
// QT_QPA_PLATFORM=xcb); offscreen these skip.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QGuiApplication>

#include "bench/bench_data.h"
#include "client/map/hex_map_view.h"
#include "client/map/table_camera.h"
#include "tests/support/large_table.h"

namespace {

const Value& content() {
    return BenchData::shipped_content();
}

void BM_TableFrameLarge(benchmark::State& state) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        state.SkipWithError("needs a display: run under xvfb-run with QT_QPA_PLATFORM=xcb");
        return;
    }
    const Value map = LargeTable::map(content());
    HexMapView view;
    view.resize(1280, 720);
    TableCamera camera(&view);
    view.build(map, content(), false);
    camera.frame(view.bounds());
    view.show();
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    view.show_match(LargeTable::mid_game_view(map, content(), state.range(0)), Value::array());
    for (auto _ : state) {
        const QImage frame = view.grabFramebuffer();
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.counters["draw_calls"] = double(view.last_frame().draw_calls);
    state.counters["triangles"] = double(view.last_frame().triangles);
}
BENCHMARK(BM_TableFrameLarge)->Arg(48)->Arg(400)->Unit(benchmark::kMillisecond);

}  // namespace
