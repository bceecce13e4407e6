// A 6 x 6 open map and small match states for the movement, bombardment and aftermath tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rules/base/hex.h"
#include "rules/base/value.h"
#include "rules/map/cell_index.h"
#include "rules/military/armies.h"

namespace MoveFixture {

// Cells on the default map run from 0 to 35.
inline constexpr int64_t W = 6;

// Every cell passable at cost 1, no cover, no river, unless changed.
inline CellIndex open_map(int64_t width = W, int64_t height = W) {
    CellIndex ix;
    ix.width = width;
    ix.height = height;
    ix.count = width * height;
    const auto n = static_cast<std::size_t>(ix.count);
    // One flat table with NBR_SLOTS entries per cell, so the neighbours of cell 7 start at 7 *
    // NBR_SLOTS. Cells at the edge have fewer neighbours and keep -1 in the remaining slots.
    ix.nbr.assign(n * CellIndex::NBR_SLOTS, -1);
    ix.nbr_count.assign(n, 0);
    ix.passable.assign(n, 1);
    ix.cost.assign(n, 1);
    ix.cover.assign(n, 0);
    ix.river.assign(n, 0);
    for (int64_t cell = 0; cell < ix.count; ++cell) {
        const Hex::Neighbours nb = Hex::neighbours(cell, width, height);
        for (int i = 0; i < nb.count; ++i)
            ix.nbr[static_cast<std::size_t>(cell) * CellIndex::NBR_SLOTS + i] =
                static_cast<int32_t>(nb[i]);
        // Tells readers how many slots are filled. A test that edits nbr has to keep this count in
        // step.
        ix.nbr_count[static_cast<std::size_t>(cell)] = static_cast<uint8_t>(nb.count);
    }
    return ix;
}

inline Value player(int64_t seat, const char* faction) {
    // The seat serves as both the id and the position in the players list, so state adds the
    // players in seat order.
    return Value{{"id", seat},
                 {"faction", faction},
                 {"alive", true},
                 {"materiel", 100},
                 {"grief", 0},
                 {"grief_total", 0},
                 {"techs", Value::array()},
                 {"doctrines", Value::array()},
                 {"wounded", Value::array()},
                 {"characters_made", 0}};
}

// Seats 0 (kiln), 1 (gale) and 2 (kiln), round 1, no treaties, next id 100.
inline Value state() {
    // Starting the counter at 100 leaves the lower ids for tests to hand out themselves without
    // clashing with ids drawn later. There is no map in this state; the index from open_map is
    // passed separately.
    return Value{
        {"round", 1},
        {"players", Value::array({player(0, "kiln"), player(1, "gale"), player(2, "kiln")})},
        {"strongholds", Value::array()},
        {"armies", Value::array()},
        {"battles", Value::array()},
        {"treaties", Value::array()},
        {"wrecks", Value::array()},
        {"next_id", 100}};
}

// An army of `squads` units of one kind, on a path order of the type given.
inline Value army(int64_t id, int64_t owner, int64_t cell, std::vector<int64_t> path,
                  const char* type = "move", const char* unit = "dummy", int squads = 1,
                  const Value& content = Value()) {
    Value a = Armies::new_army(id, owner, cell);
    Value p = Value::array();
    for (int64_t c : path) p.push_back(c);
    // An empty path turns the order into a hold, whatever type was asked for: army(1, 0, 7, {},
    // "raid") holds.
    a["order"] = Armies::path_order(path.empty() ? "hold" : type, p);
    for (int i = 0; i < squads; ++i) {
        Value s = {{"unit", unit},    {"pool", 10},      {"rank", 0},    {"slot", i},
                   {"shaken", false}, {"broken", false}, {"off", false}, {"name", ""}};
        // The default content is null, which keeps the pool at 10. With real content the pool is
        // that of a full squad: 5 models of 3 wounds give 15.
        if (content.is_object()) {
            const Value& u = Val::get_map(Val::get_map(content, "units"), unit);
            s["pool"] = Val::get_int(u, "models") * Val::get_int(u, "wounds");
        }
        a["squads"].push_back(s);
    }
    // The army is only returned; the caller has to put it into the state.
    return a;
}

// The default capital_of of -1 marks an ordinary stronghold, the same value a newly founded one
// carries.
inline Value hold(int64_t id, int64_t owner, int64_t cell, int64_t capital_of = -1) {
    return Value{{"id", id},
                 {"owner", owner},
                 {"cell", cell},
                 {"capital_of", capital_of},
                 {"level", 1},
                 {"buildings", Value::array()},
                 {"work", Value{{"id", ""}, {"left", 0}}}};
}

// One line per event: its kind and the values that tell events apart.
inline std::string summary(const Value& e) {
    const std::string t = Val::get_text(e, "t");
    std::string out = t;
    // Each part brings its own leading space, so parts without a label stay separate too.
    auto add = [&](const char* label, const std::string& v) {
        out += " " + std::string(label) + v;
    };
    auto num = [&](const char* key) { return std::to_string(Val::get_int(e, key)); };
    // Returns early with a layout of its own, otherwise the shared code below would add the cell
    // again. Armies 1 and 2 at cell 14 under rule "r" give "engaged c14 1>2 r meeting=0".
    if (t == "engaged") {
        add("c", num("cell"));
        add("", num("a") + ">" + num("d"));
        add("", Val::get_text(e, "rule"));
        add("meeting=", Val::get_bool(e, "meeting") ? "1" : "0");
        return out;
    }
    // From here on parts appear when the event has the key. Tests compare the finished line, so
    // the order of these checks is part of the expected text.
    if (Val::has(e, "army")) add("a", num("army"));
    if (Val::has(e, "cell")) add("c", num("cell"));
    if (Val::has(e, "rule")) add("", Val::get_text(e, "rule") + " " + Val::get_text(e, "why"));
    if (Val::has(e, "winner")) {
        add("", num("a") + ">" + num("d"));
        add("w=", Val::get_text(e, "winner"));
    }
    if (t == "battle_ended") {
        add("stalled=", Val::get_bool(e, "stalled") ? "1" : "0");
        add("slipped=", Val::get_text(e, "slipped"));
    }
    if (Val::has(e, "target_army")) {
        add("target=", num("target_army"));
        add("wounds=", num("wounds"));
        add("kills=", num("kills"));
    }
    // The unit of a moved event is left out, so expected lines for moves do not have to name it.
    if (Val::has(e, "unit") && t != "moved") add("", Val::get_text(e, "unit"));
    if (t == "looted") add("p", num("player"));
    return out;
}

// Keeps one line per event in the order of emission, so a comparison of the lists also checks
// sequence.
inline std::vector<std::string> summaries(const Value& events) {
    std::vector<std::string> out;
    for (const Value& e : events) out.push_back(summary(e));
    return out;
}

}  // namespace MoveFixture
