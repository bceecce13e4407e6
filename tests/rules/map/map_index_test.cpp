/*
 * Checks the lookup tables that MapIndex::of derives from a map and its content, and the cache
 * that hands them out. The tables answer neighbour, cost, cover, passability and river questions
 * by cell number. Since the cache keeps state between calls, the tests compare pointers to see
 * whether two lookups shared an index, and the order of the lookups matters. Maps that cannot be
 * indexed must still give a usable object, one with no cells.
 */
#include "rules/map/map_index.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Cells = std::vector<int64_t>;

Value content() {
    Value c = Value::object();
    c["terrain"] = Value::array();
    auto add = [&](const char* id, bool passable, int64_t cost, int64_t cover) {
        c["terrain"].push_back(
            {{"id", id}, {"passable", passable}, {"move_cost", cost}, {"cover", cover}});
    };
    add("grass", true, 1, 0);
    add("water", false, 0, 0);
    add("wood", true, 2, 2);
    c["terrain_index"] = {{"grass", 0}, {"water", 1}, {"wood", 2}};
    return c;
}

// A 6 x 4 map of grass, its first cell of `first` terrain.
Value small_map(int64_t first = 0) {
    Value m = Value::object();
    m["width"] = 6;
    m["height"] = 4;
    m["terrain_ids"] = {"grass", "water", "wood"};
    Cells t(24, 0);
    t[0] = first;
    m["terrain"] = t;
    m["rivers"] = Value::array();
    return m;
}

TEST(MapIndex, TablesFollowTerrainAndRivers) {
    Value m = small_map();
    m["terrain"][7] = 2;
    m["terrain"][9] = 1;
    // 9 is the water mouth and 500 lies off the map: neither is a river cell.
    m["rivers"] = Value::array({Value::array({3, 8, 9}), Value::array({8, 500, 2})});
    const auto index = MapIndex::of(m, content());
    ASSERT_EQ(index->count, 24);
    EXPECT_EQ(index->width, 6);
    EXPECT_EQ(index->height, 4);
    // The order is part of the result: east, south-east, south-west, west, north-west, north-east,
    // with cells off the map left out. Odd rows sit half a cell to the right, so cell 6 touches 0
    // and 1 above and 12 and 13 below.
    EXPECT_EQ(std::vector<int32_t>(index->neighbours(0).begin(), index->neighbours(0).end()),
              (std::vector<int32_t>{1, 6}));
    EXPECT_EQ(std::vector<int32_t>(index->neighbours(6).begin(), index->neighbours(6).end()),
              (std::vector<int32_t>{7, 13, 12, 0, 1}));
    EXPECT_TRUE(index->neighbours(24).empty());
    EXPECT_EQ(index->cost_of(7), 2);
    EXPECT_EQ(index->cover_of(7), 2);
    EXPECT_EQ(index->cost_of(0), 1);
    EXPECT_FALSE(index->is_passable(9));
    EXPECT_TRUE(index->is_passable(8));
    // Sorted and without repeats, although the rivers list 8 twice and 2 last.
    EXPECT_EQ(index->river_cells, (Cells{2, 3, 8}));
    EXPECT_TRUE(index->is_river(3));
    EXPECT_FALSE(index->is_river(9));
    EXPECT_FALSE(index->is_passable(-1));
}

TEST(MapIndex, CacheHandsOutOneIndexPerMapUntilEvicted) {
    const Value c = content();
    const Value first = small_map(2);
    const auto a = MapIndex::of(first, c);
    Value copy = first;  // an equal map, not the same object
    EXPECT_EQ(MapIndex::of(copy, c).get(), a.get());

    Value no_rivers = first;
    no_rivers.erase("rivers");
    EXPECT_EQ(MapIndex::of(no_rivers, c).get(), a.get()) << "a missing rivers key is an empty list";

    // Looking the first map up again keeps it in front while others are built.
    for (int64_t i = 0; i < MapIndex::CACHE_MAX + 2; ++i) {
        // Cell 5 is wood in each of these maps and a second wood cell moves with i, so every round
        // needs an index of its own. More maps than the cache holds pass through, and only the
        // repeated lookup keeps the first one in.
        Value other = small_map();
        other["terrain"][5] = 2;
        other["terrain"][6 + i] = 2;
        MapIndex::of(other, c);
        EXPECT_EQ(MapIndex::of(first, c).get(), a.get()) << i;
    }
    // Now the first map is not looked up, so CACHE_MAX new maps push it out. Cell 5 stays grass,
    // which keeps them apart from the maps above. The changed cell stays within the 24 cells as
    // long as CACHE_MAX is at most 14.
    for (int64_t i = 0; i < MapIndex::CACHE_MAX; ++i) {
        Value other = small_map();
        other["terrain"][10 + i] = 2;
        MapIndex::of(other, c);
    }
    const auto rebuilt = MapIndex::of(first, c);
    // The variable a still holds the old index, so its address cannot have been reused and a
    // different pointer proves a rebuild.
    EXPECT_NE(rebuilt.get(), a.get());
    EXPECT_EQ(rebuilt->cost, a->cost) << "the evicted index stays valid for its holder";
}

TEST(MapIndex, MapsThatDifferNeverShareAnIndex) {
    const Value c = content();
    const Value base = small_map();
    Value real_number = base;
    real_number["terrain"][0] = 0.0;  // equal by Value's ==, not a terrain number
    Value river = base;
    river["rivers"] = Value::array({Value::array({4})});
    // 8 x 3 is 24 cells as well, so the terrain list is the same and only the shape tells the maps
    // apart.
    Value wider = base;
    wider["width"] = 8;
    wider["height"] = 3;
    // Same terrain numbers and same river as the map above; only the names behind the numbers
    // differ.
    Value other_water = base;
    other_water["terrain_ids"] = {"water", "grass", "wood"};
    other_water["rivers"] = Value::array({Value::array({4})});
    Value cheaper = c;
    cheaper["terrain"][0]["move_cost"] = 2;
    Value reordered = c;  // the same table, keys in another order
    reordered["terrain"][0] = {{"cover", 0}, {"move_cost", 1}, {"passable", true}, {"id", "grass"}};

    const auto plain = MapIndex::of(base, c);
    const auto with_river = MapIndex::of(river, c);
    EXPECT_NE(with_river.get(), plain.get());
    EXPECT_TRUE(with_river->is_river(4));
    const auto other = MapIndex::of(other_water, c);
    EXPECT_NE(other.get(), with_river.get());
    EXPECT_FALSE(other->is_river(4)) << "cell 4 is terrain 0, which this map calls water";
    EXPECT_NE(MapIndex::of(wider, c).get(), plain.get());
    const auto dearer = MapIndex::of(base, cheaper);
    EXPECT_NE(dearer.get(), plain.get());
    EXPECT_EQ(dearer->cost_of(0), 2);
    EXPECT_EQ(MapIndex::of(base, reordered).get(), plain.get());
    // The base map is in the cache by now, so a lookup that compared with == would wrongly return
    // its index of 24 cells.
    EXPECT_EQ(MapIndex::of(real_number, c)->count, 0);
}

TEST(MapIndex, MapsThatCannotBeIndexedGiveAnEmptyIndex) {
    const Value c = content();
    struct Case {
        const char* name;
        Value map;
    };
    auto with = [](const char* key, Value v) {
        Value m = small_map();
        m[key] = std::move(v);
        return m;
    };
    // Each of these breaks one condition. The table has three terrains, so 3 is the first number
    // past it, and -6 x -4 is 24, which matches the list length although neither size is valid.
    Value short_list = small_map();
    short_list["terrain"].erase(23);
    Value bad_number = small_map();
    bad_number["terrain"][3] = 3;
    Value negative = small_map();
    negative["terrain"][3] = -1;
    Value text = small_map();
    text["terrain"][3] = "0";
    const Case cases[] = {
        {"terrain one short", short_list},
        {"terrain number past the table", bad_number},
        {"negative terrain number", negative},
        {"terrain that is not a number", text},
        {"zero width", with("width", 0)},
        {"negative sizes whose product fits",
         [] {
             Value m = small_map();
             m["width"] = -6;
             m["height"] = -4;
             return m;
         }()},
        {"width that is text", with("width", "6")},
        {"no terrain list", with("terrain", 5)},
        {"not a map", Value::array({1, 2})},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const auto index = MapIndex::of(k.map, c);
        ASSERT_NE(index, nullptr);
        EXPECT_EQ(index->count, 0);
        // Queries on an empty index must answer with nothing for cell 0 too, so callers need no
        // separate test for a failed build.
        EXPECT_TRUE(index->neighbours(0).empty());
        EXPECT_FALSE(index->is_passable(0));
    }
    EXPECT_EQ(MapIndex::of(small_map(), Value::object())->count, 0) << "content without terrain";
}

}  // namespace
