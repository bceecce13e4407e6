// The cell index of a map, built once and kept among the last CACHE_MAX maps asked for.
#pragma once

#include <cstdint>
#include <memory>

#include "rules/base/value.h"
#include "rules/map/cell_index.h"

namespace MapIndex {

inline constexpr int64_t CACHE_MAX = 8;
// The terrain id whose cells never count as river cells of the index.
inline constexpr const char* WATER_ID = "water";

// The CellIndex of a MatchMap (a state's or a view's "map"): the same object for equal maps
// while it stays cached. A map whose terrain list does not match its size or names a terrain
// outside the content's table gets an empty index (count 0).
std::shared_ptr<const CellIndex> of(const Value& map, const Value& content);

}  // namespace MapIndex
