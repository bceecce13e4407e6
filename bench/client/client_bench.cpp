// The shell's speed: from nothing to the first drawn frame, and a rebuild of the style proof
// page when the scale changes. Runs on Qt's offscreen platform, without sound.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLayout>

#include "client/app/screen_shape.h"
#include "client/app/shell.h"
#include "client/home/style_proof.h"
#include "client/sfx/audio_out.h"
#include "client/sfx/sfx.h"
#include "client/ui/ui_kit.h"

namespace {

SilentOut silent;

// Start-up through the loading of the content to the first frame of the first screen.
void BM_StartToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        ScreenMakers makers;
        makers.home = [](const Value&) -> Screen* { return new StyleProof; };
        Shell shell(std::move(makers));
        shell.resize(720, 1280);
        shell.show();
        shell.start();
        QImage frame = shell.grab().toImage();
        benchmark::DoNotOptimize(frame.constBits());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond);

// A whole rebuild of the page at a new scale, laid out and drawn.
void BM_StyleProofRebuild(benchmark::State& state) {
    StyleProof page;
    page.resize(720, 1280);
    page.show();
    bool large = false;
    for (auto _ : state) {
        large = !large;
        const QSize size = large ? QSize(1440, 2560) : QSize(720, 1280);
        ScreenShape::fit_size(size);
        page.resize(size);
        page.rebuild();
        page.layout()->activate();
        QImage frame = page.grab().toImage();
        benchmark::DoNotOptimize(frame.constBits());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
BENCHMARK(BM_StyleProofRebuild)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The frame-time budget is set for Mesa's software rasteriser on eight threads; without
    // this it takes one per core and the figure moves from machine to machine.
    if (qEnvironmentVariableIsEmpty("LP_NUM_THREADS")) qputenv("LP_NUM_THREADS", "8");
    QApplication app(argc, argv);
    Sfx::setup(&silent);
    UiKit::load_default_translations();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Sfx::shutdown();
    return 0;
}
