// Map generation in layers (noise elevation, water, ranges, forests, mires, blobs, rivers), the
// placing of starts and relics, and the fairness check every generated map must pass.
#include "rules/map/map_gen.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>

#include "rules/base/hex.h"
#include "rules/base/rules_rng.h"

namespace MapGen {

namespace {

// ---------------------------------------------------------------------------------------------
// Typed forms of the content and of a map, so attempts never touch Value in their loops.

struct Terrains {
    // The three lists run in parallel, indexed by terrain number, which is the entry's position in
    // the content's terrain list.
    std::vector<std::string> ids;
    std::vector<uint8_t> passable;
    std::vector<int64_t> yield;  // materiel + energy

    int64_t count() const { return static_cast<int64_t>(ids.size()); }
    // A number outside the table counts as impassable and yields 0. This is what lets a damaged
    // map be checked: _sheet_of turns a non-integer entry into -1, which then reads as blocked
    // ground instead of an index.
    bool is_passable(int64_t t) const {
        return t >= 0 && t < count() && passable[static_cast<std::size_t>(t)] != 0;
    }
    int64_t yield_of(int64_t t) const {
        return t >= 0 && t < count() ? yield[static_cast<std::size_t>(t)] : 0;
    }
};

// One kind of patch to scatter. The count is a number of growth tries, not of finished blobs,
// since a try that lands on ground other than base grows nothing. The two sizes bound the target
// length drawn for each blob.
struct BlobRule {
    int64_t terrain = 0;
    int64_t per_100_hexes = 0;
    int64_t size_min = 1;
    int64_t size_max = 1;
};

// The mapgen settings, each held to the range the content checks allow, so unchecked content
// can neither overflow a product nor read past the map.
struct Settings {
    // Terrain numbers that are valid rows of Terrains as long as the content lists at least one
    // terrain.
    int64_t base = 0, water = 0, mountain = 0, hill = 0, forest = 0, mire = 0;
    // Whole percents of all cells of the grid, not of the cells still free when the layer is laid.
    int64_t water_pct = 0, mountain_pct = 0, hill_pct = 0, forest_pct = 0, mire_pct = 0;
    int64_t broad_spacing = 1, mid_spacing = 1, range_spacing = 1, wet_spacing = 1;
    int64_t broad_weight = 0, mid_weight = 0, ridge_weight = 0, wet_weight = 0;
    // Entry i is taken off the elevation of cells i steps from the nearest border. A negative
    // entry raises them instead.
    std::vector<int64_t> edge_drop;
    std::vector<BlobRule> blobs;
    int64_t rivers_per_100_hexes = 0, river_min_length = 2, river_max_length = 4;
    int64_t max_map_attempts = 1;
    int64_t start_attempts = 1, start_min_gap = 2, start_yield_radius = 1, start_min_open = 1;
    int64_t start_yield_spread_max = 0;
    int64_t relic_attempts = 1, relics_extra = 0, relic_min_start_distance = 1;
    int64_t relic_reach_spread_max = 0, relic_spread_weight = 0, relic_fairness_weight = 0;
    int64_t min_land_per_player = 10;
    std::string water_id = DEFAULT_WATER;  // the id river cells are tested against
};

// Neighbours and axial coordinates of every cell of one width and height.
struct Grid {
    int64_t width = 0, height = 0, total = 0;
    // Slots past nbr_count hold -1, so read them through neighbours(), which cuts the span to the
    // valid ones.
    std::vector<std::array<int32_t, 6>> nbr;
    std::vector<uint8_t> nbr_count;
    std::vector<Hex::Axial> axial;

    bool on_map(int64_t cell) const { return cell >= 0 && cell < total; }
    // There is no bounds check here or in distance(). Both index straight into the tables, so
    // callers must test on_map first or hold cells that came from the grid itself.
    std::span<const int32_t> neighbours(int64_t cell) const {
        const auto c = static_cast<std::size_t>(cell);
        return {nbr[c].data(), nbr_count[c]};
    }
    int64_t distance(int64_t a, int64_t b) const {
        return Hex::axial_distance(axial[static_cast<std::size_t>(a)],
                                   axial[static_cast<std::size_t>(b)]);
    }
};

// A map being made or checked.
struct Sheet {
    // A Sheet read from a Value has no elevation, and its player count, terrain numbers and site
    // cells are unchecked input. The map check must hold up against all of these, so it tests
    // before it indexes.
    int64_t players = 0;
    std::vector<int64_t> terrain;
    std::vector<int64_t> elevation;
    std::vector<std::vector<int64_t>> rivers;
    std::vector<int64_t> starts;
    std::vector<int64_t> relics;
    std::vector<std::string> terrain_ids;
};

// Everything the attempts of one generate call share. They take it by const reference and write to
// their own Sheet, so a failed attempt leaves nothing behind for the next.
struct Plan {
    Terrains terrains;
    Settings settings;
    Grid grid;
    int64_t seats = 0;
};

// Sums over the passable cells of the disc around a start, the start's own cell included.
struct StartValue {
    int64_t yield = 0;
    int64_t open = 0;
};

// The low bound doubles as the default, so a missing key gives the smallest allowed value. With
// bounds 0 and 60, a value of 75 becomes 60 and -5 becomes 0.
int64_t _clamped(const Value& map, std::string_view key, int64_t lo, int64_t hi) {
    return std::clamp(Val::get_int(map, key, lo), lo, hi);
}

// Pushes one row per entry, even for a poor one, so the row numbers stay equal to the positions in
// the content's list. Each yield is held to 0 .. 9 before adding, which keeps the sum within 0 ..
// 18.
Terrains _terrains(const Value& content) {
    Terrains t;
    for (const Value& entry : Val::get_list(content, "terrain")) {
        t.ids.push_back(Val::get_text(entry, "id"));
        t.passable.push_back(Val::get_bool(entry, "passable") ? 1 : 0);
        t.yield.push_back(std::clamp<int64_t>(Val::get_int(entry, "yield_materiel"), 0, 9) +
                          std::clamp<int64_t>(Val::get_int(entry, "yield_energy"), 0, 9));
    }
    return t;
}

// The terrain number of an id through the content's index, or nullopt.
std::optional<int64_t> _terrain_number(const Value& content, const Terrains& t,
                                       const std::string& id) {
    // The index is content too and may point outside the list. Such a number is refused here, so a
    // returned number can index the Terrains tables directly.
    const Value* n = Val::find(Val::get_map(content, "terrain_index"), id);
    if (!n || !Val::is_int(*n)) return std::nullopt;
    const int64_t number = Val::to_int(*n);
    if (number < 0 || number >= t.count()) return std::nullopt;
    return number;
}

// The first position of an id in a terrain id list, -1 when absent.
int64_t _position(const std::vector<std::string>& ids, const std::string& id) {
    // The -1 for an absent id equals no valid terrain number. Used as the water number in
    // _river_flags, it makes river cells count as river whatever valid terrain they have.
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (ids[i] == id) return static_cast<int64_t>(i);
    return -1;
}

Settings _settings(const Value& content, const Terrains& t) {
    const Value& m = Val::get_map(content, "mapgen");
    const Value& noise = Val::get_map(m, "noise");
    Settings s;
    // An unknown terrain id falls back to the base terrain (the first terrain when that is
    // unknown too): the map stays readable, and the check rejects what cannot be played.
    auto number = [&](std::string_view key, int64_t fallback) {
        return _terrain_number(content, t, Val::get_text(m, key)).value_or(fallback);
    };
    // The base terrain must be read first, because the other five fall back to it.
    s.base = number("base_terrain", 0);
    s.water = number("water_terrain", s.base);
    s.mountain = number("mountain_terrain", s.base);
    s.hill = number("hill_terrain", s.base);
    s.forest = number("forest_terrain", s.base);
    s.mire = number("mire_terrain", s.base);
    s.water_pct = _clamped(m, "water_pct", 0, 60);
    s.mountain_pct = _clamped(m, "mountain_pct", 0, 60);
    s.hill_pct = _clamped(m, "hill_pct", 0, 60);
    s.forest_pct = _clamped(m, "forest_pct", 0, 60);
    s.mire_pct = _clamped(m, "mire_pct", 0, 60);
    s.broad_spacing = _clamped(noise, "broad_spacing", 1, 32);
    s.mid_spacing = _clamped(noise, "mid_spacing", 1, 32);
    s.range_spacing = _clamped(noise, "range_spacing", 1, 32);
    s.wet_spacing = _clamped(noise, "wet_spacing", 1, 32);
    s.broad_weight = _clamped(noise, "broad_weight", 0, 16);
    s.mid_weight = _clamped(noise, "mid_weight", 0, 16);
    s.ridge_weight = _clamped(noise, "ridge_weight", 0, 16);
    s.wet_weight = _clamped(noise, "wet_weight", 0, 16);
    for (const Value& drop : Val::get_list(m, "edge_drop"))
        s.edge_drop.push_back(
            std::clamp<int64_t>(Val::to_int(drop), -EDGE_DROP_MAX, EDGE_DROP_MAX));
    for (const Value& b : Val::get_list(m, "blobs")) {
        // A rule without a known terrain grows nothing and draws nothing.
        const std::optional<int64_t> terrain =
            _terrain_number(content, t, Val::get_text(b, "terrain"));
        if (!Val::is_map(b) || !terrain) continue;
        s.blobs.push_back({*terrain, _clamped(b, "per_100_hexes", 0, 50),
                           _clamped(b, "size_min", 1, 50), _clamped(b, "size_max", 1, 50)});
    }
    s.rivers_per_100_hexes = _clamped(m, "rivers_per_100_hexes", 0, 10);
    s.river_min_length = _clamped(m, "river_min_length", 2, 20);
    s.river_max_length = _clamped(m, "river_max_length", 4, 200);
    s.min_land_per_player = _clamped(m, "min_land_per_player", 10, 200);
    s.start_attempts = _clamped(m, "start_attempts", 1, 1000);
    s.start_min_gap = _clamped(m, "start_min_gap", 2, 30);
    s.start_yield_radius = _clamped(m, "start_yield_radius", 1, 4);
    s.start_min_open = _clamped(m, "start_min_open", 1, 61);
    s.start_yield_spread_max = _clamped(m, "start_yield_spread_max", 0, 50);
    s.relic_attempts = _clamped(m, "relic_attempts", 1, 1000);
    s.relics_extra = _clamped(m, "relics_extra", 0, 8);
    s.relic_min_start_distance = _clamped(m, "relic_min_start_distance", 1, 10);
    s.relic_reach_spread_max = _clamped(m, "relic_reach_spread_max", 0, 20);
    s.relic_spread_weight = _clamped(m, "relic_spread_weight", 0, 64);
    s.relic_fairness_weight = _clamped(m, "relic_fairness_weight", 0, 64);
    s.max_map_attempts = _clamped(m, "max_map_attempts", 1, 200);
    // The id is kept as written even if the content does not know it, unlike s.water, which falls
    // back to base. Rivers are tested by looking this text up in the map's own terrain_ids, so a
    // map may number its terrains differently from s.water. Content without a mapgen section keeps
    // DEFAULT_WATER.
    if (Val::has(content, "mapgen")) s.water_id = Val::get_text(m, "water_terrain");
    return s;
}

// Precomputes what the loops ask for most. The size must already be sensible: _grid_of and
// dimensions are the two sources of it.
Grid _grid(int64_t width, int64_t height) {
    Grid g;
    g.width = width;
    g.height = height;
    g.total = width * height;
    const auto n = static_cast<std::size_t>(g.total);
    g.nbr.assign(n, {-1, -1, -1, -1, -1, -1});
    g.nbr_count.assign(n, 0);
    g.axial.resize(n);
    for (std::size_t c = 0; c < n; ++c) {
        const Hex::Neighbours nb = Hex::neighbours(static_cast<int64_t>(c), width, height);
        // Neighbours fill the slots from the front in the order Hex gives them. That order shows
        // in the maps: it breaks ties between equally low cells in _trace_river and decides which
        // cell a draw picks in _grow_blob.
        for (int i = 0; i < nb.count; ++i)
            g.nbr[c][static_cast<std::size_t>(i)] = static_cast<int32_t>(nb[i]);
        g.nbr_count[c] = static_cast<uint8_t>(nb.count);
        g.axial[c] = Hex::cell_to_axial(static_cast<int64_t>(c), width);
    }
    return g;
}

// A Value map read into a Sheet; entries that are not integers become -1, which no cell is.
Sheet _sheet_of(const Value& map) {
    // Entries are replaced rather than dropped, so the list keeps its length and later cells keep
    // their cell numbers.
    auto cells = [](const Value& list) {
        std::vector<int64_t> out;
        out.reserve(list.size());
        for (const Value& v : list) out.push_back(Val::as_int(v).value_or(-1));
        return out;
    };
    Sheet s;
    s.players = Val::get_int(map, "players");
    s.terrain = cells(Val::get_list(map, "terrain"));
    // A path that is not a list becomes an empty one, which the river loops simply pass over.
    for (const Value& path : Val::get_list(map, "rivers"))
        s.rivers.push_back(cells(Val::is_list(path) ? path : Val::empty_list()));
    s.starts = cells(Val::get_list(map, "starts"));
    s.relics = cells(Val::get_list(map, "relics"));
    s.terrain_ids = Val::text_list(Val::get_list(map, "terrain_ids"));
    return s;
}

// The grid of a Value map when its terrain list holds width x height entries.
std::optional<Grid> _grid_of(const Value& map) {
    const int64_t width = Val::get_int(map, "width"), height = Val::get_int(map, "height");
    const auto cells = static_cast<int64_t>(Val::get_list(map, "terrain").size());
    // Each side is compared with the list size before the two are multiplied, so a huge width or
    // height from a damaged map cannot overflow the product. A 12 by 9 map needs exactly 108
    // entries.
    if (width < 1 || height < 1 || width > cells || height > cells || width * height != cells)
        return std::nullopt;
    return _grid(width, height);
}

// ---------------------------------------------------------------------------------------------
// Shared queries.

// 1 on every passable cell.
std::vector<uint8_t> _open_flags(const Sheet& s, const Terrains& t) {
    std::vector<uint8_t> open(s.terrain.size());
    for (std::size_t c = 0; c < open.size(); ++c) open[c] = t.is_passable(s.terrain[c]) ? 1 : 0;
    return open;
}

// Steps from the origin over open cells, -1 where unreached; returns the cells reached.
int64_t _steps_from(const Grid& g, const std::vector<uint8_t>& open, int64_t origin,
                    std::vector<int32_t>& steps) {
    // Breadth-first search with the step table as the visited mark. An origin off the map leaves
    // the table at -1 and returns 0.
    steps.assign(static_cast<std::size_t>(g.total), -1);
    if (!g.on_map(origin)) return 0;
    std::vector<int32_t> queue;
    queue.reserve(static_cast<std::size_t>(g.total));
    // The origin is not tested for being open. An impassable origin still gets 0 steps, counts as
    // one reached cell and spreads to its open neighbours.
    queue.push_back(static_cast<int32_t>(origin));
    steps[static_cast<std::size_t>(origin)] = 0;
    for (std::size_t head = 0; head < queue.size(); ++head) {
        const int32_t cell = queue[head];
        const int32_t next_steps = steps[static_cast<std::size_t>(cell)] + 1;
        for (const int32_t next : g.neighbours(cell)) {
            const auto c = static_cast<std::size_t>(next);
            // A cell gets its steps when it is queued, not when it is taken out, so it enters the
            // queue at most once. The queue is never shortened, which is why its final size is the
            // number of cells reached.
            if (steps[c] >= 0 || !open[c]) continue;
            steps[c] = next_steps;
            queue.push_back(next);
        }
    }
    return static_cast<int64_t>(queue.size());
}

// 1 on every on-map river cell whose terrain is not the water number.
std::vector<uint8_t> _river_flags(const Grid& g, const Sheet& s, int64_t water) {
    // The terrain list must cover g.total cells, since on_map is the one guard before it is
    // indexed. A cell named by two rivers is just flagged twice.
    std::vector<uint8_t> flags(static_cast<std::size_t>(g.total), 0);
    for (const auto& path : s.rivers)
        for (const int64_t cell : path)
            if (g.on_map(cell) && s.terrain[static_cast<std::size_t>(cell)] != water)
                flags[static_cast<std::size_t>(cell)] = 1;
    return flags;
}

// Used both to choose starts and to check them, so generated and loaded maps are measured the same
// way. An off-map cell gives zero for both sums.
StartValue _start_value(const Grid& g, const Sheet& s, const Terrains& t, int64_t cell,
                        int64_t radius) {
    StartValue v;
    if (!g.on_map(cell)) return v;
    // The disc of Hex, walked in place to spare an allocation per cell.
    const Hex::Axial c = g.axial[static_cast<std::size_t>(cell)];
    // For each dq the bounds on dr keep the third hex coordinate, -dq - dr, within the radius too.
    // With radius 1 the columns hold 2, 3 and 2 cells, 7 in all; radius 4 gives 61, the upper
    // limit of start_min_open.
    for (int64_t dq = -radius; dq <= radius; ++dq) {
        const int64_t hi = std::min(radius, -dq + radius);
        for (int64_t dr = std::max(-radius, -dq - radius); dr <= hi; ++dr) {
            const int64_t n = Hex::axial_to_cell({c.q + dq, c.r + dr}, g.width, g.height);
            // Parts of the disc beyond the border add nothing, so a cell near the edge has fewer
            // open cells and tends to a lower yield.
            if (n < 0) continue;
            const int64_t terrain = s.terrain[static_cast<std::size_t>(n)];
            if (!t.is_passable(terrain)) continue;
            ++v.open;
            v.yield += t.yield_of(terrain);
        }
    }
    return v;
}

// ---------------------------------------------------------------------------------------------
// The map check.

std::string _cells_line(int64_t cells, int64_t width, int64_t height) {
    // Factors are held so the product of a damaged size cannot overflow.
    const int64_t lim = int64_t{1} << 31;
    // Two factors of at most 2^31 give at most 2^62, which fits. A 10 by 12 map with 100 entries
    // reads "terrain has 100 cells, expected 120".
    const int64_t expected = std::clamp(width, -lim, lim) * std::clamp(height, -lim, lim);
    return "terrain has " + std::to_string(cells) + " cells, expected " + std::to_string(expected);
}

using Lines = std::vector<std::string>;

// Held for sums and products only, so a damaged count cannot overflow them.
int64_t _players(const Sheet& s) {
    return std::clamp<int64_t>(s.players, -(int64_t{1} << 31), int64_t{1} << 31);
}

// Starts come before relics, which sets the order of the problem lines. Duplicates are kept on
// purpose, as _check_sites finds shared cells by meeting them twice.
std::vector<int64_t> _sites(const Sheet& s) {
    std::vector<int64_t> sites = s.starts;
    sites.insert(sites.end(), s.relics.begin(), s.relics.end());
    return sites;
}

// The relic count must equal the sum _place_relics aims for: 4 players with relics_extra 2 need 6
// relics. An attempt whose relics could not be placed has an empty list and is turned down here.
void _check_counts(const Sheet& s, const Settings& set, Lines& lines) {
    const auto starts = static_cast<int64_t>(s.starts.size());
    const auto relics = static_cast<int64_t>(s.relics.size());
    if (starts != s.players)
        lines.push_back(std::to_string(starts) + " starts for " + std::to_string(s.players) +
                        " players");
    if (relics != _players(s) + set.relics_extra)
        lines.push_back(std::to_string(relics) + " relics placed");
}

// False when a site lies off the map, after which nothing more can be tested.
bool _check_sites(const Grid& g, const Sheet& s, const Terrains& t,
                  const std::vector<uint8_t>& river, Lines& lines) {
    std::vector<uint8_t> named(static_cast<std::size_t>(g.total), 0);
    for (const int64_t cell : _sites(s)) {
        const std::string at = std::to_string(cell);
        if (!g.on_map(cell)) {
            lines.push_back("site cell " + at + " is off the map");
            // The later checks index the step table and the axial coordinates by site cell without
            // a bounds test, so they must not run after this. The other faults below are collected
            // and the walk goes on.
            return false;
        }
        const auto c = static_cast<std::size_t>(cell);
        if (named[c]) lines.push_back("two sites share cell " + at);
        named[c] = 1;
        if (!t.is_passable(s.terrain[c])) lines.push_back("site cell " + at + " is impassable");
        if (river[c]) lines.push_back("site cell " + at + " is on a river");
    }
    return true;
}

// Rivers may share cells, because a river that joins another ends on one of its cells. The seen
// flags keep such a cell from being reported twice. Cells that lie on water carry no river flag
// and are passed over.
void _check_rivers(const Grid& g, const Sheet& s, const Terrains& t,
                   const std::vector<uint8_t>& river, Lines& lines) {
    std::vector<uint8_t> seen(static_cast<std::size_t>(g.total), 0);
    for (const auto& path : s.rivers)
        for (const int64_t cell : path) {
            if (!g.on_map(cell)) continue;
            const auto c = static_cast<std::size_t>(cell);
            if (!river[c] || seen[c]) continue;
            seen[c] = 1;
            if (!t.is_passable(s.terrain[c]))
                lines.push_back("river hex " + std::to_string(cell) + " is impassable");
        }
}

// Needs at least one start and sites that are all on the map, which _problems makes sure of
// beforehand.
void _check_reach(const Grid& g, const Sheet& s, const Terrains& t, const Settings& set,
                  Lines& lines) {
    std::vector<int32_t> steps;
    const int64_t land = _steps_from(g, _open_flags(s, t), s.starts[0], steps);
    for (const int64_t cell : _sites(s))
        if (steps[static_cast<std::size_t>(cell)] < 0)
            lines.push_back("site cell " + std::to_string(cell) +
                            " cannot be reached from the first start");
    // Land is what can be walked to from the first start, not all passable cells of the map. With
    // 4 players and a minimum of 20, a landmass of 79 fails and 80 passes.
    if (land < set.min_land_per_player * _players(s))
        lines.push_back("main landmass has only " + std::to_string(land) + " hexes");
}

void _check_start_yields(const Grid& g, const Sheet& s, const Terrains& t, const Settings& set,
                         Lines& lines) {
    // The bounds start inverted so the first yield replaces both. Yields of 14, 9 and 12 give a
    // spread of 5, which passes when the setting is 5 and fails when it is 4.
    int64_t lo = FAR, hi = -FAR;
    for (const int64_t cell : s.starts) {
        const int64_t y = _start_value(g, s, t, cell, set.start_yield_radius).yield;
        lo = std::min(lo, y);
        hi = std::max(hi, y);
    }
    if (hi - lo > set.start_yield_spread_max)
        lines.push_back("start yields differ by " + std::to_string(hi - lo));
}

// Measures straight hex distance, not walking steps, and a relic exactly at the minimum distance
// passes. _place_relics filters its candidates by the same bound.
void _check_relic_distances(const Grid& g, const Sheet& s, const Settings& set, Lines& lines) {
    for (const int64_t relic : s.relics)
        for (const int64_t start : s.starts)
            if (g.distance(relic, start) < set.relic_min_start_distance)
                lines.push_back("relic " + std::to_string(relic) + " is within " +
                                std::to_string(set.relic_min_start_distance) + " hexes of start " +
                                std::to_string(start));
}

// The single judge for both generate and check; an empty result means the map passes. The order
// matters: the site check guards the indexing of the later ones, and the reach check reads the
// first start.
Lines _problems(const Grid& g, const Sheet& s, const Terrains& t, const Settings& set) {
    Lines lines;
    _check_counts(s, set, lines);
    const std::vector<uint8_t> river = _river_flags(g, s, _position(s.terrain_ids, set.water_id));
    if (!_check_sites(g, s, t, river, lines)) return lines;
    _check_rivers(g, s, t, river, lines);
    if (s.starts.empty()) return lines;
    _check_reach(g, s, t, set, lines);
    _check_start_yields(g, s, t, set, lines);
    _check_relic_distances(g, s, set, lines);
    return lines;
}

// ---------------------------------------------------------------------------------------------
// Shaping the ground.

// Cells in ascending score, equal scores in ascending cell number, from one sort of packed keys.
// The keys are distinct and below 2^44 once the settings are held to their ranges, so a radix
// sort of a few 11-bit digits orders them exactly as a comparison sort would, and faster.
std::vector<int32_t> _rank(const std::vector<int64_t>& scores) {
    // A key holds the score, shifted up by FAR, in units of RANK_CELLS, plus the cell number. The
    // shift keeps negative scores above zero, so a score must not fall below -FAR, and the cell
    // count must stay within RANK_CELLS or the numbers would spill into the score.
    const std::size_t n = scores.size();
    std::vector<uint64_t> keys(n), spare(n);
    uint64_t largest = 0;
    for (std::size_t c = 0; c < n; ++c) {
        keys[c] = static_cast<uint64_t>((scores[c] + FAR) * RANK_CELLS + static_cast<int64_t>(c));
        largest = std::max(largest, keys[c]);
    }
    constexpr int DIGIT = 11;
    constexpr uint64_t MASK = (uint64_t{1} << DIGIT) - 1;
    // The largest key decides how many digits are sorted, so small scores need fewer passes.
    for (int shift = 0; shift < 64 && (largest >> shift) != 0; shift += DIGIT) {
        // Counts are stored one slot up, so after the running sum start[d] is the first position
        // for digit d. For digits 2, 0, 2 the sums put digit 0 at position 0 and digit 2 at
        // positions 1 and 2.
        std::array<std::size_t, (1 << DIGIT) + 1> start{};
        for (const uint64_t k : keys) ++start[((k >> shift) & MASK) + 1];
        for (std::size_t d = 1; d < start.size(); ++d) start[d] += start[d - 1];
        // Keys are placed in their present order, so each pass is stable. The passes go from the
        // lowest digit up and would lose the work of the earlier ones otherwise.
        for (const uint64_t k : keys) spare[start[(k >> shift) & MASK]++] = k;
        keys.swap(spare);
    }
    std::vector<int32_t> cells(n);
    for (std::size_t i = 0; i < n; ++i)
        cells[i] = static_cast<int32_t>(keys[i] % static_cast<uint64_t>(RANK_CELLS));
    return cells;
}

// Value noise on a coarse lattice, bilinear in 8-bit fixed point, odd rows shifted half a cell.
std::vector<int64_t> _noise_field(const Grid& g, RulesRng& rng, int64_t spacing) {
    // The extra 2 covers rounding down and the far corner at ix + 1. With width 10 and spacing 4
    // there are 4 columns; the last cell of an odd row has ix = 2 and reads columns 2 and 3.
    const int64_t grid_w = (2 * g.width + 1) / (2 * spacing) + 2;
    const int64_t grid_h = g.height / spacing + 2;
    std::vector<int64_t> lattice(static_cast<std::size_t>(grid_w * grid_h));
    // One draw per lattice point, row by row. The number of draws depends on the map size and the
    // spacing alone.
    for (int64_t& v : lattice) v = rng.below(NOISE_MAX);
    auto at = [&](int64_t x, int64_t y) {
        return lattice[static_cast<std::size_t>(y * grid_w + x)];
    };
    std::vector<int64_t> field(static_cast<std::size_t>(g.total));
    for (int64_t r = 0; r < g.height; ++r) {
        // Positions are in 256ths of a lattice step: the whole part selects the lattice row, the
        // remainder is the blend weight.
        const int64_t fy = r * 256 / spacing, iy = fy / 256, ty = fy % 256;
        for (int64_t c = 0; c < g.width; ++c) {
            // Columns are counted in half cells so that the shift of odd rows stays an integer,
            // and the spacing is doubled to match.
            const int64_t fx = (2 * c + (r % 2)) * 256 / (2 * spacing), ix = fx / 256,
                          tx = fx % 256;
            const int64_t top = at(ix, iy) * (256 - tx) + at(ix + 1, iy) * tx;
            const int64_t bottom = at(ix, iy + 1) * (256 - tx) + at(ix + 1, iy + 1) * tx;
            // The two blends each multiply by weights that add up to 256, so the shift by 16 bits
            // takes both factors out again. Four corners of 100 give 25600 in each row and 100 at
            // the end, so the field stays within the range of the lattice values.
            field[static_cast<std::size_t>(Hex::cell_id(c, r, g.width))] =
                (top * (256 - ty) + bottom * ty) >> 16;
        }
    }
    return field;
}

// The broad and mid fields feed the elevation, the range field the mountains and hills, and the
// wet field both forests and mires.
struct Noise {
    std::vector<int64_t> broad, mid, range, wet;
};

// The four fields draw from one generator in turn, so swapping these lines would change the map
// that a seed gives.
Noise _draw_noise(const Plan& p, RulesRng& rng) {
    Noise n;
    n.broad = _noise_field(p.grid, rng, p.settings.broad_spacing);
    n.mid = _noise_field(p.grid, rng, p.settings.mid_spacing);
    n.range = _noise_field(p.grid, rng, p.settings.range_spacing);
    n.wet = _noise_field(p.grid, rng, p.settings.wet_spacing);
    return n;
}

void _raise_elevation(const Plan& p, RulesRng& rng, const Noise& n, Sheet& s) {
    const Settings& set = p.settings;
    const auto drops = static_cast<int64_t>(set.edge_drop.size());
    for (int64_t cell = 0; cell < p.grid.total; ++cell) {
        const auto c = static_cast<std::size_t>(cell);
        // Besides the two smooth fields, each cell takes one draw of its own, which roughens the
        // ground. The draw happens for every cell in ascending order, whatever the weights are.
        int64_t e =
            n.broad[c] * set.broad_weight + n.mid[c] * set.mid_weight + rng.below(NOISE_MAX);
        const int64_t col = Hex::cell_col(cell, p.grid.width),
                      row = Hex::cell_row(cell, p.grid.width);
        // The number of columns or rows to the nearest border, 0 on the border itself. With drops
        // of 30 and 10, border cells lose 30, the next ring 10 and the rest nothing.
        const int64_t edge = std::min({col, p.grid.width - 1 - col, row, p.grid.height - 1 - row});
        if (edge < drops) e -= set.edge_drop[static_cast<std::size_t>(edge)];
        s.elevation[c] = e;
    }
}

// The lowest cells become water, whether or not they touch each other. The share rounds down, so
// 25 percent of 150 cells is 37, and the limit of 60 percent keeps the loop inside the ranked
// list.
void _place_water(const Plan& p, Sheet& s) {
    const std::vector<int32_t> ranked = _rank(s.elevation);
    const int64_t wanted = p.grid.total * p.settings.water_pct / 100;
    for (int64_t i = 0; i < wanted; ++i)
        s.terrain[static_cast<std::size_t>(ranked[static_cast<std::size_t>(i)])] = p.settings.water;
}

void _grow_ranges(const Plan& p, const Noise& n, Sheet& s) {
    const Settings& set = p.settings;
    const int64_t total = p.grid.total;
    std::vector<int64_t> height(static_cast<std::size_t>(total));
    for (std::size_t c = 0; c < height.size(); ++c) {
        // Folds the noise at its middle: a value near half of NOISE_MAX scores highest, while both
        // ends score lowest. High ground therefore follows the middle contour of the field, which
        // makes long bands instead of round hills.
        const int64_t ridged = NOISE_MAX - Hex::abs64(2 * n.range[c] - NOISE_MAX);
        // Water gets the lowest score so that it is met last in the walk from the top.
        height[c] = s.terrain[c] == set.water ? -FAR : ridged * set.ridge_weight + s.elevation[c];
    }
    const std::vector<int32_t> ranked = _rank(height);
    const int64_t mountains = total * set.mountain_pct / 100;
    // Both shares may add up past the last cell; the walk ends there.
    const int64_t walk = std::min(total, mountains + total * set.hill_pct / 100);
    for (int64_t pos = 0; pos < walk; ++pos) {
        // Walks the ranking from its high end. With 200 cells, 10 percent mountains and 20 percent
        // hills, positions 0 to 19 become mountains and 20 to 59 hills.
        int64_t& t =
            s.terrain[static_cast<std::size_t>(ranked[static_cast<std::size_t>(total - 1 - pos)])];
        // A water cell still uses up its position, so on very wet maps the shares come out smaller
        // rather than water being filled in.
        if (t == set.water) continue;
        t = pos < mountains ? set.mountain : set.hill;
    }
}

// The mire scores, taken before forests are placed.
std::vector<int64_t> _low_scores(const Plan& p, const Noise& n, const Sheet& s) {
    // A wet cell scores high and a raised one low, so mires favour wet hollows. Ground other than
    // base is sent to the bottom of the ranking.
    std::vector<int64_t> low(static_cast<std::size_t>(p.grid.total));
    for (std::size_t c = 0; c < low.size(); ++c)
        low[c] = s.terrain[c] == p.settings.base ? n.wet[c] * p.settings.wet_weight - s.elevation[c]
                                                 : -FAR;
    return low;
}

// Turns the wettest base cells into forest. The walk counts positions, not planted cells, so once
// the base cells run out the rest of the share is dropped.
void _plant_forests(const Plan& p, const Noise& n, Sheet& s) {
    const Settings& set = p.settings;
    const int64_t total = p.grid.total;
    std::vector<int64_t> wet(static_cast<std::size_t>(total));
    for (std::size_t c = 0; c < wet.size(); ++c)
        wet[c] = s.terrain[c] == set.base ? n.wet[c] : -FAR;
    const std::vector<int32_t> ranked = _rank(wet);
    const int64_t walk = std::min(total, total * set.forest_pct / 100);
    for (int64_t pos = 0; pos < walk; ++pos) {
        int64_t& t =
            s.terrain[static_cast<std::size_t>(ranked[static_cast<std::size_t>(total - 1 - pos)])];
        if (t == set.base) t = set.forest;
    }
}

void _sink_mires(const Plan& p, const std::vector<int64_t>& low, Sheet& s) {
    const Settings& set = p.settings;
    const std::vector<int32_t> ranked = _rank(low);
    // Counts mires actually placed, unlike the forest walk. Cells that forests have taken since
    // the scores were made are stepped over without using up the share, and the next best base
    // cell is tried.
    const int64_t wanted = p.grid.total * set.mire_pct / 100;
    int64_t placed = 0;
    for (auto it = ranked.rbegin(); it != ranked.rend() && placed < wanted; ++it) {
        int64_t& t = s.terrain[static_cast<std::size_t>(*it)];
        if (t != set.base) continue;
        t = set.mire;
        ++placed;
    }
}

// Each layer reads the terrain the former ones left: ranges keep off water, and forests and mires
// use what is still base. Random draws end with the elevation; the later steps are fixed by the
// scores.
void _shape_land(const Plan& p, RulesRng& rng, Sheet& s) {
    const Noise n = _draw_noise(p, rng);
    _raise_elevation(p, rng, n, s);
    _place_water(p, s);
    _grow_ranges(p, n, s);
    const std::vector<int64_t> low = _low_scores(p, n, s);
    _plant_forests(p, n, s);
    _sink_mires(p, low, s);
}

void _grow_blob(const Plan& p, RulesRng& rng, const BlobRule& rule, Sheet& s) {
    const int64_t base = p.settings.base;
    const int64_t first = rng.below(p.grid.total);
    // A blob that would begin on other ground is given up before its size is drawn, so the number
    // of draws depends on the ground met.
    if (s.terrain[static_cast<std::size_t>(first)] != base) return;
    const int64_t target = rng.between(rule.size_min, rule.size_max);
    s.terrain[static_cast<std::size_t>(first)] = rule.terrain;
    std::vector<int64_t> blob{first};
    // The limit of six tries per wanted cell ends the loop where the blob is hemmed in, which
    // leaves it smaller than its target. A target of 5 allows 30 tries.
    for (int64_t tries = 0; tries < target * 6 && static_cast<int64_t>(blob.size()) < target;
         ++tries) {
        const int64_t from =
            blob[static_cast<std::size_t>(rng.below(static_cast<int64_t>(blob.size())))];
        const std::span<const int32_t> nb = p.grid.neighbours(from);
        const int64_t pick = rng.below(static_cast<int64_t>(nb.size()));
        if (nb.empty()) continue;
        const int32_t next = nb[static_cast<std::size_t>(pick)];
        // Growth takes base terrain alone, so water, ranges, forests and mires keep their cells.
        if (s.terrain[static_cast<std::size_t>(next)] != base) continue;
        s.terrain[static_cast<std::size_t>(next)] = rule.terrain;
        blob.push_back(next);
    }
}

// Rules run in content order, and later ones find less base ground. With 250 cells and 3 per 100 a
// rule gets 7 tries.
void _grow_blobs(const Plan& p, RulesRng& rng, Sheet& s) {
    for (const BlobRule& rule : p.settings.blobs) {
        const int64_t count = p.grid.total * rule.per_100_hexes / 100;
        for (int64_t i = 0; i < count; ++i) _grow_blob(p, rng, rule, s);
    }
}

// One river traced downhill from a source; empty unless it reaches a mouth.
std::vector<int64_t> _trace_river(const Plan& p, const Sheet& s,
                                  const std::vector<uint8_t>& on_river,
                                  std::vector<uint8_t>& on_path, int64_t source) {
    const Settings& set = p.settings;
    std::vector<int64_t> path{source};
    // on_path is a scratch table lent by the caller. It must be all zero on entry, and it is
    // cleared again below by walking the path, which is cheaper than a fresh table per source.
    on_path[static_cast<std::size_t>(source)] = 1;
    bool mouth = false;
    // The length counts the source and the mouth cell. A river still without a mouth at the
    // maximum is dropped as a whole.
    while (static_cast<int64_t>(path.size()) < set.river_max_length) {
        int32_t best = -1;
        for (const int32_t n : p.grid.neighbours(path.back())) {
            const auto c = static_cast<std::size_t>(n);
            if (on_path[c] || s.terrain[c] == set.mountain) continue;
            // Takes the lowest neighbour even when it lies higher than the present cell, so a
            // river can climb out of a hollow. Equal heights keep the neighbour that comes first
            // in direction order.
            if (best < 0 || s.elevation[c] < s.elevation[static_cast<std::size_t>(best)]) best = n;
        }
        // A dead end, where all neighbours are mountains or already on this path.
        if (best < 0) break;
        path.push_back(best);
        on_path[static_cast<std::size_t>(best)] = 1;
        // The mouth is already part of the path at this point, so a joining river shares its last
        // cell with the one it meets.
        if (s.terrain[static_cast<std::size_t>(best)] == set.water ||
            on_river[static_cast<std::size_t>(best)]) {
            mouth = true;
            break;
        }
    }
    for (const int64_t c : path) on_path[static_cast<std::size_t>(c)] = 0;
    if (!mouth || static_cast<int64_t>(path.size()) < set.river_min_length) return {};
    return path;
}

// Rivers start on hills, in shuffled order so that they do not gather at the low cell numbers.
// Sources are tried until enough rivers exist or none are left, so a map may end with fewer than
// wanted.
void _run_rivers(const Plan& p, RulesRng& rng, Sheet& s) {
    std::vector<int64_t> sources;
    for (int64_t c = 0; c < p.grid.total; ++c)
        if (s.terrain[static_cast<std::size_t>(c)] == p.settings.hill) sources.push_back(c);
    rng.shuffle(sources);
    const int64_t wanted = p.grid.total * p.settings.rivers_per_100_hexes / 100;
    std::vector<uint8_t> on_river(static_cast<std::size_t>(p.grid.total), 0);
    std::vector<uint8_t> on_path(static_cast<std::size_t>(p.grid.total), 0);
    for (const int64_t source : sources) {
        if (static_cast<int64_t>(s.rivers.size()) >= wanted) break;
        // A source that an earlier river runs through is skipped, as a path from it would only
        // repeat that river.
        if (on_river[static_cast<std::size_t>(source)]) continue;
        std::vector<int64_t> river = _trace_river(p, s, on_river, on_path, source);
        if (river.empty()) continue;
        // Must be marked before the next source is traced, since that is how a later river
        // recognises a place to join.
        for (const int64_t c : river) on_river[static_cast<std::size_t>(c)] = 1;
        s.rivers.push_back(std::move(river));
    }
}

// ---------------------------------------------------------------------------------------------
// Placing the sites.

// The largest region over passable cells, the earliest on equal size, as flags per cell. Each
// region is walked breadth first once, sharing one label table.
std::vector<uint8_t> _main_landmass(const Plan& p, const Sheet& s) {
    const Grid& g = p.grid;
    const auto n = static_cast<std::size_t>(g.total);
    std::vector<int32_t> region(n, -1), queue;
    queue.reserve(n);
    int32_t best = -1, regions = 0;
    std::size_t best_size = 0;
    for (std::size_t origin = 0; origin < n; ++origin) {
        // Scanning origins in ascending order numbers the regions by their lowest cell. With the
        // strict comparison of sizes below, the earliest of equally large regions wins.
        if (region[origin] >= 0 || !p.terrains.is_passable(s.terrain[origin])) continue;
        queue.assign(1, static_cast<int32_t>(origin));
        region[origin] = regions;
        for (std::size_t head = 0; head < queue.size(); ++head)
            for (const int32_t next : g.neighbours(queue[head])) {
                const auto c = static_cast<std::size_t>(next);
                if (region[c] >= 0 || !p.terrains.is_passable(s.terrain[c])) continue;
                region[c] = regions;
                queue.push_back(next);
            }
        if (queue.size() > best_size) {
            best = regions;
            best_size = queue.size();
        }
        ++regions;
    }
    std::vector<uint8_t> flags(n, 0);
    // Without any passable cell best stays -1, and the flags are all 0 instead of matching the
    // unlabelled cells.
    for (std::size_t c = 0; c < n; ++c) flags[c] = best >= 0 && region[c] == best ? 1 : 0;
    return flags;
}

// The smallest distance between two picked cells, 0 if a cell is named twice, and FAR for fewer
// than two cells.
int64_t _least_gap(const Grid& g, const std::vector<int64_t>& picked) {
    int64_t least = FAR;
    for (std::size_t i = 0; i < picked.size(); ++i)
        for (std::size_t j = i + 1; j < picked.size(); ++j)
            least = std::min(least, g.distance(picked[i], picked[j]));
    return least;
}

// One sampled pick of start cells; empty when a round of samples only met picked cells.
std::vector<int64_t> _sample_starts(const Plan& p, RulesRng& rng,
                                    const std::vector<int64_t>& cands) {
    // The list must not be empty; _place_starts has made sure it holds at least as many cells as
    // there are seats.
    const auto n = static_cast<int64_t>(cands.size());
    std::vector<int64_t> pick{cands[static_cast<std::size_t>(rng.below(n))]};
    while (static_cast<int64_t>(pick.size()) < p.seats) {
        int64_t winner = -1, winner_gap = -1;
        // Of START_SAMPLES random candidates, the one farthest from its nearest picked start is
        // kept. If their nearest distances are 3, 7 and 5, the second wins; equal distances keep
        // the earlier sample.
        for (int64_t i = 0; i < START_SAMPLES; ++i) {
            const int64_t cell = cands[static_cast<std::size_t>(rng.below(n))];
            int64_t gap = FAR;
            for (const int64_t q : pick) gap = std::min(gap, p.grid.distance(cell, q));
            if (gap > winner_gap) {
                winner = cell;
                winner_gap = gap;
            }
        }
        if (winner_gap == 0) return {};
        pick.push_back(winner);
    }
    return pick;
}

std::vector<int64_t> _place_starts(const Plan& p, RulesRng& rng, const Sheet& s,
                                   const std::vector<uint8_t>& landmass) {
    const Settings& set = p.settings;
    const std::vector<uint8_t> river =
        _river_flags(p.grid, s, _position(s.terrain_ids, set.water_id));
    std::vector<int64_t> cands;
    std::vector<int64_t> yield(static_cast<std::size_t>(p.grid.total), 0);
    for (int64_t cell = 0; cell < p.grid.total; ++cell) {
        const auto c = static_cast<std::size_t>(cell);
        // Starts lie on base terrain of the main landmass, away from rivers, so they can all walk
        // to each other.
        if (!landmass[c] || s.terrain[c] != set.base || river[c]) continue;
        const StartValue v = _start_value(p.grid, s, p.terrains, cell, set.start_yield_radius);
        if (v.open < set.start_min_open) continue;
        cands.push_back(cell);
        yield[c] = v.yield;
    }
    // An empty result tells the caller that this ground cannot hold the seats.
    if (static_cast<int64_t>(cands.size()) < p.seats) return {};
    std::vector<int64_t> best;
    int64_t best_gap = -1;
    for (int64_t attempt = 0; attempt < set.start_attempts; ++attempt) {
        const std::vector<int64_t> pick = _sample_starts(p, rng, cands);
        if (pick.empty()) continue;
        int64_t lo = FAR, hi = -FAR;
        for (const int64_t c : pick) {
            lo = std::min(lo, yield[static_cast<std::size_t>(c)]);
            hi = std::max(hi, yield[static_cast<std::size_t>(c)]);
        }
        const int64_t gap = _least_gap(p.grid, pick);
        // Both limits are the ones a seat would feel: unequal yields and neighbours too close.
        // Among the picks that pass, the one with the largest least gap is kept, the earliest on a
        // tie. If none passes, the result is empty.
        if (hi - lo > set.start_yield_spread_max || gap < set.start_min_gap) continue;
        if (gap > best_gap) {
            best = pick;
            best_gap = gap;
        }
    }
    return best;
}

// So every capital can be left in every direction the map allows.
void _clear_start_neighbours(const Plan& p, Sheet& s) {
    // Changes terrain after the yields were compared. A cleared cell adds its base yield to nearby
    // starts, so the spread can differ from the one accepted in _place_starts, and the map check
    // measures it again.
    for (const int64_t start : s.starts)
        for (const int32_t n : p.grid.neighbours(start)) {
            int64_t& t = s.terrain[static_cast<std::size_t>(n)];
            if (!p.terrains.is_passable(t)) t = p.settings.base;
        }
}

// Needs at least one start, since the candidates are judged by the steps from the first. An empty
// result means that no pick fitted.
std::vector<int64_t> _place_relics(const Plan& p, RulesRng& rng, const Sheet& s) {
    const Settings& set = p.settings;
    const Grid& g = p.grid;
    const int64_t count = p.seats + set.relics_extra;
    // Taken after the neighbours of the starts were cleared, so the step tables use the ground as
    // it will be played.
    const std::vector<uint8_t> open = _open_flags(s, p.terrains);
    std::vector<std::vector<int32_t>> steps(s.starts.size());
    for (std::size_t i = 0; i < s.starts.size(); ++i) _steps_from(g, open, s.starts[i], steps[i]);
    // Computed anew for the same reason: a river's last cell may have been water that the clearing
    // turned to land, and it then counts as a river cell.
    const std::vector<uint8_t> river = _river_flags(g, s, _position(s.terrain_ids, set.water_id));
    std::vector<int64_t> cands;
    for (int64_t cell = 0; cell < g.total; ++cell) {
        const auto c = static_cast<std::size_t>(cell);
        if (steps[0][c] < 0 || river[c]) continue;
        bool fits = true;
        for (const int64_t start : s.starts)
            fits = fits && start != cell && g.distance(cell, start) >= set.relic_min_start_distance;
        if (fits) cands.push_back(cell);
    }
    const auto n = static_cast<int64_t>(cands.size());
    // Also keeps the sampling below from running forever, as it draws until it has count different
    // cells.
    if (n < count) return {};
    std::vector<int64_t> best;
    int64_t best_score = -FAR;
    std::vector<int64_t> pick;
    for (int64_t attempt = 0; attempt < set.relic_attempts; ++attempt) {
        pick.clear();
        while (static_cast<int64_t>(pick.size()) < count) {
            const int64_t cell = cands[static_cast<std::size_t>(rng.below(n))];
            if (std::find(pick.begin(), pick.end(), cell) == pick.end()) pick.push_back(cell);
        }
        // For each start, the steps to its nearest relic. Values of 4, 6 and 5 give a spread of 2,
        // which must not exceed relic_reach_spread_max.
        int64_t near_low = FAR, near_high = -FAR;
        for (const auto& from : steps) {
            int64_t nearest = FAR;
            for (const int64_t r : pick) {
                const int32_t at = from[static_cast<std::size_t>(r)];
                if (at >= 0) nearest = std::min<int64_t>(nearest, at);
            }
            near_low = std::min(near_low, nearest);
            near_high = std::max(near_high, nearest);
        }
        if (near_high - near_low > set.relic_reach_spread_max) continue;
        // Rewards relics that lie far apart and charges for uneven reach. A least gap of 5 at
        // weight 3, less a spread of 2 at weight 4, scores 7.
        const int64_t score = _least_gap(g, pick) * set.relic_spread_weight -
                              (near_high - near_low) * set.relic_fairness_weight;
        if (score > best_score) {
            best = pick;
            best_score = score;
        }
    }
    return best;
}

void _place_sites(const Plan& p, RulesRng& rng, Sheet& s) {
    const std::vector<uint8_t> landmass = _main_landmass(p, s);
    s.starts = _place_starts(p, rng, s, landmass);
    // Leaves both lists empty, which generate reads as a failed attempt.
    if (s.starts.empty()) return;
    // The position in this list is the order the starts are written to the map. Sampling picks the
    // first cell at random and the later ones for their distance, so shuffling separates that
    // order from the way they were chosen.
    rng.shuffle(s.starts);
    // Must come before the relics, whose walking distances depend on the opened cells.
    _clear_start_neighbours(p, s);
    s.relics = _place_relics(p, rng, s);
}

// ---------------------------------------------------------------------------------------------
// Attempts.

Plan _plan(int64_t seats, const Value& content, std::string_view size) {
    // Seats are clamped once here, and the grid, the counts and the written player count all use
    // the clamped number. Terrains come before settings, which look their terrain numbers up in
    // them.
    Plan p;
    p.seats = std::clamp(seats, MIN_SEATS, MAX_SEATS);
    p.terrains = _terrains(content);
    p.settings = _settings(content, p.terrains);
    const Dimensions d = dimensions(p.seats, content, size);
    p.grid = _grid(d.width, d.height);
    return p;
}

Sheet _blank_sheet(const Plan& p) {
    Sheet s;
    s.players = p.seats;
    s.terrain.assign(static_cast<std::size_t>(p.grid.total), p.settings.base);
    s.elevation.assign(static_cast<std::size_t>(p.grid.total), 0);
    s.terrain_ids = p.terrains.ids;
    return s;
}

// Blobs come before rivers because a blob grown later could change the terrain under a river.
// Sites come last since they need the final ground and the river cells.
Sheet _shaped_attempt(const Plan& p, RulesRng& rng) {
    Sheet s = _blank_sheet(p);
    _shape_land(p, rng, s);
    _grow_blobs(p, rng, s);
    _run_rivers(p, rng, s);
    _place_sites(p, rng, s);
    return s;
}

// The fallback ground: base terrain everywhere, flat and without rivers, so the placing of sites
// meets as few obstacles as possible.
Sheet _open_attempt(const Plan& p, RulesRng& rng) {
    Sheet s = _blank_sheet(p);
    _place_sites(p, rng, s);
    return s;
}

Value _cell_list(const std::vector<int64_t>& cells) {
    Value list = Value::array();
    for (const int64_t c : cells) list.push_back(c);
    return list;
}

// The size name is written as it was asked for, even when dimensions did not know it and used the
// standard one.
Value _match_map(const Plan& p, const Sheet& s, int64_t seed, std::string_view size,
                 int64_t attempts) {
    Value map = Value::object();
    map["v"] = FORMAT_VERSION;
    map["seed"] = seed;
    map["players"] = p.seats;
    map["size"] = std::string(size);
    map["width"] = p.grid.width;
    map["height"] = p.grid.height;
    map["terrain_ids"] = Value::array();
    for (const std::string& id : p.terrains.ids) map["terrain_ids"].push_back(id);
    map["terrain"] = _cell_list(s.terrain);
    map["elevation"] = _cell_list(s.elevation);
    map["rivers"] = Value::array();
    for (const auto& river : s.rivers) map["rivers"].push_back(_cell_list(river));
    map["starts"] = _cell_list(s.starts);
    map["relics"] = _cell_list(s.relics);
    map["attempts"] = attempts;
    return map;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

Value generate(int64_t seed, int64_t seats, const Value& content, std::string_view size) {
    const Plan p = _plan(seats, content, size);
    for (int64_t k = 0; k < p.settings.max_map_attempts; ++k) {
        // Each attempt has a random stream of its own, so attempt k gives the same map however
        // many draws the earlier ones used. The same seed, seats, size and content give the same
        // map again.
        RulesRng rng = RulesRng::from_seed(seed, STREAM_BASE + k);
        const Sheet s = _shaped_attempt(p, rng);
        if (!s.starts.empty() && _problems(p.grid, s, p.terrains, p.settings).empty())
            return _match_map(p, s, seed, size, k + 1);
    }
    // No attempt passed, so the open map is returned without a check. Its attempts value is one
    // above the limit, for example 21 with a limit of 20, which tells it apart from a map that
    // passed.
    RulesRng rng = RulesRng::from_seed(seed, STREAM_BASE);
    return _match_map(p, _open_attempt(p, rng), seed, size, p.settings.max_map_attempts + 1);
}

Dimensions dimensions(int64_t seats, const Value& content, std::string_view size) {
    const Value& sizes = Val::get_map(Val::get_map(content, "mapgen"), "sizes");
    const Value* per = Val::find(sizes, size);
    // An unknown size, or one whose entry is no integer, uses "standard"; if that is missing too,
    // the minimum per seat applies.
    if (!per || !Val::is_int(*per)) per = Val::find(sizes, "standard");
    const int64_t cells =
        std::clamp(per ? Val::to_int(*per, MIN_CELLS_PER_SEAT) : MIN_CELLS_PER_SEAT,
                   MIN_CELLS_PER_SEAT, MAX_CELLS_PER_SEAT);
    const int64_t total = std::clamp(seats, MIN_SEATS, MAX_SEATS) * cells;
    // Aims at three columns to four rows. A total of 1200 gives isqrt(900) = 30 columns and 40
    // rows, where MIN_WIDTH allows it. The height rounds up, so the map has at least the cells
    // asked for: 1000 gives 27 by 38, which is 1026.
    const int64_t width = std::max(Hex::isqrt(total * 3 / 4), MIN_WIDTH);
    return {width, (total + width - 1) / width};
}

// A wrong size is reported alone, because without a grid no other check can run.
std::vector<std::string> check(const Value& map, const Value& content) {
    const std::optional<Grid> g = _grid_of(map);
    if (!g)
        return {_cells_line(static_cast<int64_t>(Val::get_list(map, "terrain").size()),
                            Val::get_int(map, "width"), Val::get_int(map, "height"))};
    const Terrains t = _terrains(content);
    return _problems(*g, _sheet_of(map), t, _settings(content, t));
}

// Cell numbers with their step counts, the origin included at 0. A map of the wrong size or an
// origin off the map gives an empty result.
std::map<int64_t, int64_t> reachable_from(const Value& map, const Value& content, int64_t origin) {
    std::map<int64_t, int64_t> out;
    const std::optional<Grid> g = _grid_of(map);
    if (!g) return out;
    std::vector<int32_t> steps;
    _steps_from(*g, _open_flags(_sheet_of(map), _terrains(content)), origin, steps);
    for (std::size_t c = 0; c < steps.size(); ++c)
        if (steps[c] >= 0) out.emplace(static_cast<int64_t>(c), steps[c]);
    return out;
}

namespace {

std::set<int64_t> _river_set(const Value& map, const std::string& water_id) {
    std::set<int64_t> out;
    // Cells of the map that the terrain list covers; no neighbours are needed here.
    Sheet s = _sheet_of(map);
    const int64_t lim = int64_t{1} << 31;
    const int64_t width = std::clamp<int64_t>(Val::get_int(map, "width"), 0, lim);
    const int64_t height = std::clamp<int64_t>(Val::get_int(map, "height"), 0, lim);
    Grid bounds;
    // Only the total is filled in, as _river_flags needs no more than on_map from the grid. The
    // smaller of the two counts keeps it inside the terrain list, so river cells can be read even
    // from a map whose size does not match its list.
    bounds.total = std::min(static_cast<int64_t>(s.terrain.size()), width * height);
    const std::vector<uint8_t> flags = _river_flags(bounds, s, _position(s.terrain_ids, water_id));
    for (std::size_t c = 0; c < flags.size(); ++c)
        if (flags[c]) out.insert(static_cast<int64_t>(c));
    return out;
}

}  // namespace

std::set<int64_t> river_set(const Value& map) {
    return _river_set(map, DEFAULT_WATER);
}

std::set<int64_t> river_set(const Value& map, const Value& content) {
    // Follows the same rule as _settings: content with a mapgen section decides the water id,
    // otherwise DEFAULT_WATER holds.
    const Value* mapgen = Val::find(content, "mapgen");
    return _river_set(map, mapgen ? Val::get_text(*mapgen, "water_terrain") : DEFAULT_WATER);
}

// One row per start, in the order of the map's starts. It does not run the map check, so it has to
// cope with sites that would fail it.
Value start_report(const Value& map, const Value& content) {
    Value out = Value::array();
    const std::optional<Grid> g = _grid_of(map);
    if (!g) return out;
    const Terrains t = _terrains(content);
    const Settings set = _settings(content, t);
    const Sheet s = _sheet_of(map);
    const std::vector<uint8_t> open = _open_flags(s, t);
    std::vector<int32_t> steps;
    for (const int64_t start : s.starts) {
        const StartValue v = _start_value(*g, s, t, start, set.start_yield_radius);
        _steps_from(*g, open, start, steps);
        // Stays at FAR in the row when no relic can be walked to. An off-map start gets a row too,
        // with zero yield, zero open cells and FAR.
        int64_t nearest = FAR;
        for (const int64_t relic : s.relics)
            if (g->on_map(relic) && steps[static_cast<std::size_t>(relic)] >= 0)
                nearest = std::min<int64_t>(nearest, steps[static_cast<std::size_t>(relic)]);
        Value row = Value::object();
        row["cell"] = start;
        row["yield"] = v.yield;
        row["open"] = v.open;
        row["relic_steps"] = nearest;
        out.push_back(std::move(row));
    }
    return out;
}

}  // namespace MapGen
