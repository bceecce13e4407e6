// Shared inputs of the session and store tests: sound states, envelopes and files in the fakes.
#pragma once

#include <string>
#include <vector>

#include "net/match_store.h"
#include "rules/match/game_setup.h"
#include "tests/support/fake_ports.h"
#include "tests/support/test_data.h"

namespace NetFixture {

inline const Value& content() {
    return TestData::shipped_content();
}

// A new two-seat skirmish state: small and sound.
inline Value sound_state(int64_t seed = 7, std::vector<std::string> factions = {"assize", "host"}) {
    const Value config = {{"seed", seed}, {"preset", "skirmish"}, {"factions", factions}};
    return GameSetup::new_match(config, content());
}

inline Value envelope_of(Value state, const std::string& id = "1700000000-1",
                         int64_t updated = 1700000000) {
    return {{"v", 1},
            {"id", id},
            {"humans", {0}},
            {"master_seed", 12345},
            {"bot_level", 2},
            {"tutorial", false},
            {"updated", updated},
            {"state", std::move(state)},
            {"drafts", Value::object()},
            {"committed", Value::array()},
            {"events", Value::array()}};
}

// Writes the text as the match file of `id` in the fake data directory.
inline void put_save(TestPorts::FakePorts& fake, const std::string& id, const std::string& text,
                     int64_t mtime = 0) {
    fake.files.put(MatchStore::path_of(fake.ports(), id), text, mtime);
}

inline void put_save(TestPorts::FakePorts& fake, const Value& envelope) {
    put_save(fake, Val::get_text(envelope, "id"), envelope.dump());
}

}  // namespace NetFixture
