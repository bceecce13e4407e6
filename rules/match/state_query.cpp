// Read-only questions about a MatchState or a PlayerView.
#include "rules/match/state_query.h"

#include "rules/base/hex.h"
#include "rules/economy/settlements.h"

namespace StateQuery {

namespace {

// Answers lookups on a state by walking its lists and returning pointers into it, with null for
// not found. Private finders do the search, and the const and mutable public overloads forward to
// them, so both give the same answer. A returned pointer is good only while the list it points
// into is not resized or replaced. Land claims are worked out anew on each call, first by
// stronghold id and then, on top of that, by owner.
const Value* _unit(const Value& content, std::string_view unit_id) {
    return Val::find(Val::get_map(content, "units"), unit_id);
}

Value* _holds(const Value& state) {
    // The cast lets one finder serve const and mutable callers; the const overloads hand the
    // result back as a pointer to const.
    Value* holds = Val::find_mut(const_cast<Value&>(state), "strongholds");
    return holds && holds->is_array() ? holds : nullptr;
}

Value* _player_of(const Value& state, int64_t seat) {
    Value* players = Val::find_mut(const_cast<Value&>(state), "players");
    // The seat is the index into the list. Negative seats are refused before the cast to size_t,
    // so an owner of -1 gives null and not a huge index.
    if (!players || !players->is_array() || seat < 0 || seat >= Val::size(*players)) return nullptr;
    return &(*players)[static_cast<size_t>(seat)];
}

Value* _home_of(const Value& state, int64_t player_id) {
    Value* holds = _holds(state);
    if (!holds) return nullptr;
    Value* home = nullptr;
    for (Value& hold : *holds) {
        if (Val::get_int(hold, "owner", -1) != player_id) continue;
        // The first owned stronghold is the fallback, and an owned capital of this player replaces
        // it. With plain, capital, plain the second is chosen; a capital held by someone else was
        // already skipped above.
        if (!home || Val::get_int(hold, "capital_of", -1) == player_id) home = &hold;
    }
    return home;
}

Value* _stronghold_by_id(const Value& state, int64_t hold_id) {
    Value* holds = _holds(state);
    if (!holds) return nullptr;
    for (Value& hold : *holds)
        if (Val::get_int(hold, "id") == hold_id) return &hold;
    return nullptr;
}

Value* _stronghold_at(const Value& state, int64_t cell) {
    Value* holds = _holds(state);
    if (!holds) return nullptr;
    Value* found = nullptr;
    for (Value& hold : *holds)
        if (Val::get_int(hold, "cell", -1) == cell) found = &hold;
    return found;
}

}  // namespace

std::map<int64_t, int64_t> claims(const Value& state, const Value& content) {
    std::map<int64_t, int64_t> claim;
    std::map<int64_t, int64_t> distance;
    const Value& map = Val::get_map(state, "map");
    const int64_t width = Val::get_int(map, "width");
    const int64_t height = Val::get_int(map, "height");
    if (width < 1 || height < 1) return claim;
    for (const Value& hold : Val::get_list(state, "strongholds")) {
        const int64_t cell = Val::get_int(hold, "cell", -1);
        // A stronghold off the map claims nothing and is skipped before its disc is built.
        if (cell < 0 || cell >= width * height) continue;
        const int64_t id = Val::get_int(hold, "id");
        for (int64_t c : Hex::disc(cell, Settlements::claim_radius(hold, content), width, height)) {
            const int64_t d = Hex::cell_distance(cell, c, width);
            auto it = distance.find(c);
            // The strict comparison leaves a tie with the stronghold listed first: if 5 and then 8
            // are both 2 away, the cell stays with 5, but at distance 1 it would pass to 8.
            if (it == distance.end() || d < it->second) {
                distance[c] = d;
                claim[c] = id;
            }
        }
    }
    return claim;
}

std::map<int64_t, int64_t> claim_owners(const Value& state, const Value& content) {
    std::map<int64_t, int64_t> owner_of_id;
    for (const Value& hold : Val::get_list(state, "strongholds")) {
        const int64_t id = Val::get_int(hold, "id");
        // For a repeated id the first entry counts, in line with the search by id.
        if (!owner_of_id.count(id)) owner_of_id[id] = Val::get_int(hold, "owner", -1);
    }
    std::map<int64_t, int64_t> out;
    // Each claimed id comes from the same list read above, so this lookup finds an entry and does
    // not insert one.
    for (const auto& [cell, id] : claims(state, content)) out[cell] = owner_of_id[id];
    return out;
}

const Value* player_of(const Value& state, int64_t seat) {
    return _player_of(state, seat);
}
Value* player_of(Value& state, int64_t seat) {
    return _player_of(state, seat);
}
bool is_alive(const Value& state, int64_t seat) {
    const Value* player = _player_of(state, seat);
    return player && Val::get_bool(*player, "alive");
}
const Value& faction_of(const Value& state, int64_t seat, const Value& content) {
    const Value* player = _player_of(state, seat);
    // An unknown seat gives an empty map, so callers can read effects without a null test.
    if (!player) return Val::empty_map();
    return Val::get_map(Val::get_map(content, "factions"), Val::get_text(*player, "faction"));
}
const Value* home_of(const Value& state, int64_t player_id) {
    return _home_of(state, player_id);
}
Value* home_of(Value& state, int64_t player_id) {
    return _home_of(state, player_id);
}
const Value* stronghold_by_id(const Value& state, int64_t hold_id) {
    return _stronghold_by_id(state, hold_id);
}
Value* stronghold_by_id(Value& state, int64_t hold_id) {
    return _stronghold_by_id(state, hold_id);
}
const Value* stronghold_at(const Value& state, int64_t cell) {
    return _stronghold_at(state, cell);
}
Value* stronghold_at(Value& state, int64_t cell) {
    return _stronghold_at(state, cell);
}

DefenderGround defender_ground(const Value& state, const CellIndex& index, const Value& content,
                               int64_t cell, const Value& defender) {
    DefenderGround ground;
    ground.cover = index.cover_of(cell);
    const Value* hold = stronghold_at(state, cell);
    // Walls help only a defender who owns the stronghold. Cell cover 1, base walls 1 and a walls
    // effect of 2 then make 4; others get just the 1.
    if (hold && Val::get_int(*hold, "owner", -1) == Val::get_int(defender, "owner", -1)) {
        ground.cover += Val::get_int(Val::get_map(Val::get_map(content, "rules"), "stronghold"),
                                     "walls_cover") +
                        Settlements::effect(state, *hold, "walls", content);
    }
    const std::string type = Val::get_text(Val::get_map(defender, "order"), "type");
    ground.dug_in = type == "hold" || type == "overwatch";
    return ground;
}

std::string character_kind(std::string_view unit_id, const Value& content) {
    const Value* unit = _unit(content, unit_id);
    // An unknown unit gives the same empty text as a unit with no character kind.
    return unit ? Val::get_text(*unit, "character") : std::string();
}

int64_t full_pool(std::string_view unit_id, const Value& content) {
    const Value* unit = _unit(content, unit_id);
    if (!unit) return 0;
    // For example 5 models with 2 wounds each make a pool of 10.
    return Val::get_int(*unit, "models") * Val::get_int(*unit, "wounds");
}

}  // namespace StateQuery
