// Movement: an army's points, route rounds and reach for one round, the garrison a stronghold
// fields, and the movement step that moves every army with a path at once.
#pragma once

#include <cstdint>
#include <set>
#include <string_view>
#include <vector>

#include "rules/base/rules_rng.h"
#include "rules/base/value.h"
#include "rules/map/cell_index.h"

namespace Movement {

// The most ticks of one round's movement.
inline constexpr int64_t MAX_TICKS = 64;

// Points, routes, reach and garrisons take a MatchState or a PlayerView alike.

// The army's move, plus "march_mp" when marching, plus "scout_mp" for a scout order (the type
// given, else the army's own), plus the owner's "move" modifier when a state is given.
int64_t points_for(const Value& army, bool march, const Value& content,
                   const Value& state = Val::empty_map(), std::string_view order_type = "");
// The same with the owner's "move" modifier already known, for callers that hold it per seat.
int64_t points_with(const Value& army, bool march, const Value& content, int64_t seat_move,
                    std::string_view order_type = "");
// The round (1 = the coming one) in which the army enters each cell of the path, on an empty
// board. The path is not checked for adjacency or passability.
std::vector<int64_t> rounds_for_path(const CellIndex& index, const Value& content,
                                     const Value& army, const std::vector<int64_t>& path,
                                     bool march, const Value& state = Val::empty_map(),
                                     std::string_view order_type = "");
// The same for a path given as a list of cells (an entry that is not an integer reads as -1).
std::vector<int64_t> rounds_for_path(const CellIndex& index, const Value& content,
                                     const Value& army, const Value& path, bool march,
                                     const Value& state = Val::empty_map(),
                                     std::string_view order_type = "");
// Every cell the army can enter in the coming round on an empty board; never its own cell.
std::set<int64_t> reach(const CellIndex& index, const Value& content, const Value& army, bool march,
                        const Value& state = Val::empty_map(), std::string_view order_type = "");
// The garrison the stronghold would field, with that id (-1 for a preview); not added.
Value build_garrison(const Value& state, const Value& stronghold, const Value& content,
                     int64_t army_id);
// Builds the garrison with a fresh id, appends it to "armies" and returns it (nullptr when the
// state has no army list).
Value* _raise_garrison(Value& state, const Value& stronghold, const Value& content);

// The movement step of a round: moves the armies of `state` in ticks, opens battles and raises
// garrisons, and appends the events. `rng` is the round's movement generator.
void run(Value& state, const CellIndex& index, const Value& content, RulesRng& rng, Value& events);

}  // namespace Movement
