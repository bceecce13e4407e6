// The map generator of a new match, and the map queries it shares: the fairness check, reach,
// river cells and the start report.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "rules/base/seed_plan.h"
#include "rules/base/value.h"
#include "rules/content/content_db.h"

namespace MapGen {

inline constexpr int64_t FORMAT_VERSION = 2;
inline constexpr int64_t STREAM_BASE = SeedPlan::MAP_STREAM;
inline constexpr int64_t NOISE_MAX = 1024;
inline constexpr int64_t FAR = 1073741824;  // 2^30
inline constexpr int64_t START_SAMPLES = 10;
inline constexpr const char* DEFAULT_WATER = "water";

// Seat counts and cells per seat are held to these, so every map has fewer than RANK_CELLS cells.
inline constexpr int64_t MIN_SEATS = ContentDb::MIN_PLAYERS;
inline constexpr int64_t MAX_SEATS = ContentDb::MAX_PLAYERS;
inline constexpr int64_t MIN_CELLS_PER_SEAT = 30;
inline constexpr int64_t MAX_CELLS_PER_SEAT = 200;
inline constexpr int64_t MIN_WIDTH = 6;
// Rankings pack (score + FAR) * RANK_CELLS + cell into one integer.
inline constexpr int64_t RANK_CELLS = 4096;
// Each "edge_drop" entry is held within +-EDGE_DROP_MAX so every score stays above -FAR.
inline constexpr int64_t EDGE_DROP_MAX = 1048576;  // 2^20

struct Dimensions {
    int64_t width = 0;
    int64_t height = 0;
    bool operator==(const Dimensions&) const = default;
};

// A MatchMap for the seats (2 to 8) on the content's generator settings.
Value generate(int64_t seed, int64_t seats, const Value& content,
               std::string_view size = "standard");
Dimensions dimensions(int64_t seats, const Value& content, std::string_view size = "standard");

// The problem lines of a map, empty when it is fair.
std::vector<std::string> check(const Value& map, const Value& content);
// Steps from the origin to every cell reachable over passable cells; the origin has 0 even when
// it is impassable. Empty for an origin off the map.
std::map<int64_t, int64_t> reachable_from(const Value& map, const Value& content, int64_t origin);
// The river cells that are not water; water is "water", or the content's mapgen "water_terrain".
std::set<int64_t> river_set(const Value& map);
std::set<int64_t> river_set(const Value& map, const Value& content);
// One {"cell", "yield", "open", "relic_steps"} per start, in seat order.
Value start_report(const Value& map, const Value& content);

}  // namespace MapGen
