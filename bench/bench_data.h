// Inputs shared by the benchmarks: the shipped content and the largest match it allows.
#pragma once

#include <string>

#include "rules/base/value.h"
#include "rules/content/content_db.h"

namespace BenchData {

inline const Value& shipped_content() {
    static const Value content = Val::get(ContentDb::load_all(SO_CONTENT_DIR), "data");
    return content;
}

// The content's map size with the most cells per seat.
inline std::string largest_size(const Value& content) {
    std::string best = "standard";
    int64_t most = -1;
    const Value& sizes = Val::get_map(Val::get_map(content, "mapgen"), "sizes");
    for (auto it = sizes.begin(); it != sizes.end(); ++it) {
        if (Val::to_int(it.value()) <= most) continue;
        most = Val::to_int(it.value());
        best = it.key();
    }
    return best;
}

// Eight seats on the largest size, the factions taken in turn.
inline Value eight_seat_config(const Value& content, int64_t seed) {
    Value config = {
        {"seed", seed}, {"map_size", largest_size(content)}, {"factions", Value::array()}};
    const Value& ids = Val::get_list(content, "faction_ids");
    for (int64_t s = 0; s < 8; ++s) config["factions"].push_back(Val::at(ids, s % Val::size(ids)));
    return config;
}

}  // namespace BenchData
