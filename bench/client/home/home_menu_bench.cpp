// The home screen over 20 late-game saves: a whole menu rebuild in the wide layout, and the
// first draw of the records sheet when every finished save is already recorded.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QImage>
#include <QLayout>

#include "bench/late_saves.h"
#include "client/app/screen_shape.h"
#include "client/home/home_screen.h"
#include "net/records.h"
#include "net/save_index.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int SAVES = 20;

struct Home {
    TestData::TempDir tmp;
    DiskFiles files;
    SystemClock clock;
    SystemEntropy entropy;
    TestPorts::CapturingLog log;
    NetPorts ports;
    std::unique_ptr<SaveIndex> saves;
    Home() {
        ports.files = &files;
        ports.clock = &clock;
        ports.entropy = &entropy;
        ports.log = &log;
        ports.data_dir = tmp.path;
        // Half of them finished, so that the records have something to hold.
        for (int n = 0; n < SAVES; ++n) {
            Value e = LateSaves::envelope();
            e["id"] = LateSaves::id_of(n);
            e["updated"] = 1700000000 + n;
            if (n % 2 == 0) {
                e["state"]["phase"] = "finished";
                e["state"]["winners"] = Value::array({0});
            }
            MatchStore::write(ports, LateSaves::id_of(n), e);
        }
        saves = std::make_unique<SaveIndex>(ports, BenchData::shipped_content());
        Records::backfill(ports, BenchData::shipped_content(), saves->list());
    }
    HomeServices services() {
        HomeServices s;
        s.ports = &ports;
        s.saves = saves.get();
        return s;
    }
};

Home& home() {
    static Home* h = new Home;
    return *h;
}

void settle(QWidget& w) {
    if (w.layout()) w.layout()->activate();
    QImage frame = w.grab().toImage();
    benchmark::DoNotOptimize(frame.constBits());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_HomeMenuRebuildWide(benchmark::State& st) {
    Home& h = home();
    ScreenShape::fit_size({1280, 720});
    HomeScreen screen(BenchData::shipped_content(), h.services());
    screen.resize(1280, 720);
    screen.show();
    settle(screen);
    for (auto _ : st) {
        screen.rebuild();
        settle(screen);
    }
}
BENCHMARK(BM_HomeMenuRebuildWide)->Unit(benchmark::kMillisecond);

// A fresh home screen's first visit to the records: its one backfill finds all recorded.
void BM_HomeFirstRecordsDraw(benchmark::State& st) {
    Home& h = home();
    ScreenShape::fit_size({1280, 720});
    for (auto _ : st) {
        st.PauseTiming();
        HomeScreen screen(BenchData::shipped_content(), h.services());
        screen.resize(1280, 720);
        screen.show();
        settle(screen);
        st.ResumeTiming();
        screen.set_mode(HomeScreen::RECORDS);
        settle(screen);
    }
}
BENCHMARK(BM_HomeFirstRecordsDraw)->Unit(benchmark::kMillisecond);

}  // namespace
