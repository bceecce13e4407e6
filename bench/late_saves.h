// Late-game saved matches for the listing benchmarks: one 8-seat match of the longest preset
// played 40 rounds, written under as many match ids as asked.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "bench/bench_data.h"
#include "net/local_session.h"
#include "net/match_store.h"
#include "tests/support/fake_ports.h"

namespace LateSaves {

inline constexpr int ROUNDS = 40;

inline std::string longest_preset(const Value& content) {
    std::string best;
    int64_t rounds = 0;
    for (const auto& [name, preset] : Val::get_map(Val::get(content, "rules"), "presets").items())
        if (Val::get_int(preset, "rounds") > rounds) {
            rounds = Val::get_int(preset, "rounds");
            best = name;
        }
    return best;
}

// The envelope of the late match, made once per run (seat 0 a passive human).
inline const Value& envelope() {
    static const Value made = [] {
        const Value& content = BenchData::shipped_content();
        TestPorts::FakePorts fake;
        const std::vector<std::string> factions = {"assize", "host", "kiln", "gale",
                                                   "assize", "host", "kiln", "gale"};
        auto s =
            LocalSession::create(fake.ports(), content, factions, {0}, longest_preset(content));
        for (int r = 0; r < ROUNDS && !s->is_finished(); ++r) s->commit(0);
        return s->envelope();
    }();
    return made;
}

inline std::string id_of(int n) {
    return "1700000000-" + std::to_string(n);
}

// Writes save n (its own id, updated a second apart); "" or the store's problem line.
inline std::string write(const NetPorts& ports, int n, int64_t stamp = 0) {
    Value e = envelope();
    e["id"] = id_of(n);
    e["updated"] = 1700000000 + n + stamp;
    return MatchStore::write(ports, id_of(n), e);
}

}  // namespace LateSaves
