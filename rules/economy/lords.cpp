// Raising lords at strongholds, and the return of wounded lords and heroes.
#include <algorithm>
#include <optional>
#include <set>
#include <utility>

#include "rules/base/hex.h"
#include "rules/base/saturating.h"
#include "rules/economy/economy.h"
#include "rules/economy/economy_steps.h"
#include "rules/map/map_index.h"
#include "rules/match/round_events.h"
#include "rules/match/state_query.h"
#include "rules/military/armies.h"

namespace Economy {

namespace {

// A lord key is either this prefix with an index into the player's ready_lords, or the id of an
// entry in the faction's "lords".
constexpr std::string_view READY = "ready:";

// Looks at the prefix alone: "ready:x" passes here and is turned down later, when ready_index
// finds no number in it.
bool _is_ready_key(std::string_view key) {
    return key.substr(0, READY.size()) == READY;
}

// Prefers the stronghold's own cell, then the first fitting neighbour in the index's order; -1
// means there is no room. An army of any owner, garrisons included, makes a cell occupied.
int64_t _spawn_cell(const Value& state, const Value& hold, const Value& content) {
    std::set<int64_t> occupied;
    for (const Value& army : Val::get_list(state, "armies"))
        occupied.insert(Val::get_int(army, "cell", -1));
    const int64_t cell = Val::get_int(hold, "cell", -1);
    if (!occupied.count(cell)) return cell;
    const Value& map = Val::get_map(state, "map");
    const std::shared_ptr<const CellIndex> index = MapIndex::of(map, content);
    // A stronghold cell off the map has no neighbours to ask for.
    if (!index->on_map(cell)) return -1;
    const int64_t owner = Val::get_int(hold, "owner", -1);
    for (const int32_t next : index->neighbours(cell)) {
        if (!index->is_passable(next) || occupied.count(next)) continue;
        // An army must not appear on top of another owner's stronghold. One without an owner reads
        // as -1 and is refused as well.
        const Value* other = StateQuery::stronghold_at(state, next);
        if (other && Val::get_int(*other, "owner", -1) != owner) continue;
        return next;
    }
    return -1;
}

// A new army led by the lord at the stronghold's spawn cell; its cell, or -1 (nothing made).
int64_t _deploy(Value& state, const Value& hold, std::string_view unit_id, std::string_view name,
                int64_t rank, const Value& content, const Value& skills) {
    const int64_t cell = _spawn_cell(state, hold, content);
    if (cell < 0) return -1;
    const int64_t owner = Val::get_int(hold, "owner", -1);
    // The army is built outside the state with a placeholder id of 0. Until its squad is in, a
    // failure returns -1 with the state unchanged and no id used up.
    Value army = Armies::new_army(0, owner, cell);
    if (!Armies::add_squad(army, unit_id, content)) return -1;
    Value& squad = army["squads"].back();
    squad["rank"] = rank;
    if (skills.is_array() && !skills.empty()) squad["skills"] = skills;
    // A returning character keeps its name. An empty name marks a new one, which draws from the
    // faction's list and advances "characters_made".
    if (!name.empty())
        squad["name"] = std::string(name);
    else
        name_character(state, owner, squad, content);
    army["id"] = Armies::take_id(state);
    Value* armies = Val::find_mut(state, "armies");
    if (!armies || !armies->is_array()) {
        state["armies"] = Value::array();
        armies = Val::find_mut(state, "armies");
    }
    // The new army goes to the end of the list, where _raise_lords looks for it. Growing the list
    // may move the other armies, so do not hold pointers to armies or squads across a call.
    armies->push_back(std::move(army));
    return cell;
}

// A returning or ready character's record without empty skills.
Value _ready_lord(const Value& entry) {
    // Copies just the fields needed to deploy the character again; the "back" round of a wounded
    // entry is dropped, as its wait is over.
    Value lord{{"unit", Val::get_text(entry, "unit")},
               {"name", Val::get_text(entry, "name")},
               {"rank", Val::get_int(entry, "rank")}};
    const Value& skills = Val::get_list(entry, "skills");
    if (!skills.empty()) lord["skills"] = skills;
    return lord;
}

}  // namespace

const Value* lord_entry(const Value& faction, std::string_view lord_key) {
    for (const Value& lord : Val::get_list(faction, "lords"))
        if (lord.is_object() && Val::get_text(lord, "id") == lord_key) return &lord;
    return nullptr;
}

// A ready lord costs nothing. An unknown key also gives zeros, so a zero cost does not mean the
// lord may be raised; raise_lord_problem decides that.
Value raise_lord_cost(const Value& state, const Value& hold, std::string_view lord_key,
                      const Value& content) {
    Value cost{{"materiel", 0}, {"command", 0}};
    if (_is_ready_key(lord_key)) return cost;
    const Value* entry = lord_entry(
        StateQuery::faction_of(state, Val::get_int(hold, "owner", -1), content), lord_key);
    if (!entry) return cost;
    const std::string unit = Val::get_text(*entry, "unit");
    // Materiel is priced for this stronghold, while command is the unit's plain cost_command from
    // the content.
    cost["materiel"] = unit_cost_at(state, hold, unit, content);
    cost["command"] =
        Val::get_int(Val::get_map(Val::get_map(content, "units"), unit), "cost_command");
    return cost;
}

// Checks the key, then the lord cap, then the army cap, then the spawn cell, and reports the first
// that fails. It does not look at the cost, which _raise_lords compares with the stock itself.
std::string raise_lord_problem(const Value& state, const Value& hold, std::string_view lord_key,
                               const Value& content, int64_t extra_lords) {
    const int64_t owner = Val::get_int(hold, "owner", -1);
    if (_is_ready_key(lord_key)) {
        const std::optional<int64_t> at = Economy::ready_index(lord_key);
        const Value* player = StateQuery::player_of(state, owner);
        const int64_t ready = player ? Val::size(Val::get_list(*player, "ready_lords")) : 0;
        // The callers rely on this range check: _raise_lords reads the ready_lords entry without
        // testing the index again.
        if (!at || *at < 0 || *at >= ready) return "unknown";
    } else if (!lord_entry(StateQuery::faction_of(state, owner, content), lord_key)) {
        return "unknown";
    }
    // With a cap of 3, two active lords and one planned, 3 >= 3 gives "cap".
    if (Sat::add(active_lords(state, owner, content), extra_lords) >=
        lord_cap(state, owner, content))
        return "cap";
    // Every lord arrives with an army of his own, so planned lords count against max_armies too.
    // Garrisons do not use up that limit.
    int64_t field = 0;
    for (const Value& army : Val::get_list(state, "armies"))
        if (Val::find_int(army, "owner") == owner && !Val::get_bool(army, "garrison")) ++field;
    if (Sat::add(field, extra_lords) >=
        Val::get_int(Val::get_map(Val::get_map(content, "rules"), "army"), "max_armies"))
        return "cap";
    if (_spawn_cell(state, hold, content) < 0) return "crowded";
    return "";
}

// Handles requests in order and charges each at once, so an earlier lord can leave a later one
// short: with 100 materiel and two lords at 60, the first is raised and the second gets a waiting
// event.
void _raise_lords(Value& state, const Value& content, const Value& requests, Value& events) {
    if (!requests.is_array()) return;
    // Seat and index of each ready lord raised in this call. The entries stay in ready_lords until
    // all requests are done, so the indexes in later requests keep their meaning.
    std::set<std::pair<int64_t, int64_t>> used;
    for (const Value& request : requests) {
        const int64_t seat = Val::get_int(request, "player", -1);
        const int64_t hold_id = Val::get_int(request, "hold_id");
        const std::string key = Val::get_text(request, "lord");
        const Value* player = StateQuery::player_of(state, seat);
        const Value* hold = StateQuery::stronghold_by_id(state, hold_id);
        // A request without a key, from a seat that is not alive, or for a stronghold the seat
        // does not own is dropped without an event.
        if (key.empty() || !player || !Val::get_bool(*player, "alive") || !hold ||
            Val::get_int(*hold, "owner", -1) != seat)
            continue;
        // No extra_lords are passed, because lords raised by earlier requests already stand in the
        // state and are counted there.
        if (!raise_lord_problem(state, *hold, key, content).empty()) {
            events.push_back(RoundEvents::build_blocked_at_stronghold(seat, hold_id));
            continue;
        }
        const Value cost = raise_lord_cost(state, *hold, key, content);
        const int64_t materiel = Val::get_int(cost, "materiel");
        const int64_t command = Val::get_int(cost, "command");
        if (Val::get_int(*player, "materiel") < materiel ||
            Val::get_int(*player, "command") < command) {
            events.push_back(RoundEvents::build_waiting_at_stronghold(seat, hold_id));
            continue;
        }
        Value lord;
        const bool returned = _is_ready_key(key);
        int64_t index = -1;
        if (returned) {
            // The index has a value here, since raise_lord_problem answers "unknown" to a ready
            // key that does not parse.
            index = *Economy::ready_index(key);
            // A second request for the same ready lord is skipped silently; without this the lord
            // would be deployed twice.
            if (used.count({seat, index})) continue;
            lord = _ready_lord(Val::at(Val::get_list(*player, "ready_lords"), index));
        } else {
            // The empty name makes _deploy name the new lord.
            lord =
                Value{{"unit",
                       Val::get_text(*lord_entry(StateQuery::faction_of(state, seat, content), key),
                                     "unit")},
                      {"name", ""},
                      {"rank", 0}};
        }
        const std::string unit = Val::get_text(lord, "unit");
        const int64_t cell =
            _deploy(state, *hold, unit, Val::get_text(lord, "name"), Val::get_int(lord, "rank"),
                    content, Val::get_list(lord, "skills"));
        if (cell < 0) {
            events.push_back(RoundEvents::build_blocked_at_stronghold(seat, hold_id));
            continue;
        }
        // Used up only once its lord stands, so a failed raise leaves the entry waiting.
        if (returned) used.insert({seat, index});
        // Payment comes after deployment, so a lord who finds no place costs nothing.
        Value& payer = *StateQuery::player_of(state, seat);
        payer["materiel"] =
            std::max<int64_t>(Sat::sub(Val::get_int(payer, "materiel"), materiel), 0);
        // A negative command cost counts as 0 and cannot add command.
        payer["command"] = std::max<int64_t>(
            Sat::sub(Val::get_int(payer, "command"), std::max<int64_t>(command, 0)), 0);
        // _deploy has just appended this army. The name is read from its squad because a new lord
        // was named only there.
        const Value& army = Val::get_list(state, "armies").back();
        events.push_back(RoundEvents::lord_raised(
            seat, hold_id, Val::get_int(army, "id"), unit,
            Val::get_text(Val::at(Val::get_list(army, "squads"), 0), "name"), cell, returned));
    }
    if (used.empty()) return;
    const int64_t seats = Val::size(Val::get_list(state, "players"));
    // Drops the used entries in one pass over the old indexes: with 0 and 2 used out of three,
    // entry 1 remains. Removing them one at a time would shift the indexes still to be removed.
    for (int64_t seat = 0; seat < seats; ++seat) {
        Value& player = *StateQuery::player_of(state, seat);
        const Value& ready = Val::get_list(player, "ready_lords");
        Value kept = Value::array();
        bool changed = false;
        for (int64_t i = 0; i < Val::size(ready); ++i) {
            if (used.count({seat, i}))
                changed = true;
            else
                kept.push_back(ready[static_cast<size_t>(i)]);
        }
        // Players with no used entry keep their list untouched.
        if (changed) player["ready_lords"] = std::move(kept);
    }
}

// Brings back characters whose "back" round has come. A lord takes the field at home or joins
// ready_lords; any other character joins an existing army, or waits.
void _return_wounded(Value& state, const Value& content, Value& events) {
    const int64_t round = Val::get_int(state, "round");
    const int64_t seats = Val::size(Val::get_list(state, "players"));
    for (int64_t seat = 0; seat < seats; ++seat) {
        Value* player = StateQuery::player_of(state, seat);
        if (!Val::get_bool(*player, "alive") || Val::get_list(*player, "wounded").empty()) continue;
        const Value* home = StateQuery::home_of(state, seat);
        // Without a home stronghold the whole wounded list stays as it is and is tried again on a
        // later call.
        if (!home) continue;
        // A copy, because the loop changes the state while reading the entries.
        const Value wounded = Val::get_list(*player, "wounded");
        // Collects those who stay wounded, in their old order; it replaces the player's list after
        // the loop.
        Value waiting = Value::array();
        for (const Value& entry : wounded) {
            // An entry with "back" 7 still waits in round 6 and returns in round 7.
            if (Val::get_int(entry, "back") > round) {
                waiting.push_back(entry);
                continue;
            }
            const std::string unit = Val::get_text(entry, "unit");
            const std::string name = Val::get_text(entry, "name");
            const Value& skills = Val::get_list(entry, "skills");
            if (StateQuery::character_kind(unit, content) == "lord") {
                int64_t cell = -1;
                // Asked afresh for each entry, so when several lords return together, one deployed
                // earlier in the loop counts. A lord who finds another active goes to ready_lords,
                // from where he can be raised at no cost.
                if (active_lords(state, seat, content) == 0)
                    cell = _deploy(state, *home, unit, name, Val::get_int(entry, "rank"), content,
                                   skills);
                // Looked up again because _deploy writes to the state.
                player = StateQuery::player_of(state, seat);
                // Also reached when _deploy found no room. The event then names the home cell, so
                // it does not prove that the lord is on the map.
                if (cell < 0) {
                    Value& ready = (*player)["ready_lords"];
                    if (!ready.is_array()) ready = Value::array();
                    ready.push_back(_ready_lord(entry));
                    cell = Val::get_int(*home, "cell", -1);
                }
                events.push_back(RoundEvents::character_returned(seat, unit, name, cell));
                continue;
            }
            Value* host =
                _nearest_with_room(state, seat, Val::get_int(*home, "cell", -1), unit, content);
            // With no army able to take the character, the entry stays on the wounded list without
            // an event and is tried again next time.
            if (!host || !Armies::add_squad(*host, unit, content)) {
                waiting.push_back(entry);
                continue;
            }
            // The squad just added is the last one; it takes over the character's name, rank and
            // any skills.
            Value& squad = (*host)["squads"].back();
            squad["name"] = name;
            squad["rank"] = Val::get_int(entry, "rank");
            if (!skills.empty()) squad["skills"] = skills;
            events.push_back(
                RoundEvents::character_returned(seat, unit, name, Val::get_int(*host, "cell", -1)));
        }
        (*player)["wounded"] = std::move(waiting);
    }
}

}  // namespace Economy

// "ready:4" and "ready:+4" both give 4. "ready:-2" gives -2, which raise_lord_problem then rejects
// as out of range.
std::optional<int64_t> Economy::ready_index(std::string_view lord_key) {
    if (!_is_ready_key(lord_key)) return std::nullopt;
    std::string_view rest = lord_key.substr(READY.size());
    const bool negative = !rest.empty() && rest.front() == '-';
    if (!rest.empty() && (rest.front() == '+' || negative)) rest.remove_prefix(1);
    const std::optional<int64_t> n = Val::parse_id(rest);
    if (!n) return std::nullopt;
    return negative ? -*n : *n;
}
