// Settlement levels, building slots and effects, unlocks, works orders, progress and captures.
#include "rules/economy/settlements.h"

#include <algorithm>
#include <optional>

#include "rules/match/round_events.h"
#include "rules/match/state_query.h"

namespace Settlements {

namespace {

const Value& _settlement(const Value& content) {
    return Val::get_map(content, "settlement");
}

const Value* _building(const Value& content, std::string_view id) {
    return Val::find(Val::get_map(content, "buildings"), id);
}

// The record at 1-based level n of a level list, or nullptr past either end.
const Value* _level_record(const Value& levels, int64_t n) {
    if (n < 1 || n > Val::size(levels)) return nullptr;
    const Value& record = Val::at(levels, n - 1);
    return record.is_object() ? &record : nullptr;
}

// Only a map: paying writes into it, which must not throw on a malformed record.
Value* _player_mut(Value& state, int64_t seat) {
    Value* player = StateQuery::player_of(state, seat);
    return player && player->is_object() ? player : nullptr;
}

// Without an owner the result is empty, which matches no building that names a faction, so only
// buildings open to everyone work in an unowned hold.
std::string _owner_faction(const Value& state, const Value& hold) {
    const Value* owner = StateQuery::player_of(state, Val::get_int(hold, "owner", -1));
    return owner ? Val::get_text(*owner, "faction") : std::string();
}

bool _knows_tech(const Value& state, const Value& hold, const std::string& tech) {
    const Value* owner = StateQuery::player_of(state, Val::get_int(hold, "owner", -1));
    if (!owner) return false;
    for (const Value& t : Val::get_list(*owner, "techs"))
        if (Val::to_text(t) == tech) return true;
    return false;
}

// An optional sign and decimal digits; nullopt for anything else, also on overflow.
std::optional<int64_t> _key_int(std::string_view key) {
    bool negative = false;
    if (!key.empty() && (key[0] == '+' || key[0] == '-')) {
        negative = key[0] == '-';
        key.remove_prefix(1);
    }
    // The sign has been cut off, so only the digits are parsed and the result is negated
    // afterwards: "+3" gives 3 and "-3" gives -3.
    const std::optional<int64_t> n = Val::parse_id(key);
    if (!n) return std::nullopt;
    return negative ? -*n : *n;
}

// One search serves both own_hold overloads, which is why a const state is cast here. The const
// overload returns the result as a const pointer, so write access is only given to callers that
// hold a mutable state. A stronghold of another seat is treated like one that does not exist.
Value* _own_hold(const Value& state, int64_t player_id, std::string_view key) {
    const std::optional<int64_t> id = _key_int(key);
    if (!id) return nullptr;
    Value* holds = Val::find_mut(const_cast<Value&>(state), "strongholds");
    if (!holds || !holds->is_array()) return nullptr;
    for (Value& hold : *holds)
        if (Val::get_int(hold, "id") == *id && Val::get_int(hold, "owner", -1) == player_id)
            return &hold;
    return nullptr;
}

// A fixed order matters because the orders of one seat draw on the same materiel. It is text
// order, so "10" comes before "9". problems and apply_orders both use it and so favour the same
// orders when funds are short.
std::vector<std::string> _sorted_keys(const Value& map) {
    std::vector<std::string> keys;
    for (const auto& [key, v] : map.items()) keys.push_back(key);
    std::sort(keys.begin(), keys.end());
    return keys;
}

// The id of a well-formed works order and whether it demolishes; nullopt when malformed.
struct WorksOrder {
    std::string id;
    bool demolish = false;
};

std::optional<WorksOrder> _parse_order(const Value& order) {
    // Exactly one entry is allowed, such as {"build": "x"}; an order that both builds and
    // demolishes is malformed.
    if (!order.is_object() || order.size() != 1) return std::nullopt;
    const auto it = order.begin();
    if (it.key() != "build" && it.key() != "demolish") return std::nullopt;
    if (!it.value().is_string()) return std::nullopt;
    return WorksOrder{it.value().get_ref<const std::string&>(), it.key() == "demolish"};
}

void _push(Value& events, Value event) {
    // push_back would throw on a value that is neither an array nor null, so anything else is
    // replaced by an empty list first.
    if (!events.is_array()) events = Value::array();
    events.push_back(std::move(event));
}

}  // namespace

// The fields of a fresh stronghold with no work under way. A capital starts with the level and
// buildings the content sets, any other hold at level 1 with none.
Value new_fields(bool capital, const Value& content) {
    const Value& settlement = _settlement(content);
    const Value& start = Val::get_list(settlement, "capital_buildings");
    return Value{{"level", capital ? Val::get_int(settlement, "capital_level", 1) : 1},
                 {"buildings", capital ? start : Value::array()},
                 {"work", NO_WORK()}};
}

// This looks only at capital_of and not at the owner, so a capital taken by another seat still
// counts as one and keeps its extra slots.
bool is_capital(const Value& hold) {
    return Val::get_int(hold, "capital_of", -1) >= 0;
}

// Returns nullptr when the stored level lies outside the content's list. The callers then count no
// bonus from the level.
const Value* level_rules(const Value& hold, const Value& content) {
    return _level_record(Val::get_list(_settlement(content), "levels"),
                         Val::get_int(hold, "level", 1));
}

int64_t max_level(const Value& content) {
    return Val::size(Val::get_list(_settlement(content), "levels"));
}

int64_t slots(const Value& hold, const Value& content) {
    const Value* level = level_rules(hold, content);
    int64_t n = level ? Val::get_int(*level, "slots") : 0;
    if (is_capital(hold)) n += Val::get_int(_settlement(content), "capital_slots");
    return n;
}

int64_t claim_radius(const Value& hold, const Value& content) {
    const Value* level = level_rules(hold, content);
    const int64_t base =
        Val::get_int(Val::get_map(Val::get_map(content, "rules"), "stronghold"), "claim_radius");
    return base + (level ? Val::get_int(*level, "claim_bonus") : 0);
}

// Zero stands for not built. next_level builds on this, as a building that is not there yet gets
// level 1 next.
int64_t level_of(const Value& hold, std::string_view building_id) {
    for (const Value& entry : Val::get_list(hold, "buildings"))
        if (Val::get_text(entry, "id") == building_id) return Val::get_int(entry, "level");
    return 0;
}

// A building tied to a faction only works while the hold's owner belongs to that faction. After a
// capture it may still stand, yet give no effects and unlock no units. An unknown id never works.
bool works_for(const Value& state, const Value& hold, std::string_view building_id,
               const Value& content) {
    const Value* building = _building(content, building_id);
    if (!building) return false;
    const std::string faction = Val::get_text(*building, "faction");
    return faction.empty() || faction == _owner_faction(state, hold);
}

// Adds the effects of the settlement's level and of every building that works for the owner. Only
// the record of the current level counts, not those below it: if level 1 gives 1 and level 2 gives
// 3, a building at level 2 adds 3 and not 4.
int64_t effect(const Value& state, const Value& hold, std::string_view key, const Value& content) {
    int64_t n = 0;
    if (const Value* level = level_rules(hold, content))
        n += Val::get_int(Val::get_map(*level, "effects"), key);
    for (const Value& entry : Val::get_list(hold, "buildings")) {
        const std::string id = Val::get_text(entry, "id");
        if (!works_for(state, hold, id, content)) continue;
        // _building cannot return nullptr here, because works_for has already refused unknown ids.
        const Value* record = _level_record(Val::get_list(*_building(content, id), "levels"),
                                            Val::get_int(entry, "level"));
        if (record) n += Val::get_int(Val::get_map(*record, "effects"), key);
    }
    return n;
}

int64_t player_effect(const Value& state, int64_t player_id, std::string_view key,
                      const Value& content) {
    int64_t n = 0;
    for (const Value& hold : Val::get_list(state, "strongholds"))
        if (Val::get_int(hold, "owner", -1) == player_id) n += effect(state, hold, key, content);
    return n;
}

bool unlocked(const Value& state, const Value& hold, std::string_view unit_id,
              const Value& content) {
    const Value* need = Val::find(Val::get_map(content, "unit_building"), unit_id);
    // Units without an entry need no building. For the others the building must have the level and
    // also work for the present owner.
    if (!need) return true;
    const std::string id = Val::get_text(*need, "id");
    return level_of(hold, id) >= Val::get_int(*need, "level") &&
           works_for(state, hold, id, content);
}

int64_t next_level(const Value& hold, std::string_view id) {
    if (id == SETTLEMENT) return Val::get_int(hold, "level", 1) + 1;
    return level_of(hold, id) + 1;
}

// The content record that the next work on this id would reach, or nullptr if the id is unknown or
// already at its top level. Price, build rounds and requirements are all read from this record.
const Value* next_rules(const Value& hold, std::string_view id, const Value& content) {
    if (id == SETTLEMENT)
        return _level_record(Val::get_list(_settlement(content), "levels"), next_level(hold, id));
    const Value* building = _building(content, id);
    if (!building) return nullptr;
    return _level_record(Val::get_list(*building, "levels"), next_level(hold, id));
}

// Returns the first reason against the work as a code, or an empty string. The purse is passed in
// rather than read from the player, so that problems can test several orders against what the
// earlier ones leave over.
std::string build_problem(const Value& state, const Value& hold, std::string_view id,
                          const Value& content, int64_t purse) {
    const bool settlement = id == SETTLEMENT;
    const Value* building = settlement ? nullptr : _building(content, id);
    if (!settlement && !building) return "unknown";
    // A stronghold carries out one work at a time, whether on a building or on the settlement
    // itself.
    if (!Val::get_text(Val::get_map(hold, "work"), "id").empty()) return "busy";
    if (!settlement) {
        if (!works_for(state, hold, id, content)) return "faction";
        // The hold must be the capital of its present owner. A captured capital of another seat
        // does not qualify, although is_capital is true for it.
        if (Val::get_bool(*building, "capital_only") &&
            Val::get_int(hold, "capital_of", -1) != Val::get_int(hold, "owner", -1))
            return "capital";
    }
    const Value* next = next_rules(hold, id, content);
    if (!next) return "max";
    if (!settlement) {
        // Only a new building needs a free slot. An upgrade stays in its own, so it is possible
        // even when all slots are full.
        if (level_of(hold, id) == 0 &&
            Val::size(Val::get_list(hold, "buildings")) >= slots(hold, content))
            return "slots";
        if (Val::get_int(*next, "settlement_level", 1) > Val::get_int(hold, "level", 1))
            return "settlement";
        const std::string missing = missing_requirement(state, hold, *next);
        if (!missing.empty()) return missing;
    }
    // Checked last, so "materiel" means that nothing but the price stands in the way. A price
    // equal to the purse is accepted.
    if (Val::get_int(*next, "cost_materiel") > purse) return "materiel";
    return "";
}

std::string missing_requirement(const Value& state, const Value& hold, const Value& next) {
    const std::string tech = Val::get_text(next, "requires_tech");
    if (!tech.empty() && !_knows_tech(state, hold, tech)) return "tech";
    const std::string building = Val::get_text(next, "requires_building");
    // The named building must stand in this same stronghold; one elsewhere in the seat's lands
    // does not help.
    if (!building.empty() && level_of(hold, building) < Val::get_int(next, "requires_level"))
        return "building";
    return "";
}

// The settlement itself cannot be demolished. A building that is being upgraded is busy, but work
// on something else does not stand in the way. One still under first construction has level 0 and
// so counts as unknown.
std::string demolish_problem(const Value& hold, std::string_view id) {
    if (id == SETTLEMENT || level_of(hold, id) == 0) return "unknown";
    if (Val::get_text(Val::get_map(hold, "work"), "id") == id) return "busy";
    return "";
}

// Wraps the code in a sentence for the player. An empty result also guarantees that the order is
// well formed and, for a build, that next_rules has a record; apply_orders depends on both.
std::string order_problem(const Value& state, const Value& hold, const Value& order,
                          const Value& content, int64_t purse) {
    const std::optional<WorksOrder> parsed = _parse_order(order);
    if (!parsed) return "name one thing to build or to demolish";
    const std::string code = parsed->demolish
                                 ? demolish_problem(hold, parsed->id)
                                 : build_problem(state, hold, parsed->id, content, purse);
    if (code.empty()) return "";
    return "'" + parsed->id + "' cannot be done here (" + code + ")";
}

// Demolishing costs nothing, and neither does an order that cannot be parsed or has no next level.
int64_t order_cost(const Value& hold, const Value& order, const Value& content) {
    const std::optional<WorksOrder> parsed = _parse_order(order);
    if (!parsed || parsed->demolish) return 0;
    const Value* next = next_rules(hold, parsed->id, content);
    return next ? Val::get_int(*next, "cost_materiel") : 0;
}

// A dry run over all works orders of a seat, changing nothing in state. Each accepted order lowers
// the purse for the next: with 100 materiel and two builds at 60, the first passes and leaves 40,
// and the second is reported for materiel.
std::vector<std::string> problems(const Value& state, int64_t player_id, const Value& works,
                                  const Value& content) {
    if (!works.is_object()) return {"works must be an object"};
    std::vector<std::string> out;
    const Value* player = StateQuery::player_of(state, player_id);
    int64_t purse = player ? Val::get_int(*player, "materiel") : 0;
    for (const std::string& key : _sorted_keys(works)) {
        const Value* hold = own_hold(state, player_id, key);
        if (!hold) {
            out.push_back("works " + key + ": you have no such stronghold");
            continue;
        }
        const Value& order = *Val::find(works, key);
        const std::string problem = order_problem(state, *hold, order, content, purse);
        if (!problem.empty())
            out.push_back("works " + key + ": " + problem);
        else
            purse -= order_cost(*hold, order, content);
    }
    return out;
}

// Each order is checked against the state as the earlier ones left it, payments included. A
// rejected order becomes an event and does not stop the rest. A build is only paid and entered as
// work here; run raises the level when its rounds are over.
void apply_orders(Value& state, const Value& content, int64_t player_id, const Value& works,
                  Value& events) {
    if (!works.is_object()) return;
    for (const std::string& key : _sorted_keys(works)) {
        Value* hold = own_hold(state, player_id, key);
        Value* player = _player_mut(state, player_id);
        const Value& order = *Val::find(works, key);
        // This text stays if either the stronghold or the player record is not found, so both
        // pointers are valid once the problem is empty.
        std::string problem = "you have no such stronghold";
        if (hold && player)
            problem =
                order_problem(state, *hold, order, content, Val::get_int(*player, "materiel"));
        if (!problem.empty()) {
            _push(events, RoundEvents::order_rejected(player_id, key, problem));
            continue;
        }
        const WorksOrder parsed = *_parse_order(order);
        if (parsed.demolish) {
            // Demolition takes effect at once and pays nothing back. The slot is free from then
            // on, also for the later checks.
            Value& buildings = (*hold)["buildings"];
            Value kept = Value::array();
            for (const Value& entry : buildings)
                if (Val::get_text(entry, "id") != parsed.id) kept.push_back(entry);
            buildings = std::move(kept);
            _push(events, RoundEvents::demolished(player_id, Val::get_int(*hold, "id"), parsed.id));
            continue;
        }
        // next_rules cannot be nullptr at this point, since build_problem would have answered
        // "max". The price was checked against the same balance that it is taken from here.
        const Value& next = *next_rules(*hold, parsed.id, content);
        (*player)["materiel"] =
            Val::get_int(*player, "materiel") - Val::get_int(next, "cost_materiel");
        (*hold)["work"] = Value{{"id", parsed.id}, {"left", Val::get_int(next, "build_rounds")}};
    }
}

// Takes one round off each work under way. With 2 rounds left the first call stores 1 and the
// second finishes the work, so a build of 1 round is done at the next call.
void run(Value& state, Value& events) {
    Value* holds = Val::find_mut(state, "strongholds");
    if (!holds || !holds->is_array()) return;
    for (Value& hold : *holds) {
        if (!hold.is_object()) continue;
        const Value& work = Val::get_map(hold, "work");
        // The id is copied because the work record it comes from is replaced before the event is
        // made.
        const std::string id = Val::get_text(work, "id");
        if (id.empty()) continue;
        const int64_t left = Val::get_int(work, "left") - 1;
        if (left > 0) {
            hold["work"]["left"] = left;
            continue;
        }
        // This has to be read before any level is written, or the event would report one level too
        // many.
        const int64_t reached = next_level(hold, id);
        if (id == SETTLEMENT) {
            hold["level"] = reached;
        } else {
            Value& buildings = hold["buildings"];
            if (!buildings.is_array()) buildings = Value::array();
            bool found = false;
            for (Value& entry : buildings) {
                if (Val::get_text(entry, "id") == id) {
                    entry["level"] = reached;
                    found = true;
                    break;
                }
            }
            // With no entry the building had level 0, so the level reached is 1, the same number
            // as in the event.
            if (!found) buildings.push_back(Value{{"id", id}, {"level", 1}});
        }
        hold["work"] = NO_WORK();
        _push(events, RoundEvents::work_done(Val::get_int(hold, "owner", -1),
                                             Val::get_int(hold, "id"), id, reached));
    }
}

// Capture cancels the work under way without paying anything back and damages every building. The
// owner and the settlement level are not touched here.
void on_capture(Value& hold, const Value& content) {
    if (!hold.is_object()) return;
    hold["work"] = NO_WORK();
    const int64_t damage = Val::get_int(_settlement(content), "capture_damage");
    Value* buildings = Val::find_mut(hold, "buildings");
    if (!buildings || !buildings->is_array()) return;
    // Damage never destroys a building: with a damage of 1, level 3 falls to 2 and level 1 stays
    // at 1. Its slot therefore remains taken for the new owner.
    for (Value& entry : *buildings)
        if (entry.is_object())
            entry["level"] = std::max<int64_t>(Val::get_int(entry, "level") - damage, 1);
}

const Value* own_hold(const Value& state, int64_t player_id, std::string_view key) {
    return _own_hold(state, player_id, key);
}
Value* own_hold(Value& state, int64_t player_id, std::string_view key) {
    return _own_hold(state, player_id, key);
}

}  // namespace Settlements
