// Overwatch and bombardment volleys: each firing army's shooters roll the battle engine's attack
// at the target's foremost live squad, and the shot army is cleaned up at once.
#include "rules/military/bombardment.h"

#include <map>
#include <set>
#include <string>
#include <vector>

#include "rules/base/hex.h"
#include "rules/base/rules_rng.h"
#include "rules/diplomacy/diplomacy.h"
#include "rules/diplomacy/signatures.h"
#include "rules/match/mods.h"
#include "rules/match/round_events.h"
#include "rules/match/state_query.h"
#include "rules/military/aftermath.h"
#include "rules/military/armies.h"
#include "rules/military/battle_sim.h"

namespace Bombardment {

namespace {

// Both numbers are differences between the target's state before and after the volley, not sums of
// rolled damage, so damage beyond a squad's remaining pool is not counted.
struct Volley {
    int64_t wounds = 0;
    int64_t kills = 0;
};

// Army id -> the cells it entered this round, in order, from the "moved" events.
std::map<int64_t, std::vector<int64_t>> _moved_cells(const Value& events) {
    // An army with several "moved" events gets one entry per event, including a cell it only
    // passed through. An army without such an event has no key, which is how `_overwatch_target`
    // tells that it stood still.
    std::map<int64_t, std::vector<int64_t>> out;
    for (const Value& e : events)
        if (Val::get_text(e, "t") == "moved")
            out[Val::get_int(e, "army")].push_back(Val::get_int(e, "cell", -1));
    return out;
}

// The engaged set is built again on each call, because a volley earlier in the same pass may have
// dissolved battles.
bool _in_battle(const Value& state, int64_t army_id) {
    return Armies::engaged_set(state).count(army_id) != 0;
}

// This is the same test as `SimSquad::active`, made on the record: wound points left and not
// broken. Both the choice of shooters and the choice of victims rest on it.
bool _live(const Value& squad) {
    return Val::get_int(squad, "pool") > 0 && !Val::get_bool(squad, "broken");
}

// Returns the first match in army list order, not the nearest one, and 0 for no target, so the
// caller treats id 0 as "none".
int64_t _overwatch_target(const Value& state, const CellIndex& index, const Value& firer,
                          const std::map<int64_t, std::vector<int64_t>>& moved, int64_t range) {
    const int64_t owner = Val::get_int(firer, "owner", -1);
    const int64_t from = Val::get_int(firer, "cell", -1);
    for (const Value& army : Val::get_list(state, "armies")) {
        if (Val::get_bool(army, "garrison") || Val::get_list(army, "squads").empty()) continue;
        if (!Diplomacy::hostile(state, owner, Val::get_int(army, "owner", -1))) continue;
        auto it = moved.find(Val::get_int(army, "id"));
        if (it == moved.end()) continue;
        // One cell of the path within range is enough, even when the army ended its move farther
        // away. With range 1, a path at distances 2, 1, 2 from the firer still draws fire. The
        // `on_map` test comes first because a "moved" event without a cell was stored as -1.
        for (int64_t cell : it->second)
            if (index.on_map(cell) && Hex::cell_distance(from, cell, index.width) <= range)
                return Val::get_int(army, "id");
    }
    return 0;
}

// Garrisons are not skipped here, unlike in `_overwatch_target`, so a bombardment can hit the
// garrison on the target cell. The first hostile army in list order is taken, and 0 again means
// none.
int64_t _bombard_target(const Value& state, const Value& firer, int64_t cell) {
    const int64_t owner = Val::get_int(firer, "owner", -1);
    for (const Value& army : Val::get_list(state, "armies")) {
        if (Val::get_int(army, "cell", -1) != cell) continue;
        if (Val::get_list(army, "squads").empty()) continue;
        if (Diplomacy::hostile(state, owner, Val::get_int(army, "owner", -1)))
            return Val::get_int(army, "id");
    }
    return 0;
}

// Positions of the firing army's shooting squads, in squad order.
std::vector<std::size_t> _ranged_squads(const Value& army, bool artillery, const Value& content) {
    std::vector<std::size_t> out;
    const Value& squads = Val::get_list(army, "squads");
    const Value& units = Val::get_map(content, "units");
    for (std::size_t i = 0; i < squads.size(); ++i) {
        const Value& squad = squads[i];
        // A squad with its "off" flag set does not shoot, but it can still be hit, since
        // `_pick_target_squad` tests only `_live`.
        if (!_live(squad) || Val::get_bool(squad, "off")) continue;
        const Value& unit = Val::get_map(units, Val::get_text(squad, "unit"));
        // A unit without ranged dice is left out here, so an army of melee squads gives an empty
        // list and the caller skips the volley with no event.
        if (Val::get_int(Val::get_map(unit, "ranged"), "dice") <= 0) continue;
        if (artillery && !Armies::is_artillery_squad(squad, content)) continue;
        out.push_back(i);
    }
    return out;
}

// The live squad in the lowest slot; the first in squad order on equal slots; -1 when none.
int64_t _pick_target_squad(const Value& army) {
    int64_t best = -1;
    int64_t best_slot = 0;
    const Value& squads = Val::get_list(army, "squads");
    for (std::size_t i = 0; i < squads.size(); ++i) {
        if (!_live(squads[i])) continue;
        const int64_t slot = Val::get_int(squads[i], "slot");
        // The strict comparison keeps the earlier squad on equal slots. Slots 2, 1, 1 give
        // position 1. The `best < 0` test lets the first live squad in whatever its slot is.
        if (best < 0 || slot < best_slot) {
            best = static_cast<int64_t>(i);
            best_slot = slot;
        }
    }
    return best;
}

int64_t _pool_total(const Value& army) {
    int64_t n = 0;
    for (const Value& squad : Val::get_list(army, "squads")) n += Val::get_int(squad, "pool");
    return n;
}

int64_t _model_count(const Value& army, const Value& content) {
    int64_t n = 0;
    for (const Value& squad : Val::get_list(army, "squads")) n += Armies::models(squad, content);
    return n;
}

// Stands the shot army down unless it fights on with an active squad; destroys it, and
// dissolves its battles, when no squad remains.
void _cleanup_target(Value& state, int64_t target_id, const Value& content, Value& events) {
    // Called after each volley, so a later firer sees the army list and the battles as this one
    // left them.
    const Value* target = Armies::by_id(state, target_id);
    bool any_dead = false;
    bool any_active = false;
    for (const Value& squad : Val::get_list(*target, "squads")) {
        if (Val::get_int(squad, "pool") <= 0) any_dead = true;
        if (_live(squad)) any_active = true;
    }
    // A squad that lost wound points but still has some needs no cleaning up, so without a squad
    // at pool 0 nothing changes here.
    if (!any_dead) return;
    const bool fighting = _in_battle(state, target_id);
    if (fighting && any_active) return;  // its dead wait for the end of its battle
    Aftermath::_stand_down(state, target_id, -1, content, events);
    // Looked up again because standing down changes the army, and the squad list must be read as
    // it is afterwards.
    target = Armies::by_id(state, target_id);
    if (!Val::get_list(*target, "squads").empty()) return;
    if (!Val::get_bool(*target, "garrison"))
        events.push_back(
            RoundEvents::army_destroyed(target_id, Val::get_int(*target, "owner", -1)));
    // A garrison left without squads is removed like any other army; it only gets no "destroyed"
    // event.
    std::set<int64_t> gone = {target_id};
    std::vector<int64_t> foes;
    Value* battles = Val::find_mut(state, "battles");
    if (battles && battles->is_array()) {
        Value kept = Value::array();
        for (Value& battle : *battles) {
            const int64_t a = Val::get_int(battle, "a");
            const int64_t d = Val::get_int(battle, "d");
            // Battles that don't name the target are moved over in their old order. The others are
            // dropped, and the army on their opposite side is remembered in `foes`.
            if (a != target_id && d != target_id) {
                kept.push_back(std::move(battle));
                continue;
            }
            foes.push_back(a == target_id ? d : a);
        }
        *battles = std::move(kept);
    }
    // The foes stand down only after the battle list has been replaced, so the state no longer
    // names them as fighting in a battle against the target.
    for (int64_t foe_id : foes) {
        if (!Armies::by_id(state, foe_id)) continue;
        Aftermath::_stand_down(state, foe_id, -1, content, events);
        const Value& foe = *Armies::by_id(state, foe_id);
        // A foe that is a garrison, or has no squads left after standing down, goes together with
        // the target.
        if (Val::get_bool(foe, "garrison") || Val::get_list(foe, "squads").empty())
            gone.insert(foe_id);
    }
    // All removals happen in one rebuild at the end. It moves every kept army, so pointers and
    // references to armies taken earlier must not be used after this function returns.
    Value* armies = Val::find_mut(state, "armies");
    Value kept = Value::array();
    for (Value& army : *armies)
        if (!gone.count(Val::get_int(army, "id"))) kept.push_back(std::move(army));
    *armies = std::move(kept);
}

Volley _fire_volley(Value& state, const CellIndex& index, int64_t firer_id, int64_t target_id,
                    const std::vector<std::size_t>& shooters, RulesRng& rng, const Value& content,
                    Value& events) {
    // Both references point into the state's army list and hold only until `_cleanup_target` runs.
    Value& firer = *Armies::by_id(state, firer_id);
    Value& target = *Armies::by_id(state, target_id);
    const int64_t pool_before = _pool_total(target);
    const int64_t models_before = _model_count(target, content);
    // Modifiers, ground and cover are worked out once and hold for the whole volley; only the
    // target's pools change between shots.
    Modifiers mods_f = Mods::for_army(state, firer, content);
    Signatures::add_battle_mods(state, firer, target, content, mods_f);
    const Modifiers mods_t = Mods::for_army(state, target, content);
    // This is where the target stands now, which for overwatch may differ from the cell that
    // brought it into range.
    const int64_t cell = Val::get_int(target, "cell", -1);
    // Terrain and own walls, never dig-in, whatever battle is fought on the cell.
    const int64_t cover = StateQuery::defender_ground(state, index, content, cell, target).cover +
                          Mods::value(mods_t, "save_cover");
    const int64_t hit_mod = Mods::value(mods_f, "ranged_hit");
    Value* squads = Val::find_mut(target, "squads");
    for (std::size_t pos : shooters) {
        // The victim is chosen anew for each shooter. Once the foremost squad's pool reaches 0 it
        // is no longer live, and the next shooter hits the next lowest slot.
        const int64_t victim = _pick_target_squad(target);
        // With no live squad left the remaining shooters draw no dice. A target whose squads are
        // all broken stops the loop at once, and the volley reports 0 wounds.
        if (victim < 0) break;
        Value& hit = (*squads)[static_cast<std::size_t>(victim)];
        const SimSquad striker = SimSquad::from(Val::get_list(firer, "squads")[pos], content);
        // Read from the record inside the loop, so that it carries the damage of earlier shooters.
        // Against a pool of 8, rolls of 5 and 5 leave 3 and then 0.
        const SimSquad struck = SimSquad::from(hit, content);
        const AttackRoll roll =
            BattleSim::roll_attack(striker, struck, striker.ranged, 0, hit_mod, cover, rng);
        hit["pool"] = std::max<int64_t>(struck.pool - roll.damage, 0);
    }
    // The totals are taken before the cleanup, which may remove the target army and leave `target`
    // dangling.
    Volley v;
    v.wounds = pool_before - _pool_total(target);
    v.kills = models_before - _model_count(target, content);
    _cleanup_target(state, target_id, content, events);
    return v;
}

}  // namespace

void run(Value& state, const CellIndex& index, const Value& content, int64_t round_seed,
         Value& events) {
    if (!state.is_object() || !events.is_array()) return;
    const auto moved = _moved_cells(events);
    const Value& tactics = Val::get_map(Val::get_map(content, "rules"), "tactics");
    const int64_t overwatch_range = Val::get_int(tactics, "overwatch_range", 1);
    const int64_t bombard_range = Val::get_int(tactics, "bombard_range", 1);
    // The ids are copied because a volley can rebuild the army list. An army destroyed before its
    // turn is then simply not found by `by_id`.
    std::vector<int64_t> ids;
    for (const Value& army : Val::get_list(state, "armies"))
        ids.push_back(Val::get_int(army, "id"));

    // Overwatch fires completely before any bombardment, so its losses already count when the
    // artillery squads are gathered.
    for (int pass = 0; pass < 2; ++pass) {
        const bool bombard = pass == 1;
        for (int64_t id : ids) {
            const Value* firer = Armies::by_id(state, id);
            if (!firer || Val::get_bool(*firer, "garrison") || _in_battle(state, id)) continue;
            const Value& order = Val::get_map(*firer, "order");
            if (Val::get_text(order, "type") != (bombard ? "bombard" : "overwatch")) continue;
            int64_t target = 0;
            int64_t cell = -1;
            std::vector<std::size_t> shooters;
            if (bombard) {
                // A target that is not a cell of the map counts as absent.
                cell = Val::get_int(order, "target", -1);
                if (!index.on_map(cell)) continue;
                const int64_t d =
                    Hex::cell_distance(Val::get_int(*firer, "cell", -1), cell, index.width);
                // A bombardment cannot be aimed at the firer's own cell (distance 0). With a range
                // of 2, distances 1 and 2 are allowed.
                if (d < 1 || d > bombard_range) continue;
                shooters = _ranged_squads(*firer, true, content);
                if (shooters.empty()) continue;
                target = _bombard_target(state, *firer, cell);
                if (target == 0) continue;
            } else {
                target = _overwatch_target(state, index, *firer, moved, overwatch_range);
                if (target == 0) continue;
                shooters = _ranged_squads(*firer, false, content);
                if (shooters.empty()) continue;
                cell = Val::get_int(*Armies::by_id(state, target), "cell", -1);
            }
            const int64_t owner = Val::get_int(*firer, "owner", -1);
            // Read before the volley, because the target may no longer exist when the event is
            // written.
            const int64_t target_owner = Val::get_int(*Armies::by_id(state, target), "owner", -1);
            // The stream depends only on the round seed and the army's id, so how many dice other
            // armies draw does not change this army's rolls.
            RulesRng rng = RulesRng::from_seed(round_seed, BOMBARD_STREAM + id);
            const Volley v = _fire_volley(state, index, id, target, shooters, rng, content, events);
            events.push_back(bombard
                                 ? RoundEvents::bombarded(owner, id, target, cell, v.wounds,
                                                          v.kills, target_owner)
                                 : RoundEvents::overwatch_fired(owner, id, target, cell, v.wounds,
                                                                v.kills, target_owner));
        }
    }
}

}  // namespace Bombardment
