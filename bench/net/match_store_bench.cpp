// Saving and loading a late 8-seat match of the largest preset, against the plain JSON work
// they cannot avoid: dumping the envelope and parsing its bytes.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench/bench_data.h"
#include "net/local_session.h"
#include "net/match_store.h"
#include "tests/support/fake_ports.h"
#include "tests/support/temp_dir.h"

namespace {

// Plays one long match in memory and measures its save, load and listing beside the bare dump and
// parse of the same data. The benchmarks share the match through late(), which plays it on first
// use, outside the timed loops. Those that need another place to write, the disk save and the
// listing, set up their own files, so the shared store is not filled by them.
constexpr int LATE_ROUNDS = 40;

const Value& content() {
    return BenchData::shipped_content();
}

// The largest preset by rounds.
std::string largest_preset() {
    std::string best;
    // A preset must beat 0 to be taken, so one without rounds is passed over and equal lengths
    // keep the first: lengths 20, 40, 40 give the second.
    int64_t rounds = 0;
    for (const auto& [name, preset] : Val::get_map(Val::get(content(), "rules"), "presets").items())
        if (Val::get_int(preset, "rounds") > rounds) {
            rounds = Val::get_int(preset, "rounds");
            best = name;
        }
    return best;
}

// The session works through ports that point into the fake, so the two must live together and the
// fake must not move.
struct Late {
    TestPorts::FakePorts fake;
    std::shared_ptr<LocalSession> session;
    std::string bytes;
};

// Seat 0 is a passive human, so that each commit resolves exactly one round with the dice log.
Late& late() {
    // Allocated once and left for the life of the process, which keeps the address fixed and
    // avoids teardown at exit.
    static Late* made = [] {
        auto* l = new Late;
        const std::vector<std::string> factions = {"assize", "host", "kiln", "gale",
                                                   "assize", "host", "kiln", "gale"};
        l->session =
            LocalSession::create(l->fake.ports(), content(), factions, {0}, largest_preset());
        for (int r = 0; r < LATE_ROUNDS && !l->session->is_finished(); ++r) l->session->commit(0);
        // Reads the file the commits left in the fake store. The dereference relies on the match
        // having been saved under this path.
        l->bytes = *l->fake.files.bytes(MatchStore::path_of(l->fake.ports(), l->session->id()));
        return l;
    }();
    return *made;
}

void BM_DumpEnvelope(benchmark::State& st) {
    Late& l = late();
    // Builds the envelope anew in each iteration, so its cost is counted with the dump.
    for (auto _ : st) benchmark::DoNotOptimize(l.session->envelope().dump());
    st.counters["bytes"] = static_cast<double>(l.bytes.size());
    st.counters["round"] = static_cast<double>(Val::get_int(l.session->state(), "round"));
}
BENCHMARK(BM_DumpEnvelope)->Unit(benchmark::kMillisecond);

void BM_SaveMemory(benchmark::State& st) {
    Late& l = late();
    for (auto _ : st) benchmark::DoNotOptimize(l.session->save());
    st.counters["bytes"] = static_cast<double>(l.bytes.size());
}
BENCHMARK(BM_SaveMemory)->Unit(benchmark::kMillisecond);

void BM_SaveDisk(benchmark::State& st) {
    Late& l = late();
    const TestData::TempDir dir;
    DiskFiles files;
    TestPorts::CapturingLog log;
    // A copy of the fake's ports with only the files, the log and the data directory replaced; the
    // fake itself keeps its memory store.
    NetPorts ports = l.fake.ports();
    ports.files = &files;
    ports.log = &log;
    ports.data_dir = dir.path;
    // A second session over the same match, so that saving to disk leaves the shared one alone.
    const std::shared_ptr<LocalSession> s =
        LocalSession::from_save(ports, l.session->envelope(), content());
    for (auto _ : st) benchmark::DoNotOptimize(s->save());
}
BENCHMARK(BM_SaveDisk)->Unit(benchmark::kMillisecond);

void BM_ParseBytes(benchmark::State& st) {
    Late& l = late();
    // Parses the very bytes that the load benchmark reads, giving the floor to compare it with.
    for (auto _ : st) benchmark::DoNotOptimize(Value::parse(l.bytes, nullptr, false));
}
BENCHMARK(BM_ParseBytes)->Unit(benchmark::kMillisecond);

void BM_LoadMatch(benchmark::State& st) {
    Late& l = late();
    for (auto _ : st) {
        MatchStore::Loaded loaded =
            MatchStore::load_match(l.fake.ports(), l.session->id(), content());
        if (!loaded.playable()) st.SkipWithError(loaded.status.c_str());
        benchmark::DoNotOptimize(loaded);
    }
}
BENCHMARK(BM_LoadMatch)->Unit(benchmark::kMillisecond);

void BM_ListAll20(benchmark::State& st) {
    Late& l = late();
    TestPorts::FakePorts fake;
    const Value envelope = l.session->envelope();
    // Twenty saves, numbered 0 to 19, differ only in id. The id is set before the path is derived
    // from it, so that file name and content agree.
    for (int i = 0; i < 20; ++i) {
        Value e = envelope;
        e["id"] = "1700000000-" + std::to_string(i);
        fake.files.put(MatchStore::path_of(fake.ports(), Val::get_text(e, "id")), e.dump());
    }
    for (auto _ : st) benchmark::DoNotOptimize(MatchStore::list_all(fake.ports(), content()));
}
BENCHMARK(BM_ListAll20)->Unit(benchmark::kMillisecond);

}  // namespace
