// A small hand-made match for the economy, research, intrigue and signature tests: a 6 x 6
// plain map, three factions and a handful of units (tests/support/fixtures/economy).
#pragma once

#include <string>

#include "rules/base/canon.h"
#include "rules/base/value.h"
#include "rules/match/game_setup.h"
#include "rules/military/armies.h"
#include "tests/support/test_data.h"

namespace EconomyFixture {

inline const Value& content() {
    static const Value c = TestData::read_fixture("economy/content.json");
    return c;
}

inline Value player(int64_t seat, const char* faction) {
    return GameSetup::new_player(seat, faction, 100, 10, 5);
}

// Seats with the given factions; no strongholds, armies or treaties yet.
inline Value state(std::initializer_list<const char*> factions, int64_t round = 5) {
    Value s{{"round", round}, {"phase", "planning"}, {"next_id", 100}};
    s["map"] = Value{{"width", 6}, {"height", 6}, {"terrain", Value::array()}};
    for (int i = 0; i < 36; ++i) s["map"]["terrain"].push_back(0);
    s["players"] = Value::array();
    int64_t seat = 0;
    for (const char* f : factions) s["players"].push_back(player(seat++, f));
    for (const char* key : {"strongholds", "armies", "relics", "battles", "treaties", "offers",
                            "whispers", "verdicts", "wrecks"})
        s[key] = Value::array();
    return s;
}

inline Value& add_hold(Value& s, int64_t id, int64_t owner, int64_t cell, int64_t capital_of = -1) {
    s["strongholds"].push_back(Value{{"id", id},
                                     {"owner", owner},
                                     {"cell", cell},
                                     {"capital_of", capital_of},
                                     {"level", 1},
                                     {"buildings", Value::array()},
                                     {"work", Value{{"id", ""}, {"left", 0}}}});
    return s["strongholds"].back();
}

// An army with the units' squads; order "none" unless given.
inline Value& add_army(Value& s, int64_t id, int64_t owner, int64_t cell,
                       std::initializer_list<const char*> units, const Value& with = content()) {
    Value army = Armies::new_army(id, owner, cell);
    for (const char* u : units) Armies::add_squad(army, u, with);
    s["armies"].push_back(std::move(army));
    return s["armies"].back();
}

}  // namespace EconomyFixture

namespace EconomyFixture {

// The fixture content with no income, upkeep or command gain, so that a test of a later economy
// step sees only that step's changes to the stocks.
inline const Value& quiet() {
    static const Value c = [] {
        Value q = content();
        q["rules"]["stronghold"]["base_materiel"] = 0;
        q["rules"]["stronghold"]["base_energy"] = 0;
        q["rules"]["command"]["per_round"] = 0;
        q["rules"]["upkeep"]["points_per_step"] = 100000;
        for (Value& t : q["terrain"]) {
            t["yield_materiel"] = 0;
            t["yield_energy"] = 0;
        }
        return q;
    }();
    return c;
}

// Events of the given kinds only, one canonical line each.
inline std::string lines_of(const Value& events, std::initializer_list<const char*> kinds = {}) {
    std::string out;
    for (const Value& e : events) {
        const std::string t = Val::get_text(e, "t");
        bool wanted = kinds.size() == 0;
        for (const char* k : kinds) wanted = wanted || t == k;
        if (wanted) out += Canon::to_text(e) + "\n";
    }
    return out;
}

}  // namespace EconomyFixture
