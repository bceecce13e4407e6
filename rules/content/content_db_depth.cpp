// The third stage of the content checks: technologies, doctrines, agendas, stratagems, the
// faction effects, the bot levels' stratagems and the skills.
#include "rules/content/content_db.h"
#include "rules/content/content_db_detail.h"

namespace ContentDb {
namespace {

// The kept entries of one kind with ids: the map in file order and its order list.
struct Kept {
    IdMap map;
    Value order = Value::array();
    // Expects an entry whose id _need_id has accepted against this map: the id is appended to the
    // order without a test, so a repeat would be listed twice. The id is copied out before the
    // entry is moved.
    void store(Value entry) {
        const std::string id = Val::get_text(entry, "id");
        order.push_back(id);
        map.put(id, std::move(entry));
    }
};

// Works in two passes. The first checks each tech alone and keeps those with a usable id; the
// second resolves names, so a tech may require one that stands later in the file.
Kept read_techs(const Value& file, const IdView& factions, Problems& problems) {
    Kept techs;
    for (Value& entry : _entries(file, "techs", "tech.json", problems)) {
        if (!entry.is_object()) {
            _report(problems, "tech.json: a tech is not an object", {});
            continue;
        }
        const std::string place = _id_place("tech", entry);
        _need_text(entry, "name_key", place, problems);
        _need_text(entry, "branch", place, problems);
        _need(entry, "faction", Kind::Text, place, problems);
        _need_strings(entry, "requires", place, problems);
        _need_int(entry, "tier", 1, 3, place, problems);
        _need_int(entry, "cost", 1, 500, place, problems);
        _check_effects(entry, place, problems);
        // Only the id decides whether a tech is kept. One with a bad cost or tier is reported but
        // stays in the map, which spares the techs that require it a false report of an unknown
        // tech.
        if (_need_id(entry, place, techs.map, problems)) techs.store(std::move(entry));
    }
    for (const auto& [id, tech] : techs.map.map().items()) {
        // The first pass may have kept a tech whose list holds items that are not strings, so the
        // kind is tested first; get_ref is reached only for a string.
        for (const Value& item : Val::get_list(tech, "requires"))
            if (!item.is_string() || !techs.map.has(item.get_ref<const std::string&>()))
                _report(problems, "tech '%s': requires unknown tech '%s'", {id, _as_text(item)});
        // An empty faction passes, as it names none; only a non-empty one must be known.
        const std::string faction = _text_of(tech, "faction");
        if (!faction.empty() && !factions.has(faction))
            _report(problems, "tech '%s': unknown faction '%s'", {id, faction});
    }
    return techs;
}

// Units are in content before the techs are read, so their required tech can be compared only now.
// An empty text means none.
void check_unit_techs(const Value& units, const IdMap& techs, Problems& problems) {
    if (!units.is_object()) return;
    for (const auto& [id, unit] : units.items()) {
        const std::string tech = _text_of(unit, "requires_tech");
        if (!tech.empty() && !techs.has(tech))
            _report(problems, "unit '%s': requires unknown tech '%s'", {id, tech});
    }
}

// Fills two results together: choices keeps each choice whole and in file order, while doctrines
// maps each option id to the index of its choice and its effects. All choices share the one map,
// so an option id must be unique across the file, not just within its choice.
void read_doctrines(const Value& file, const IdView& factions, IdMap& doctrines, Value& choices,
                    Problems& problems) {
    int64_t position = 0;
    for (Value& choice : _entries(file, "choices", "doctrines.json", problems)) {
        // The position counts every entry of the file, including dropped ones, so it can differ
        // from the index stored below. If entry 0 is not an object, entry 1 is reported as
        // "doctrine choice 1" but stored as choice 0.
        const std::string place = _line("doctrine choice %d", {position++});
        if (!choice.is_object()) {
            _report(problems, "%s: not an object", {place});
            continue;
        }
        if (_need(choice, "faction", Kind::Text, place, problems)) {
            const std::string faction = Val::get_text(choice, "faction");
            // Unlike for techs, an empty faction gets no exemption here and is looked up like any
            // other name.
            if (!factions.has(faction))
                _report(problems, "%s: unknown faction '%s'", {place, faction});
        }
        _need_int(choice, "round", 1, 500, place, problems);
        if (!_need(choice, "options", Kind::List, place, problems)) continue;
        const Value& options = Val::get(choice, "options");
        // A wrong number of options is reported, yet those present are still checked and kept.
        if (options.size() != 2) _report(problems, "%s: needs exactly two options", {place});
        for (const Value& option : options) {
            if (!option.is_object()) {
                _report(problems, "%s: an option is not an object", {place});
                continue;
            }
            _need_text(option, "name_key", place, problems);
            _check_effects(option, place, problems);
            if (!_need_id(option, place, doctrines, problems)) continue;
            const Value* effects = Val::find(option, "effects");
            Value record = Value::object();
            // The choice is appended only after its options, so the present size is the index it
            // will get.
            record["choice"] = static_cast<int64_t>(choices.size());
            // The effects are copied, not moved, because the option stays inside the choice that
            // is stored below. An option without effects gets an empty map.
            record["effects"] = effects ? *effects : Value::object();
            doctrines.put(Val::get_text(option, "id"), std::move(record));
        }
        choices.push_back(std::move(choice));
    }
}

Kept read_agendas(const Value& file, Problems& problems) {
    Kept agendas;
    for (Value& entry : _entries(file, "agendas", "agendas.json", problems)) {
        if (!entry.is_object()) {
            _report(problems, "agendas.json: an agenda is not an object", {});
            continue;
        }
        const std::string place = _id_place("agenda", entry);
        _need_text(entry, "name_key", place, problems);
        _need_int(entry, "need", 1, 100, place, problems);
        _need_int(entry, "vp", 1, 100, place, problems);
        if (_need(entry, "kind", Kind::Text, place, problems)) {
            const std::string kind = Val::get_text(entry, "kind");
            if (!Val::one_of(kind, AGENDA_KINDS))
                _report(problems, "%s: unknown kind '%s'", {place, kind});
        }
        // An agenda with an unknown kind or a value out of range is still kept, so it counts in
        // the number that add_depth hands to _check_pick.
        if (_need_id(entry, place, agendas.map, problems)) agendas.store(std::move(entry));
    }
    return agendas;
}

Kept read_stratagems(const Value& file, Problems& problems) {
    Kept stratagems;
    for (Value& entry : _entries(file, "stratagems", "stratagems.json", problems)) {
        if (!entry.is_object()) {
            _report(problems, "stratagems.json: a stratagem is not an object", {});
            continue;
        }
        const std::string place = _id_place("stratagem", entry);
        _need_text(entry, "name_key", place, problems);
        // A stratagem may cost 0, whereas a tech costs at least 1.
        _need_int(entry, "cost", 0, 10, place, problems);
        _check_effects(entry, place, problems);
        if (_need_id(entry, place, stratagems.map, problems)) stratagems.store(std::move(entry));
    }
    return stratagems;
}

// Reports problems only; the factions stay in content as the earlier stage left them.
void check_faction_effects(const Value& factions, Problems& problems) {
    if (!factions.is_object()) return;
    for (const auto& [id, faction] : factions.items())
        _check_effects(faction, "faction '" + id + "'", problems);
}

}  // namespace

// Writes its two keys into content itself, and repeats the map test so that it also works when
// called without add_depth.
void _add_skills(Value& content, const Value& skills_file, Problems& problems) {
    if (!content.is_object()) content = Value::object();  // only a map can take the keys
    Kept skills;
    for (Value& entry : _entries(_dict(skills_file), "skills", "skills.json", problems)) {
        if (!entry.is_object()) {
            _report(problems, "skills.json: a skill is not an object", {});
            continue;
        }
        const std::string place = _id_place("skill", entry);
        _need_text(entry, "name_key", place, problems);
        _need_text(entry, "desc_key", place, problems);
        if (_need(entry, "kind", Kind::Text, place, problems)) {
            const std::string kind = Val::get_text(entry, "kind");
            if (!Val::one_of(kind, SKILL_KINDS))
                _report(problems, "%s: unknown kind '%s'", {place, kind});
        }
        _check_effects(entry, place, problems);
        if (_need_id(entry, place, skills.map, problems)) skills.store(std::move(entry));
    }
    // The map and the order list come from the same store calls, so both hold the same ids.
    content["skills"] = skills.map.take();
    content["skill_order"] = std::move(skills.order);
}

// Needs the rules, factions and units that add_game put into content, and supplies the techs that
// add_buildings looks up. Each group is read into a local first, checked against the others, and
// written to content near the end.
void add_depth(Value& content, const Value& files, Problems& problems) {
    if (!content.is_object()) content = Value::object();  // only a map can take the keys
    auto file = [&](std::string_view name) -> const Value& { return Val::get_map(files, name); };
    _check_version(file("tech"), "tech.json", problems);
    _check_version(file("doctrines"), "doctrines.json", problems);
    _check_version(file("agendas"), "agendas.json", problems);
    _check_version(file("stratagems"), "stratagems.json", problems);
    _check_version(file("skills"), "skills.json", problems);

    // This refers to a value inside content, so it is used only by checks that come before the
    // first new key is written below.
    const Value& rules = Val::get(content, "rules");
    const IdView factions(Val::get(content, "factions"));

    Kept techs = read_techs(file("tech"), factions, problems);
    check_unit_techs(Val::get(content, "units"), techs.map, problems);
    IdMap doctrines;
    Value choices = Value::array();
    read_doctrines(file("doctrines"), factions, doctrines, choices, problems);
    Kept agendas = read_agendas(file("agendas"), problems);
    // Takes the number of agendas kept, not the number listed in the file, so dropped entries do
    // not count.
    _check_pick(rules, static_cast<int64_t>(agendas.map.size()), problems);
    Kept stratagems = read_stratagems(file("stratagems"), problems);
    check_faction_effects(Val::get(content, "factions"), problems);
    // The stratagems named in the rules can be compared only once the stratagem map is complete.
    _check_level_stratagems(rules, stratagems.map, problems);

    // Each map is taken only after the last check that reads it; a new check on techs or
    // stratagems belongs above this line.
    content["techs"] = techs.map.take();
    content["tech_order"] = std::move(techs.order);
    content["doctrines"] = doctrines.take();
    content["doctrine_choices"] = std::move(choices);
    content["agendas"] = agendas.map.take();
    content["agenda_order"] = std::move(agendas.order);
    content["stratagems"] = stratagems.map.take();
    content["stratagem_order"] = std::move(stratagems.order);
    _add_skills(content, file("skills"), problems);
}

}  // namespace ContentDb
