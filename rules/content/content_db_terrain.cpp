// The first stage of the content checks: terrain types and the map generator's settings.
#include <cctype>

#include "rules/content/content_db.h"
#include "rules/content/content_db_detail.h"

namespace ContentDb {
namespace {

// Turns the terrain and map generator files into the first Content value, reporting problems along
// the way without stopping. build checks each terrain entry, stores it in an array and records its
// id with its array position in an index. That index and array are then used to check the
// generator settings, which name terrain by id, so the terrain loop has to finish first. Only
// after these checks are the parts moved into the result.
constexpr IntRange TERRAIN_INTS[] = {{"move_cost", 0, 9},
                                     {"cover", 0, 3},
                                     {"yield_materiel", 0, 9},
                                     {"yield_energy", 0, 9},
                                     {"height", 1, 20}};

constexpr IntRange MAPGEN_INTS[] = {
    {"water_pct", 0, 60},
    {"mountain_pct", 0, 60},
    {"hill_pct", 0, 60},
    {"forest_pct", 0, 60},
    {"mire_pct", 0, 60},
    {"rivers_per_100_hexes", 0, 10},
    {"river_min_length", 2, 20},
    {"river_max_length", 4, 200},
    {"min_land_per_player", 10, 200},
    {"start_attempts", 1, 1000},
    {"start_min_gap", 2, 30},
    {"start_yield_radius", 1, 4},
    {"start_min_open", 1, 61},
    {"start_yield_spread_max", 0, 50},
    {"relic_attempts", 1, 1000},
    {"relics_extra", 0, 8},
    {"relic_min_start_distance", 1, 10},
    {"relic_reach_spread_max", 0, 20},
    {"relic_spread_weight", 0, 64},
    {"relic_fairness_weight", 0, 64},
    {"max_map_attempts", 1, 200},
};

// These keys sit in the nested "noise" map of the settings. A spacing must be at least 1, while a
// weight may be 0.
constexpr IntRange NOISE_INTS[] = {
    {"broad_spacing", 1, 32}, {"mid_spacing", 1, 32},  {"range_spacing", 1, 32},
    {"wet_spacing", 1, 32},   {"broad_weight", 0, 16}, {"mid_weight", 0, 16},
    {"ridge_weight", 0, 16},  {"wet_weight", 0, 16},
};

// _check_mapgen adds "_terrain" to each role to get the key, so "hill" stands for the required key
// "hill_terrain".
constexpr const char* TERRAIN_ROLES[] = {"base", "water", "mountain", "hill", "forest", "mire"};

// An optional "#" and then 3, 4, 6 or 8 hexadecimal digits.
bool is_colour(std::string_view text) {
    // Takes off one "#" at most: "#fff" leaves three digits and passes, "##fff" leaves "#fff" and
    // fails on its first character, and "#" alone leaves nothing and fails on length.
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    if (text.size() != 3 && text.size() != 4 && text.size() != 6 && text.size() != 8) return false;
    // The cast is needed because isxdigit is undefined for negative values, which bytes above 127
    // become where char is signed.
    for (char ch : text)
        if (!std::isxdigit(static_cast<unsigned char>(ch))) return false;
    return true;
}

void check_blobs(const Value& mapgen, const IdMap& terrain_index, Problems& problems) {
    const Value* blobs = Val::find(mapgen, "blobs");
    if (!blobs || !blobs->is_array()) {
        _report(problems, "mapgen: 'blobs' must be a list", {});
        return;
    }
    int64_t i = 0;
    for (const Value& blob : *blobs) {
        // The counter moves on before any entry is skipped, so the number in a problem line
        // matches the place in the file.
        const std::string place = _line("mapgen.blobs[%d]", {i++});
        if (!blob.is_object()) {
            _report(problems, "%s: not an object", {place});
            continue;
        }
        _need(blob, "terrain", Kind::Text, place, problems);
        _need_int(blob, "per_100_hexes", 0, 50, place, problems);
        _need_int(blob, "size_min", 1, 50, place, problems);
        _need_int(blob, "size_max", 1, 50, place, problems);
        // Read as text whatever its kind, in the same way as build reads the ids, so that both
        // sides of the lookup are formed alike.
        const std::string terrain = _text_of(blob, "terrain");
        if (!terrain_index.has(terrain))
            _report(problems, "%s: unknown terrain '%s'", {place, terrain});
        const std::optional<int64_t> low = Val::find_int(blob, "size_min");
        const std::optional<int64_t> high = Val::find_int(blob, "size_max");
        // Checked only when both sizes are integers. A size_min of 6 with a size_max of 4 is
        // reported; equal sizes pass.
        if (low && high && *high < *low)
            _report(problems, "%s: size_max is below size_min", {place});
    }
}

}  // namespace

void _check_terrain(const Value& entry, int64_t position, Problems& problems) {
    const std::string place = _line("terrain[%d]", {position});
    _need_text(entry, "id", place, problems);
    _need_text(entry, "name_key", place, problems);
    _need(entry, "passable", Kind::Bool, place, problems);
    _need(entry, "blocks_los", Kind::Bool, place, problems);
    if (_need(entry, "color", Kind::Text, place, problems) &&
        !is_colour(Val::get_text(entry, "color")))
        _report(problems, "%s: 'color' is not a colour", {place});
    for (const IntRange& r : TERRAIN_INTS)
        _need_int(entry, r.key, r.lowest, r.highest, place, problems);
    const std::optional<int64_t> cost = Val::find_int(entry, "move_cost");
    // TERRAIN_INTS lets move_cost be 0, which suits only terrain that cannot be entered. An entry
    // with move_cost 0 passes the range check but is reported here if it is passable.
    if (Val::get_bool(entry, "passable") && cost && *cost < 1)
        _report(problems, "%s: passable terrain needs move_cost of 1 or more", {place});
}

void _check_mapgen(const Value& mapgen, const Value& terrain, const IdMap& terrain_index,
                   Problems& problems) {
    const std::string place = "mapgen";
    for (const IntRange& r : MAPGEN_INTS)
        _need_int(mapgen, r.key, r.lowest, r.highest, place, problems);
    if (_need(mapgen, "noise", Kind::Map, place, problems))
        for (const IntRange& r : NOISE_INTS)
            _need_int(Val::get(mapgen, "noise"), r.key, r.lowest, r.highest, "mapgen.noise",
                      problems);
    if (_need(mapgen, "sizes", Kind::Map, place, problems)) {
        const Value& sizes = Val::get(mapgen, "sizes");
        if (!Val::has(sizes, "standard")) _report(problems, "mapgen.sizes: missing 'standard'", {});
        // Size names are free apart from the required "standard", so there is no table for them;
        // the file's own name serves as the key in the problem line.
        for (const auto& item : sizes.items())
            _need_int_at(&item.value(), item.key(), 30, 200, "mapgen.sizes", problems);
    }
    if (_need(mapgen, "edge_drop", Kind::List, place, problems))
        for (const Value& item : Val::get(mapgen, "edge_drop"))
            if (!Val::is_int(item))
                _report(problems, "mapgen.edge_drop: every entry must be int", {});
    for (const char* role : TERRAIN_ROLES) {
        const std::string key = std::string(role) + "_terrain";
        if (!_need(mapgen, key, Kind::Text, place, problems)) continue;
        const std::string id = Val::get_text(mapgen, key);
        if (!terrain_index.has(id))
            _report(problems, "mapgen: %s '%s' is not a terrain id", {key, id});
    }
    const std::string base = _text_of(mapgen, "base_terrain");
    // The index gives a position in `terrain`, so both must come from the same run of build. An id
    // that is not found needs no line here, as the role loop above has reported it.
    if (const Value* number = terrain_index.find(base)) {
        const Value& def = Val::at(terrain, Val::to_int(*number, -1));
        if (!Val::get_bool(def, "passable"))
            _report(problems, "mapgen: base_terrain '%s' must be passable", {base});
    }
    check_blobs(mapgen, terrain_index, problems);
}

Value build(const Value& terrain_file, const Value& mapgen_file, Problems& problems) {
    const Value& terrain_in = _dict(terrain_file);
    const Value& mapgen_in = _dict(mapgen_file);
    _check_version(terrain_in, "terrain.json", problems);
    _check_version(mapgen_in, "mapgen.json", problems);

    // Works on a normalised copy, so entries can be moved out below while the caller's file value
    // stays as it was.
    Value entries = normalise(Val::get_list(terrain_in, "terrain"));
    if (entries.empty()) _report(problems, "terrain.json: no terrain types", {});
    Value terrain = Value::array();
    IdMap index;
    int64_t position = 0;
    for (Value& entry : entries) {
        // The file position and the array position can differ. With an object, a 5 and another
        // object, the second object is reported as terrain[2] but stored at position 1.
        const int64_t at = position++;
        if (!entry.is_object()) {
            _report(problems, "terrain[%d]: not an object", {at});
            continue;
        }
        _check_terrain(entry, at, problems);
        const std::string id = _text_of(entry, "id");
        if (index.has(id)) _report(problems, "terrain[%d]: duplicate id '%s'", {at, id});
        // Must come before push_back, while size() is still the position the entry is about to
        // take. For a repeated id both entries stay in the array and the index points to the later
        // one.
        index.put(id, Value(static_cast<int64_t>(terrain.size())));
        terrain.push_back(std::move(entry));
    }

    Value mapgen = normalise(mapgen_in);
    _check_mapgen(mapgen, terrain, index, problems);

    Value content = Value::object();
    // The version comes from the terrain file, with 0 when it gives no integer.
    content["version"] = Val::to_int(normalise(Val::get(terrain_in, "version")), 0);
    content["terrain"] = std::move(terrain);
    content["terrain_index"] = index.take();
    content["mapgen"] = std::move(mapgen);
    return content;
}

}  // namespace ContentDb
