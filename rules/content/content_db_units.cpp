// The second stage of the content checks: the rules file, units and factions.
#include "rules/content/content_db.h"
#include "rules/content/content_db_detail.h"

namespace ContentDb {
namespace {

// Checks the rules, units and factions and adds them to the Content that the terrain stage began.
// add_game drives it: rules first, then units into an index, then factions against that index, and
// last the checks that need both. The order matters because factions name units and units name
// factions, so one direction has to wait until both indexes are complete. Problems are collected
// and do not stop the run, and the finished maps are moved into `content` at the very end.
constexpr IntRange UNIT_INTS[] = {
    {"models", 1, 60},         {"move", 0, 9},
    {"toughness", 1, 12},      {"save", 2, 7},
    {"wounds", 1, 30},         {"leadership", 2, 12},
    {"cost_materiel", 0, 500}, {"cost_command", 0, 10},
    {"build_rounds", 1, 12},   {"upkeep_energy", 0, 20},
    {"points", 1, 500},
};

// Used for both the "ranged" and the "melee" profile of a unit, so a change here affects both.
constexpr IntRange ATTACK_INTS[] = {
    {"dice", 0, 12}, {"hit", 2, 6}, {"strength", 1, 16}, {"pierce", 0, 5}, {"damage", 1, 12}};

constexpr IntRange FACTION_INTS[] = {
    {"grief_per_squad", 0, 1000}, {"count_step", 0, 1000}, {"count_max", 0, 6},
    {"repair_pool", 0, 100},      {"plunder", 0, 100},     {"loot", 0, 100},
};

constexpr IntRange VERDICT_INTS[] = {
    {"rounds", 1, 10}, {"melee_hit", 0, 3}, {"ranged_hit", 0, 3}, {"penalty_command", 0, 10}};

constexpr IntRange SALVAGE_INTS[] = {{"rebuild_pct", 10, 100}, {"enemy_gold", 0, 100}};

// Each of these lists must be present, hold at least one entry and name only units of the faction
// itself.
constexpr const char* UNIT_LISTS[] = {"buildable", "start_army", "garrison"};

constexpr std::string_view CHARACTERS[] = {"", "lord", "hero"};

void check_ints(const Value& entry, std::span<const IntRange> ranges, const std::string& place,
                Problems& problems) {
    for (const IntRange& r : ranges) _need_int(entry, r.key, r.lowest, r.highest, place, problems);
}

// A map that must be present; when it is not empty, every key of `ranges` is required.
void check_optional_group(const Value& faction, const char* key, std::span<const IntRange> ranges,
                          const std::string& place, Problems& problems) {
    if (!_need(faction, key, Kind::Map, place, problems)) return;
    const Value& group = Val::get(faction, key);
    // An empty map means the faction goes without the group. "salvage": {} passes, but with only
    // enemy_gold given, the missing rebuild_pct is reported under "factions[0].salvage" for the
    // first faction.
    if (!group.empty()) check_ints(group, ranges, place + "." + key, problems);
}

void check_start_lord(const Value& faction, const std::string& place, const IdMap& units,
                      Problems& problems) {
    if (!_need(faction, "start_lord", Kind::Text, place, problems)) return;
    const std::string lord = Val::get_text(faction, "start_lord");
    // The key is required but may be empty, for a faction that starts without a lord.
    if (lord.empty()) return;
    const Value* unit = units.find(lord);
    // The tests form one chain, so a lord gets only the first line that applies: unknown, then
    // wrong faction, then not a lord. The later tests read the unit, so they depend on it having
    // been found.
    if (!unit)
        _report(problems, "%s: unknown start_lord '%s'", {place, lord});
    else if (_text_of(*unit, "faction") != _text_of(faction, "id"))
        _report(problems, "%s: start_lord '%s' belongs to another faction", {place, lord});
    else if (Val::get_text(*unit, "character") != "lord")
        _report(problems, "%s: start_lord '%s' is not a lord", {place, lord});
}

void check_unit_lists(const Value& faction, const std::string& place, const IdMap& units,
                      Problems& problems) {
    const std::string faction_id = _text_of(faction, "id");
    for (const char* key : UNIT_LISTS) {
        if (!_need(faction, key, Kind::List, place, problems)) continue;
        const Value& list = Val::get(faction, key);
        if (list.empty()) _report(problems, "%s: '%s' is empty", {place, key});
        for (const Value& item : list) {
            // get_ref may be called only on a string, so anything else counts as not found and is
            // reported as an unknown unit, written out by _as_text.
            const Value* unit =
                item.is_string() ? units.find(item.get_ref<const std::string&>()) : nullptr;
            if (!unit)
                _report(problems, "%s.%s: unknown unit '%s'", {place, key, _as_text(item)});
            else if (_text_of(*unit, "faction") != faction_id)
                _report(problems, "%s.%s: unit '%s' belongs to another faction",
                        {place, key, _as_text(item)});
        }
    }
}

}  // namespace

void _check_unit(const Value& entry, int64_t position, Problems& problems) {
    const std::string place = _line("units[%d]", {position});
    for (const char* key : {"id", "faction", "name_key", "role", "prefers"})
        _need_text(entry, key, place, problems);
    const std::string prefers = _text_of(entry, "prefers");
    if (prefers != "front" && prefers != "back")
        _report(problems, "%s: 'prefers' must be front or back", {place});
    _need_strings(entry, "keywords", place, problems);
    _need(entry, "requires_tech", Kind::Text, place, problems);
    check_ints(entry, UNIT_INTS, place, problems);
    // Both profiles are required, even for a unit that fights in one way only; ATTACK_INTS allows
    // 0 dice.
    for (const char* profile : {"ranged", "melee"})
        if (_need(entry, profile, Kind::Map, place, problems))
            check_ints(Val::get(entry, profile), ATTACK_INTS, place + "." + profile, problems);
    if (_need(entry, "character", Kind::Text, place, problems)) {
        const std::string character = Val::get_text(entry, "character");
        if (!Val::one_of(character, CHARACTERS))
            _report(problems, "%s: 'character' must be lord, hero or empty", {place});
        // A missing or non-integer "models" also counts as different from 1, because an empty
        // optional never equals a number. A lord with 3 models is within UNIT_INTS but is reported
        // here.
        if (!character.empty() && Val::find_int(entry, "models") != 1)
            _report(problems, "%s: a character is one model", {place});
    }
    if (_need(entry, "aura", Kind::Map, place, problems)) {
        for (const auto& [key, value] : Val::get(entry, "aura").items()) {
            // Effect values must be integers but have no range here. An unknown effect gets one
            // line, whatever its value, and an empty aura passes.
            if (!Val::one_of(key, EFFECT_KEYS))
                _report(problems, "%s: unknown aura effect '%s'", {place, key});
            else if (!Val::is_int(value))
                _report(problems, "%s: aura '%s' must be int", {place, key});
        }
    }
}

// `units` must already hold every unit, since the lists, the lords, start_lord and grief_unit are
// all looked up in it.
void _check_faction(const Value& entry, int64_t position, const IdMap& units, Problems& problems) {
    const std::string place = _line("factions[%d]", {position});
    for (const char* key : {"id", "name_key", "leader_key"})
        _need_text(entry, key, place, problems);
    _need(entry, "grief_unit", Kind::Text, place, problems);
    check_ints(entry, FACTION_INTS, place, problems);
    _need(entry, "slip", Kind::Bool, place, problems);
    check_optional_group(entry, "verdict", VERDICT_INTS, place, problems);
    check_optional_group(entry, "salvage", SALVAGE_INTS, place, problems);
    // _need_strings comes first, so emptiness is tested only on a value it has accepted as a list
    // of texts.
    if (_need_strings(entry, "names", place, problems) && Val::get(entry, "names").empty())
        _report(problems, "%s: '%s' is empty", {place, "names"});
    const std::string grief_unit = _text_of(entry, "grief_unit");
    if (!grief_unit.empty() && !units.has(grief_unit))
        _report(problems, "%s: unknown grief_unit '%s'", {place, grief_unit});
    check_start_lord(entry, place, units, problems);
    _check_lords(entry, place, units, problems);
    check_unit_lists(entry, place, units, problems);
}

void _check_lords(const Value& faction, const std::string& place, const IdMap& units,
                  Problems& problems) {
    if (!_need(faction, "lords", Kind::List, place, problems)) return;
    const Value& lords = Val::get(faction, "lords");
    const std::string start_lord = _text_of(faction, "start_lord");
    // An empty list is allowed only together with an empty start_lord; a faction that names a
    // starting lord must list at least that one.
    if (lords.empty() && !start_lord.empty())
        _report(problems, "%s: '%s' is empty", {place, "lords"});
    const std::string faction_id = _text_of(faction, "id");
    // Serves as a set: only the keys matter and the bool is never read. It is made anew for each
    // faction, so an id must be unique within one faction's lords, not across factions.
    std::map<std::string, bool, std::less<>> seen;
    int64_t position = 0;
    for (const Value& lord : lords) {
        const int64_t at = position++;
        const std::string lord_place = _line("%s.lords[%d]", {place, at});
        if (!lord.is_object()) {
            _report(problems, "%s: must be an object", {lord_place});
            continue;
        }
        for (const char* key : {"id", "name_key", "unit"})
            _need_text(lord, key, lord_place, problems);
        const std::string id = _text_of(lord, "id");
        // emplace leaves an existing key alone and returns false in `second`, which marks the
        // repeat.
        if (!seen.emplace(id, true).second)
            _report(problems, "%s: lord id '%s' is used twice", {lord_place, id});
        const std::string unit_id = _text_of(lord, "unit");
        const Value* unit = units.find(unit_id);
        if (!unit)
            _report(problems, "%s: unknown unit '%s'", {lord_place, unit_id});
        else if (_text_of(*unit, "faction") != faction_id)
            _report(problems, "%s: unit '%s' belongs to another faction", {lord_place, unit_id});
        else if (Val::get_text(*unit, "character") != "lord")
            _report(problems, "%s: unit '%s' is not a lord", {lord_place, unit_id});
        // Entry 0 describes the same lord as the faction's own start_lord and leader_key, so the
        // unit and the name must agree in both places. `at` counts skipped entries too, so the
        // rule does not pass to entry 1 when entry 0 is not an object.
        if (at == 0) {
            if (unit_id != start_lord)
                _report(problems, "%s: the first lord must be the start_lord", {lord_place});
            if (_text_of(lord, "name_key") != _text_of(faction, "leader_key"))
                _report(problems, "%s: the first lord must bear the leader_key", {lord_place});
        }
    }
}

void add_game(Value& content, const Value& rules_file, const Value& units_file,
              const Value& factions_file, Problems& problems) {
    if (!content.is_object()) content = Value::object();  // only a map can take the keys
    const Value& rules_in = _dict(rules_file);
    const Value& units_in = _dict(units_file);
    const Value& factions_in = _dict(factions_file);
    _check_version(rules_in, "rules.json", problems);
    _check_version(units_in, "units.json", problems);
    _check_version(factions_in, "factions.json", problems);

    Value rules = normalise(rules_in);
    // Reads the map sizes from `content` to check the presets, so the result of build has to be
    // passed in.
    _check_rules(rules, content, problems);

    IdMap units;
    Value unit_entries = _entries(units_in, "units", "units.json", problems);
    int64_t position = 0;
    for (Value& entry : unit_entries) {
        const int64_t at = position++;
        if (!entry.is_object()) {
            _report(problems, "units[%d]: not an object", {at});
            continue;
        }
        _check_unit(entry, at, problems);
        const std::string id = _text_of(entry, "id");
        if (units.has(id)) _report(problems, "units[%d]: duplicate id '%s'", {at, id});
        // Moves the entry away, so the check and the reading of the id must come first. A repeated
        // unit id is reported, and the later entry replaces the earlier one in its old place.
        units.put(id, std::move(entry));
    }

    IdMap factions;
    Value faction_ids = Value::array();
    Value faction_entries = _entries(factions_in, "factions", "factions.json", problems);
    position = 0;
    for (Value& entry : faction_entries) {
        const int64_t at = position++;
        if (!entry.is_object()) {
            _report(problems, "factions[%d]: not an object", {at});
            continue;
        }
        _check_faction(entry, at, units, problems);
        const std::string id = _text_of(entry, "id");
        if (factions.has(id)) {
            _report(problems, "factions[%d]: duplicate id '%s'", {at, id});
            // Unlike units, the first faction with an id is the one kept. Skipping the rest also
            // keeps faction_ids free of repeats, with the same ids in the same order as
            // `factions`.
            continue;
        }
        factions.put(id, std::move(entry));
        faction_ids.push_back(id);
    }
    // Counts the ids kept, not the entries: two entries that share one id count as a single
    // faction.
    if (factions.size() < 2)
        _report(problems, "factions.json: at least two factions are needed", {});
    // Has to wait for the full faction index. Units of NEUTRAL_FACTION are exempt, as that name
    // needs no entry in the factions file.
    for (const auto& [id, unit] : units.map().items()) {
        const std::string faction = _text_of(unit, "faction");
        if (faction != NEUTRAL_FACTION && !factions.has(faction))
            _report(problems, "unit '%s': unknown faction '%s'", {id, faction});
    }
    _check_neutral(rules, units, problems);

    // These moves come last because take() hands over the map itself, and the checks above still
    // read `rules` and the two indexes.
    content["rules"] = std::move(rules);
    content["units"] = units.take();
    content["factions"] = factions.take();
    content["faction_ids"] = std::move(faction_ids);
}

}  // namespace ContentDb
