// Read-only questions about a MatchState or a PlayerView: claims, seat, home and stronghold
// lookups, a defender's ground, character kinds and full wound pools.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "rules/base/value.h"
#include "rules/map/cell_index.h"

// The ground a defending army fights on; handed to battles, never stored.
struct DefenderGround {
    int64_t cover = 0;
    bool dug_in = false;
};

namespace StateQuery {

// Cell -> id of the nearest stronghold within its claim radius; ties go to the earlier one.
std::map<int64_t, int64_t> claims(const Value& state, const Value& content);
// Cell -> owner seat of the claiming stronghold.
std::map<int64_t, int64_t> claim_owners(const Value& state, const Value& content);

// Lookups return the record inside the state itself, or nullptr when there is none.
// The seat's entry of "players", of whatever kind; nullptr for a seat outside the list.
const Value* player_of(const Value& state, int64_t seat);
Value* player_of(Value& state, int64_t seat);
// Whether the seat has an entry of "players" marked "alive".
bool is_alive(const Value& state, int64_t seat);
// The seat's faction record in the content; an empty map for the neutral side and unknown seats.
const Value& faction_of(const Value& state, int64_t seat, const Value& content);
// The seat's own capital when it holds it, else its first owned stronghold in list order.
const Value* home_of(const Value& state, int64_t player_id);
Value* home_of(Value& state, int64_t player_id);
const Value* stronghold_by_id(const Value& state, int64_t hold_id);
Value* stronghold_by_id(Value& state, int64_t hold_id);
// The last stronghold in list order standing on the cell.
const Value* stronghold_at(const Value& state, int64_t cell);
Value* stronghold_at(Value& state, int64_t cell);

// The cover and dug-in state of a defender fighting on the cell (the battle's cell), with index
// the CellIndex of the state's map. Walls come only from a stronghold the defender's owner holds.
DefenderGround defender_ground(const Value& state, const CellIndex& index, const Value& content,
                               int64_t cell, const Value& defender);

std::string character_kind(std::string_view unit_id, const Value& content);
int64_t full_pool(std::string_view unit_id, const Value& content);

}  // namespace StateQuery
