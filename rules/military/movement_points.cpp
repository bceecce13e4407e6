// Movement points, route rounds, reach and garrisons: how far an army goes in one round and what
// a stronghold puts into the field, without changing anything but the raised garrison.
#include <deque>

#include "rules/economy/settlements.h"
#include "rules/match/mods.h"
#include "rules/match/state_query.h"
#include "rules/military/armies.h"
#include "rules/military/movement.h"

namespace Movement {

namespace {

const Value& _group(const Value& content, std::string_view group) {
    return Val::get_map(Val::get_map(content, "rules"), group);
}

// Only the exact value 1 turns the rule on; with any other number a river costs its points and the
// army may walk on.
bool _river_ends_move(const Value& content) {
    return Val::get_int(_group(content, "movement"), "river_ends_move") == 1;
}

}  // namespace

// Mods::of runs on each call, so a loop over many armies of one seat does less work by fetching
// "move" once and calling points_with.
int64_t points_for(const Value& army, bool march, const Value& content, const Value& state,
                   std::string_view order_type) {
    const Modifiers mods = Mods::of(state, Val::get_int(army, "owner", -1), content);
    return points_with(army, march, content, Mods::value(mods, "move"), order_type);
}

// The sum is not clamped: a move of 4, a march bonus of 2 and a seat_move of -1 give 5, and a
// large enough negative modifier takes it below zero. Both rounds_for_path and reach still allow a
// first step in that case.
int64_t points_with(const Value& army, bool march, const Value& content, int64_t seat_move,
                    std::string_view order_type) {
    int64_t points = Armies::move_of(army, content);
    if (march) points += Val::get_int(_group(content, "command"), "march_mp");
    const std::string own_type = Val::get_text(Val::get_map(army, "order"), "type");
    // A given type replaces the stored one instead of adding to it, so asking about "move" for an
    // army whose stored order is "scout" leaves the scout bonus out.
    if ((order_type.empty() ? std::string_view(own_type) : order_type) == "scout")
        points += Val::get_int(_group(content, "tactics"), "scout_mp");
    return points + seat_move;
}

// Walks the path once, paying each cell from the points left in the current round. With 4 points,
// 6 when marching, and costs 2, 3, 2, 2, a march leaves 4, then 1; the third cell does not fit, so
// round 2 starts with 4 points and the result is 1, 1, 2, 2.
std::vector<int64_t> rounds_for_path(const CellIndex& index, const Value& content,
                                     const Value& army, const std::vector<int64_t>& path,
                                     bool march, const Value& state, std::string_view order_type) {
    std::vector<int64_t> rounds;
    if (path.empty()) return rounds;
    rounds.reserve(path.size());
    const bool river_ends = _river_ends_move(content);
    const int64_t fresh = points_for(army, false, content, state, order_type);
    int64_t round = 1;
    int64_t left = march ? points_for(army, true, content, state, order_type) : fresh;
    bool stepped = false;
    for (int64_t cell : path) {
        const int64_t cost = index.cost_of(cell);
        // The first step of a round is taken whatever it costs. Without `stepped`, a cell dearer
        // than a full round's points would be charged an extra round before it is entered.
        if (stepped && left < cost) {
            ++round;
            left = fresh;  // a march helps only in the first round
            stepped = false;
        }
        left -= cost;
        stepped = true;
        // Dropping the rest of the points makes the next cell with a positive cost start a new
        // round.
        if (river_ends && index.is_river(cell)) left = 0;
        rounds.push_back(round);
    }
    return rounds;
}

std::vector<int64_t> rounds_for_path(const CellIndex& index, const Value& content,
                                     const Value& army, const Value& path, bool march,
                                     const Value& state, std::string_view order_type) {
    // A bad entry becomes -1 instead of being left out, so the result still has one round for each
    // entry of the path. Anything but an array counts as an empty path.
    std::vector<int64_t> cells;
    if (path.is_array())
        for (const Value& cell : path) cells.push_back(Val::to_int(cell, -1));
    return rounds_for_path(index, content, army, cells, march, state, order_type);
}

// Spreads outward from the army's cell and keeps, for each cell, the most points the army can have
// left on entering it.
std::set<int64_t> reach(const CellIndex& index, const Value& content, const Value& army, bool march,
                        const Value& state, std::string_view order_type) {
    std::set<int64_t> out;
    const int64_t home = Val::get_int(army, "cell", -1);
    if (!index.on_map(home)) return out;
    const bool river_ends = _river_ends_move(content);
    const int64_t points = points_for(army, march, content, state, order_type);
    // -1 means not reached and 0 means reached with nothing left, so the two must stay distinct.
    std::vector<int64_t> left(static_cast<std::size_t>(index.count), -1);
    std::deque<int64_t> queue;
    // The first step is free: every passable neighbour is reached, whatever the points.
    for (int64_t cell : index.neighbours(home)) {
        if (!index.is_passable(cell)) continue;
        // Clamped so that a dear neighbour still counts as reached: 1 point against a cost of 3
        // records 0, where -2 would read as not reached.
        int64_t l = std::max<int64_t>(points - index.cost_of(cell), 0);
        if (river_ends && index.is_river(cell)) l = 0;
        left[static_cast<std::size_t>(cell)] = l;
        queue.push_back(cell);
    }
    while (!queue.empty()) {
        const int64_t from = queue.front();
        queue.pop_front();
        for (int64_t cell : index.neighbours(from)) {
            if (cell == home || !index.is_passable(cell)) continue;
            int64_t l = left[static_cast<std::size_t>(from)] - index.cost_of(cell);
            if (l < 0) continue;
            if (river_ends && index.is_river(cell)) l = 0;
            int64_t& recorded = left[static_cast<std::size_t>(cell)];
            // The queue is not ordered by cost, so a cell may first be found by a poor route. If
            // it was recorded with 1 point left and a detour arrives with 3, it is queued again so
            // that its neighbours are worked out anew. Equal or worse arrivals are dropped, which
            // lets the loop end.
            if (recorded >= 0 && l <= recorded) continue;
            recorded = l;
            queue.push_back(cell);
        }
    }
    for (int64_t cell = 0; cell < index.count; ++cell)
        if (left[static_cast<std::size_t>(cell)] >= 0) out.insert(cell);
    return out;
}

Value build_garrison(const Value& state, const Value& stronghold, const Value& content,
                     int64_t army_id) {
    const int64_t owner = Val::get_int(stronghold, "owner", -1);
    Value army = Armies::new_army(army_id, owner, Val::get_int(stronghold, "cell", -1));
    army["garrison"] = true;
    const Value* player = StateQuery::player_of(state, owner);
    const Value* faction =
        player ? Val::find(Val::get_map(content, "factions"), Val::get_text(*player, "faction"))
               : nullptr;
    // With an unknown owner or faction the result is still an army marked as a garrison, only
    // without squads from here.
    if (!faction) return army;
    const Value& units = Val::get_list(*faction, "garrison");
    // A squad that does not fit is dropped without a message.
    for (const Value& unit : units) Armies::add_squad(army, Val::to_text(unit), content);
    const std::string first = Val::to_text(Val::at(units, 0));
    // The effect counts additional squads of the first listed unit. They come after the faction's
    // own list, so when space runs out the extras are the ones lost: an effect of 2 on a list of
    // three units asks for five squads.
    const int64_t extra = Settlements::effect(state, stronghold, "garrison", content);
    for (int64_t i = 0; i < extra; ++i)
        if (!Armies::add_squad(army, first, content)) break;  // full: the rest cannot fit either
    return army;
}

// The returned pointer leads into the "armies" list itself, and a later append may move the
// elements, so it should be used before the list grows again.
Value* _raise_garrison(Value& state, const Value& stronghold, const Value& content) {
    // Tested before take_id, so a state without an army list does not use up an id.
    if (!Val::is_list(Val::get(state, "armies"))) return nullptr;
    // Built before the id is taken, so a stronghold record inside the state is read unchanged.
    Value garrison = build_garrison(state, stronghold, content, 0);
    garrison["id"] = Armies::take_id(state);
    Value* armies = Val::find_mut(state, "armies");  // found after take_id, which may add a key
    armies->push_back(std::move(garrison));
    return &armies->back();
}

}  // namespace Movement
