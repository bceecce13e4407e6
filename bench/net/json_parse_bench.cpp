// Parsing stays linear in the bytes: a 4 MiB map of distinct keys and a 4 MiB save, each
// against the same bytes read as lists (every map turned into a list of keys and values).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/bench_data.h"
#include "net/local_session.h"
#include "net/match_store.h"
#include "rules/content/content_db.h"
#include "tests/support/fake_ports.h"

namespace {

constexpr size_t TARGET_BYTES = 4u << 20;

// The same number of bytes with "{", "}" and ":" outside strings turned into "[", "]" and ",".
std::string as_lists(const std::string& text) {
    std::string out = text;
    bool in_string = false;
    for (size_t i = 0; i < out.size(); ++i) {
        char& c = out[i];
        if (in_string) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '{') {
            c = '[';
        } else if (c == '}') {
            c = ']';
        } else if (c == ':') {
            c = ',';
        }
    }
    return out;
}

const std::string& distinct_keys() {
    static const std::string text = [] {
        std::string out = "{";
        for (int i = 0; out.size() < TARGET_BYTES; ++i)
            out += (i ? ",\"" : "\"") + std::to_string(i) + "\":" + std::to_string(i % 10);
        return out + "}";
    }();
    return text;
}

// A late 8-seat match of the largest map, its save grown to 4 MiB with the rounds' events.
const std::string& save_text() {
    static const std::string text = [] {
        TestPorts::FakePorts fake;
        const std::vector<std::string> factions = {"assize", "host", "kiln", "gale",
                                                   "assize", "host", "kiln", "gale"};
        const Value& content = BenchData::shipped_content();
        std::shared_ptr<LocalSession> session =
            LocalSession::create(fake.ports(), content, factions, {0}, "standard");
        for (int r = 0; r < 12 && !session->is_finished(); ++r) session->commit(0);
        Value envelope = session->envelope();
        Value& events = envelope["events"];
        const Value round = events;
        while (envelope.dump().size() < TARGET_BYTES)
            for (const Value& e : round) events.push_back(e);
        return envelope.dump();
    }();
    return text;
}

void parse(benchmark::State& st, const std::string& text) {
    for (auto _ : st) {
        std::string why;
        std::optional<Value> v = ContentDb::parse_text(text, why);
        if (!v) st.SkipWithError(why.c_str());
        benchmark::DoNotOptimize(v);
    }
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * text.size()));
    st.counters["bytes"] = static_cast<double>(text.size());
}

void BM_ParseDistinctKeysMap(benchmark::State& st) {
    parse(st, distinct_keys());
}
BENCHMARK(BM_ParseDistinctKeysMap)->Unit(benchmark::kMillisecond);

void BM_ParseDistinctKeysAsList(benchmark::State& st) {
    static const std::string list = as_lists(distinct_keys());
    parse(st, list);
}
BENCHMARK(BM_ParseDistinctKeysAsList)->Unit(benchmark::kMillisecond);

void BM_ParseSave(benchmark::State& st) {
    parse(st, save_text());
}
BENCHMARK(BM_ParseSave)->Unit(benchmark::kMillisecond);

void BM_ParseSaveAsList(benchmark::State& st) {
    static const std::string list = as_lists(save_text());
    parse(st, list);
}
BENCHMARK(BM_ParseSaveAsList)->Unit(benchmark::kMillisecond);

}  // namespace
