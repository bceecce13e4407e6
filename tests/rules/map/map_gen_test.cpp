/*
 * Checks the map generator: the size arithmetic, pinned hashes of whole maps, the behaviour under
 * impossible or out-of-range settings, and map rules tested over many seeds. Generated maps are
 * mostly compared as canonical text or hashes, so one changed cell is enough to fail a test.
 * Settings come from two shared constant documents, and a test that needs other values changes a
 * copy. The last part runs the check and the query functions on a hand-made 6 x 6 map, where every
 * expected message and distance can be worked out on paper.
 */
#include "rules/map/map_gen.h"

#include <gtest/gtest.h>

#include "tests/support/test_data.h"

#include <string>
#include <vector>

#include "rules/base/canon.h"
#include "rules/base/hex.h"
#include "rules/content/content_db.h"

namespace {

using Cells = std::vector<int64_t>;
using Lines = std::vector<std::string>;

// The generator content of the fixture: seven terrains, sizes small 40, standard 60, large 90.
const Value& fixture() {
    // Loaded once, on the first call, then shared. Callers get a const reference, so a test that
    // wants other settings has to copy it first, as with_mapgen does.
    static const Value content = TestData::read_fixture("mapgen/content.json");
    return content;
}

const Value& shipped() {
    return TestData::shipped_content();
}

// Replaces whole keys under mapgen in a copy and merges nothing deeper. Passing sizes with only
// standard therefore leaves no small or large, and passing noise with one setting drops its other
// settings.
Value with_mapgen(const Value& content, const Value& changes) {
    Value c = content;
    for (auto it = changes.begin(); it != changes.end(); ++it) c["mapgen"][it.key()] = it.value();
    return c;
}

// The area asked for is seats times cells per seat, and in these cases width times height covers
// it: 2 seats of 60 need 120 cells and get 9 x 14 = 126, while 4 seats of 40 need 160 and get
// exactly 10 x 16.
TEST(MapGen, DimensionsFollowSeatsAndSize) {
    auto sized = [](int64_t cells) {
        return Value{{"mapgen", {{"sizes", {{"standard", cells}, {"large", 200}}}}}};
    };
    struct Case {
        const char* name;
        int64_t seats;
        Value content;
        const char* size;
        MapGen::Dimensions want;
    };
    const Case cases[] = {
        {"2 seats of 60", 2, sized(60), "standard", {9, 14}},
        {"2 seats of 30 keep the least width", 2, sized(30), "standard", {6, 10}},
        {"8 seats of 200", 8, sized(60), "large", {34, 48}},
        {"unknown size falls back to standard", 2, sized(60), "huge", {9, 14}},
        {"fixture small", 4, fixture(), "small", {10, 16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MapGen::dimensions(c.seats, c.content, c.size), c.want);
    }
}

TEST(MapGen, SameInputsGiveTheSameMap) {
    struct Case {
        const char* name;
        int64_t seed;
        int64_t seats;
        const char* size;
        const char* want_hash;
    };
    // The hashes are literals, so they also catch a change that alters both calls to generate in
    // the same way, which comparing the two texts cannot show.
    const Case cases[] = {
        {"2 seats standard", 1, 2, "standard",
         "c42d6bb59c63d739beae1ca06c17fbe28d00f84ca62a8e52e1fc5f5c5d943662"},
        {"4 seats small", 77, 4, "small",
         "2011b8233850829a6a9b2a949a0a0bb64d8bac31b8e447046789bc3f39700244"},
        {"8 seats large", 4242, 8, "large",
         "d8d491791d3cceaadc23a92a8ef2873b9ddbeffed78880d17d5b4787fc9bc61a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Value map = MapGen::generate(c.seed, c.seats, fixture(), c.size);
        EXPECT_EQ(Canon::to_text(MapGen::generate(c.seed, c.seats, fixture(), c.size)),
                  Canon::to_text(map));
        EXPECT_EQ(Canon::hash_of(map), c.want_hash);
        EXPECT_NE(Canon::hash_of(MapGen::generate(c.seed + 1, c.seats, fixture(), c.size)),
                  Canon::hash_of(map));
        // The seat count must matter as well as the seed. Two seats go up to 3 rather than down to
        // 1; the other cases drop by one, 4 to 3 and 8 to 7.
        EXPECT_NE(Canon::hash_of(
                      MapGen::generate(c.seed, c.seats == 2 ? 3 : c.seats - 1, fixture(), c.size)),
                  Canon::hash_of(map));
    }
}

// Pinned on the shipped content: a change here means every new match gets another map.
TEST(MapGen, ShippedContentMapsKeepTheirHashes) {
    // The number of attempts is pinned beside the hash because a rejected attempt is part of the
    // result: seed 21 with 4 standard seats gets its map on attempt 2, the other rows on attempt
    // 1.
    struct Case {
        const char* name;
        int64_t seed;
        int64_t seats;
        const char* size;
        const char* want_hash;
        int64_t want_attempts;
    };
    const Case cases[] = {
        {"2 seats small", 2007, 2, "small",
         "316e1eb1af761474a74d5ff6e2fe46ba0c7bb96848b91bf3878699461ada09d4", 1},
        {"4 seats small", 4007, 4, "small",
         "5a3522f07b034d19dbc19a268d09fd66c0f1ce9f68c994db8e70242bad1accb4", 1},
        {"8 seats small", 8007, 8, "small",
         "ad72d1c67724f704be8decc93351c53996f16ba7d7d4424c8fed76c8c71ecdb5", 1},
        {"2 seats standard", 2007, 2, "standard",
         "b92d22aef8bbd3c32bbd552fd691458b3f888b4a958eee9e1ac00b99f80fba3c", 1},
        {"4 seats standard", 4007, 4, "standard",
         "7426436137efb866dca2cbdbb63083ba5720717fa1206300c24d737d5f7ed6f5", 1},
        {"4 seats standard, second attempt", 21, 4, "standard",
         "8509f6ccd999b84ef0db5b634185c2fffd44934c2d3188542eb2f05fa344a94b", 2},
        {"8 seats standard", 8007, 8, "standard",
         "20a63175c28c08eee70fec41f7b2d7e338c5e98cc2baae1b6af7817bd8ef93e6", 1},
        {"2 seats large", 2007, 2, "large",
         "da3440317b96c3ea0d6e5a595fb65efcecd80c9480a8ef8495ea060ac2cdc70c", 1},
        {"4 seats large", 4007, 4, "large",
         "9a9e6349bdbe728e12feb419b87cea3f6f93aa6b7d90d6b4ffe34d22a10a7459", 1},
        {"8 seats large", 8007, 8, "large",
         "bbf154dd3036fec724cbbd74c72ce2aaa2e1f8daa0238945c4ff5c4bd62b62be", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Value map = MapGen::generate(c.seed, c.seats, shipped(), c.size);
        EXPECT_EQ(Val::get_int(map, "attempts"), c.want_attempts);
        EXPECT_EQ(Canon::hash_of(map), c.want_hash);
    }
}

TEST(MapGen, MapRecordHoldsWhatItWasAskedFor) {
    // The fixture has no size called nowhere. The record keeps the name as asked, while the
    // dimensions are those of standard.
    const Value map = MapGen::generate(5, 3, fixture(), "nowhere");
    EXPECT_EQ(Val::get_int(map, "v"), MapGen::FORMAT_VERSION);
    EXPECT_EQ(Val::get_int(map, "seed"), 5);
    EXPECT_EQ(Val::get_int(map, "players"), 3);
    EXPECT_EQ(Val::get_text(map, "size"), "nowhere");
    const MapGen::Dimensions d = MapGen::dimensions(3, fixture(), "standard");
    EXPECT_EQ(Val::get_int(map, "width"), d.width);
    EXPECT_EQ(Val::get_int(map, "height"), d.height);
    // The terrain cells hold numbers and this list names them: 0 is plains, 1 is water, 6 is
    // ruins. Its order is therefore part of what a map means.
    EXPECT_EQ(Val::text_list(Val::get_list(map, "terrain_ids")),
              (std::vector<std::string>{"plains", "water", "mountain", "hills", "forest", "mire",
                                        "ruins"}));
    EXPECT_EQ(Val::size(Val::get_list(map, "terrain")), d.width * d.height);
    EXPECT_EQ(Val::size(Val::get_list(map, "elevation")), d.width * d.height);
    EXPECT_TRUE(MapGen::check(map, fixture()).empty());
}

// When the shaped attempts are used up, generate returns flat open ground instead of failing, and
// sets attempts to one above the maximum: 2 for a maximum of 1, 4 for a maximum of 3. The sweep
// below recognises a fallback by this value.
TEST(MapGen, FallsBackToOpenGround) {
    struct Case {
        const char* name;
        Value changes;
        int64_t seats;
        const char* size;
        bool want_sites;
    };
    // Two standard seats give 9 x 14 = 126 cells, far below the 2 x 200 the first case demands,
    // yet its sites still fit on open ground. A disc of radius 4 has 1 + 6 + 12 + 18 + 24 = 61
    // cells and is 9 columns wide, so in the second case no cell qualifies as a start and the map
    // has no sites.
    const Case cases[] = {
        // No land can hold 200 cells per seat, so every shaped attempt fails the check.
        {"check cannot be met",
         {{"max_map_attempts", 1}, {"min_land_per_player", 200}},
         2,
         "standard",
         true},
        // A 6-column map holds no full disc of radius 4.
        {"start rules cannot be met",
         {{"max_map_attempts", 3}, {"start_yield_radius", 4}, {"start_min_open", 61}},
         2,
         "small",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Value content = with_mapgen(fixture(), c.changes);
        const Value map = MapGen::generate(9, c.seats, content, c.size);
        EXPECT_EQ(Val::get_int(map, "attempts"),
                  Val::get_int(Val::get(content, "mapgen"), "max_map_attempts") + 1);
        // The default of -1 makes an entry that is not a number fail here instead of passing as
        // terrain 0.
        for (const Value& t : Val::get_list(map, "terrain")) ASSERT_EQ(Val::to_int(t, -1), 0);
        for (const Value& e : Val::get_list(map, "elevation")) ASSERT_EQ(Val::to_int(e, -1), 0);
        EXPECT_TRUE(Val::get_list(map, "rivers").empty());
        EXPECT_EQ(Val::size(Val::get_list(map, "starts")), c.want_sites ? c.seats : 0);
        EXPECT_EQ(Val::size(Val::get_list(map, "relics")), c.want_sites ? c.seats + 1 : 0);
        EXPECT_EQ(Canon::to_text(MapGen::generate(9, c.seats, content, c.size)),
                  Canon::to_text(map));
    }
}

// Settings past their checked ranges are held, so generation neither reads past the map nor
// overflows its rankings.
TEST(MapGen, SettingsOutOfRangeStaySafe) {
    struct Case {
        const char* name;
        Value changes;
    };
    // The rows cover shares that add up to more than the map, numbers near the top of int64_t that
    // overflow once multiplied, spacings that cannot serve as divisors, and entries of the wrong
    // type. The bad blob has its minimum size 9 above its maximum 2.
    const Case cases[] = {
        {"mountains and hills past the last cell", {{"mountain_pct", 60}, {"hill_pct", 60}}},
        {"shares past all cells", {{"water_pct", 500}, {"forest_pct", 900}, {"mire_pct", 900}}},
        {"huge edge drop", {{"edge_drop", {int64_t{1} << 50, -(int64_t{1} << 50), 7}}}},
        {"zero spacings", {{"noise", {{"broad_spacing", 0}, {"mid_spacing", -3}}}}},
        {"huge weights", {{"noise", {{"broad_weight", int64_t{1} << 60}}}}},
        {"huge counts", {{"rivers_per_100_hexes", int64_t{1} << 62}, {"relics_extra", 1 << 30}}},
        {"unknown terrains", {{"base_terrain", "void"}, {"water_terrain", 3}, {"blobs", 7}}},
        {"bad blobs", {{"blobs", {{{"terrain", "ruins"}, {"size_min", 9}, {"size_max", 2}}, 4}}}},
        {"sizes out of range", {{"sizes", {{"standard", 100000}}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Value content = with_mapgen(fixture(), c.changes);
        const Value map = MapGen::generate(3, 8, content);
        const int64_t cells = Val::get_int(map, "width") * Val::get_int(map, "height");
        // RANK_CELLS is an exclusive upper bound on the cell count, whatever the settings ask for;
        // the last row asks for 8 x 100000 = 800000 cells.
        EXPECT_LT(cells, MapGen::RANK_CELLS);
        EXPECT_EQ(Val::size(Val::get_list(map, "terrain")), cells);
        for (const Value& t : Val::get_list(map, "terrain")) {
            ASSERT_GE(Val::to_int(t, -1), 0);
            ASSERT_LT(Val::to_int(t, -1), 7);
        }
    }
    // Seats are cut to MAX_SEATS, and unlike the size name, the record shows the number used and
    // not the 1000 asked for.
    const Value huge_seats = MapGen::generate(1, 1000, fixture());
    EXPECT_EQ(Val::get_int(huge_seats, "players"), MapGen::MAX_SEATS);
}

// Every map passes the check or is the open-ground fallback, every capital can be left in every
// direction, and rivers keep their rules.
void sweep(const Value& content, int64_t last_seed, const std::string& size = "standard") {
    const Value& mapgen = Val::get(content, "mapgen");
    const int64_t fallback = Val::get_int(mapgen, "max_map_attempts") + 1;
    const int64_t min_len = Val::get_int(mapgen, "river_min_length");
    const int64_t max_len = Val::get_int(mapgen, "river_max_length");
    // This number comes from the content's index, so comparing it with map cells relies on a
    // generated map numbering its terrains as the content does.
    const int64_t mountain =
        Val::get_int(Val::get(content, "terrain_index"), Val::get_text(mapgen, "mountain_terrain"));
    const Value& terrain = Val::get_list(content, "terrain");
    for (int64_t seats = 2; seats <= 8; ++seats) {
        for (int64_t seed = 1; seed <= last_seed; ++seed) {
            SCOPED_TRACE(size + ", " + std::to_string(seats) + " seats, seed " +
                         std::to_string(seed));
            const Value map = MapGen::generate(seed, seats, content, size);
            const int64_t w = Val::get_int(map, "width"), h = Val::get_int(map, "height");
            const Value& cells = Val::get_list(map, "terrain");
            // A fallback map can hold less land than asked for, or no sites, so only maps from a
            // shaped attempt have to pass the check. The start and river tests below run on both
            // kinds.
            if (Val::get_int(map, "attempts") != fallback) {
                ASSERT_EQ(MapGen::check(map, content), Lines{});
            }
            // Two lookups are chained: the neighbouring cell gives a terrain number, and that
            // number picks the row of the content's table that holds passable.
            for (const Value& start : Val::get_list(map, "starts"))
                for (const int64_t n : Hex::neighbours(Val::to_int(start), w, h))
                    ASSERT_TRUE(Val::get_bool(Val::at(terrain, Val::to_int(Val::at(cells, n))),
                                              "passable"));
            for (const Value& river : Val::get_list(map, "rivers")) {
                ASSERT_GE(Val::size(river), min_len);
                ASSERT_LE(Val::size(river), max_len);
                for (const Value& c : river)
                    ASSERT_NE(Val::to_int(Val::at(cells, Val::to_int(c))), mountain);
            }
        }
    }
}

constexpr int64_t SWEEP_SEEDS = 200;

TEST(MapGen, EveryFixtureMapIsFair) {
    sweep(fixture(), SWEEP_SEEDS / 4);
}

TEST(MapGen, EveryShippedMapIsFair) {
    const Value& sizes = Val::get_map(Val::get_map(shipped(), "mapgen"), "sizes");
    // With an empty table the loop below would do nothing and the test would pass without
    // generating a map. Taking the names from the content means a size added there is swept too.
    ASSERT_FALSE(sizes.empty());
    for (auto it = sizes.begin(); it != sizes.end(); ++it) sweep(shipped(), SWEEP_SEEDS, it.key());
}

// ---------------------------------------------------------------------------------------------
// The check and the queries, on a hand-made 6 x 6 map.

// Terrain 0 open ground, 1 water, 2 rock, 3 field (passable, yield 1).
const Value& check_content() {
    // Built once and shared. The numbers in terrain_index must match the order of the add calls,
    // because a cell stores a position in the terrain table.
    static const Value c = [] {
        Value v = Value::object();
        v["terrain"] = Value::array();
        auto add = [&](const char* id, bool passable, int64_t yield) {
            v["terrain"].push_back({{"id", id},
                                    {"passable", passable},
                                    {"move_cost", 1},
                                    {"yield_materiel", yield},
                                    {"yield_energy", 0}});
        };
        add("open", true, 0);
        add("water", false, 0);
        add("rock", false, 0);
        add("field", true, 1);
        v["terrain_index"] = {{"open", 0}, {"water", 1}, {"rock", 2}, {"field", 3}};
        // Two players need 2 x 15 = 30 land cells out of 36. Yields count a start and its six
        // neighbours and may not differ at all, and with no extra relics there is one per player.
        v["mapgen"] = {{"water_terrain", "water"},    {"relics_extra", 0},
                       {"min_land_per_player", 15},   {"start_yield_radius", 1},
                       {"start_yield_spread_max", 0}, {"relic_min_start_distance", 2}};
        return v;
    }();
    return c;
}

// Starts 7 and 28, relics 10 and 25: each relic three hexes from each start.
Value fair_map() {
    // A cell number is row times 6 plus column, so 7 is row 1, column 1 and 28 is row 4, column 4.
    // Uniform ground of yield 0 makes both starts equal.
    Value m = Value::object();
    m["players"] = 2;
    m["width"] = 6;
    m["height"] = 6;
    m["terrain_ids"] = {"open", "water", "rock", "field"};
    m["terrain"] = Cells(36, 0);
    m["rivers"] = Value::array();
    m["starts"] = {7, 28};
    m["relics"] = {10, 25};
    return m;
}

TEST(MapGen, CheckReportsProblemsInOrder) {
    struct Case {
        const char* name;
        Value map;
        Lines want;
    };
    // Each edit gets a fresh fair map, so no row sees another row's changes.
    auto changed = [](auto edit) {
        Value m = fair_map();
        edit(m);
        return m;
    };
    // Lists are compared whole, so a row also states what must not be reported. For negative
    // sizes, -6 x -6 equals the list length of 36, so the signs must be tested apart from the
    // product. Three players need 45 land cells and have 36.
    const Case cases[] = {
        {"fair map", fair_map(), {}},
        {"terrain one short",
         changed([](Value& m) { m["terrain"].erase(35); }),
         {"terrain has 35 cells, expected 36"}},
        {"negative sizes",
         changed([](Value& m) { m["width"] = -6, m["height"] = -6; }),
         {"terrain has 36 cells, expected 36"}},
        {"no sites",
         changed([](Value& m) { m["starts"] = m["relics"] = Value::array(); }),
         {"0 starts for 2 players", "0 relics placed"}},
        {"counts for three players",
         changed([](Value& m) { m["players"] = 3; }),
         {"2 starts for 3 players", "2 relics placed", "main landmass has only 36 hexes"}},
        {"start on an impassable river",
         changed([](Value& m) {
             // Cell 7 is both a start and the first river cell, so turning it to rock breaks three
             // rules and gives three lines. Cell 9 is the river's mouth in water and is not
             // reported.
             m["terrain"][7] = 2;
             m["terrain"][9] = 1;
             m["rivers"] = Value::array({Value::array({7, 8, 9})});
         }),
         {"site cell 7 is impassable", "site cell 7 is on a river", "river hex 7 is impassable"}},
        {"site off the map stops the check",
         changed([](Value& m) {
             // Cell 7 is shared here too, as in the next row, but only cell 36 is reported: the
             // later tests do not run once a site lies outside cells 0 to 35.
             m["starts"] = {7, 36};
             m["relics"] = {7, 25};
         }),
         {"site cell 36 is off the map"}},
        {"two sites share a cell",
         changed([](Value& m) {
             m["relics"] = {7, 25};
         }),
         {"two sites share cell 7", "relic 7 is within 2 hexes of start 7"}},
        {"walled-in relic and too little land",
         changed([](Value& m) {
             // These six cells are the whole ring around relic 25. The rock takes 6 of 36 cells
             // and cuts off cell 25 itself, which leaves 29, one below the 30 needed.
             for (int c : {26, 31, 30, 24, 18, 19}) m["terrain"][c] = 2;
         }),
         {"site cell 25 cannot be reached from the first start",
          "main landmass has only 29 hexes"}},
        {"start yields differ",
         changed([](Value& m) { m["terrain"][28] = 3; }),
         {"start yields differ by 1"}},
        {"relic next to a start",
         changed([](Value& m) {
             m["relics"] = {8, 25};
         }),
         {"relic 8 is within 2 hexes of start 7"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MapGen::check(c.map, check_content()), c.want);
    }
}

TEST(MapGen, RiverSetUsesTheContentsWaterOrWaterItself) {
    // Each name drops a different cell: water drops 3 and lake drops 4. The name is looked up in
    // the map's own terrain_ids, since the content's tables do not know lake. Cell 2 lies in two
    // rivers but counts once, and 99 is off the map.
    Value m = fair_map();
    m["terrain_ids"] = {"open", "water", "rock", "lake"};
    m["terrain"][3] = 1;  // "water"
    m["terrain"][4] = 3;  // "lake"
    m["rivers"] = Value::array({Value::array({1, 2, 3}), Value::array({2, 4}), Value::array({99})});
    Value lake = check_content();
    lake["mapgen"]["water_terrain"] = "lake";
    struct Case {
        const char* name;
        std::set<int64_t> got;
        std::set<int64_t> want;
    };
    const Case cases[] = {
        {"without content", MapGen::river_set(m), {1, 2, 4}},
        {"content naming water", MapGen::river_set(m, check_content()), {1, 2, 4}},
        {"content naming lake", MapGen::river_set(m, lake), {1, 2, 3}},
        {"content without mapgen", MapGen::river_set(m, Value::object()), {1, 2, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.got, c.want);
    }
}

TEST(MapGen, ReachAndStartReport) {
    Value m = fair_map();
    for (int c : {7, 8, 14, 13, 6, 1, 2}) m["terrain"][c] = 2;  // cell 7 and its ring are rock
    // The origin counts with 0 steps even though it is rock; only the cells entered from it must
    // be passable. An origin off the map gives an empty result instead.
    EXPECT_EQ(MapGen::reachable_from(m, check_content(), 7), (std::map<int64_t, int64_t>{{7, 0}}));
    EXPECT_TRUE(MapGen::reachable_from(m, check_content(), 36).empty());
    // Cell 0 is shut in by rock too, so 28 cells remain.
    const std::map<int64_t, int64_t> steps = MapGen::reachable_from(m, check_content(), 35);
    EXPECT_EQ(steps.size(), 28u);
    EXPECT_EQ(steps.count(0), 0u);
    // Asking count first makes a missing cell show as -1 rather than throw. Cell 5 is five rows
    // above cell 35, one step per row.
    EXPECT_EQ(steps.count(35) ? steps.at(35) : -1, 0);
    EXPECT_EQ(steps.count(5) ? steps.at(5) : -1, 5);

    // Start 7 reaches no relic, and relic_steps then holds 2 to the power 30. Start 28 counts
    // itself and its six neighbours as open, 7 in all, and is 3 steps from relic 25.
    const Value report = MapGen::start_report(m, check_content());
    ASSERT_EQ(Val::size(report), 2);
    EXPECT_EQ(Canon::to_text(Val::at(report, 0)),
              R"({"cell":7,"open":0,"relic_steps":1073741824,"yield":0})");
    EXPECT_EQ(Canon::to_text(Val::at(report, 1)),
              R"({"cell":28,"open":7,"relic_steps":3,"yield":0})");
}

}  // namespace
