// The saved-match listing over 20 late-game saves on disk: the store's full pass, the held
// listing when nothing changed, and when one save was rewritten, against one load of a save.
#include <benchmark/benchmark.h>

#include "bench/late_saves.h"
#include "net/save_index.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int SAVES = 20;

struct Disk {
    TestData::TempDir tmp;
    DiskFiles files;
    SystemClock clock;
    TestPorts::CapturingLog log;
    NetPorts ports;
    Disk() {
        ports.files = &files;
        ports.clock = &clock;
        ports.log = &log;
        ports.data_dir = tmp.path;
        for (int n = 0; n < SAVES; ++n) LateSaves::write(ports, n);
    }
};

Disk& disk() {
    static Disk* d = new Disk;
    return *d;
}

const Value& content() {
    return BenchData::shipped_content();
}

// The cold pass: every save read and checked, as `list_all` does on each call.
void BM_ListAllCold(benchmark::State& st) {
    Disk& d = disk();
    for (auto _ : st) benchmark::DoNotOptimize(MatchStore::list_all(d.ports, content()));
    st.counters["saves"] = SAVES;
    st.counters["bytes_each"] =
        static_cast<double>(d.files.stat(MatchStore::path_of(d.ports, LateSaves::id_of(0)))->size);
}
BENCHMARK(BM_ListAllCold)->Unit(benchmark::kMillisecond);

void BM_SaveIndexUnchanged(benchmark::State& st) {
    Disk& d = disk();
    SaveIndex index(d.ports, content());
    index.list();
    for (auto _ : st) benchmark::DoNotOptimize(index.list());
    st.counters["rereads"] = static_cast<double>(index.reads() - SAVES);
}
BENCHMARK(BM_SaveIndexUnchanged)->Unit(benchmark::kMillisecond);

// One save rewritten between listings (the write itself is not timed).
void BM_SaveIndexOneRewritten(benchmark::State& st) {
    Disk& d = disk();
    SaveIndex index(d.ports, content());
    index.list();
    int64_t stamp = 0;
    for (auto _ : st) {
        st.PauseTiming();
        LateSaves::write(d.ports, 7, ++stamp * 100);
        st.ResumeTiming();
        benchmark::DoNotOptimize(index.list());
    }
}
BENCHMARK(BM_SaveIndexOneRewritten)->Unit(benchmark::kMillisecond);

// What one reread costs: the bound the rewritten listing is measured against.
void BM_LoadMatchOnce(benchmark::State& st) {
    Disk& d = disk();
    for (auto _ : st)
        benchmark::DoNotOptimize(
            MatchStore::load_match(d.ports, LateSaves::id_of(3), content(), false));
}
BENCHMARK(BM_LoadMatchOnce)->Unit(benchmark::kMillisecond);

}  // namespace
