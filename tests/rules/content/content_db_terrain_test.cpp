/*
 * Checks terrain entries and map generation settings by patching a small valid content set and
 * listing the problem lines wanted for each change. The two belong together because the map
 * settings name terrain ids: losing one terrain entry gives its own line and then one more for
 * each setting or blob that used it. Terrain lines carry the position in the list, as in
 * terrain[0], since the id may be the very thing that is missing.
 */
#include <gtest/gtest.h>

#include "rules/content/content_db.h"
#include "tests/rules/content/content_db_test_util.h"

namespace {

using namespace content_test;

// In the minimal set 'plain' serves as base, forest and mire terrain, 'hill' as mountain and hill
// terrain and in the first blob, and 'water' as water. This explains the follow-up lines: dropping
// the id of 'plain' adds three, and an empty list adds all seven.
TEST(ContentDbTerrain, TerrainEntriesGiveTheirLines) {
    // A colour is hex digits with an optional '#': six or eight digits pass, five fail, and the
    // three-digit 'abc' in the last row passes too. A 'passable' of 1 is not a boolean and then
    // counts as not passable, so the base terrain is reported as well. The last row shows that one
    // terrain can fill each role once the settings name it and the blob using 'hill' is removed.
    expect_cases({
        {"#3a5f2b", rep("/terrain/terrain/0/color", R"("#3a5f2b")"), {}},
        {"3a5f2b", rep("/terrain/terrain/0/color", R"("3a5f2b")"), {}},
        {"#3a5f2bff", rep("/terrain/terrain/0/color", R"("#3a5f2bff")"), {}},
        {"#3a5f2",
         rep("/terrain/terrain/0/color", R"("#3a5f2")"),
         {"terrain[0]: 'color' is not a colour"}},
        {"green",
         rep("/terrain/terrain/0/color", R"("green")"),
         {"terrain[0]: 'color' is not a colour"}},
        {"colour not text",
         rep("/terrain/terrain/0/color", "255"),
         {"terrain[0]: 'color' must be String"}},
        {"passable with move_cost 0",
         rep("/terrain/terrain/0/move_cost", "0"),
         {"terrain[0]: passable terrain needs move_cost of 1 or more"}},
        {"height out of range",
         rep("/terrain/terrain/2/height", "21"),
         {"terrain[2]: 'height' is 21, allowed 1 to 20"}},
        {"passable not a boolean",
         rep("/terrain/terrain/0/passable", "1"),
         {"terrain[0]: 'passable' must be bool", "mapgen: base_terrain 'plain' must be passable"}},
        {"no id",
         rem("/terrain/terrain/0/id"),
         {"terrain[0]: missing 'id'", "mapgen: base_terrain 'plain' is not a terrain id",
          "mapgen: forest_terrain 'plain' is not a terrain id",
          "mapgen: mire_terrain 'plain' is not a terrain id"}},
        {"empty list",
         rep("/terrain/terrain", "[]"),
         {"terrain.json: no terrain types", "mapgen: base_terrain 'plain' is not a terrain id",
          "mapgen: water_terrain 'water' is not a terrain id",
          "mapgen: mountain_terrain 'hill' is not a terrain id",
          "mapgen: hill_terrain 'hill' is not a terrain id",
          "mapgen: forest_terrain 'plain' is not a terrain id",
          "mapgen: mire_terrain 'plain' is not a terrain id",
          "mapgen.blobs[0]: unknown terrain 'hill'"}},
        {"one entry is enough",
         rep("/terrain/terrain", R"([{"id": "plain", "name_key": "T", "passable": true,
             "blocks_los": false, "color": "abc", "move_cost": 1, "cover": 0,
             "yield_materiel": 0, "yield_energy": 0, "height": 1}])") +
             "," + rep("/mapgen/water_terrain", R"("plain")") + "," +
             rep("/mapgen/mountain_terrain", R"("plain")") + "," +
             rep("/mapgen/hill_terrain", R"("plain")") + "," + rem("/mapgen/blobs/0"),
         {}},
    });
}

// Limits are inclusive and a minimum may equal its maximum: blob sizes 3 and 3 pass, 5 and 3 do
// not. The river lengths have no such comparison, so a minimum of 20 with a maximum of 4 gives no
// line.
TEST(ContentDbTerrain, MapGenerationSettingsGiveTheirLines) {
    // 'edge_drop' gives one line per bad entry, so 2.5 and "x" produce the same line twice, while
    // 2.0 counts as an integer. A missing 'blobs' reads "must be a list", the same line as for a
    // wrong type. A blob without terrain gets two lines because the absent name is still looked
    // up, as ''. A water terrain of the wrong type gets just its type line.
    expect_cases({
        {"a count missing", rem("/mapgen/water_pct"), {"mapgen: missing 'water_pct'"}},
        {"start_min_open 62",
         rep("/mapgen/start_min_open", "62"),
         {"mapgen: 'start_min_open' is 62, allowed 1 to 61"}},
        {"river lengths are not compared",
         rep("/mapgen/river_min_length", "20") + "," + rep("/mapgen/river_max_length", "4"),
         {}},
        {"no noise", rem("/mapgen/noise"), {"mapgen: missing 'noise'"}},
        {"noise weight",
         rep("/mapgen/noise/wet_weight", "17"),
         {"mapgen.noise: 'wet_weight' is 17, allowed 0 to 16"}},
        {"sizes without standard",
         rep("/mapgen/sizes", R"({"large": 80})"),
         {"mapgen.sizes: missing 'standard'",
          "rules.presets.skirmish: unknown map_size 'standard'"}},
        {"a size of 20",
         add("/mapgen/sizes/small", "20"),
         {"mapgen.sizes: 'small' is 20, allowed 30 to 200"}},
        {"edge_drop with two non-integers",
         rep("/mapgen/edge_drop", R"([3, 2.5, "x", 1])"),
         {"mapgen.edge_drop: every entry must be int",
          "mapgen.edge_drop: every entry must be int"}},
        {"edge_drop 2.0 is an integer", rep("/mapgen/edge_drop", "[2.0]"), {}},
        {"unknown water terrain",
         rep("/mapgen/water_terrain", R"("sea")"),
         {"mapgen: water_terrain 'sea' is not a terrain id"}},
        {"water terrain not text",
         rep("/mapgen/water_terrain", "1"),
         {"mapgen: 'water_terrain' must be String"}},
        {"impassable base",
         rep("/mapgen/base_terrain", R"("water")"),
         {"mapgen: base_terrain 'water' must be passable"}},
        {"no blobs", rem("/mapgen/blobs"), {"mapgen: 'blobs' must be a list"}},
        {"blobs a map", rep("/mapgen/blobs", "{}"), {"mapgen: 'blobs' must be a list"}},
        {"no blob at all", rep("/mapgen/blobs", "[]"), {}},
        {"blob not a map", add("/mapgen/blobs/-", "3"), {"mapgen.blobs[1]: not an object"}},
        {"blob sizes reversed",
         rep("/mapgen/blobs/0/size_min", "5") + "," + rep("/mapgen/blobs/0/size_max", "3"),
         {"mapgen.blobs[0]: size_max is below size_min"}},
        {"blob sizes equal",
         rep("/mapgen/blobs/0/size_min", "3") + "," + rep("/mapgen/blobs/0/size_max", "3"),
         {}},
        {"blob without terrain",
         rem("/mapgen/blobs/0/terrain"),
         {"mapgen.blobs[0]: missing 'terrain'", "mapgen.blobs[0]: unknown terrain ''"}},
        {"blob share out of range",
         rep("/mapgen/blobs/0/per_100_hexes", "51"),
         {"mapgen.blobs[0]: 'per_100_hexes' is 51, allowed 0 to 50"}},
    });
}

}  // namespace
