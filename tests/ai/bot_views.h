// Small hand-made PlayerViews on the shipped content for the computer player's tests: an open
// grass map, seat 0 of "assize" in full, other seats as summaries.
#pragma once

#include <string>

#include "rules/base/value.h"
#include "rules/match/game_setup.h"
#include "rules/military/armies.h"
#include "tests/support/test_data.h"

namespace BotViews {

inline const Value& content() {
    return TestData::shipped_content();
}

// The view of seat 0 in round `round` on a width x height grass map; `seats` living seats.
inline Value open_view(int64_t round = 5, int64_t seats = 2, int64_t width = 12,
                       int64_t height = 12) {
    Value map = {{"width", width}, {"height", height}, {"terrain", Value::array()}};
    for (int64_t c = 0; c < width * height; ++c) map["terrain"].push_back(0);
    Value view = {{"me", 0},
                  {"round", round},
                  {"round_cap", 30},
                  {"vp_target", 60},
                  {"phase", "planning"},
                  {"map", map},
                  {"players", Value::array()},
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
    view["players"].push_back(GameSetup::new_player(0, "assize", 200, 50, 5));
    const char* others[] = {"host", "kiln", "gale"};
    for (int64_t s = 1; s < seats; ++s) {
        view["players"].push_back({{"id", s},
                                   {"faction", others[(s - 1) % 3]},
                                   {"alive", true},
                                   {"vp", 0},
                                   {"oathbreaker_until", 0}});
    }
    return view;
}

inline Value& me(Value& view) {
    return view["players"][0];
}

// Appends a stronghold of `owner` on the cell and gives its id.
inline int64_t add_hold(Value& view, int64_t owner, int64_t cell, bool capital = false) {
    Value hold = GameSetup::new_stronghold(view, owner, cell, capital ? owner : -1, content());
    const int64_t id = Val::get_int(hold, "id");
    view["strongholds"].push_back(std::move(hold));
    return id;
}

// Appends an army of `owner` on the cell with these units and gives its id.
inline int64_t add_army(Value& view, int64_t owner, int64_t cell,
                        std::initializer_list<const char*> units) {
    const int64_t id = Armies::take_id(view);
    Value army = Armies::new_army(id, owner, cell);
    for (const char* unit : units) Armies::add_squad(army, unit, content());
    view["armies"].push_back(std::move(army));
    return id;
}

inline Value& army(Value& view, int64_t id) {
    return *Armies::by_id(view, id);
}

inline Value empty_orders() {
    return {{"armies", Value::object()},
            {"recruit", Value::object()},
            {"raise_lords", Value::object()},
            {"works", Value::object()}};
}

// How many outputs the generator has given (its counter word).
inline int64_t draws(const RulesRng& rng) {
    return rng.get_state()[3];
}

}  // namespace BotViews
