// Small hand-built match states on an open grass map, with the shipped content, for the tests of
// orders, views, the pipeline and the end of the round.
#pragma once

#include <string>
#include <vector>

#include "rules/match/game_setup.h"
#include "rules/military/armies.h"
#include "tests/support/test_data.h"

namespace RoundFixture {

inline const Value& content() {
    return TestData::shipped_content();
}

// Every cell grass (terrain 0) unless listed in `terrain` as cell -> terrain number.
inline Value open_map(int64_t width, int64_t height) {
    Value ids = Value::array();
    for (const Value& t : Val::get_list(content(), "terrain"))
        ids.push_back(Val::get_text(t, "id"));
    Value terrain = Value::array();
    for (int64_t i = 0; i < width * height; ++i) terrain.push_back(0);
    return {{"v", 2},
            {"seed", 1},
            {"players", 2},
            {"size", "small"},
            {"width", width},
            {"height", height},
            {"terrain_ids", ids},
            {"terrain", terrain},
            {"rivers", Value::array()},
            {"starts", Value::array()},
            {"relics", Value::array()}};
}

// A planning state of round 1 with one Player per faction at the starting stocks, and nothing
// on the map yet.
inline Value state(const std::vector<std::string>& factions, int64_t width = 8,
                   int64_t height = 8) {
    const Value& start = Val::get_map(Val::get_map(content(), "rules"), "start");
    Value players = Value::array();
    for (size_t s = 0; s < factions.size(); ++s)
        players.push_back(GameSetup::new_player(
            static_cast<int64_t>(s), factions[s], Val::get_int(start, "materiel"),
            Val::get_int(start, "energy"), Val::get_int(start, "command")));
    return {{"v", 5},
            {"ruleset", "sealed-orders-1"},
            {"preset", "skirmish"},
            {"round", 1},
            {"round_cap", 30},
            {"vp_target", 60},
            {"phase", "planning"},
            {"winners", Value::array()},
            {"map", open_map(width, height)},
            {"players", players},
            {"strongholds", Value::array()},
            {"armies", Value::array()},
            {"relics", Value::array()},
            {"battles", Value::array()},
            {"treaties", Value::array()},
            {"offers", Value::array()},
            {"whispers", Value::array()},
            {"verdicts", Value::array()},
            {"wrecks", Value::array()},
            {"next_id", 1}};
}

inline int64_t add_hold(Value& state, int64_t owner, int64_t cell, bool capital = false) {
    Value hold = GameSetup::new_stronghold(state, owner, cell, capital ? owner : -1, content());
    const int64_t id = Val::get_int(hold, "id");
    state["strongholds"].push_back(std::move(hold));
    return id;
}

inline int64_t add_army(Value& state, int64_t owner, int64_t cell,
                        const std::vector<std::string>& units) {
    Value army = Armies::new_army(Armies::take_id(state), owner, cell);
    for (const std::string& unit : units) Armies::add_squad(army, unit, content());
    const int64_t id = Val::get_int(army, "id");
    state["armies"].push_back(std::move(army));
    return id;
}

inline Value& army(Value& state, int64_t id) {
    return *Armies::by_id(state, id);
}

inline Value& player(Value& state, int64_t seat) {
    return state["players"][static_cast<size_t>(seat)];
}

}  // namespace RoundFixture
