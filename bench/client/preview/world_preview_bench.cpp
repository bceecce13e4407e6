// One frame of the world preview's table at 1280 x 720 under Mesa's software rasteriser. Needs
// a display (xvfb-run with QT_QPA_PLATFORM=xcb); offscreen it skips.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QGuiApplication>

#include "client/app/screen_shape.h"
#include "client/map/hex_map_view.h"
#include "client/preview/world_preview.h"

namespace {

void BM_PreviewFrame(benchmark::State& state) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        state.SkipWithError("needs a display: run under xvfb-run with QT_QPA_PLATFORM=xcb");
        return;
    }
    ScreenShape::fit_size({1280, 720});
    WorldPreview preview(QStringLiteral(SO_CONTENT_DIR));
    preview.resize(1280, 720);
    preview.show();
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    for (auto _ : state) {
        const QImage frame = preview.table()->grabFramebuffer();
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.counters["draw_calls"] = double(preview.table()->last_frame().draw_calls);
    ScreenShape::fit_size({720, 1280});
}
BENCHMARK(BM_PreviewFrame)->Unit(benchmark::kMillisecond);

}  // namespace
