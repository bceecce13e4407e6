// The movement step: every army with a path moves in ticks, all at once; collisions of hostile
// armies open battles, and an empty hostile stronghold raises a garrison to fight the intruder.
#include "rules/military/movement.h"

#include <algorithm>
#include <limits>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>

#include "rules/diplomacy/diplomacy.h"
#include "rules/match/mods.h"
#include "rules/match/round_events.h"
#include "rules/military/armies.h"
#include "rules/military/battle.h"

namespace Movement {

namespace {

// No army: ids are any integers in a corrupt save, so none of them can serve.
constexpr int64_t NONE = std::numeric_limits<int64_t>::min();

// What movement keeps of one army for the round.
struct Info {
    int64_t id = 0;
    int64_t owner = -1;
    int64_t mp = 0;     // points left; may fall below 0 after the first step
    int64_t waits = 0;  // consecutive blocked ticks
    int64_t target = -1;
    std::size_t entered = 0;  // path cells entered; paths are shortened once, at the end
    // Set for armies in a battle from before the pass or opened during it. Nothing here clears it,
    // so _movers passes over the army in later ticks.
    bool engaged = false;
    bool stepped = false;
    // Lasts for the rest of the pass, unlike going and target, which _rebuild resets each tick.
    bool halted = false;
    // True while the army still means to enter target this tick. The phases of _tick clear it for
    // those that fight, wait or evade, and _step moves whoever is left.
    bool going = false;
    bool garrison = false;
};

// The working record of one call of `run`. Armies are held by id and found by their position in
// "armies", which only grows during movement (garrisons are appended).
struct Pass {
    Pass(Value& s, const CellIndex& i, const Value& c, RulesRng& r, Value& e)
        : state(s), index(i), content(c), rng(r), events(e) {}

    Value& state;
    const CellIndex& index;
    const Value& content;
    RulesRng& rng;
    Value& events;

    // Fetched again after a garrison is raised, because appending to the list can move its
    // elements.
    Value* armies = nullptr;
    // Looked up only, never walked, so its order cannot reach a result.
    std::unordered_map<int64_t, std::size_t> pos_of;  // a repeated id keeps its first army
    std::vector<Info> info;                           // by position in "armies"
    // With 3, two blocked ticks leave the army free to try again and the third halts it. With 1,
    // the first block halts it.
    int64_t max_waits = 1;
    bool river_ends = false;
    int64_t safe_rounds = 0;
    int64_t round = 0;

    // Holds an army id or NONE. It shows the start of the tick, plus garrisons raised since, and
    // does not follow armies that change cell within the tick.
    std::vector<int64_t> occupant;  // per cell
    std::vector<int64_t> occupied;  // the cells set in `occupant`, to clear them again
    std::vector<int64_t> hold_at;   // per cell, the position in "strongholds", or -1
    // In the order of the army list, which decides who attacks first, the order of events and the
    // order of random draws.
    std::vector<int64_t> movers;
};

// Throws on an id that pos_of lacks. The reference must not be kept across a raised garrison,
// which grows the vector.
Info& _info(Pass& p, int64_t id) {
    return p.info[p.pos_of.at(id)];
}

Value& _army(Pass& p, int64_t id) {
    return (*p.armies)[p.pos_of.at(id)];
}

int64_t _owner(Pass& p, int64_t id) {
    return _info(p, id).owner;
}

int64_t _cell(Pass& p, int64_t id) {
    return Val::get_int(_army(p, id), "cell", -1);
}

int64_t _occupant(const Pass& p, int64_t cell) {
    return p.index.on_map(cell) ? p.occupant[static_cast<std::size_t>(cell)] : NONE;
}

const Value* _hold(const Pass& p, int64_t cell) {
    if (!p.index.on_map(cell)) return nullptr;
    const int64_t at = p.hold_at[static_cast<std::size_t>(cell)];
    return at < 0 ? nullptr : &Val::at(Val::get_list(p.state, "strongholds"), at);
}

bool _hostile(Pass& p, int64_t owner_a, int64_t owner_b) {
    return Diplomacy::hostile(p.state, owner_a, owner_b);
}

// Resets entered along with the path, because that count refers to cells of the path just removed
// and run would otherwise trim by it.
void _drop_path(Pass& p, int64_t id) {
    Value* order = Val::find_mut(_army(p, id), "order");
    if (order && order->is_object()) (*order)["path"] = Value::array();
    _info(p, id).entered = 0;
}

// Ends the army's movement for this pass. With drop false the unentered cells stay in the order
// for a later round; with drop true nothing is left to follow.
void _halt(Pass& p, int64_t id, std::string_view rule, std::string_view why, bool drop) {
    _info(p, id).halted = true;
    _info(p, id).going = false;
    if (drop) _drop_path(p, id);
    const Value& army = _army(p, id);
    p.events.push_back(RoundEvents::stopped(id, Val::get_int(army, "owner", -1),
                                            Val::get_int(army, "cell", -1), rule, why));
}

// A scout evades any foe, a raid only a strictly stronger one: 5 points against 6 evades, 5
// against 5 fights. An empty result means the army does not evade. The views point at literals, so
// they outlive the local type string.
std::string_view _evade_kind(Pass& p, int64_t id, const Value& foe) {
    const Value& army = _army(p, id);
    const std::string type = Val::get_text(Val::get_map(army, "order"), "type");
    if (type == "scout") return "scout_evaded";
    if (type == "raid" && Armies::points(foe, p.content) > Armies::points(army, p.content))
        return "raid_evaded";
    return "";
}

void _evade(Pass& p, int64_t id, std::string_view kind) {
    _info(p, id).halted = true;
    _info(p, id).going = false;
    _drop_path(p, id);
    const Value& army = _army(p, id);
    const int64_t owner = Val::get_int(army, "owner", -1);
    const int64_t cell = Val::get_int(army, "cell", -1);
    p.events.push_back(kind == "scout_evaded" ? RoundEvents::scout_evaded(id, owner, cell)
                                              : RoundEvents::raid_evaded(id, owner, cell));
}

// Tests each army against the other before either evades; true when either did.
bool _evade_pair(Pass& p, int64_t first, int64_t second) {
    const std::string_view k1 = _evade_kind(p, first, _army(p, second));
    const std::string_view k2 = _evade_kind(p, second, _army(p, first));
    if (!k1.empty()) _evade(p, first, k1);
    if (!k2.empty()) _evade(p, second, k2);
    return !k1.empty() || !k2.empty();
}

// Callers clear going first, so an army is counted at most once per tick. The path is kept when
// the limit halts it.
void _wait(Pass& p, int64_t id) {
    if (++_info(p, id).waits >= p.max_waits) _halt(p, id, "M5", "way_blocked", false);
}

// The battle lies on the defender's cell as it stands at the call, so any change of cell belonging
// to the clash must be made before. run has made sure that the battle list exists.
void _engage(Pass& p, int64_t attacker, int64_t defender, bool meeting, std::string_view rule) {
    _info(p, attacker).engaged = true;
    _info(p, defender).engaged = true;
    const int64_t cell = _cell(p, defender);
    const int64_t owner_a = _owner(p, attacker);
    const int64_t owner_d = _owner(p, defender);
    Value* battles = Val::find_mut(p.state, "battles");
    battles->push_back(Battle::new_battle(cell, attacker, defender, meeting));
    p.events.push_back(
        RoundEvents::engaged(cell, attacker, defender, owner_a, owner_d, meeting, rule));
}

// Draws from the generator only on a tie, so an extra or missing call would shift later random
// results. Sorting the ids first makes the outcome independent of the argument order: a draw of 0
// names the lower id as slower.
int64_t _slower(Pass& p, int64_t a, int64_t b) {
    const int64_t ma = Armies::move_of(_army(p, a), p.content);
    const int64_t mb = Armies::move_of(_army(p, b), p.content);
    if (ma != mb) return ma < mb ? a : b;
    const int64_t lo = std::min(a, b);
    const int64_t hi = std::max(a, b);
    return p.rng.below(2) == 0 ? lo : hi;
}

// A capital still held by its own seat, closed to every other seat (allies too) while the
// round is at most "capital_safe_rounds".
bool _is_safe_capital(const Pass& p, int64_t cell, int64_t owner) {
    const Value* hold = _hold(p, cell);
    // With a limit of 3, the capital is closed in rounds up to 3 and open from round 4.
    if (!hold || p.round > p.safe_rounds) return false;
    const int64_t hold_owner = Val::get_int(*hold, "owner", -1);
    const int64_t capital_of = Val::get_int(*hold, "capital_of", -1);
    // The test for capital_of >= 0 keeps an unowned ordinary stronghold, where both values are -1,
    // from matching. A capital taken by another seat fails the last comparison and is open.
    return capital_of >= 0 && hold_owner != owner && capital_of == hold_owner;
}

bool _is_neighbour(const CellIndex& index, int64_t from, int64_t to) {
    for (int64_t cell : index.neighbours(from))
        if (cell == to) return true;
    return false;
}

void _rebuild(Pass& p) {
    // Clears only the cells set last time, which spares a walk over the whole map each tick.
    for (int64_t cell : p.occupied) p.occupant[static_cast<std::size_t>(cell)] = NONE;
    p.occupied.clear();
    p.movers.clear();
    for (Info& info : p.info) {
        info.target = -1;
        info.going = false;
    }
    for (std::size_t i = 0; i < p.armies->size(); ++i) {
        const int64_t cell = Val::get_int((*p.armies)[i], "cell", -1);
        if (!p.index.on_map(cell)) continue;
        // When armies share a cell, as after a meeting battle, the later one in the list is
        // recorded.
        p.occupant[static_cast<std::size_t>(cell)] = p.info[i].id;
        p.occupied.push_back(cell);
    }
}

// Picks the armies that try to enter a cell this tick. An army halted here still occupies its cell
// and blocks others.
void _movers(Pass& p) {
    for (std::size_t i = 0; i < p.armies->size(); ++i) {
        const Value& army = (*p.armies)[i];
        Info& info = p.info[i];
        const int64_t id = info.id;
        if (p.pos_of.at(id) != i) continue;  // a repeated id moves once
        if (info.engaged || info.halted || info.garrison) continue;
        const Value& path = Val::get_list(Val::get_map(army, "order"), "path");
        if (path.size() <= info.entered) continue;
        const int64_t next = Val::to_int(path[info.entered], -1);
        const int64_t cell = Val::get_int(army, "cell", -1);
        // The neighbour test comes first, so is_passable is asked only about cells that the index
        // itself lists beside the army.
        if (!_is_neighbour(p.index, cell, next) || !p.index.is_passable(next)) {
            _halt(p, id, "M1", "impassable", true);
        } else if (_is_safe_capital(p, next, Val::get_int(army, "owner", -1))) {
            _halt(p, id, "M1", "capital_protected", true);
        } else if (info.stepped && info.mp < p.index.cost_of(next)) {
            // Only later steps need enough points; the first is allowed at any cost. With 1 point
            // and a first cell costing 3, the army enters, drops to -2, and is stopped here before
            // the next cell.
            _halt(p, id, "M6", "out_of_movement", false);
        } else {
            info.target = next;
            p.movers.push_back(id);
        }
    }
}

// Must run before the other phases: they treat a cell whose occupant is going as about to be free,
// so two hostile armies facing each other would swap cells without a battle.
void _meet_head_on(Pass& p) {
    for (int64_t id : p.movers) {
        if (!_info(p, id).going) continue;
        const int64_t other = _occupant(p, _info(p, id).target);
        if (other == NONE || other == id || !_info(p, other).going) continue;
        if (_info(p, other).target != _cell(p, id)) continue;
        if (!_hostile(p, _owner(p, id), _owner(p, other))) continue;  // friends swap
        // If just one of them evades, the other keeps going set and _attack_standing judges it
        // against the army that stopped.
        if (_evade_pair(p, id, other)) continue;
        const int64_t slower = _slower(p, id, other);
        const int64_t faster = slower == id ? other : id;
        // Onto the slower army's cell, but no step: no points, no path cell, no "moved".
        _army(p, faster)["cell"] = _cell(p, slower);
        // The faster army's old cell stays marked in occupant until the next _rebuild, so others
        // heading there this tick are still blocked.
        _engage(p, faster, slower, true, "M2");
        _info(p, id).going = false;
        _info(p, other).going = false;
    }
}

void _attack_standing(Pass& p) {
    for (int64_t id : p.movers) {
        if (!_info(p, id).going) continue;
        const int64_t cell = _info(p, id).target;
        const int64_t occupant = _occupant(p, cell);
        if (occupant == NONE) {
            const Value* hold = _hold(p, cell);
            if (!hold || !_hostile(p, _owner(p, id), Val::get_int(*hold, "owner", -1))) continue;
            // Evasion is tested against a garrison built only for comparison, so a scout that
            // turns away does not cause one to be added to the army list.
            const std::string_view kind =
                _evade_kind(p, id, build_garrison(p.state, *hold, p.content, -1));
            if (!kind.empty()) {
                _evade(p, id, kind);
                continue;
            }
            Value* garrison = _raise_garrison(p.state, *hold, p.content);
            p.armies = Val::find_mut(p.state, "armies");
            const int64_t gid = Val::get_int(*garrison, "id");
            // The garrison is the last army in the list, and the Info appended next must land at
            // that same position.
            p.pos_of.emplace(gid, p.armies->size() - 1);
            p.info.emplace_back();
            p.info.back().id = gid;
            p.info.back().owner = Val::get_int(*garrison, "owner", -1);
            p.info.back().garrison = Val::get_bool(*garrison, "garrison");
            // Makes the cell held at once. If two armies target the stronghold, the first in mover
            // order fights the garrison and the second finds it engaged and waits.
            p.occupant[static_cast<std::size_t>(cell)] = gid;
            p.occupied.push_back(cell);
            _engage(p, id, gid, false, "M3");
            _info(p, id).going = false;
            continue;
        }
        // An occupant that is going may still leave, and a friendly one is no target; both cases
        // are left to _settle_entries.
        if (_info(p, occupant).going || !_hostile(p, _owner(p, id), _owner(p, occupant))) continue;
        _info(p, id).going = false;
        if (_info(p, occupant).engaged) {
            _wait(p, id);  // never joins a battle under way
            continue;
        }
        const std::string_view kind = _evade_kind(p, id, _army(p, occupant));
        if (!kind.empty())
            _evade(p, id, kind);
        else
            _engage(p, id, occupant, false, "M3");
    }
}

// Movers into a cell held by an army that is not going stop: they attack a hostile one that is
// not fighting, else wait. True when any mover stopped.
bool _stop_the_blocked(Pass& p) {
    bool changed = false;
    for (int64_t id : p.movers) {
        if (!_info(p, id).going) continue;
        const int64_t occupant = _occupant(p, _info(p, id).target);
        // A going occupant is passed over because its cell may come free. If it stops later in the
        // pass, the caller's next round catches this mover.
        if (occupant == NONE || occupant == id || _info(p, occupant).going) continue;
        _info(p, id).going = false;
        changed = true;
        if (_hostile(p, _owner(p, id), _owner(p, occupant)) && !_info(p, occupant).engaged) {
            const std::string_view kind = _evade_kind(p, id, _army(p, occupant));
            if (!kind.empty())
                _evade(p, id, kind);
            else
                _engage(p, id, occupant, false, "M3");
        } else {
            _wait(p, id);
        }
    }
    return changed;
}

// Repeats until nothing changes, because each stop can block the army behind. If A follows B and B
// faces a standing C, the first round may stop only B and the second then stops A. Every repeated
// round has cleared at least one going flag, and none is set here, so the loop ends.
std::vector<std::pair<int64_t, int64_t>> _settle_entries(Pass& p) {
    std::vector<std::pair<int64_t, int64_t>> meetings;
    bool changed = true;
    while (changed) {
        changed = _stop_the_blocked(p);
        // Pairs from a round that changed something may no longer hold, so only those of the
        // final, unchanged round are returned.
        meetings.clear();
        std::vector<int64_t> cells;
        std::map<int64_t, std::vector<int64_t>> groups;
        for (int64_t id : p.movers) {
            if (!_info(p, id).going) continue;
            auto& group = groups[_info(p, id).target];
            // Keeps the cells in mover order, where walking the map would give them by cell number
            // and alter the order of events and battles.
            if (group.empty()) cells.push_back(_info(p, id).target);
            group.push_back(id);
        }
        for (int64_t cell : cells) {
            const auto& group = groups[cell];
            if (group.size() < 2) continue;
            const int64_t first = group[0];
            int64_t opponent = NONE;
            for (std::size_t k = 1; k < group.size(); ++k) {
                // The first arrival is paired with the first army hostile to it; the rest wait.
                // For A, its friend B, its foe C and another D, A meets C while B and D wait. With
                // no foe, A enters alone.
                if (opponent == NONE && _hostile(p, _owner(p, first), _owner(p, group[k]))) {
                    opponent = group[k];
                    continue;
                }
                _info(p, group[k]).going = false;
                _wait(p, group[k]);
                changed = true;
            }
            if (opponent == NONE) continue;
            if (_evade_pair(p, first, opponent))
                changed = true;
            else
                meetings.emplace_back(first, opponent);
        }
    }
    return meetings;
}

// All conflicts are settled by now, so armies can be moved one by one, even two friends swapping
// cells.
void _step(Pass& p) {
    for (int64_t id : p.movers) {
        if (!_info(p, id).going) continue;
        const int64_t cell = _info(p, id).target;
        Value& army = _army(p, id);
        army["cell"] = cell;
        ++_info(p, id).entered;
        int64_t& mp = _info(p, id).mp;
        mp -= p.index.cost_of(cell);
        // Entering a river with 5 points at a cost of 2 leaves 0, not 3, so a next cell with a
        // positive cost stops the army.
        if (p.river_ends && p.index.is_river(cell)) mp = 0;
        _info(p, id).stepped = true;
        // A successful step starts the count afresh, which is what makes the waits consecutive.
        _info(p, id).waits = 0;
        p.events.push_back(RoundEvents::moved(id, Val::get_int(army, "owner", -1), cell));
    }
}

bool _tick(Pass& p) {
    _rebuild(p);
    _movers(p);
    // Nobody can move any more, so run stops ticking.
    if (p.movers.empty()) return false;
    // All flags are set before the first phase, since each phase asks whether the occupant of a
    // cell is going as well.
    for (int64_t id : p.movers) _info(p, id).going = true;
    _meet_head_on(p);
    _attack_standing(p);
    const auto meetings = _settle_entries(p);
    _step(p);
    // Both armies of a meeting enter the contested cell in _step. Opening the battle afterwards
    // puts it on that cell and not on the one the defender left.
    for (const auto& [first, opponent] : meetings) _engage(p, first, opponent, true, "M4");
    return true;
}

}  // namespace

void run(Value& state, const CellIndex& index, const Value& content, RulesRng& rng, Value& events) {
    // Without an object for the state, a list for events and, below, a list of armies, the call
    // returns with nothing changed.
    if (!state.is_object() || !events.is_array()) return;
    if (!Val::is_list(Val::get(state, "armies"))) return;
    // A corrupt battle list is replaced, so that new battles have somewhere to go.
    if (!Val::is_list(Val::get(state, "battles"))) state["battles"] = Value::array();
    Pass p(state, index, content, rng, events);
    p.armies = Val::find_mut(state, "armies");
    const Value& rules = Val::get_map(content, "rules");
    p.max_waits = Val::get_int(Val::get_map(rules, "movement"), "max_waits", 1);
    p.river_ends = Val::get_int(Val::get_map(rules, "movement"), "river_ends_move") == 1;
    p.safe_rounds = Val::get_int(Val::get_map(rules, "scoring"), "capital_safe_rounds");
    p.round = Val::get_int(state, "round");
    p.info.resize(p.armies->size());
    // A seat's modifiers are gathered once, not once per army.
    std::map<int64_t, int64_t> seat_move;
    for (std::size_t i = 0; i < p.armies->size(); ++i) {
        const Value& army = (*p.armies)[i];
        Info& info = p.info[i];
        info.id = Val::get_int(army, "id");
        info.owner = Val::get_int(army, "owner", -1);
        info.garrison = Val::get_bool(army, "garrison");
        // emplace does not overwrite, so a repeated id stays bound to its first army.
        p.pos_of.emplace(info.id, i);
        auto seat = seat_move.find(info.owner);
        if (seat == seat_move.end())
            seat =
                seat_move
                    .emplace(info.owner, Mods::value(Mods::of(state, info.owner, content), "move"))
                    .first;
        // Read before the closing loop resets the flag, so a march counts for this round's points
        // only.
        const bool march = Val::get_bool(Val::get_map(army, "order"), "march");
        info.mp = points_with(army, march, content, seat->second);
    }
    // Armies already fighting stay put. Battle entries naming an id without an army are skipped.
    for (int64_t id : Armies::engaged_set(state)) {
        auto it = p.pos_of.find(id);
        if (it != p.pos_of.end()) p.info[it->second].engaged = true;
    }
    // A negative count would become a huge size in the unsigned conversion, so it is raised to 0
    // first.
    const auto cells = static_cast<std::size_t>(std::max<int64_t>(index.count, 0));
    p.occupant.assign(cells, NONE);
    p.hold_at.assign(cells, -1);
    const Value& holds = Val::get_list(state, "strongholds");
    for (std::size_t i = 0; i < holds.size(); ++i) {
        const int64_t cell = Val::get_int(holds[i], "cell", -1);
        if (index.on_map(cell)) p.hold_at[static_cast<std::size_t>(cell)] = static_cast<int64_t>(i);
    }

    // Stops early once no army can move; MAX_TICKS bounds the work in any case.
    for (int64_t tick = 0; tick < MAX_TICKS; ++tick)
        if (!_tick(p)) break;

    p.armies = Val::find_mut(state, "armies");
    for (std::size_t i = 0; i < p.armies->size(); ++i) {
        Value& army = (*p.armies)[i];
        Value* order = Val::find_mut(army, "order");
        if (!order || !order->is_object()) continue;
        (*order)["march"] = false;
        const int64_t id = Val::get_int(army, "id");
        // An army in battle loses the rest of its route, so it does not resume the march on its
        // own afterwards. Garrisons are left out of this.
        if (_info(p, id).engaged && !Val::get_bool(army, "garrison")) {
            (*order)["path"] = Value::array();
            continue;
        }
        // Its own count: a later army of a repeated id never moved.
        const std::size_t entered = p.info[i].entered;
        Value* path = Val::find_mut(*order, "path");
        if (entered == 0 || !path || !path->is_array()) continue;
        // A path of 4, 5, 6 with two cells entered becomes 6, so an army that waited or ran out of
        // points resumes from there. The minimum keeps the erase within the list.
        const auto n = static_cast<std::ptrdiff_t>(std::min(entered, path->size()));
        path->erase(path->begin(), path->begin() + n);
    }
}

}  // namespace Movement
