// An eight-seat "large" map in the middle of a match: every seat with its strongholds and
// field armies spread over the land, for the table's GL tests and benchmarks.
#pragma once

#include <cstdint>
#include <string>

#include "rules/base/value.h"
#include "rules/map/map_gen.h"

namespace LargeTable {

inline Value map(const Value& content) {
    return MapGen::generate(11, 8, content, "large");
}

// `armies` field armies in all, dealt round the seats onto land cells, a stronghold on every
// start, every cell seen.
inline Value mid_game_view(const Value& map, const Value& content, int64_t armies) {
    const int64_t cells = Val::get_int(map, "width") * Val::get_int(map, "height");
    std::string unit;
    for (const auto& [id, entry] : Val::get(content, "units").items()) {
        unit = id;
        break;
    }
    Value view = Value::object();
    view["me"] = 0;
    view["visible"] = Value::array();
    for (int64_t c = 0; c < cells; ++c) view["visible"].push_back(c);
    view["strongholds"] = Value::array();
    int64_t id = 1;
    int64_t seat = 0;
    for (const Value& start : Val::get(map, "starts")) {
        Value hold = Value::object();
        hold["id"] = id++;
        hold["owner"] = seat;
        hold["cell"] = start.is_number() ? start : Value(0);
        hold["capital_of"] = seat++;
        view["strongholds"].push_back(hold);
    }
    view["relics"] = Value::array();
    view["battles"] = Value::array();
    view["armies"] = Value::array();
    for (int64_t i = 0; i < armies; ++i) {
        Value army = Value::object();
        army["id"] = 100 + i;
        army["owner"] = i % 8;
        army["cell"] = (i * 7919) % cells;
        army["garrison"] = false;
        army["squads"] = Value::array();
        Value squad = Value::object();
        squad["unit"] = unit;
        squad["pool"] = 1;
        army["squads"].push_back(squad);
        view["armies"].push_back(army);
    }
    return view;
}

}  // namespace LargeTable
