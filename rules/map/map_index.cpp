// The cache of cell indexes. Entries are matched on exact copies of everything an index is built
// from, so two maps that differ in anything the index reads never share one.
#include "rules/map/map_index.h"

#include <algorithm>
#include <vector>

#include "rules/base/hex.h"

namespace MapIndex {

namespace {

// Far more than any generated map; keeps cell numbers and path costs well inside 32 bits.
constexpr int64_t MAX_CELLS = 1 << 24;

struct Entry {
    int64_t width = 0;
    int64_t height = 0;
    int64_t water = -1;  // position of "water" in the map's "terrain_ids", -1 when absent
    std::vector<int32_t> terrain;
    Value rivers;
    Value terrain_table;
    std::shared_ptr<const CellIndex> index;
};

// Most recently used first.
std::vector<Entry>& _cache() {
    static std::vector<Entry> cache;
    return cache;
}

const std::shared_ptr<const CellIndex>& _empty_index() {
    static const std::shared_ptr<const CellIndex> empty = std::make_shared<const CellIndex>();
    return empty;
}

// Equal by value and kind: integers by number (signed or unsigned alike), maps by their keys and
// values whatever their order. Unlike Value's ==, 1 and 1.0 differ.
bool _same(const Value& a, const Value& b) {
    const bool a_int = Val::is_int(a), b_int = Val::is_int(b);
    if (a_int || b_int) return a_int && b_int && Val::as_int(a) == Val::as_int(b);
    if (a.type() != b.type()) return false;
    if (a.is_array()) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!_same(a[i], b[i])) return false;
        return true;
    }
    if (a.is_object()) {
        if (a.size() != b.size()) return false;
        for (auto it = a.begin(); it != a.end(); ++it) {
            const auto other = b.find(it.key());
            if (other == b.end() || !_same(it.value(), *other)) return false;
        }
        return true;
    }
    return a == b;
}

int64_t _water_position(const Value& map) {
    const Value& ids = Val::get_list(map, "terrain_ids");
    for (int64_t i = 0; i < Val::size(ids); ++i)
        if (Val::is_text(Val::at(ids, i)) && Val::to_text(Val::at(ids, i)) == WATER_ID) return i;
    return -1;
}

const Value& _rivers_of(const Value& map) {
    return Val::get_list(map, "rivers");
}

// The map's terrain numbers, or false when its size, list or numbers cannot be indexed.
bool _read_terrain(const Value& map, int64_t terrain_count, std::vector<int32_t>& out) {
    const Value* w = Val::find(map, "width");
    const Value* h = Val::find(map, "height");
    const Value* list = Val::find(map, "terrain");
    if (!w || !h || !list || !Val::is_int(*w) || !Val::is_int(*h) || !Val::is_list(*list))
        return false;
    const int64_t width = Val::to_int(*w), height = Val::to_int(*h);
    const auto cells = static_cast<int64_t>(list->size());
    // Tested before multiplying, so the product cannot overflow.
    if (width < 1 || height < 1 || width > cells || height > cells || width * height != cells)
        return false;
    if (cells > MAX_CELLS) return false;
    out.clear();
    out.reserve(static_cast<std::size_t>(cells));
    for (const Value& t : *list) {
        const std::optional<int64_t> n = Val::as_int(t);
        if (!n || *n < 0 || *n >= terrain_count) return false;
        out.push_back(static_cast<int32_t>(*n));
    }
    return true;
}

bool _matches(const Entry& e, const Value& map, const Value& terrain_table) {
    if (Val::get_int(map, "width", -1) != e.width || Val::get_int(map, "height", -1) != e.height)
        return false;
    const Value& list = Val::get_list(map, "terrain");
    if (list.size() != e.terrain.size()) return false;
    for (std::size_t i = 0; i < e.terrain.size(); ++i) {
        const Value& t = list[i];
        if (!Val::is_int(t) || Val::to_int(t) != e.terrain[i]) return false;
    }
    return _water_position(map) == e.water && _same(_rivers_of(map), e.rivers) &&
           _same(terrain_table, e.terrain_table);
}

std::shared_ptr<const CellIndex> _build(const Entry& e) {
    auto index = std::make_shared<CellIndex>();
    const auto n = e.terrain.size();
    index->width = e.width;
    index->height = e.height;
    index->count = static_cast<int64_t>(n);
    index->nbr.assign(n * CellIndex::NBR_SLOTS, -1);
    index->nbr_count.assign(n, 0);
    index->passable.assign(n, 0);
    index->cost.assign(n, 0);
    index->cover.assign(n, 0);
    index->river.assign(n, 0);

    std::vector<uint8_t> passable;
    std::vector<int32_t> cost, cover;
    for (const Value& t : e.terrain_table) {
        passable.push_back(Val::get_bool(t, "passable") ? 1 : 0);
        // Held to the content's ranges: the flood's bucket ring is sized by the largest cost.
        cost.push_back(
            static_cast<int32_t>(std::clamp<int64_t>(Val::get_int(t, "move_cost"), 0, 9)));
        cover.push_back(static_cast<int32_t>(std::clamp<int64_t>(Val::get_int(t, "cover"), 0, 3)));
    }
    for (std::size_t c = 0; c < n; ++c) {
        const Hex::Neighbours nb = Hex::neighbours(static_cast<int64_t>(c), e.width, e.height);
        for (int i = 0; i < nb.count; ++i)
            index->nbr[c * CellIndex::NBR_SLOTS + static_cast<std::size_t>(i)] =
                static_cast<int32_t>(nb[i]);
        index->nbr_count[c] = static_cast<uint8_t>(nb.count);
        const auto t = static_cast<std::size_t>(e.terrain[c]);
        index->passable[c] = passable[t];
        index->cost[c] = cost[t];
        index->cover[c] = cover[t];
    }
    for (const Value& path : e.rivers) {
        for (const Value& cell : Val::is_list(path) ? path : Val::empty_list()) {
            const std::optional<int64_t> at = Val::as_int(cell);
            if (!at || !index->on_map(*at)) continue;
            const auto c = static_cast<std::size_t>(*at);
            if (e.terrain[c] == e.water) continue;
            index->river[c] = 1;
        }
    }
    for (std::size_t c = 0; c < n; ++c)
        if (index->river[c]) index->river_cells.push_back(static_cast<int64_t>(c));
    return index;
}

}  // namespace

std::shared_ptr<const CellIndex> of(const Value& map, const Value& content) {
    const Value& terrain_table = Val::get_list(content, "terrain");
    std::vector<Entry>& cache = _cache();
    for (std::size_t i = 0; i < cache.size(); ++i) {
        if (!_matches(cache[i], map, terrain_table)) continue;
        if (i > 0)
            std::rotate(cache.begin(), cache.begin() + static_cast<std::ptrdiff_t>(i),
                        cache.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        return cache.front().index;
    }
    Entry e;
    if (!_read_terrain(map, static_cast<int64_t>(terrain_table.size()), e.terrain))
        return _empty_index();
    e.width = Val::get_int(map, "width");
    e.height = Val::get_int(map, "height");
    e.water = _water_position(map);
    e.rivers = _rivers_of(map);
    e.terrain_table = terrain_table;
    e.index = _build(e);
    cache.insert(cache.begin(), std::move(e));
    if (static_cast<int64_t>(cache.size()) > CACHE_MAX) cache.pop_back();
    return cache.front().index;
}

}  // namespace MapIndex
