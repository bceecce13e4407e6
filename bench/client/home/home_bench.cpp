// The tools and the backdrop of the home screen: the self-check from its press to its result,
// a backdrop built anew, and one backdrop frame at 1280 x 720 (the frame needs a display:
// xvfb-run with QT_QPA_PLATFORM=xcb; offscreen it skips).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QGuiApplication>

#include "bench/bench_data.h"
#include "client/app/screen_shape.h"
#include "client/home/menu_backdrop.h"
#include "client/home/tools_sheet.h"
#include "client/ui/kit_button.h"
#include "rules/map/map_gen.h"

namespace {

const Value& content() {
    return BenchData::shipped_content();
}

// The press, the two frames of the running line, the whole reference match and the result.
void BM_SelfCheckPressToResult(benchmark::State& state) {
    ScreenShape::fit_size({720, 1280});
    ToolsSheet sheet(content());
    sheet.resize(720, 1280);
    sheet.open({0, 0});
    sheet.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        KitButton* check = nullptr;
        for (KitButton* b : sheet.findChildren<KitButton*>("HOME_CHECK"))
            if (b->isVisible()) check = b;
        check->click();
        while (sheet.running()) QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.SetLabel(sheet.check_text().toStdString());
}
BENCHMARK(BM_SelfCheckPressToResult)->Unit(benchmark::kMillisecond);

// A new home screen's backdrop: the map generated, the table built and the pieces placed.
void BM_BackdropRebuild(benchmark::State& state) {
    ScreenShape::fit_size({1280, 720});
    MenuBackdrop first(content());  // the shared shapes and materials exist after the first
    for (auto _ : state) {
        MenuBackdrop backdrop(content());
        backdrop.resize(1280, 720);
        backdrop.set_room(680);
        benchmark::DoNotOptimize(backdrop.h_offset());
    }
}
BENCHMARK(BM_BackdropRebuild)->Unit(benchmark::kMillisecond);

void BM_BackdropFrame(benchmark::State& state) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        state.SkipWithError("needs a display: run under xvfb-run with QT_QPA_PLATFORM=xcb");
        return;
    }
    ScreenShape::fit_size({1280, 720});
    MenuBackdrop backdrop(content());
    backdrop.resize(1280, 720);
    backdrop.set_room(680);
    backdrop.show();
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    for (auto _ : state) {
        const QImage frame = backdrop.grabFramebuffer();
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.counters["draw_calls"] = double(backdrop.last_frame().draw_calls);
    state.counters["triangles"] = double(backdrop.last_frame().triangles);
}
BENCHMARK(BM_BackdropFrame)->Unit(benchmark::kMillisecond);

// A rebuilt backdrop's first frame, its shaders compiled by an earlier view.
void BM_BackdropRebuildAndFrame(benchmark::State& state) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        state.SkipWithError("needs a display: run under xvfb-run with QT_QPA_PLATFORM=xcb");
        return;
    }
    ScreenShape::fit_size({1280, 720});
    MenuBackdrop backdrop(content());
    backdrop.resize(1280, 720);
    backdrop.show();
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    backdrop.grabFramebuffer();
    const Value map = MapGen::generate(MenuBackdrop::SEED, 2, content(), "small");
    for (auto _ : state) {
        backdrop.show_map(map, content());
        const QImage frame = backdrop.grabFramebuffer();
        benchmark::DoNotOptimize(frame.constBits());
    }
}
BENCHMARK(BM_BackdropRebuildAndFrame)->Unit(benchmark::kMillisecond);

}  // namespace
