// Armies, squads and standing orders: constructors, formation slots, ids and the shared queries.
#include "rules/military/armies.h"

#include <algorithm>
#include <limits>

#include "rules/match/state_query.h"

namespace Armies {

namespace {

// Gives nullptr for an id the content does not know, which lets add_squad refuse it, while
// _unit_of turns the same case into an empty record.
const Value* _unit(const Value& content, std::string_view unit_id) {
    return Val::find(Val::get_map(content, "units"), unit_id);
}

const Value& _unit_of(const Value& squad, const Value& content) {
    const Value* unit = _unit(content, Val::get_text(squad, "unit"));
    return unit ? *unit : Val::empty_map();
}

// A squad stands when it has pool left and is not broken; being shaken does not matter.
bool _standing(const Value& squad) {
    return Val::get_int(squad, "pool") > 0 && !Val::get_bool(squad, "broken");
}

// Every order starts with the same four keys, so readers find a path, stance and march flag even
// on orders that do not use them.
Value _order(std::string_view type) {
    return Value{{"type", type}, {"path", Value::array()}, {"stance", "hold"}, {"march", false}};
}

// One body serves the const and the mutable lookup; the const one hands its result back as a const
// pointer. The pointer leads into the "armies" list and lasts only until that list is rebuilt or
// grows.
template <typename V>
V* _by_id(V& state, int64_t army_id) {
    // Id 0 means no army: take_id also returns 0 when it cannot hand out an id.
    if (army_id == 0) return nullptr;
    Value* armies = Val::find_mut(const_cast<Value&>(state), "armies");
    if (!armies || !armies->is_array()) return nullptr;
    for (Value& army : *armies)
        if (Val::get_int(army, "id") == army_id) return &army;
    return nullptr;
}

template <typename V>
V* _character_of(V& army, std::string_view kind, const Value& content) {
    // Ordinary squads have an empty kind, so without this check an empty request would return the
    // first of them.
    if (kind.empty()) return nullptr;
    Value* squads = Val::find_mut(const_cast<Value&>(army), "squads");
    if (!squads || !squads->is_array()) return nullptr;
    for (Value& squad : *squads)
        if (character_kind(squad, content) == kind) return &squad;
    return nullptr;
}

}  // namespace

// Builds the record only. The caller supplies the id and adds the army to the state, and squads
// come through add_squad.
Value new_army(int64_t id, int64_t owner, int64_t cell) {
    return Value{{"id", id},
                 {"owner", owner},
                 {"cell", cell},
                 {"squads", Value::array()},
                 {"garrison", false},
                 {"order", no_order()},
                 {"queue", Value::array()},
                 {"progress", 0}};
}

// Every refusal comes before the first write, so a false result leaves the army as it was.
bool add_squad(Value& army, std::string_view unit_id, const Value& content) {
    if (!army.is_object()) return false;
    const Value* unit = _unit(content, unit_id);
    if (!unit) return false;  // an unknown unit would make a dead squad
    const Value& squads = Val::get_list(army, "squads");
    const int64_t max_squads =
        Val::get_int(Val::get_map(Val::get_map(content, "rules"), "army"), "max_squads", 6);
    // Two limits apply: max_squads from the rules counts squads, while the formation has six
    // slots. A rule above six still ends at the slot search below.
    if (Val::size(squads) >= max_squads) return false;
    std::array<bool, 6> taken{};
    for (const Value& squad : squads) {
        const int64_t slot = Val::get_int(squad, "slot", -1);
        // A squad with a missing or out-of-range slot takes up no place in the formation, though
        // it did count toward the limit above.
        if (slot >= 0 && slot < 6) taken[static_cast<size_t>(slot)] = true;
    }
    // The preference sets only the search order. A unit that prefers the front still goes to the
    // back when the slots tried earlier are taken.
    const auto& order = Val::get_text(*unit, "prefers") == "front" ? FRONT_FIRST : BACK_FIRST;
    int64_t slot = -1;
    for (int64_t s : order) {
        if (!taken[static_cast<size_t>(s)]) {
            slot = s;
            break;
        }
    }
    if (slot < 0) return false;
    Value squad = {{"unit", unit_id}, {"pool", StateQuery::full_pool(unit_id, content)},
                   {"rank", 0},       {"slot", slot},
                   {"shaken", false}, {"broken", false},
                   {"off", false},    {"name", ""}};
    // A missing or malformed list is replaced by an empty one, so the first squad can be added to
    // any army record that is an object.
    Value* list = Val::find_mut(army, "squads");
    if (!list || !list->is_array()) {
        army["squads"] = Value::array();
        list = Val::find_mut(army, "squads");
    }
    list->push_back(std::move(squad));
    return true;
}

Value no_order() {
    return _order("none");
}
Value hold_order() {
    return _order("hold");
}
Value found_order() {
    return _order("found");
}
Value overwatch_order() {
    return _order("overwatch");
}

Value bombard_order(int64_t target) {
    Value order = _order("bombard");
    order["target"] = target;
    return order;
}

// Anything but an array as path becomes an empty path, so the order's "path" is always a list.
Value path_order(std::string_view type, const Value& path, std::string_view stance, bool march) {
    return Value{{"type", type},
                 {"path", path.is_array() ? path : Value::array()},
                 {"stance", stance},
                 {"march", march}};
}

// Reading and advancing the counter belong together, so no id is handed out twice. Counting starts
// at 1, which leaves 0 free to mean none.
int64_t take_id(Value& state) {
    if (!state.is_object()) return 0;
    const int64_t id = Val::get_int(state, "next_id", 1);
    state["next_id"] = id + 1;
    return id;
}

const Value* by_id(const Value& state, int64_t army_id) {
    return _by_id(state, army_id);
}
Value* by_id(Value& state, int64_t army_id) {
    return _by_id(state, army_id);
}

std::set<int64_t> engaged_set(const Value& state) {
    std::set<int64_t> out;
    for (const Value& battle : Val::get_list(state, "battles")) {
        // The presence check keeps a battle record without one of its sides from adding a
        // placeholder id to the set.
        if (Val::has(battle, "a")) out.insert(Val::get_int(battle, "a"));
        if (Val::has(battle, "d")) out.insert(Val::get_int(battle, "d"));
    }
    return out;
}

std::string character_kind(const Value& squad, const Value& content) {
    return StateQuery::character_kind(Val::get_text(squad, "unit"), content);
}

// Counts by kind alone, so fallen or broken characters still in the squad list are included.
int64_t characters_in(const Value& army, std::string_view kind, const Value& content) {
    if (kind.empty()) return 0;
    int64_t n = 0;
    for (const Value& squad : Val::get_list(army, "squads"))
        if (character_kind(squad, content) == kind) ++n;
    return n;
}

const Value* character_of(const Value& army, std::string_view kind, const Value& content) {
    return _character_of(army, kind, content);
}
Value* character_of(Value& army, std::string_view kind, const Value& content) {
    return _character_of(army, kind, content);
}
const Value* lord_of(const Value& army, const Value& content) {
    return character_of(army, "lord", content);
}
Value* lord_of(Value& army, const Value& content) {
    return character_of(army, "lord", content);
}
const Value* hero_of(const Value& army, const Value& content) {
    return character_of(army, "hero", content);
}
Value* hero_of(Value& army, const Value& content) {
    return character_of(army, "hero", content);
}

bool has_lord(const Value& army, const Value& content) {
    return lord_of(army, content) != nullptr;
}

int64_t skill_points(const Value& squad, const Value& content) {
    if (character_kind(squad, content).empty()) return 0;
    const int64_t rank = Val::get_int(squad, "rank", 1);
    const int64_t learned = Val::size(Val::get_list(squad, "skills"));
    // Each rank above the first is worth one point, less the skills already learned. Rank 4 with
    // one skill leaves 4 - 1 - 1 = 2; the floor of 0 covers ranks below that.
    return std::max<int64_t>(rank - 1 - learned, 0);
}

int64_t army_skill_points(const Value& army, const Value& content) {
    int64_t n = 0;
    for (const Value& squad : Val::get_list(army, "squads")) n += skill_points(squad, content);
    return n;
}

bool skill_matches(const Value& skill, std::string_view kind) {
    const std::string skill_kind = Val::get_text(skill, "kind");
    return skill_kind == "both" || skill_kind == kind;
}

bool is_artillery_squad(const Value& squad, const Value& content) {
    const Value& unit = _unit_of(squad, content);
    if (Val::get_text(unit, "role") == "artillery") return true;
    for (const Value& keyword : Val::get_list(unit, "keywords"))
        if (Val::to_text(keyword) == "indirect") return true;
    return false;
}

// Only standing squads count, so an army whose guns are all broken or destroyed has no artillery.
bool has_artillery(const Value& army, const Value& content) {
    for (const Value& squad : Val::get_list(army, "squads"))
        if (_standing(squad) && is_artillery_squad(squad, content)) return true;
    return false;
}

bool has_room_for(const Value& army, std::string_view unit_id, const Value& content) {
    const std::string kind = StateQuery::character_kind(unit_id, content);
    if (kind.empty()) return true;
    const Value& limits = Val::get_map(Val::get_map(content, "rules"), "characters");
    // Only kinds listed in PER_ARMY have a limit. Ordinary units and unlisted character kinds
    // always find room here; the squad limit and free slots are add_squad's concern.
    for (const auto& [k, key] : PER_ARMY)
        if (k == kind) return characters_in(army, kind, content) < Val::get_int(limits, key);
    return true;
}

int64_t models(const Value& squad, const Value& content) {
    const int64_t pool = Val::get_int(squad, "pool");
    const int64_t wounds = Val::get_int(_unit_of(squad, content), "wounds");
    if (pool <= 0 || wounds <= 0) return 0;
    // Rounds up, because a partly wounded model still stands: pool 7 at 3 wounds each is 3 models,
    // pool 6 is 2. The check above also prevents a division by zero.
    return pool / wounds + (pool % wounds != 0 ? 1 : 0);
}

// An army moves at the pace of its slowest squad plus the move effects of its characters' skills.
// Moves of 5 and 3 with one skill worth 1 give 3 + 1 = 4.
int64_t move_of(const Value& army, const Value& content) {
    const Value& squads = Val::get_list(army, "squads");
    if (squads.empty()) return 0;
    // One unit lookup a squad: movement asks this of every army each round.
    const Value& units = Val::get_map(content, "units");
    const Value& skills = Val::get_map(content, "skills");
    int64_t lowest = std::numeric_limits<int64_t>::max();
    int64_t bonus = 0;
    for (const Value& squad : squads) {
        const Value& name = Val::get(squad, "unit");
        const Value* unit =
            Val::find(units, name.is_string() ? std::string_view(name.get_ref<const std::string&>())
                                              : std::string_view());
        // Every squad counts toward the slowest pace, even a broken one, and an unknown unit pulls
        // it down to 0.
        lowest = std::min(lowest, unit ? Val::get_int(*unit, "move") : 0);
        // Skill bonuses are stricter than the pace: they come only from characters that are still
        // standing.
        if (!unit || !_standing(squad) || Val::get_text(*unit, "character").empty()) continue;
        for (const Value& id : Val::get_list(squad, "skills")) {
            const Value* skill = Val::find(skills, Val::to_text(id));
            if (skill) bonus += Val::get_int(Val::get_map(*skill, "effects"), "move");
        }
    }
    return lowest + bonus;
}

// Sums the full price of every squad whatever its losses; strength is the measure that shrinks
// with them.
int64_t points(const Value& army, const Value& content) {
    int64_t n = 0;
    for (const Value& squad : Val::get_list(army, "squads"))
        n += Val::get_int(_unit_of(squad, content), "points");
    return n;
}

int64_t strength(const Value& army, const Value& content) {
    int64_t n = 0;
    for (const Value& squad : Val::get_list(army, "squads")) {
        const Value& unit = _unit_of(squad, content);
        const int64_t unit_models = Val::get_int(unit, "models", 1);
        if (unit_models <= 0) continue;
        // Multiplying before dividing keeps the fraction: 100 points for 5 models with 3 left
        // gives 300 / 5 = 60, where 3 / 5 first would give 0. The remainder is dropped for each
        // squad separately.
        n += Val::get_int(unit, "points") * models(squad, content) / unit_models;
    }
    return n;
}

}  // namespace Armies
