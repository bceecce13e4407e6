// The battle engine over typed tables: shooting, charges, melee, morale and stepping up.
#include "rules/military/battle_sim.h"

#include <algorithm>

#include "rules/military/battle.h"
#include "rules/military/battle_log.h"

namespace {

using namespace std::string_view_literals;

// Far above any legal attack (60 models of 15 dice); keeps a corrupt pool from rolling for ever.
constexpr int64_t MAX_DICE = 4096;

int64_t _clamp(int64_t v, int64_t lo, int64_t hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

// Keys missing from the record keep the defaults of SimProfile, and a value that is not a map
// gives the default profile whole.
SimProfile _profile(const Value& p) {
    SimProfile out;
    if (!p.is_object()) return out;
    for (const auto& [key, v] : p.get_ref<const Value::object_t&>()) {
        if (key == "dice"sv)
            out.dice = Val::to_int(v);
        else if (key == "hit"sv)
            out.hit = Val::to_int(v, 6);
        else if (key == "strength"sv)
            out.strength = Val::to_int(v, 1);
        else if (key == "pierce"sv)
            out.pierce = Val::to_int(v);
        else if (key == "damage"sv)
            out.damage = Val::to_int(v, 1);
    }
    return out;
}

// Rolls n dice and counts those showing `at_least` or more. Inlined: every attack counts three
// times, some fifty attacks a fight.
[[gnu::always_inline]] inline int64_t _count_at_least(RulesRng& rng, int64_t n, int64_t at_least,
                                                      Value::array_t* log) {
    // The cap is needed here as well as on the models, since dice multiply them: 4096 models of 15
    // dice would be 61440 rolls.
    n = std::min(n, MAX_DICE);
    return log ? BattleLog::count_dice(rng, n, at_least, *log) : rng.count_d6(n, at_least);
}

// The body of `roll_attack`, inlined into the fight's attacks: a call with its nine arguments
// costs as much as a short roll.
[[gnu::always_inline]] inline AttackRoll _roll(const SimSquad& striker, const SimSquad& target,
                                               const SimProfile& profile, int64_t extra_dice,
                                               int64_t hit_mod, int64_t cover, RulesRng& rng,
                                               DiceLog* dice) {
    AttackRoll roll;
    // Extra dice are per model: 5 models with 2 dice and 1 extra roll 15. Capping the models first
    // keeps a corrupt count from blowing up the product.
    const int64_t count = std::min(striker.count, MAX_DICE) * (profile.dice + extra_dice);
    // A positive modifier helps the striker: hit 4 with modifier 1 needs 3. The clamp to 2..6
    // means a 1 always misses and a 6 always hits.
    roll.hit_on = _clamp(profile.hit - hit_mod, 2, 6);
    // Equal toughness and strength need 4. Toughness 5 against strength 3 needs 6; toughness 3
    // against strength 6 gives 1, raised to 2.
    roll.wound_on = _clamp(4 + target.toughness - profile.strength, 2, 6);
    // No upper limit, unlike the other two: save 5 with pierce 2 becomes 7, which no die can
    // reach, while 1 point of cover brings it back to 6.
    roll.save_on = std::max<int64_t>(target.save + profile.pierce - cover, 2);
    const int64_t hits = _count_at_least(rng, count, roll.hit_on, dice ? &dice->hit : nullptr);
    const int64_t wounds = _count_at_least(rng, hits, roll.wound_on, dice ? &dice->wound : nullptr);
    int64_t failed = wounds;
    // An impossible save rolls nothing, so it takes no dice from the generator and every wound
    // counts as failed.
    if (roll.save_on <= 6)
        failed = wounds - _count_at_least(rng, wounds, roll.save_on, dice ? &dice->save : nullptr);
    // Each failed save deals the full profile damage: 3 failures at damage 2 make 6.
    roll.damage = failed * profile.damage;
    return roll;
}

}  // namespace

// Looks the unit up for a single squad. `load` finds the units itself and calls `from_unit`
// directly, so the units map is fetched once for both armies.
SimSquad SimSquad::from(const Value& squad, const Value& content) {
    return from_unit(squad,
                     Val::find(Val::get_map(content, "units"), Val::get_text(squad, "unit")));
}

// One pass over each record's keys: a fight loads both armies every game round, and a search per
// value would scan the same keys again and again.
SimSquad SimSquad::from_unit(const Value& squad, const Value* unit) {
    SimSquad s;
    if (unit && unit->is_object()) {
        // Keys told apart by length first: a unit record has some twenty keys.
        for (const auto& [key, v] : unit->get_ref<const Value::object_t&>()) {
            switch (key.size()) {
                case 4:
                    if (key == "move"sv)
                        s.move = Val::to_int(v);
                    else if (key == "save"sv)
                        s.save = Val::to_int(v);
                    break;
                case 5:
                    if (key == "melee"sv) s.melee = _profile(v);
                    break;
                case 6:
                    if (key == "models"sv)
                        s.unit_models = Val::to_int(v);
                    else if (key == "wounds"sv)
                        s.wounds = Val::to_int(v);
                    else if (key == "ranged"sv)
                        s.ranged = _profile(v);
                    break;
                case 8:
                    if (key == "keywords"sv && v.is_array()) {
                        for (const Value& k : v)
                            if (k.is_string() && k.get_ref<const std::string&>() == "indirect"sv)
                                s.indirect = true;
                    }
                    break;
                case 9:
                    if (key == "toughness"sv) s.toughness = Val::to_int(v);
                    break;
                case 10:
                    if (key == "leadership"sv) s.leadership = Val::to_int(v);
                    break;
                default:
                    break;
            }
        }
    }
    // A squad whose unit was not found gets no dice of its own, whatever the defaults of
    // SimProfile are.
    if (!unit) {
        s.ranged.dice = 0;
        s.melee.dice = 0;
    }
    if (squad.is_object()) {
        for (const auto& [key, v] : squad.get_ref<const Value::object_t&>()) {
            if (key == "pool"sv)
                s.pool = Val::to_int(v);
            else if (key == "rank"sv)
                s.rank = Val::to_int(v);
            else if (key == "slot"sv)
                s.slot = Val::to_int(v, -1);
            else if (key == "shaken"sv)
                s.shaken = Val::to_bool(v);
            else if (key == "broken"sv)
                s.broken = Val::to_bool(v);
            else if (key == "off"sv)
                s.off = Val::to_bool(v);
        }
    }
    // Must stay last: the model count is worked out from values that the two passes above have
    // just read.
    s.count = s.models();
    return s;
}

// Fills the engine afresh: rules, battle, both sides, then the locks, which can only be checked
// once the number of squads is known. It keeps a pointer to each army's squad list, so the armies
// must stay alive and in place while the engine is logging.
void BattleSim::load(const Value& battle, const Value& attacker, const Value& defender,
                     const DefenderGround& ground, const Value& content, const Modifiers& mods_a,
                     const Modifiers& mods_d) {
    const Value& rules = Val::get_map(content, "rules");
    const Value& b = Val::get_map(rules, "battle");
    _rules.rounds_per_round = Val::get_int(b, "rounds_per_round", 1);
    _rules.charge_target = Val::get_int(b, "charge_target", 7);
    _rules.charge_bonus_dice = Val::get_int(b, "charge_bonus_dice");
    _rules.dug_in_save = Val::get_int(b, "dug_in_save");
    _rules.back_rank_hit_penalty = Val::get_int(b, "back_rank_hit_penalty");
    _rules.flank_hit_bonus = Val::get_int(b, "flank_hit_bonus");
    _rules.shaken_hit_penalty = Val::get_int(b, "shaken_hit_penalty");
    _rules.morale_half_strength = Val::get_int(b, "morale_half_strength");
    _rules.morale_lost_fight = Val::get_int(b, "morale_lost_fight");
    _rules.rank_leadership_max = Val::get_int(Val::get_map(rules, "army"), "rank_leadership_max");

    _cell = Val::get_int(battle, "cell", -1);
    _age = Val::get_int(battle, "age");
    _meeting = Val::get_bool(battle, "meeting");
    _ground_cover = ground.cover;
    _ground_dug_in = ground.dug_in;
    const Value& lost = Val::get_map(battle, "lost");
    const Value& units = Val::get_map(content, "units");

    const Value* armies[2] = {&attacker, &defender};
    const Modifiers* mods[2] = {&mods_a, &mods_d};
    for (int s = 0; s < 2; ++s) {
        Side& side = _side[s];
        const Value& army = *armies[s];
        const Value& squads = Val::get_list(army, "squads");
        side.squads.clear();
        for (const Value& squad : squads) {
            const Value* unit = squad.is_object() ? Val::find(squad, "unit") : nullptr;
            const Value* u = unit && unit->is_string()
                                 ? Val::find(units, unit->get_ref<const std::string&>())
                                 : Val::find(units, "");
            // Every entry gets a SimSquad, even one that is not a map, so a position here equals
            // the position in the record. Locks, the log and `store` all rely on that.
            side.squads.push_back(SimSquad::from_unit(squad, u));
        }
        side.records = &squads;
        const Modifiers& m = *mods[s];
        side.mods.ranged_hit = Mods::value(m, "ranged_hit");
        side.mods.melee_hit = Mods::value(m, "melee_hit");
        side.mods.charge = Mods::value(m, "charge");
        side.mods.leadership = Mods::value(m, "leadership");
        side.mods.save_cover = Mods::value(m, "save_cover");
        side.stance = Val::get_text(Val::get_map(army, "order"), "stance");
        // Only this stance lets a side start charges; the other side can still charge it.
        side.charges = side.stance == "assault";
        // Carries on from the battle's running total, to which `fight` adds the losses of each
        // battle round.
        side.lost = Val::get_int(lost, Battle::SIDES[static_cast<std::size_t>(s)]);
        side.army = Val::get_int(army, "id");
        side.owner = Val::get_int(army, "owner", -1);
        side.garrison = Val::get_bool(army, "garrison");
    }

    // A lock that names no squad of its army is dead.
    _locks.clear();
    const auto na = static_cast<int64_t>(_side[A].squads.size());
    const auto nd = static_cast<int64_t>(_side[D].squads.size());
    for (const Value& lock : Val::get_list(battle, "locks")) {
        const auto ia = Val::as_int(Val::at(lock, 0));
        const auto id = Val::as_int(Val::at(lock, 1));
        if (Val::size(lock) != 2 || !ia || !id) continue;
        // With 3 attacking squads the valid positions are 0 to 2, so a lock [3, 0] is dropped.
        // Later code indexes the squads by these numbers without checking again.
        if (*ia < 0 || *ia >= na || *id < 0 || *id >= nd) continue;
        _locks.push_back({*ia, *id});
    }
    _mark_locked();
    // Nothing is cached yet for these squads: the slot maps must be built on first use.
    _stale[A] = _stale[D] = true;
    // Makes the first `_drop_dead_locks` look at every lock, since a loaded lock may name a squad
    // that is already dead or broken.
    _fallen = true;
}

// Writes back pool, slot, shaken and broken for each squad, plus the battle's locks and losses.
// Other squad values, such as rank and off, are read by the engine but never written.
void BattleSim::store(Value& battle, Value& attacker, Value& defender) const {
    Value* armies[2] = {&attacker, &defender};
    for (int s = 0; s < 2; ++s) {
        Value* squads = Val::find_mut(*armies[s], "squads");
        if (!squads || !squads->is_array()) continue;
        const auto& sim = _side[s].squads;
        // Squads are matched by position, so the lists must not be reordered between `load` and
        // here.
        const std::size_t n = std::min(sim.size(), squads->size());
        for (std::size_t i = 0; i < n; ++i) {
            Value& rec = (*squads)[i];
            if (rec.is_object()) BattleLog::write_state(rec, sim[i]);
        }
    }
    if (!battle.is_object()) return;
    Value locks = Value::array();
    for (const auto& [a, d] : _locks) locks.push_back(Value::array({a, d}));
    battle["locks"] = std::move(locks);
    battle["lost"] = Value{{"a", _side[A].lost}, {"d", _side[D].lost}};
}

// Plays battle rounds until a side has no active squad or the round limit is reached; in the
// latter case the winner stays empty. Phases run in a fixed order, because each reads what the
// earlier ones left: morale needs the losses and the melee tallies.
std::string_view BattleSim::fight(RulesRng& rng, Value* log) {
    // A log that is not an array counts as no log.
    _log = log ? log->get_ptr<Value::array_t*>() : nullptr;
    _rng = &rng;
    if (_log) _log_state(*_log, 0);
    std::string_view winner;
    Round r;
    for (int64_t n = 1; n <= _rules.rounds_per_round; ++n) {
        r.n = n;
        r.cover = _meeting ? 0 : _ground_cover;
        // Digging in helps only in the first battle round of a battle of age 0: with three rounds
        // per game round, rounds 2 and 3 go without it.
        r.dug_in = _age == 0 && n == 1 && !_meeting && _ground_dug_in;
        int64_t before[2] = {0, 0};
        for (int side = 0; side < 2; ++side) {
            for (SimSquad& s : _side[side].squads) {
                before[side] += s.count;
                // `start` lets morale see who lost models this round. The tallies and the charge
                // flag must be cleared too, or last round's melee would weigh on this one.
                s.start = s.count;
                s.dealt = 0;
                s.taken = 0;
                s.charged = false;
            }
        }
        // Runs before shooting so that a squad whose opponent is gone is free to shoot and open to
        // be shot at.
        _drop_dead_locks();
        _shooting(r);
        _charges(r);
        _fights(r);
        _morale(r);
        // Melee and morale may have felled or broken squads; their locks must go before the state
        // is logged or stored.
        _drop_dead_locks();
        _step_up(A);
        _step_up(D);
        bool active[2] = {false, false};
        for (int side = 0; side < 2; ++side) {
            int64_t now = 0;
            for (const SimSquad& s : _side[side].squads) {
                now += s.count;
                active[side] |= s.active();
            }
            // Counts fallen models, not broken squads: 20 models before and 14 now add 6, and a
            // squad that breaks keeps its remaining models in the sum.
            _side[side].lost += before[side] - now;
        }
        if (_log) _log_state(*_log, n);
        // The attacker is tested first, so the defender wins when neither side has an active squad
        // left.
        if (!active[A]) {
            winner = "d";
            break;
        }
        if (!active[D]) {
            winner = "a";
            break;
        }
    }
    // Both pointers belong to the caller and are borrowed for this call only.
    _log = nullptr;
    _rng = nullptr;
    return winner;
}

// Rebuilds the map only when something marked it stale. Whoever changes a squad's slot or whether
// it is active has to set that flag, or targets and charges will use the old places.
const BattleSim::SlotMap& BattleSim::_slots(int side) {
    if (_stale[side]) {
        _maps[side] = _map_of(side);
        _stale[side] = false;
    }
    return _maps[side];
}

// Maps each slot, 0 to 2 in front and 3 to 5 behind, to the position of its active squad, or -1
// when there is none.
BattleSim::SlotMap BattleSim::_map_of(int side) const {
    SlotMap map;
    map.fill(-1);
    const auto& squads = _side[side].squads;
    for (std::size_t i = 0; i < squads.size(); ++i) {
        const SimSquad& s = squads[i];
        // Two active squads in one slot (a corrupt save): the first one holds it.
        if ((s.active() & (static_cast<uint64_t>(s.slot) < 6)) && map[s.slot] < 0)
            map[s.slot] = static_cast<int>(i);
    }
    return map;
}

// Clears every flag and sets them again from the list, since a squad freed from one lock may still
// stand in another.
void BattleSim::_mark_locked() {
    for (Side& side : _side)
        for (SimSquad& s : side.squads) s.locked = false;
    for (const auto& [a, d] : _locks) {
        _side[A].squads[static_cast<std::size_t>(a)].locked = true;
        _side[D].squads[static_cast<std::size_t>(d)].locked = true;
    }
}

// Losing some models leaves the slot map and the locks valid; only a squad that stops being active
// makes both need another look.
void BattleSim::_hurt(int side, SimSquad& s, int64_t damage) {
    const bool was = s.active();
    s.hurt(damage);
    const bool changed = s.active() != was;
    _stale[side] |= changed;
    _fallen |= changed;
}

void BattleSim::_drop_dead_locks() {
    // A lock dies only with one of its squads.
    if (!_fallen) return;
    _fallen = false;
    const std::size_t before = _locks.size();
    _locks.erase_if([this](const auto& lock) {
        return !_side[A].squads[static_cast<std::size_t>(lock.first)].active() ||
               !_side[D].squads[static_cast<std::size_t>(lock.second)].active();
    });
    if (_locks.size() != before) _mark_locked();
}

AttackRoll BattleSim::roll_attack(const SimSquad& striker, const SimSquad& target,
                                  const SimProfile& profile, int64_t extra_dice, int64_t hit_mod,
                                  int64_t cover, RulesRng& rng, DiceLog* dice) {
    return _roll(striker, target, profile, extra_dice, hit_mod, cover, rng, dice);
}

int64_t BattleSim::_attack(const Round& r, std::string_view phase, int side, int pos, int target,
                           const SimProfile& profile, int64_t extra, int64_t hit_mod,
                           int64_t cover) {
    // Both branches only return the damage, so the caller decides when it takes effect.
    if (_log) return _logged_attack(r, phase, side, pos, target, profile, extra, hit_mod, cover);
    return _roll(_side[side].squads[static_cast<std::size_t>(pos)],
                 _side[1 - side].squads[static_cast<std::size_t>(target)], profile, extra, hit_mod,
                 cover, *_rng, nullptr)
        .damage;
}

// Both sides shoot as if at once: all shots are rolled against the same untouched squads and the
// damage is applied afterwards, so a squad that is about to fall still shoots.
void BattleSim::_shooting(const Round& r) {
    for (int side = 0; side < 2; ++side) {
        const int other = 1 - side;
        const Targets open = _targets(other);
        auto& squads = _side[side].squads;
        auto& targets = _side[other].squads;
        for (std::size_t i = 0; i < squads.size(); ++i) {
            const SimSquad& s = squads[i];
            const int pos = static_cast<int>(i);
            // One test rather than four: which squads shoot changes from round to round.
            if (!(s.active() & !s.off & (s.ranged.dice > 0) & !s.locked)) continue;
            bool flank = false;
            const int target = _pick_target(s.slot, open, flank);
            // No open enemy in any column: the squad rolls nothing.
            if (target < 0) continue;
            int64_t hit_mod = _side[side].mods.ranged_hit;
            // Shooting from behind costs accuracy, except for squads with indirect fire.
            if ((s.slot >= 3) & !s.indirect) hit_mod -= _rules.back_rank_hit_penalty;
            if (flank) hit_mod += _rules.flank_hit_bonus;
            if (s.shaken) hit_mod -= _rules.shaken_hit_penalty;
            // Only the attacker's shots meet the defender's cover.
            int64_t cover = 0;
            if (side == A)
                cover = r.cover + (r.dug_in ? _rules.dug_in_save : 0) + _side[D].mods.save_cover;
            // Held until both sides have shot; damage is never negative, so one floor at 0 after
            // the sum is the same as a floor after each shot.
            targets[static_cast<std::size_t>(target)].held +=
                _attack(r, "shoot", side, pos, target, s.ranged, 0, hit_mod, cover);
        }
    }
    for (int side = 0; side < 2; ++side) {
        for (SimSquad& s : _side[side].squads) {
            if (s.held == 0) continue;
            _hurt(side, s, s.held);
            // Must be cleared, or the next battle round would apply the same damage again.
            s.held = 0;
        }
    }
}

// Finds one target per column: the front squad, or the one behind it when the front is empty or
// locked in melee. A column with neither keeps -1.
BattleSim::Targets BattleSim::_targets(int side) {
    const SlotMap& map = _slots(side);
    const auto& squads = _side[side].squads;
    Targets t;
    int64_t models[3] = {0, 0, 0};
    for (int c = 0; c < 3; ++c) {
        t.open[c] = -1;
        for (int slot : {c, c + 3}) {
            const int pos = map[static_cast<std::size_t>(slot)];
            if (pos < 0) continue;
            // Locked squads count too, so this is the weight of the whole column: 5 in front and
            // 10 behind make 15.
            models[c] += squads[static_cast<std::size_t>(pos)].count;
            if ((t.open[c] < 0) & !_locked(side, pos)) t.open[c] = pos;
        }
    }
    // Decides which flank a middle shooter tries first; on a tie it is the left.
    t.right_first = models[2] > models[0];
    return t;
}

int BattleSim::_pick_target(int64_t shooter_slot, const Targets& t, bool& flank) {
    // Slot 4 gives column 1. Adding 3 and taking the remainder again keeps the result in 0..2 for
    // a negative slot: -1 gives 2.
    const int own = static_cast<int>(((shooter_slot % 3) + 3) % 3);
    int columns[3] = {own, 0, 2};
    if (own == 1) {
        if (t.right_first) {
            columns[1] = 2;
            columns[2] = 0;
        }
    } else {
        // A shooter on a flank tries its own column, the middle, then the far side: column 2 looks
        // at 2, 1, 0.
        columns[1] = 1;
        columns[2] = 2 - own;
    }
    for (int c : columns) {
        if (t.open[c] < 0) continue;
        // Any target outside the shooter's own column earns the flank bonus. The flag is left
        // alone when nothing is found.
        flank = c != own;
        return t.open[c];
    }
    return -1;
}

// Rolls all charges first and makes the locks afterwards, so the attacker's charges do not stop
// the defender from charging in the same column.
void BattleSim::_charges(const Round& r) {
    struct Charge {
        int side;
        int charger;
        int target;
    };
    const SlotMap* maps[2] = {&_slots(A), &_slots(D)};
    // Room for the most there can be: three front columns on each of two sides.
    std::array<Charge, 6> made;
    std::size_t made_count = 0;
    for (int side = 0; side < 2; ++side) {
        if (!_side[side].charges) continue;
        const int other = 1 - side;
        for (int column = 0; column < 3; ++column) {
            const int charger = (*maps[side])[static_cast<std::size_t>(column)];
            const int target = (*maps[other])[static_cast<std::size_t>(column)];
            if ((charger < 0) | (target < 0)) continue;
            const SimSquad& s = _side[side].squads[static_cast<std::size_t>(charger)];
            const SimSquad& t = _side[other].squads[static_cast<std::size_t>(target)];
            // Skipped before the dice, so a charge that cannot happen takes nothing from the
            // generator.
            if (s.off | s.locked | t.locked) continue;
            // The defender's cover makes charging it harder.
            const int64_t need = _rules.charge_target + (side == A ? r.cover : 0);
            const int64_t d1 = _rng->d6();
            const int64_t d2 = _rng->d6();
            // Against a need of 8, dice 2 and 3 with move 3 reach exactly 8, which is enough.
            const int64_t total = d1 + d2 + s.move + _side[side].mods.charge;
            const bool ok = total >= need;
            if (_log) _log_charge(side, charger, target, d1, d2, total, need, ok);
            if (ok) made[made_count++] = {side, charger, target};
        }
    }
    for (std::size_t k = 0; k < made_count; ++k) {
        const Charge& c = made[k];
        // Set even when the lock already exists: if both squads charged each other, both must
        // count as chargers in the melee.
        _side[c.side].squads[static_cast<std::size_t>(c.charger)].charged = true;
        // A lock names the attacker's squad first whoever charged, so two opposite charges give
        // the same pair and the search below finds it.
        const std::pair<int64_t, int64_t> lock =
            c.side == A ? std::pair<int64_t, int64_t>{c.charger, c.target}
                        : std::pair<int64_t, int64_t>{c.target, c.charger};
        if (std::find(_locks.begin(), _locks.end(), lock) != _locks.end()) continue;
        _locks.push_back(lock);
        _side[A].squads[static_cast<std::size_t>(lock.first)].locked = true;
        _side[D].squads[static_cast<std::size_t>(lock.second)].locked = true;
    }
}

void BattleSim::_fights(const Round& r) {
    // Fought in order of squads; the locks mostly stand in that order already.
    const Locks* order = &_locks;
    Locks sorted;
    // Sorts a copy when needed, so `_locks` keeps its own order and the loop below walks a list
    // that nothing changes.
    if (!std::is_sorted(_locks.begin(), _locks.end())) {
        sorted = _locks;
        std::sort(sorted.begin(), sorted.end());
        order = &sorted;
    }
    const int64_t bonus = _rules.charge_bonus_dice;
    for (const auto& [la, ld] : *order) {
        const int a = static_cast<int>(la);
        const int d = static_cast<int>(ld);
        SimSquad& sa = _side[A].squads[static_cast<std::size_t>(la)];
        SimSquad& sd = _side[D].squads[static_cast<std::size_t>(ld)];
        const bool ca = sa.charged;
        const bool cd = sd.charged;
        if (ca != cd) {
            // The charger strikes first; the other strikes back with what it has left.
            const int first = ca ? A : D;
            const int second = 1 - first;
            const int fpos = ca ? a : d;
            const int spos = ca ? d : a;
            SimSquad& ftarget = first == A ? sd : sa;
            SimSquad& starget = first == A ? sa : sd;
            // The damage lands before the reply is rolled, so fewer models strike back, and none
            // do if the squad is no longer active.
            _hurt(second, ftarget, _strike(r, first, fpos, spos, bonus));
            _hurt(first, starget, _strike(r, second, spos, fpos, 0));
        } else {
            const int64_t extra = ca ? bonus : 0;
            // With both or neither charging the blows are simultaneous: both strikes are rolled
            // before either squad is hurt.
            const int64_t to_d = _strike(r, A, a, d, extra);
            const int64_t to_a = _strike(r, D, d, a, extra);
            _hurt(D, sd, to_d);
            _hurt(A, sa, to_a);
        }
    }
}

// Rolls one side's melee blow and returns the damage; `_fights` applies it. A squad that is
// inactive or off deals 0 and takes no dice.
int64_t BattleSim::_strike(const Round& r, int side, int pos, int target, int64_t extra) {
    const SimSquad& s = _side[side].squads[static_cast<std::size_t>(pos)];
    if (!(s.active() & !s.off)) return 0;
    int64_t hit_mod = _side[side].mods.melee_hit;
    if (s.shaken) hit_mod -= _rules.shaken_hit_penalty;
    const int64_t damage = _attack(r, "fight", side, pos, target, s.melee, extra, hit_mod, 0);
    // The tallies hold the rolled damage, even beyond what the target had left; `_morale` compares
    // them to see who lost the fight.
    _side[side].squads[static_cast<std::size_t>(pos)].dealt += damage;
    _side[1 - side].squads[static_cast<std::size_t>(target)].taken += damage;
    return damage;
}

void BattleSim::_morale(const Round& r) {
    for (int side = 0; side < 2; ++side) {
        auto& squads = _side[side].squads;
        for (std::size_t i = 0; i < squads.size(); ++i) {
            SimSquad& s = squads[i];
            const int64_t now = s.count;
            // A squad still standing rallies unless it lost models this battle round.
            const bool standing = !s.broken & (now != 0);
            if (!(standing & (now < s.start))) {
                // Clears the flag of a standing squad that lost nobody and leaves that of a broken
                // or dead one as it is.
                s.shaken &= !standing;
                continue;
            }
            // Exactly half counts: 5 of 10 models take the penalty, 6 of 10 do not. The second
            // penalty needs more damage taken than dealt in melee, so a tie is free.
            const int64_t add = (now * 2 <= s.unit_models ? _rules.morale_half_strength : 0) +
                                (s.taken > s.dealt ? _rules.morale_lost_fight : 0);
            // Rank helps only up to the cap: with a cap of 2, rank 5 adds 2.
            const int64_t leadership = s.leadership + std::min(s.rank, _rules.rank_leadership_max) +
                                       _side[side].mods.leadership;
            const int64_t d1 = _rng->d6();
            const int64_t d2 = _rng->d6();
            const int64_t total = d1 + d2 + add;
            std::string_view result = "pass";
            // Low totals pass and also rally a shaken squad. A first failure shakes it, and a
            // failure while already shaken breaks it: 5 + 4 + 1 is 10, which fails against
            // leadership 8.
            if (total <= leadership) {
                s.shaken = false;
            } else if (!s.shaken) {
                s.shaken = true;
                result = "shaken";
            } else {
                s.broken = true;
                // Breaking does not go through `_hurt`, so the map and the locks have to be marked
                // here.
                _stale[side] = true;
                _fallen = true;
                result = "broken";
            }
            if (_log) _log_morale(r, side, static_cast<int>(i), d1, d2, total, leadership, result);
        }
    }
}

void BattleSim::_step_up(int side) {
    // A copy: moving a squad leaves the maps to be worked out again.
    const SlotMap map = _slots(side);
    auto& squads = _side[side].squads;
    for (int column = 0; column < 3; ++column) {
        const int back = map[static_cast<std::size_t>(column + 3)];
        // Moves up only into a front slot without an active squad, and only when an active one
        // stands behind it.
        if ((map[static_cast<std::size_t>(column)] >= 0) | (back < 0)) continue;
        // Any squad still listed in the front slot is inactive and swaps to the back. This must
        // come before the move below, or the loop would send the advancing squad back too: a dead
        // squad in slot 1 takes 4, then the live one takes 1.
        for (SimSquad& s : squads)
            if (s.slot == column) s.slot = column + 3;
        squads[static_cast<std::size_t>(back)].slot = column;
        _stale[side] = true;
    }
}
