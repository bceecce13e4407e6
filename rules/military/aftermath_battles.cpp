// The battle step of a round: one game round of every battle under way, then the settling of
// each decided battle before the next is fought.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "rules/base/hex.h"
#include "rules/base/rules_rng.h"
#include "rules/diplomacy/signatures.h"
#include "rules/economy/economy.h"
#include "rules/match/mods.h"
#include "rules/match/round_events.h"
#include "rules/match/state_query.h"
#include "rules/military/aftermath.h"
#include "rules/military/armies.h"
#include "rules/military/battle.h"

namespace Aftermath {

namespace {

// Score of a retreat cell when the beaten side owns no stronghold. It is also the ceiling for
// every other score, since distances are only ever taken as a minimum against it.
constexpr int64_t NO_STRONGHOLD_SCORE = 1000;

// Picks one named group, such as "army" or "battle", out of the content's "rules" map, so callers
// read their limits from content at the moment they need them.
const Value& _rules(const Value& content, std::string_view group) {
    return Val::get_map(Val::get_map(content, "rules"), group);
}

// The sign check comes first, so a negative owner (the wardens) is never looked up among the
// players. Owners that fail here get no loot and no replacement lord.
bool _is_seat(const Value& state, int64_t owner) {
    return owner >= 0 && StateQuery::player_of(state, owner) != nullptr;
}

// An army without an "owner" reads as -1 and is therefore treated like a neutral one.
int64_t _owner(const Value& army) {
    return Val::get_int(army, "owner", -1);
}

// A character's squad that died or whose army was destroyed joins its seat's wounded.
void _wound(Value& state, const Value& army, const Value& squad, const Value& content,
            Value& events) {
    // Changes only the player's "wounded" list and the events. The squad itself is left alone, so
    // the caller has to drop it from the army or remove the army, or the character would be in
    // both places.
    const int64_t owner = _owner(army);
    Value* player = StateQuery::player_of(state, owner);
    if (owner < 0 || !player || !player->is_object()) return;
    // Ordinary squads have no character kind and leave no wounded entry.
    if (Armies::character_kind(squad, content).empty()) return;
    // The round of return is absolute, not a countdown: a fall in round 4 with recovery_rounds 3
    // stores 7.
    const int64_t back = Val::get_int(state, "round") +
                         Val::get_int(_rules(content, "characters"), "recovery_rounds");
    const std::string unit = Val::get_text(squad, "unit");
    const std::string name = Val::get_text(squad, "name");
    Value entry = {
        {"unit", unit}, {"name", name}, {"rank", Val::get_int(squad, "rank")}, {"back", back}};
    const Value& skills = Val::get_list(squad, "skills");
    // "skills" is written only when the squad had some, so readers of a wounded entry must accept
    // that the key is missing.
    if (!skills.empty()) entry["skills"] = skills;
    // The list is created on the seat's first casualty, and anything there that is not an array is
    // replaced. The pointer is then fetched again, because it is null when the key was missing.
    Value* wounded = Val::find_mut(*player, "wounded");
    if (!wounded || !wounded->is_array()) {
        (*player)["wounded"] = Value::array();
        wounded = Val::find_mut(*player, "wounded");
    }
    wounded->push_back(std::move(entry));
    events.push_back(
        RoundEvents::character_wounded(owner, unit, name, Val::get_int(army, "id"), back));
}

// The side that breaks off: "a", "d" or "".
std::string_view _slipping_side(const Value& state, const Value& a, const Value& d,
                                const Value& content) {
    // Each side is compared with the other by what its squads are still worth after this round's
    // fighting, not by their full price.
    const int64_t strength[2] = {Armies::strength(a, content), Armies::strength(d, content)};
    const Value* armies[2] = {&a, &d};
    for (int s = 0; s < 2; ++s) {
        const Value& army = *armies[s];
        if (_owner(army) < 0 || Val::get_bool(army, "garrison")) continue;
        // Only the strictly weaker side can slip, so at most one side passes this test and equal
        // strength keeps both in the fight. With 60 against 45, only the 45 is considered further.
        if (strength[s] >= strength[1 - s]) continue;
        // A defender standing on a stronghold of its own owner holds its ground, even when its
        // faction has "slip". The attacker gets no such exception.
        if (s == 1) {
            const Value* hold = StateQuery::stronghold_at(state, Val::get_int(army, "cell", -1));
            if (hold && Val::get_int(*hold, "owner", -1) == _owner(army)) continue;
        }
        if (Val::get_bool(StateQuery::faction_of(state, _owner(army), content), "slip"))
            return Battle::SIDES[static_cast<std::size_t>(s)];
    }
    return "";
}

void _take_spoils(Value& state, const Value& battle, int64_t a_id, int64_t d_id, int64_t w_id,
                  bool stalled, const Value& content, Value& events) {
    // Runs before the stand-down and the removals, while both armies can still be found by id; the
    // lookups below are dereferenced without a check.
    const Value& lost = Val::get_map(battle, "lost");
    // Losses of both sides are added together, and each side whose faction gathers grief receives
    // the whole sum. With 2 lost by "a" and 3 by "d", such a seat gains 5, whether it won or not.
    const int64_t dead = Val::get_int(lost, "a") + Val::get_int(lost, "d");
    for (int64_t id : {a_id, d_id}) {
        const int64_t owner = _owner(*Armies::by_id(state, id));
        if (Val::get_int(StateQuery::faction_of(state, owner, content), "grief_per_squad") <= 0)
            continue;
        Value* player = StateQuery::player_of(state, owner);
        if (!player || !player->is_object()) continue;
        (*player)["grief"] = Val::get_int(*player, "grief") + dead;
        (*player)["grief_total"] = Val::get_int(*player, "grief_total") + dead;
    }
    const int64_t winner = _owner(*Armies::by_id(state, w_id));
    // Grief above is credited even for a stalled settlement, but loot needs a real win by a seat.
    // A stall or a slip therefore pays no materiel.
    if (stalled || !_is_seat(state, winner)) return;
    const int64_t loot = Val::get_int(StateQuery::faction_of(state, winner, content), "loot");
    if (loot <= 0) return;
    Value* player = StateQuery::player_of(state, winner);
    if (!player->is_object()) return;
    (*player)["materiel"] = Val::get_int(*player, "materiel") + loot;
    events.push_back(RoundEvents::looted(winner, loot, Val::get_int(battle, "cell", -1)));
}

// The open neighbour nearest to one of the beaten army's own strongholds, or -1.
int64_t _retreat_cell(const Value& state, const CellIndex& index, const Value& beaten,
                      int64_t winner_cell) {
    // Cells of all listed armies are closed, including those about to be removed by this same
    // settlement, because the removal comes after the retreat.
    std::set<int64_t> taken;
    for (const Value& army : Val::get_list(state, "armies"))
        taken.insert(Val::get_int(army, "cell", -1));
    const int64_t owner = _owner(beaten);
    std::vector<int64_t> own;
    for (const Value& hold : Val::get_list(state, "strongholds"))
        if (Val::get_int(hold, "owner", -1) == owner) own.push_back(Val::get_int(hold, "cell", -1));
    int64_t best = -1;
    int64_t best_score = 0;
    for (int64_t cell : index.neighbours(Val::get_int(beaten, "cell", -1))) {
        // A retreat goes one step at most: only direct neighbours of the beaten army's cell are
        // tried, and they must be passable and empty.
        if (!index.is_passable(cell) || taken.count(cell) || cell == winner_cell) continue;
        const Value* hold = StateQuery::stronghold_at(state, cell);
        // A cell with a stronghold is open only if the beaten side owns it; a foreign or neutral
        // stronghold blocks the way.
        if (hold && Val::get_int(*hold, "owner", -1) != owner) continue;
        int64_t score = NO_STRONGHOLD_SCORE;
        // The score is the distance to the closest own stronghold. With strongholds 5 and 3 cells
        // away the score is 3.
        for (int64_t at : own) score = std::min(score, Hex::cell_distance(cell, at, index.width));
        // The strict comparison keeps the first of equal cells in neighbour order, so the choice
        // is repeatable. Scores of 4, 2 and 2 pick the second cell. Without own strongholds all
        // cells tie and the first open one is taken.
        if (best < 0 || score < best_score) {
            best = cell;
            best_score = score;
        }
    }
    return best;
}

// Moves the beaten army off the battle's cell; false when no cell is open, after its
// "army_destroyed" and the wrecks and wounded of its squads.
bool _retreat(Value& state, const CellIndex& index, int64_t beaten_id, int64_t winner_cell,
              const Value& content, Value& events) {
    // This does not take a destroyed army out of "armies". On false the caller must add the id to
    // its set of armies to remove.
    Value& beaten = *Armies::by_id(state, beaten_id);
    const int64_t cell = _retreat_cell(state, index, beaten, winner_cell);
    const int64_t owner = _owner(beaten);
    if (cell >= 0) {
        beaten["cell"] = cell;
        // The standing order was given for the old position, so it is cleared along with the move.
        beaten["order"] = Armies::no_order();
        events.push_back(RoundEvents::retreated(beaten_id, owner, cell));
        return true;
    }
    events.push_back(RoundEvents::army_destroyed(beaten_id, owner));
    // A copy is walked, and the army is looked up again for each call, because dropping wrecks and
    // recording wounded both write to the state while the loop runs.
    const Value squads = Val::get_list(beaten, "squads");
    for (const Value& squad : squads) {
        Signatures::drop_wreck(state, *Armies::by_id(state, beaten_id), squad, content, events);
        _wound(state, *Armies::by_id(state, beaten_id), squad, content, events);
    }
    return false;
}

// Rebuilds the list in its old order without the given ids. Every pointer or reference into
// "armies" taken earlier is invalid afterwards and has to be fetched again.
void _remove_armies(Value& state, const std::set<int64_t>& gone) {
    if (gone.empty()) return;
    Value* armies = Val::find_mut(state, "armies");
    if (!armies || !armies->is_array()) return;
    Value kept = Value::array();
    for (Value& army : *armies)
        if (!gone.count(Val::get_int(army, "id"))) kept.push_back(std::move(army));
    *armies = std::move(kept);
}

// A garrison army lasts for one battle only, so it goes even when it has won; any other army goes
// once no squad is left.
bool _gone_after(const Value& army) {
    return Val::get_bool(army, "garrison") || Val::get_list(army, "squads").empty();
}

// The order is fixed: spoils, healing value, stand-down, healing, retreat, removal, advance. Each
// step relies on both armies still being listed until the removal. `stalled` is also true after a
// slip, and it withholds loot, healing and rank but not the retreat.
void _settle(Value& state, const CellIndex& index, const Value& battle, std::string_view winner,
             bool stalled, const Value& content, Value& events) {
    const int64_t a_id = Val::get_int(battle, "a");
    const int64_t d_id = Val::get_int(battle, "d");
    const int64_t cell = Val::get_int(battle, "cell", -1);
    const int64_t w_id = winner == "a" ? a_id : d_id;
    const int64_t b_id = winner == "a" ? d_id : a_id;
    _take_spoils(state, battle, a_id, d_id, w_id, stalled, content, events);
    // The healing value is read before the stand-down, so the modifiers come from the army as the
    // fight left it, with fallen squads still listed and ranks not yet raised.
    const int64_t heal =
        stalled ? 0
                : Mods::value(Mods::for_army(state, *Armies::by_id(state, w_id), content),
                              "post_battle_heal");
    const int64_t max_rank = Val::get_int(_rules(content, "army"), "max_rank");
    // Both armies stand down, but only the winner of an unstalled battle passes the real rank
    // limit; -1 rallies the survivors without promotion.
    for (int64_t id : {a_id, d_id})
        _stand_down(state, id, id == w_id && !stalled ? max_rank : -1, content, events);
    Value& w = *Armies::by_id(state, w_id);
    if (heal > 0) {
        Value* squads = Val::find_mut(w, "squads");
        for (Value& squad : *squads) {
            const int64_t pool = Val::get_int(squad, "pool");
            // Characters are not healed here. For the others the pool is capped at full: pool 4
            // with heal 3 and a full pool of 6 ends at 6.
            if (pool <= 0 || !Armies::character_kind(squad, content).empty()) continue;
            const int64_t full = StateQuery::full_pool(Val::get_text(squad, "unit"), content);
            squad["pool"] = std::min(pool + heal, full);
        }
    }
    std::set<int64_t> gone;
    for (int64_t id : {a_id, d_id})
        if (_gone_after(*Armies::by_id(state, id))) gone.insert(id);
    const Value& beaten = *Armies::by_id(state, b_id);
    if (_owner(beaten) < 0) gone.insert(b_id);  // beaten wardens are never pushed back
    // Only an army standing on the contested cell has to leave it. A beaten attacker that fought
    // from another cell stays where it is and keeps its order.
    if (!gone.count(b_id) && Val::get_int(beaten, "cell", -1) == cell) {
        const int64_t w_cell = Val::get_int(*Armies::by_id(state, w_id), "cell", -1);
        if (!_retreat(state, index, b_id, w_cell, content, events)) gone.insert(b_id);
    }
    _remove_armies(state, gone);
    // Only a surviving attacker moves, and only after the removal and retreat have cleared the
    // loser off the cell. It advances after the defender slips away too, since that also makes "a"
    // the winner.
    if (winner != "a" || gone.count(a_id)) return;
    Value& a = *Armies::by_id(state, a_id);
    // An attacker already on the cell needs no move, and no "moved" event is sent.
    if (Val::get_int(a, "cell", -1) == cell) return;
    a["cell"] = cell;
    events.push_back(RoundEvents::moved(a_id, _owner(a), cell));
}

// Must be called before the settlement, because it looks up both owners through their armies and
// either army may be gone afterwards. An empty winner reports the battle as continuing.
void _battle_event(const Value& state, const Value& battle, std::string_view winner, bool stalled,
                   std::string_view slipped, Value& events) {
    const int64_t a = Val::get_int(battle, "a");
    const int64_t d = Val::get_int(battle, "d");
    const int64_t cell = Val::get_int(battle, "cell", -1);
    const int64_t owner_a = _owner(*Armies::by_id(state, a));
    const int64_t owner_d = _owner(*Armies::by_id(state, d));
    const Value& lost = Val::get_map(battle, "lost");
    const int64_t lost_a = Val::get_int(lost, "a");
    const int64_t lost_d = Val::get_int(lost, "d");
    if (winner.empty())
        events.push_back(
            RoundEvents::battle_continues(cell, a, d, owner_a, owner_d, lost_a, lost_d));
    else
        events.push_back(RoundEvents::battle_ended(cell, a, d, owner_a, owner_d, winner, lost_a,
                                                   lost_d, stalled, slipped));
}

}  // namespace

void run_battles(Value& state, const CellIndex& index, const Value& content, int64_t round_seed,
                 Value& events, bool log_dice) {
    if (!state.is_object() || !events.is_array()) return;
    Value* list = Val::find_mut(state, "battles");
    if (!list || !list->is_array() || list->empty()) return;
    // Sorting reorders the list in the state itself. Being stable, it keeps battles that share an
    // attacker id in their previous order, so the result is repeatable.
    std::stable_sort(list->begin(), list->end(), [](const Value& x, const Value& y) {
        return Val::get_int(x, "a") < Val::get_int(y, "a");
    });
    const int64_t stall_age = Val::get_int(_rules(content, "battle"), "stall_age", 1);
    const std::size_t count = list->size();
    // Decided battles are only marked during the loop. Erasing them at once would shift the
    // positions that `i` and `count` rely on; the list is rebuilt at the end.
    std::vector<char> decided(count, 0);
    for (std::size_t i = 0; i < count; ++i) {
        // Settling changes "armies" and may add keys to the state: find everything again.
        Value& battle = (*Val::find_mut(state, "battles"))[i];
        const int64_t a_id = Val::get_int(battle, "a");
        const int64_t d_id = Val::get_int(battle, "d");
        Value* a = Armies::by_id(state, a_id);
        Value* d = Armies::by_id(state, d_id);
        if (!a || !d || a == d || !battle.is_object()) continue;  // stays listed, unfought
        const int64_t cell = Val::get_int(battle, "cell", -1);
        const DefenderGround ground = StateQuery::defender_ground(state, index, content, cell, *d);
        // The dice stream is derived from the round seed and the attacker id, so how many dice one
        // battle rolls does not shift the dice of the next.
        RulesRng rng = RulesRng::from_seed(round_seed, BATTLE_STREAM + a_id);
        // Both modifier sets are gathered before the fight, so neither side's set reflects losses
        // suffered in this round of the battle.
        Modifiers mods_a = Mods::for_army(state, *a, content);
        Signatures::add_battle_mods(state, *a, *d, content, mods_a);
        Modifiers mods_d = Mods::for_army(state, *d, content);
        Signatures::add_battle_mods(state, *d, *a, content, mods_d);
        std::string_view winner = Battle::fight(battle, *a, *d, ground, content, rng,
                                                log_dice ? &events : nullptr, mods_a, mods_d);
        battle["age"] = Val::get_int(battle, "age") + 1;
        bool stall = false;
        bool settle_stalled = false;
        std::string_view slipped;
        // The age counts this round already. With stall_age 3 a battle may stay undecided at ages
        // 1 and 2, and at 3 goes to the defender. Where the rule is missing, the first undecided
        // round ends it.
        if (winner.empty() && Val::get_int(battle, "age") >= stall_age) {
            winner = "d";
            stall = settle_stalled = true;
        }
        // A slip is considered only when the fight gave no winner and no stall was called. The
        // other side wins, but it is settled as stalled, while the event keeps `stall` false and
        // names the slipping side instead.
        if (winner.empty()) {
            slipped = _slipping_side(state, *a, *d, content);
            if (!slipped.empty()) {
                winner = slipped == "a" ? "d" : "a";
                settle_stalled = true;
                const Value& runner = slipped == "a" ? *a : *d;
                events.push_back(
                    RoundEvents::slipped(Val::get_int(runner, "id"), _owner(runner), cell));
            }
        }
        _battle_event(state, battle, winner, stall, slipped, events);
        if (winner.empty()) continue;
        decided[i] = 1;
        const Value settled = battle;  // the record outlives the list's changes while settling
        _settle(state, index, settled, winner, settle_stalled, content, events);
    }
    Value* battles = Val::find_mut(state, "battles");
    Value kept = Value::array();
    for (std::size_t i = 0; i < count; ++i)
        if (!decided[i]) kept.push_back(std::move((*battles)[i]));
    *battles = std::move(kept);
}

void _stand_down(Value& state, int64_t army_id, int64_t max_rank, const Value& content,
                 Value& events) {
    Value* army = Armies::by_id(state, army_id);
    if (!army || !army->is_object()) return;
    // The squads are taken out first and the army's list is emptied, so while wrecks and wounded
    // are recorded the army in the state holds no squads. The survivors are put back after the
    // loop.
    Value old = Val::get_list(*army, "squads");
    (*army)["squads"] = Value::array();
    // Maps each old squad position to its new one, with -1 for removed squads. Pools of 3, 0 and 5
    // give 0, -1 and 1.
    std::vector<int64_t> moved_to(old.size(), -1);
    Value kept = Value::array();
    bool lord_fell = false;
    for (std::size_t i = 0; i < old.size(); ++i) {
        Value& squad = old[i];
        if (Val::get_int(squad, "pool") <= 0) {
            if (Armies::character_kind(squad, content) == "lord") lord_fell = true;
            Signatures::drop_wreck(state, *Armies::by_id(state, army_id), squad, content, events);
            _wound(state, *Armies::by_id(state, army_id), squad, content, events);
            continue;
        }
        if (squad.is_object()) {
            // The rank check must come before the flags are cleared below, because a squad that
            // was broken in this battle earns no rank.
            if (max_rank >= 0 && !Val::get_bool(squad, "broken"))
                squad["rank"] = std::min(Val::get_int(squad, "rank") + 1, max_rank);
            squad["shaken"] = false;
            squad["broken"] = false;
        }
        moved_to[i] = static_cast<int64_t>(kept.size());
        kept.push_back(std::move(squad));
    }
    // The state was written to during the loop, so the army is looked up again before its
    // survivors are stored.
    army = Armies::by_id(state, army_id);
    (*army)["squads"] = std::move(kept);

    const int64_t owner = _owner(*army);
    const std::string start_lord =
        Val::get_text(StateQuery::faction_of(state, owner, content), "start_lord");
    // A new lord joins only an army that still has survivors, belongs to a seat and is not a
    // garrison. add_squad stands last because it changes the army; when it fails, no lord appears
    // and no event is sent.
    if (lord_fell && !Val::get_list(*army, "squads").empty() && _is_seat(state, owner) &&
        !Val::get_bool(*army, "garrison") && !start_lord.empty() &&
        Armies::add_squad(*army, start_lord, content)) {
        // The new lord is appended at the end, so the positions recorded in `moved_to` stay right
        // for the locks below.
        Value& fresh = (*Val::find_mut(*army, "squads")).back();
        Economy::name_character(state, owner, fresh, content);
        army = Armies::by_id(state, army_id);
        const std::string name = Val::get_text(Val::get_list(*army, "squads").back(), "name");
        events.push_back(RoundEvents::lord_replaced(owner, army_id, start_lord, name,
                                                    Val::get_int(*army, "cell", -1)));
    }

    // Locks follow their squads to their new positions; a lock naming a removed squad goes.
    Value* battles = Val::find_mut(state, "battles");
    if (!battles || !battles->is_array()) return;
    for (Value& battle : *battles) {
        const bool as_a = Val::get_int(battle, "a") == army_id;
        const bool as_d = Val::get_int(battle, "d") == army_id;
        Value* locks = Val::find_mut(battle, "locks");
        if ((!as_a && !as_d) || !locks || !locks->is_array()) continue;
        Value renumbered = Value::array();
        for (const Value& lock : *locks) {
            const auto ia = Val::as_int(Val::at(lock, 0));
            const auto id = Val::as_int(Val::at(lock, 1));
            if (Val::size(lock) != 2 || !ia || !id) continue;
            int64_t pa = *ia, pd = *id;
            // Each lock is a pair, attacker's squad first and defender's second. Only this army's
            // half is rewritten. With the mapping 0, -1, 1, the attacker's lock (2, 1) becomes (1,
            // 1), and (1, 0) is dropped.
            int64_t& mine = as_a ? pa : pd;
            if (mine < 0 || mine >= static_cast<int64_t>(moved_to.size())) continue;
            mine = moved_to[static_cast<std::size_t>(mine)];
            if (mine < 0) continue;
            renumbered.push_back(Value::array({pa, pd}));
        }
        *locks = std::move(renumbered);
    }
}

}  // namespace Aftermath
