// The mechanics only some factions have: the count bonus, verdicts and wrecks.
#include "rules/diplomacy/signatures.h"

#include <algorithm>
#include <map>

#include "rules/base/saturating.h"
#include "rules/diplomacy/diplomacy.h"
#include "rules/economy/economy.h"
#include "rules/match/round_events.h"
#include "rules/match/state_query.h"
#include "rules/military/armies.h"

namespace Signatures {

namespace {

constexpr std::string_view NOT_AN_ID = "name an enemy army id for your verdict";
constexpr std::string_view NO_VERDICTS = "your claimant cannot pronounce verdicts";
constexpr std::string_view ALREADY = "you already have an active verdict";
constexpr std::string_view NO_ARMY = "no such enemy field army";
constexpr std::string_view NOT_HOSTILE = "you can only pronounce a verdict on a hostile army";
constexpr std::string_view NOT_SEEN = "you can only pronounce a verdict on an army you can see";

// Gives the list under `key` for writing and replaces a missing or malformed one with an empty
// array. The state must be an object, which the callers test before they get here.
Value& _list_mut(Value& state, std::string_view key) {
    Value* list = Val::find_mut(state, key);
    if (!list || !list->is_array()) {
        state[std::string(key)] = Value::array();
        list = Val::find_mut(state, key);
    }
    return *list;
}

// Sorts in ascending order of an integer field. The sort is stable, so records with equal values
// keep their order.
void _sort_by(Value& list, std::string_view key) {
    std::stable_sort(list.begin(), list.end(), [key](const Value& x, const Value& y) {
        return Val::get_int(x, key) < Val::get_int(y, key);
    });
}

// The seat's Player record when it is one, for writing.
Value* _player_mut(Value& state, int64_t seat) {
    Value* player = StateQuery::player_of(state, seat);
    return player && player->is_object() ? player : nullptr;
}

bool _is_seat(const Value& state, int64_t seat) {
    return StateQuery::player_of(state, seat) != nullptr;
}

// The command a seat loses, kept within what it has.
void _take_command(Value& player, int64_t amount) {
    player["command"] = std::max<int64_t>(Sat::sub(Val::get_int(player, "command"), amount), 0);
}

}  // namespace

int64_t count_bonus(const Value& state, int64_t player_id, const Value& content) {
    return Mods::count_bonus(state, player_id, content);
}

// Returns the first match. verdict_problem refuses a new verdict while this finds one, so a seat
// has at most one running.
const Value* verdict_by(const Value& state, int64_t player_id) {
    for (const Value& v : Val::get_list(state, "verdicts"))
        if (Val::find_int(v, "by") == player_id) return &v;
    return nullptr;
}

// Several seats may have a verdict on the same army, hence a list. The pointers refer to records
// in the state and end when the "verdicts" list is replaced or grows.
std::vector<const Value*> verdicts_on(const Value& state, int64_t army_id) {
    std::vector<const Value*> out;
    for (const Value& v : Val::get_list(state, "verdicts"))
        if (Val::find_int(v, "target") == army_id) out.push_back(&v);
    return out;
}

bool has_verdict_on(const Value& state, int64_t player_id, int64_t army_id) {
    for (const Value& v : Val::get_list(state, "verdicts"))
        if (Val::find_int(v, "by") == player_id && Val::find_int(v, "target") == army_id)
            return true;
    return false;
}

// Adds the hit bonuses of the owner's faction when that owner has a verdict on `foe`. The verdict
// belongs to the seat, so any of its armies that fights the target gains the bonus. Armies with a
// negative owner get none.
void add_battle_mods(const Value& state, const Value& army, const Value& foe, const Value& content,
                     Modifiers& mods) {
    const int64_t owner = Val::get_int(army, "owner", -1);
    if (owner < 0 || !has_verdict_on(state, owner, Val::get_int(foe, "id"))) return;
    const Value& verdict = Val::get_map(StateQuery::faction_of(state, owner, content), "verdict");
    for (std::string_view key : {"melee_hit", "ranged_hit"}) {
        const int64_t bonus = Val::get_int(verdict, key);
        // The bonus is added to what is already there: a value of 1 and a bonus of 2 give 3. A
        // bonus of 0 is skipped, so no needless key appears in `mods`.
        if (bonus != 0) mods[std::string(key)] = Sat::add(Mods::value(mods, key), bonus);
    }
}

// Returns the first reason against the verdict, or "" when it may stand. The faction and the
// seat's running verdict are tested before the target army is looked up.
std::string verdict_problem(const Value& state, int64_t player_id, const Value& target,
                            const std::set<int64_t>& visible_armies, const Value& content) {
    const std::optional<int64_t> id = Val::as_int(target);
    if (!id) return std::string(NOT_AN_ID);
    // Id 0 means that no verdict is wanted. It passes before the faction test, so seats whose
    // faction has no verdicts can send it too.
    if (*id == 0) return "";
    if (Val::get_map(StateQuery::faction_of(state, player_id, content), "verdict").empty())
        return std::string(NO_VERDICTS);
    if (verdict_by(state, player_id)) return std::string(ALREADY);
    const Value* army = Armies::by_id(state, *id);
    // Garrisons and armies with a negative owner get the same answer as an id that does not exist.
    if (!army || Val::get_bool(*army, "garrison") || Val::get_int(*army, "owner", -1) < 0)
        return std::string(NO_ARMY);
    if (!Diplomacy::hostile(state, player_id, Val::get_int(*army, "owner", -1)))
        return std::string(NOT_HOSTILE);
    if (!visible_armies.count(*id)) return std::string(NOT_SEEN);
    return "";
}

// Repeats the full check at the time of resolution, because the state may differ from the one the
// order was written against. Id 0 ends here without an event.
void apply_verdict(Value& state, int64_t player_id, int64_t target_id,
                   const std::set<int64_t>& visible_armies, const Value& content, Value& events) {
    if (!state.is_object() || !events.is_array() || target_id == 0) return;
    const std::string why =
        verdict_problem(state, player_id, Value(target_id), visible_armies, content);
    const Value* army = Armies::by_id(state, target_id);
    if (!why.empty()) {
        // A treaty made earlier in this resolution quietly cancels the verdict.
        if (why == NOT_HOSTILE && army) {
            const int64_t owner = Val::get_int(*army, "owner", -1);
            // Only a treaty with the army's owner makes the refusal silent. Naming an army of
            // one's own also gives NOT_HOSTILE, but that is still reported.
            if (owner >= 0 && owner != player_id &&
                !Diplomacy::treaty(state, player_id, owner).empty())
                return;
        }
        events.push_back(RoundEvents::order_rejected(player_id, "verdict", why));
        return;
    }
    // The check passed, so it found this army, and the pointer is not null from here on.
    const int64_t owner = Val::get_int(*army, "owner", -1);
    const int64_t cell = Val::get_int(*army, "cell", -1);
    const int64_t rounds = Val::get_int(
        Val::get_map(StateQuery::faction_of(state, player_id, content), "verdict"), "rounds");
    // The current round counts as the first one: a verdict in round 4 with 3 rounds gives 4 + (3 -
    // 1) = 6.
    const int64_t until = Sat::add(Val::get_int(state, "round"), Sat::sub(rounds, 1));
    Value& verdicts = _list_mut(state, "verdicts");
    verdicts.push_back(Value{{"by", player_id}, {"target", target_id}, {"until", until}});
    _sort_by(verdicts, "by");
    events.push_back(RoundEvents::verdict_pronounced(player_id, target_id, owner, cell, until));
}

// Sorts each verdict into fulfilled, still running or lapsed, and keeps the running ones. Entries
// that are not objects are dropped without an event.
void resolve_verdicts(Value& state, const Value& content, Value& events) {
    if (!state.is_object() || !events.is_array()) return;
    const Value* list = Val::find(state, "verdicts");
    if (!list || !list->is_array() || list->empty()) return;
    const int64_t round = Val::get_int(state, "round");
    Value kept = Value::array();
    // Iterates over a copy, so the writes to the state inside the loop cannot disturb it.
    for (const Value& v : Value(*list)) {
        if (!v.is_object()) continue;
        const int64_t by = Val::get_int(v, "by", -1);
        const int64_t target = Val::get_int(v, "target");
        // The verdict is fulfilled as soon as the army is no longer in the state, whatever the
        // cause. This comes before the deadline test, so a target that disappears in the last
        // round still counts.
        if (!Armies::by_id(state, target)) {
            events.push_back(RoundEvents::verdict_fulfilled(by, target));
            continue;
        }
        // With `until` 6 the verdict is kept in round 5 and lapses when this runs in round 6.
        if (round < Val::get_int(v, "until")) {
            kept.push_back(v);
            continue;
        }
        int64_t lost = 0;
        if (Value* player = _player_mut(state, by)) {
            const int64_t penalty =
                Val::get_int(Val::get_map(StateQuery::faction_of(state, by, content), "verdict"),
                             "penalty_command");
            // Limited to what the seat really has, so that the event reports the true loss: with 2
            // command and a penalty of 5, `lost` is 2. A seat without a usable record loses 0, and
            // the event is still added.
            lost = std::max<int64_t>(std::min(Val::get_int(*player, "command"), penalty), 0);
            _take_command(*player, lost);
        }
        events.push_back(RoundEvents::verdict_lapsed(by, target, lost));
    }
    state["verdicts"] = std::move(kept);
}

// Leaves a wreck on the army's cell for a squad of role "armour", provided that the owner is a
// seat whose faction has "salvage" rules. Garrisons leave none.
void drop_wreck(Value& state, const Value& army, const Value& squad, const Value& content,
                Value& events) {
    if (!state.is_object() || !events.is_array()) return;
    const int64_t owner = Val::get_int(army, "owner", -1);
    if (owner < 0 || !_is_seat(state, owner) || Val::get_bool(army, "garrison")) return;
    if (Val::get_map(StateQuery::faction_of(state, owner, content), "salvage").empty()) return;
    const std::string unit_id = Val::get_text(squad, "unit");
    const Value& unit = Val::get_map(Val::get_map(content, "units"), unit_id);
    if (Val::get_text(unit, "role") != "armour") return;
    // A character is wounded, not wrecked: a rebuild would copy it past every cap.
    if (!Val::get_text(unit, "character").empty()) return;
    const int64_t cell = Val::get_int(army, "cell", -1);
    Value& wrecks = _list_mut(state, "wrecks");
    Value kept = Value::array();
    for (const Value& w : wrecks)
        if (Val::get_int(w, "cell", -1) != cell) kept.push_back(w);
    kept.push_back(Value{{"cell", cell}, {"owner", owner}, {"unit", unit_id}});
    _sort_by(kept, "cell");
    wrecks = std::move(kept);
    events.push_back(RoundEvents::wreck_left(owner, unit_id, cell));
}

// The unit's normal cost for this seat, scaled by the faction's "rebuild_pct"; without that value
// the full cost applies.
int64_t rebuild_cost(const Value& state, int64_t player_id, std::string_view unit_id,
                     const Value& content) {
    const Value& salvage =
        Val::get_map(StateQuery::faction_of(state, player_id, content), "salvage");
    const int64_t pct = Val::get_int(salvage, "rebuild_pct", 100);
    // The product is formed in 128 bits because cost times percentage could overflow 64. The
    // division rounds down: 75 at 50 percent gives 37.
    const __int128 cost =
        static_cast<__int128>(Economy::unit_cost(state, player_id, unit_id, content)) * pct / 100;
    // A rebuild costs at least 1, even when the percentage rounds it to 0; the upper end is capped
    // to fit the return type.
    if (cost < 1) return 1;
    return cost > Sat::MAX ? Sat::MAX : static_cast<int64_t>(cost);
}

// Settles each wreck by who stands on it: the owner may rebuild it, a hostile seat scraps it, and
// a seat with a treaty leaves it alone. A wreck with no suitable army on its cell stays.
void resolve_wrecks(Value& state, const Value& content, Value& events) {
    if (!state.is_object() || !events.is_array()) return;
    const Value* list = Val::find(state, "wrecks");
    if (!list || !list->is_array() || list->empty()) return;
    const std::set<int64_t> engaged = Armies::engaged_set(state);
    // Cell -> army id; on a broken state with several armies on a cell the last one counts.
    std::map<int64_t, int64_t> on_cell;
    for (const Value& army : Val::get_list(state, "armies")) {
        const int64_t owner = Val::get_int(army, "owner", -1);
        const int64_t id = Val::get_int(army, "id");
        // Neutral armies, garrisons and engaged armies cannot claim a wreck, so they are left out
        // of the map.
        if (owner < 0 || !_is_seat(state, owner) || Val::get_bool(army, "garrison") ||
            engaged.count(id))
            continue;
        on_cell[Val::get_int(army, "cell", -1)] = id;
    }
    const Value& army_rules = Val::get_map(Val::get_map(content, "rules"), "army");
    const int64_t max_squads = Val::get_int(army_rules, "max_squads");
    const int64_t points_cap = Val::get_int(army_rules, "points_cap");
    Value kept = Value::array();
    // Works on a copy of the list, since armies and players in the same state are changed inside
    // the loop.
    for (const Value& w : Value(*list)) {
        if (!w.is_object()) continue;
        const int64_t cell = Val::get_int(w, "cell", -1);
        const int64_t owner = Val::get_int(w, "owner", -1);
        const std::string unit_id = Val::get_text(w, "unit");
        auto at = on_cell.find(cell);
        Value* army = at == on_cell.end() ? nullptr : Armies::by_id(state, at->second);
        if (!army) {
            kept.push_back(w);
            continue;
        }
        const int64_t by = Val::get_int(*army, "owner", -1);
        if (by == owner) {
            Value* player = _player_mut(state, owner);
            const int64_t cost = rebuild_cost(state, owner, unit_id, content);
            const int64_t unit_points =
                Val::get_int(Val::get_map(Val::get_map(content, "units"), unit_id), "points");
            // Both limits must leave room for the squad: with a points_cap of 10, an army of 8
            // points cannot take a unit worth 3, since 11 exceeds 10.
            const bool fits = Val::size(Val::get_list(*army, "squads")) < max_squads &&
                              Sat::add(Armies::points(*army, content), unit_points) <= points_cap;
            // add_squad comes last because it changes the army. Short-circuiting ensures it is not
            // tried unless the seat has a record, the squad fits and the materiel suffices.
            // Payment follows only when it succeeds; otherwise the wreck stays for a later round.
            if (player && fits && Val::get_int(*player, "materiel") >= cost &&
                Armies::add_squad(*army, unit_id, content)) {
                (*player)["materiel"] = Sat::sub(Val::get_int(*player, "materiel"), cost);
                events.push_back(
                    RoundEvents::wreck_rebuilt(owner, at->second, unit_id, cost, cell));
            } else {
                kept.push_back(w);
            }
        } else if (Diplomacy::hostile(state, by, owner)) {
            // The reward comes from the salvage rules of the wreck's owner, not of the seat that
            // scraps it, and is paid as materiel. A negative value counts as 0. The wreck is gone
            // afterwards even if the reward is 0.
            const int64_t gold = std::max<int64_t>(
                Val::get_int(Val::get_map(StateQuery::faction_of(state, owner, content), "salvage"),
                             "enemy_gold"),
                0);
            if (Value* player = _player_mut(state, by))
                (*player)["materiel"] =
                    std::max<int64_t>(Sat::add(Val::get_int(*player, "materiel"), gold), 0);
            events.push_back(RoundEvents::wreck_scrapped(by, owner, unit_id, gold, cell));
        } else {
            kept.push_back(w);
        }
    }
    state["wrecks"] = std::move(kept);
}

// Returns the first match, or nullptr. The pointer refers to a record in the state and ends when
// the "wrecks" list is replaced.
const Value* wreck_at(const Value& state, int64_t cell) {
    for (const Value& w : Val::get_list(state, "wrecks"))
        if (Val::find_int(w, "cell") == cell) return &w;
    return nullptr;
}

// Removes the seat's own verdicts and wrecks, using the field that names the owner in each list.
// Verdicts aimed at the seat's armies stay; resolve_verdicts ends them once those armies are gone.
void forget(Value& state, int64_t player_id) {
    if (!state.is_object()) return;
    for (auto [key, field] :
         {std::pair<std::string_view, std::string_view>{"verdicts", "by"}, {"wrecks", "owner"}}) {
        Value* list = Val::find_mut(state, key);
        if (!list || !list->is_array()) continue;
        Value kept = Value::array();
        for (const Value& r : *list)
            if (Val::find_int(r, field) != player_id) kept.push_back(r);
        *list = std::move(kept);
    }
}

}  // namespace Signatures
