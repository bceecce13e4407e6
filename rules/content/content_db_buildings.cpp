// The last stage of the content checks: settlement levels, buildings, their requirements,
// the capital's start and the computer player's building plan.
#include <algorithm>
#include <limits>

#include "rules/content/content_db.h"
#include "rules/content/content_db_detail.h"

namespace ContentDb {
namespace {

// a + b held at the ends of the range: slot counts come from the file, unchecked in size.
int64_t clamped_sum(int64_t a, int64_t b) {
    // Each test moves b to the other side, so neither the subtraction nor the final sum can leave
    // the range, which for signed integers would be undefined behaviour. With a = HIGH and b = 1,
    // HIGH - 1 is below a and HIGH comes back; b = 0 fails both tests and gives a.
    constexpr int64_t HIGH = std::numeric_limits<int64_t>::max();
    constexpr int64_t LOW = std::numeric_limits<int64_t>::min();
    if (b > 0 && a > HIGH - b) return HIGH;
    if (b < 0 && a < LOW - b) return LOW;
    return a + b;
}

// A null pointer, which is what a failed lookup by id yields, counts as 0 levels. Callers can then
// reject an unknown building and a level that is too high with the same comparison.
int64_t level_count(const Value* building) {
    return building ? Val::size(Val::get_list(*building, "levels")) : 0;
}

// Checks the settlement and gives its number of levels, 0 when they are unusable.
int64_t check_settlement(const Value& settlement, Problems& problems) {
    const std::string place = "buildings.settlement";
    _need_int(settlement, "capital_slots", 0, 4, place, problems);
    _need_int(settlement, "capture_damage", 0, MAX_BUILDING_LEVELS, place, problems);
    int64_t top = 0;
    if (_need(settlement, "levels", Kind::List, place, problems)) {
        const Value& levels = Val::get(settlement, "levels");
        // The size is taken as it stands: a list of seven levels is reported and still gives 7.
        // Only a list refused by _need leaves top at 0.
        top = static_cast<int64_t>(levels.size());
        if (top < 1 || top > MAX_BUILDING_LEVELS)
            _report(problems, "%s: needs 1 to %d levels", {place, MAX_BUILDING_LEVELS});
        int64_t position = 0;
        for (const Value& level : levels) {
            // The position advances before the object test, so a skipped entry does not shift the
            // places of those after it. Places count from 0 here, whereas the levels of a building
            // count from 1.
            const int64_t at = position++;
            const std::string level_place = _line("%s.levels[%d]", {place, at});
            if (!level.is_object()) {
                _report(problems, "%s: not an object", {level_place});
                continue;
            }
            // Only the first settlement level may have build_rounds 0; every later one must take
            // at least one round.
            _check_building_level(level, level_place, at > 0, problems);
            _need_int(level, "slots", 1, 8, level_place, problems);
            _need_int(level, "claim_bonus", 0, 2, level_place, problems);
        }
    }
    // With no levels the upper bound would be 0 and the range 1 to 0 could accept nothing, adding
    // a misleading second problem. The bound is therefore held at 1.
    _need_int(settlement, "capital_level", 1, std::max<int64_t>(top, 1), place, problems);
    return top;
}

// Checks the levels of one building and records in unit_building which building and level unlocks
// each unit. That map is shared by all buildings of the load, so a second unlock is caught both
// within a building and across two of them.
void check_building_levels(const Value& building, const std::string& id, const std::string& place,
                           int64_t top, const IdView& units, const IdView& techs,
                           IdMap& unit_building, Problems& problems) {
    int64_t number = 0;
    for (const Value& level : Val::get_list(building, "levels")) {
        // The number is raised before the object test, so a level that is not an object still uses
        // up its number, and the recorded levels match positions in the list, counted from 1.
        const std::string level_place = _line("%s level %d", {place, ++number});
        if (!level.is_object()) {
            _report(problems, "%s: not an object", {level_place});
            continue;
        }
        _check_building_level(level, level_place, true, problems);
        _need_int(level, "settlement_level", 1, std::max<int64_t>(top, 1), level_place, problems);
        _check_requires(level, level_place, techs, problems);
        // The loop below takes every item as a string by reference, so it may run only once
        // _need_strings has accepted the list. The checks above have already reported their own
        // problems for this level.
        if (!_need_strings(level, "unlocks", level_place, problems)) continue;
        for (const Value& item : Val::get(level, "unlocks")) {
            const std::string& unit = item.get_ref<const std::string&>();
            if (!units.has(unit)) {
                _report(problems, "%s: unlocks unknown unit '%s'", {level_place, unit});
            } else if (unit_building.has(unit)) {
                // The first unlock stays in the map; a later one is reported and does not replace
                // it.
                _report(problems, "%s: unit '%s' is unlocked twice", {level_place, unit});
            } else {
                Value record = Value::object();
                record["id"] = id;
                record["level"] = number;
                unit_building.put(unit, std::move(record));
            }
        }
    }
}

// Checks the computer player's steps one by one against the levels that exist. It needs the
// finished map of buildings, since a step may name any of them.
void check_plan(const Value& bot, int64_t top, const IdMap& buildings, Problems& problems) {
    const std::string place = "buildings.bot";
    _need_int(bot, "reserve", 0, 500, place, problems);
    if (!_need(bot, "order", Kind::List, place, problems)) return;
    for (const Value& step : Val::get(bot, "order")) {
        const Value& id = Val::at(step, 0);
        const Value& level = Val::at(step, 1);
        // Both items are fetched before this test, but their contents are used only after it:
        // get_ref needs a string and to_int an integer.
        if (Val::size(step) != 2 || !step.is_array() || !id.is_string() || !Val::is_int(level)) {
            _report(problems, "buildings.bot: every step of 'order' is [id, level]", {});
            continue;
        }
        const std::string& name = id.get_ref<const std::string&>();
        // The settlement has no entry in the building map, so its own level count is used. If it
        // has 3 levels, the step ["settlement", 4] is reported; a step with an unknown id gets
        // highest 0, so even level 1 is refused.
        const int64_t highest = name == SETTLEMENT_ID ? top : level_count(buildings.find(name));
        const int64_t wanted = Val::to_int(level);
        if (wanted < 1 || wanted > highest)
            _report(problems, "buildings.bot: no such step '%s' %d", {name, wanted});
    }
}

}  // namespace

// Holds the checks that settlement levels and building levels share. The flag sets the lowest
// build_rounds, 1 when true and 0 when false.
void _check_building_level(const Value& level, const std::string& place, bool at_least_one_round,
                           Problems& problems) {
    _need_int(level, "cost_materiel", 0, 1000, place, problems);
    _need_int(level, "build_rounds", at_least_one_round ? 1 : 0, 20, place, problems);
    if (_need(level, "effects", Kind::Map, place, problems))
        _check_effect_map(Val::get(level, "effects"), place, BUILDING_EFFECT_KEYS, problems);
}

void _check_requires(const Value& level, const std::string& place, const IdView& techs,
                     Problems& problems) {
    if (_need(level, "requires_tech", Kind::Text, place, problems)) {
        // An empty text means that no tech is required, so only a non-empty one is looked up.
        const std::string tech = Val::get_text(level, "requires_tech");
        if (!tech.empty() && !techs.has(tech))
            _report(problems, "%s: requires unknown tech '%s'", {place, tech});
    }
    // Only the kind and range of these two are tested here, because the required building may
    // stand later in the file. _check_required_buildings resolves the name once all buildings are
    // kept.
    _need(level, "requires_building", Kind::Text, place, problems);
    _need_int(level, "requires_level", 0, MAX_BUILDING_LEVELS, place, problems);
}

// Compares each level's required building with the complete map, so a building may require one
// listed after it. It must run after the loop in add_buildings has ended.
void _check_required_buildings(const IdMap& buildings, Problems& problems) {
    for (const auto& [id, building] : buildings.map().items()) {
        int64_t number = 0;
        for (const Value& level : Val::get_list(building, "levels")) {
            ++number;
            // Such a level was already reported by check_building_levels; it is passed over here,
            // after its number has been counted.
            if (!level.is_object()) continue;
            const std::string place = _line("building '%s' level %d", {id, number});
            // A building is kept even when fields of its levels failed their checks, so these
            // reads cannot assume the right kinds and use forgiving lookups.
            const std::string required = _text_of(level, "requires_building");
            const int64_t required_level = Val::get_int(level, "requires_level", 0);
            if (required.empty()) {
                // No requirement is written as an empty text together with level 0; a level
                // without a building is a contradiction.
                if (required_level != 0)
                    _report(problems, "%s: 'requires_level' without 'requires_building'", {place});
            } else if (required == id) {
                _report(problems, "%s: requires itself", {place});
            } else if (const Value* other = buildings.find(required); !other) {
                _report(problems, "%s: requires unknown building '%s'", {place, required});
            } else if (required_level < 1 || required_level > level_count(other)) {
                _report(problems, "%s: '%s' has no level %d", {place, required, required_level});
            }
        }
    }
}

void _check_capital_start(const Value& settlement, const IdMap& buildings, int64_t top_level,
                          Problems& problems) {
    // An empty settlement is what add_buildings passes on when the section was refused, and that
    // has been reported already.
    if (!settlement.is_object() || settlement.empty()) return;
    const std::string place = "buildings.settlement.capital_buildings";
    if (!_need(settlement, "capital_buildings", Kind::List, place, problems)) return;
    const Value& entries = Val::get(settlement, "capital_buildings");
    std::map<std::string, bool, std::less<>> listed;
    for (const Value& entry : entries) {
        const Value& id = Val::get(entry, "id");
        const Value& level = Val::get(entry, "level");
        if (!id.is_string() || !Val::is_int(level)) {
            _report(problems, "%s: every entry is {id, level}", {place});
            continue;
        }
        const std::string& name = id.get_ref<const std::string&>();
        const int64_t wanted = Val::to_int(level);
        // emplace leaves an existing key alone and returns false as its second member, which marks
        // a repeat. The name is entered before its level is judged, so a second entry counts as
        // repeated even if the first was wrong.
        const bool repeated = !listed.emplace(name, true).second;
        if (repeated || wanted < 1 || wanted > level_count(buildings.find(name)))
            _report(problems, "%s: no such building level '%s' %d", {place, name, wanted});
    }
    const std::optional<int64_t> capital_level = Val::find_int(settlement, "capital_level");
    // The slot count can be judged only when capital_level picks an existing level. The comparison
    // uses the real count, because check_settlement lets capital_level 1 through even with no
    // levels.
    if (!capital_level || *capital_level < 1 || *capital_level > top_level) return;
    // Levels are numbered from 1 and the list from 0, so capital level 3 reads index 2.
    const Value& level = Val::at(Val::get(settlement, "levels"), *capital_level - 1);
    const std::optional<int64_t> slots = Val::find_int(level, "slots");
    const std::optional<int64_t> extra = Val::find_int(settlement, "capital_slots");
    // The whole list is counted, including entries reported above. With 4 slots at the capital's
    // level and 2 capital_slots, 6 buildings fit and a seventh is reported. The sum is clamped
    // because values outside their range are reported but still reach this line.
    if (slots && extra && static_cast<int64_t>(entries.size()) > clamped_sum(*slots, *extra))
        _report(problems, "%s: more buildings than a capital has slots", {place});
}

// Runs after add_game and add_depth, since it looks up factions, units and techs in content. Its
// own keys are written at the very end, after every check, and are written even when problems were
// found, so the caller has to look at the problems.
void add_buildings(Value& content, const Value& buildings_file, Problems& problems) {
    if (!content.is_object()) content = Value::object();  // only a map can take the keys
    const Value& file = _dict(buildings_file);
    _check_version(file, "buildings.json", problems);
    const IdView factions(Val::get(content, "factions"));
    const IdView techs(Val::get(content, "techs"));
    const IdView units(Val::get(content, "units"));

    Value settlement = Value::object();
    int64_t top = 0;
    if (_need(file, "settlement", Kind::Map, "buildings.json", problems)) {
        // A whole number written as a real, such as 3.0, becomes an integer here, before the
        // integer checks see it.
        settlement = normalise(Val::get(file, "settlement"));
        top = check_settlement(settlement, problems);
    }

    IdMap buildings;
    Value order = Value::array();
    IdMap unit_building;
    // _entries returns its list by value and the loop keeps it alive, so an entry can be changed
    // and moved out without touching the file's value.
    for (Value& entry : _entries(file, "buildings", "buildings.json", problems)) {
        if (!entry.is_object()) {
            _report(problems, "buildings.json: a building is not an object", {});
            continue;
        }
        const std::string place = _id_place("building", entry);
        _need_text(entry, "name_key", place, problems);
        _need(entry, "capital_only", Kind::Bool, place, problems);
        if (_need(entry, "faction", Kind::Text, place, problems)) {
            const std::string faction = Val::get_text(entry, "faction");
            if (!faction.empty() && !factions.has(faction))
                _report(problems, "%s: unknown faction '%s'", {place, faction});
        }
        // A building without a usable list of levels is dropped here. Wrong values in the fields
        // above, or too many levels, are only reported, and the building can still be kept.
        if (!_need(entry, "levels", Kind::List, place, problems)) continue;
        const int64_t levels = Val::size(Val::get(entry, "levels"));
        if (levels < 1 || levels > MAX_BUILDING_LEVELS)
            _report(problems, "%s: needs 1 to %d levels", {place, MAX_BUILDING_LEVELS});
        if (!_need_id(entry, place, buildings, problems)) continue;
        const std::string id = Val::get_text(entry, "id");
        // The building plan uses this id for the settlement itself, so a building of the same name
        // could not be told apart from it.
        if (id == SETTLEMENT_ID) {
            _report(problems, "%s: the id '%s' is reserved", {place, SETTLEMENT_ID});
            continue;
        }
        // The levels are checked only for a building that will be kept, so unit_building never
        // names a dropped one. This must come before the entry is moved into the map on the next
        // line.
        check_building_levels(entry, id, place, top, units, techs, unit_building, problems);
        buildings.put(id, std::move(entry));
        order.push_back(id);
    }
    // Both checks need every kept building, so they wait until the loop is over.
    _check_required_buildings(buildings, problems);
    _check_capital_start(settlement, buildings, top, problems);

    Value bot = Value::object();
    if (_need(file, "bot", Kind::Map, "buildings.json", problems)) {
        bot = normalise(Val::get(file, "bot"));
        check_plan(bot, top, buildings, problems);
    }

    content["settlement"] = std::move(settlement);
    content["buildings"] = buildings.take();
    content["building_order"] = std::move(order);
    content["unit_building"] = unit_building.take();
    content["building_bot"] = std::move(bot);
}

}  // namespace ContentDb
