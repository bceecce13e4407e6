// The first MatchState of a match from a MatchConfig, and the Player and Stronghold constructors.
#include "rules/match/game_setup.h"

#include "rules/content/content_db.h"
#include "rules/diplomacy/diplomacy.h"
#include "rules/economy/settlements.h"
#include "rules/map/map_gen.h"
#include "rules/military/armies.h"

namespace GameSetup {

namespace {

constexpr int64_t MAX_HANDICAP = 200;

const Value& _rules(const Value& content) {
    return Val::get_map(content, "rules");
}

std::string _preset_name(const Value& config) {
    return Val::get_text(config, "preset", "skirmish");
}

// A seat's wanted lord, the config entry written as text.
std::string _wanted_lord(const Value& config, int64_t seat) {
    const Value& entry = Val::at(Val::get_list(config, "lords"), seat);
    if (entry.is_string()) return entry.get_ref<const std::string&>();
    if (Val::is_int(entry)) return std::to_string(Val::to_int(entry));
    return "";
}

Value _start_state(const Value& config, const Value& content, Value map) {
    const Value& preset =
        Val::get_map(Val::get_map(_rules(content), "presets"), _preset_name(config));
    return Value{{"v", STATE_VERSION},
                 {"ruleset", Val::get_text(_rules(content), "ruleset")},
                 {"preset", _preset_name(config)},
                 {"round", 1},
                 {"round_cap", Val::get_int(preset, "rounds")},
                 {"vp_target", Val::get_int(preset, "vp_target")},
                 {"phase", "planning"},
                 {"winners", Value::array()},
                 {"map", std::move(map)},
                 {"players", Value::array()},
                 {"strongholds", Value::array()},
                 {"armies", Value::array()},
                 {"relics", Value::array()},
                 {"battles", Value::array()},
                 {"treaties", Value::array()},
                 {"offers", Value::array()},
                 {"whispers", Value::array()},
                 {"verdicts", Value::array()},
                 {"wrecks", Value::array()},
                 {"next_id", 1}};
}

void _place_relics(Value& state) {
    for (const Value& cell : Val::get_list(Val::get_map(state, "map"), "relics"))
        state["relics"].push_back(Value{{"cell", Val::to_int(cell, -1)}, {"holder", -1}});
}

void _seat_player(Value& state, const Value& config, const Value& content, int64_t seat) {
    const int64_t handicap = Val::to_int(Val::at(Val::get_list(config, "handicaps"), seat), 0);
    const std::string faction_id = Val::to_text(Val::at(Val::get_list(config, "factions"), seat));
    const Value& faction = Val::get_map(Val::get_map(content, "factions"), faction_id);
    const Value lord = lord_of(faction, _wanted_lord(config, seat));
    const Value& start = Val::get_map(_rules(content), "start");
    state["players"].push_back(
        new_player(seat, Val::get_text(faction, "id", faction_id), Val::get_int(start, "materiel"),
                   Val::get_int(start, "energy"), Val::get_int(start, "command"), handicap));

    const int64_t cell =
        Val::to_int(Val::at(Val::get_list(Val::get_map(state, "map"), "starts"), seat), -1);
    Value hold = new_stronghold(state, seat, cell, seat, content);
    state["strongholds"].push_back(std::move(hold));

    Value army = Armies::new_army(take_id(state), seat, cell);
    // A unit or lord that does not fit is dropped, so the lord squad, when present, comes last.
    for (const Value& unit : Val::get_list(faction, "start_army"))
        Armies::add_squad(army, Val::to_text(unit), content);
    const std::string lord_unit = Val::get_text(lord, "unit");
    if (!lord_unit.empty() && Armies::add_squad(army, lord_unit, content))
        army["squads"].back()["name"] = Val::get_text(lord, "name_key");
    state["armies"].push_back(std::move(army));
}

void _place_wardens(Value& state, const Value& content) {
    const Value& units = Val::get_list(Val::get_map(_rules(content), "neutral"), "units");
    // A copy: the loop appends to the state it reads from.
    const Value relics = Val::get_list(Val::get_map(state, "map"), "relics");
    for (const Value& relic : relics) {
        Value army = Armies::new_army(take_id(state), Diplomacy::NEUTRAL, Val::to_int(relic, -1));
        for (const Value& unit : units) Armies::add_squad(army, Val::to_text(unit), content);
        army["order"] = Armies::hold_order();
        state["armies"].push_back(std::move(army));
    }
}

}  // namespace

std::string config_problem(const Value& config, const Value& content) {
    if (!config.is_object()) return "the match settings must be an object";
    if (!Val::is_int(Val::get(config, "seed"))) return "the match seed must be a whole number";
    const Value& preset = Val::get(config, "preset");
    if (!preset.is_null() && !preset.is_string()) return "the preset must be text";
    const std::string preset_name = _preset_name(config);
    if (!Val::is_map(Val::get(Val::get_map(_rules(content), "presets"), preset_name)))
        return "unknown preset '" + preset_name + "'";
    const Value& factions = Val::get(config, "factions");
    if (!factions.is_array() || Val::size(factions) < ContentDb::MIN_PLAYERS ||
        Val::size(factions) > ContentDb::MAX_PLAYERS)
        return "a match needs 2 to 8 seats";
    for (const Value& id : factions) {
        if (!id.is_string()) return "every faction must be named by its id";
        if (!Val::is_map(
                Val::get(Val::get_map(content, "factions"), id.get_ref<const std::string&>())))
            return "unknown faction '" + id.get_ref<const std::string&>() + "'";
    }
    const Value& size = Val::get(config, "map_size");
    if (!size.is_null() && !size.is_string()) return "the map size must be text";
    const Value& handicaps = Val::get(config, "handicaps");
    if (!handicaps.is_null()) {
        if (!handicaps.is_array()) return "the handicaps must be a list";
        for (const Value& h : handicaps) {
            if (!Val::is_int(h)) return "every handicap must be a whole number";
            const int64_t pct = Val::to_int(h);
            if (pct < 0 || pct > MAX_HANDICAP)
                return "handicap " + std::to_string(pct) + " is outside 0 to 200";
        }
    }
    const Value& lords = Val::get(config, "lords");
    if (!lords.is_null() && !lords.is_array()) return "the lords must be a list";
    const Value& neutrals = Val::get(config, "neutrals");
    if (!neutrals.is_null() && !neutrals.is_boolean()) return "neutrals must be true or false";
    return "";
}

Value new_match(const Value& config, const Value& content, std::string* problem) {
    std::string why = config_problem(config, content);
    Value state = Value::object();
    if (why.empty()) {
        const int64_t seats = Val::size(Val::get_list(config, "factions"));
        const std::string preset = _preset_name(config);
        const std::string size = Val::get_text(
            config, "map_size",
            Val::get_text(Val::get_map(Val::get_map(_rules(content), "presets"), preset),
                          "map_size"));
        Value map = MapGen::generate(Val::get_int(config, "seed"), seats, content, size);
        if (Val::size(Val::get_list(map, "starts")) < seats) {
            why = "the map has fewer starts than seats";
        } else {
            state = _start_state(config, content, std::move(map));
            _place_relics(state);
            for (int64_t seat = 0; seat < seats; ++seat) _seat_player(state, config, content, seat);
            if (Val::get_bool(config, "neutrals", true)) _place_wardens(state, content);
        }
    }
    if (problem) *problem = why;
    return state;
}

Value lord_of(const Value& faction, std::string_view lord_id) {
    const Value& lords = Val::get_list(faction, "lords");
    for (const Value& lord : lords)
        if (lord.is_object() && Val::get_text(lord, "id") == lord_id) return lord;
    for (const Value& lord : lords)
        if (lord.is_object()) return lord;
    const std::string unit = Val::get_text(faction, "start_lord");
    if (unit.empty()) return Value::object();
    return Value{{"id", ""}, {"name_key", Val::get_text(faction, "leader_key")}, {"unit", unit}};
}

Value new_player(int64_t seat, std::string_view faction, int64_t materiel, int64_t energy,
                 int64_t command, int64_t handicap_pct) {
    return Value{{"id", seat},
                 {"faction", faction},
                 {"alive", true},
                 {"materiel", materiel},
                 {"energy", energy},
                 {"command", command},
                 {"vp", 0},
                 {"grief", 0},
                 {"grief_total", 0},
                 {"techs", Value::array()},
                 {"research", ""},
                 {"research_progress", 0},
                 {"doctrines", Value::array()},
                 {"agendas", Value::array()},
                 {"oathbreaker_until", 0},
                 {"wounded", Value::array()},
                 {"ready_lords", Value::array()},
                 {"characters_made", 0},
                 {"handicap_pct", handicap_pct}};
}

Value new_stronghold(Value& state, int64_t owner, int64_t cell, int64_t capital_of,
                     const Value& content) {
    Value hold =
        Value{{"id", take_id(state)}, {"owner", owner}, {"cell", cell}, {"capital_of", capital_of}};
    Value fields = Settlements::new_fields(capital_of >= 0, content);
    for (const char* key : {"level", "buildings", "work"}) hold[key] = std::move(fields[key]);
    return hold;
}

int64_t take_id(Value& state) {
    return Armies::take_id(state);
}

}  // namespace GameSetup
