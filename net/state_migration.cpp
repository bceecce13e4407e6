// The version chains of saved matches, their required fields and defaults.
#include "net/state_migration.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

#include "rules/match/game_setup.h"

namespace StateMigration {
namespace {

// The JSON shapes a required field may have; of_kind maps each one to its test.
enum class Kind { Int, Text, List, Map, Bool };

// One row of a required-field table. The key is only a view, so it must refer to text that
// outlives the table, as the string literals below do.
struct Field {
    std::string_view key;
    Kind kind;
};

// Checked after the envelope's own chain and before the state's chain, so that upgrade knows
// "state" is a map when it takes it out by key.
constexpr std::array<Field, 6> ENVELOPE_REQUIRED = {{{"v", Kind::Int},
                                                     {"id", Kind::Text},
                                                     {"humans", Kind::List},
                                                     {"master_seed", Kind::Int},
                                                     {"updated", Kind::Int},
                                                     {"state", Kind::Map}}};
// Describes the state at the newest version only, since test_state runs after the state chain. A
// key that may be absent belongs in state_defaults instead: listed here, it would be refused
// before fill_defaults could add it.
constexpr std::array<Field, 14> STATE_REQUIRED = {{{"v", Kind::Int},
                                                   {"ruleset", Kind::Text},
                                                   {"round", Kind::Int},
                                                   {"round_cap", Kind::Int},
                                                   {"vp_target", Kind::Int},
                                                   {"phase", Kind::Text},
                                                   {"winners", Kind::List},
                                                   {"map", Kind::Map},
                                                   {"players", Kind::List},
                                                   {"strongholds", Kind::List},
                                                   {"armies", Kind::List},
                                                   {"relics", Kind::List},
                                                   {"battles", Kind::List},
                                                   {"next_id", Kind::Int}}};
constexpr std::array<Field, 3> MAP_REQUIRED = {
    {{"width", Kind::Int}, {"height", Kind::Int}, {"terrain", Kind::List}}};
constexpr std::array<Field, 7> PLAYER_REQUIRED = {{{"id", Kind::Int},
                                                   {"faction", Kind::Text},
                                                   {"alive", Kind::Bool},
                                                   {"materiel", Kind::Int},
                                                   {"energy", Kind::Int},
                                                   {"command", Kind::Int},
                                                   {"vp", Kind::Int}}};
// An older save passes although "level", "buildings" and "work" came later, because state_1_to_2
// writes all three before this table is applied.
constexpr std::array<Field, 7> STRONGHOLD_REQUIRED = {{{"id", Kind::Int},
                                                       {"owner", Kind::Int},
                                                       {"cell", Kind::Int},
                                                       {"capital_of", Kind::Int},
                                                       {"level", Kind::Int},
                                                       {"buildings", Kind::List},
                                                       {"work", Kind::Map}}};
constexpr std::array<Field, 4> ARMY_REQUIRED = {
    {{"id", Kind::Int}, {"owner", Kind::Int}, {"cell", Kind::Int}, {"squads", Kind::List}}};
constexpr std::array<Field, 3> SQUAD_REQUIRED = {
    {{"unit", Kind::Text}, {"pool", Kind::Int}, {"slot", Kind::Int}}};

// The defaults; fill copies each one it uses, so every list or map default is fresh.
Value envelope_defaults() {
    return {{"bot_level", 2},
            {"tutorial", false},
            {"drafts", Value::object()},
            {"committed", Value::array()},
            {"events", Value::array()}};
}
// Some of these keys are also added by the steps. The steps serve older states, while these
// defaults serve a state that already has the newest version number but lacks the key.
Value state_defaults() {
    return {{"preset", ""},
            {"treaties", Value::array()},
            {"offers", Value::array()},
            {"whispers", Value::array()},
            {"verdicts", Value::array()},
            {"wrecks", Value::array()}};
}
Value map_defaults() {
    return {{"rivers", Value::array()}, {"starts", Value::array()}, {"relics", Value::array()}};
}
// The zero for "grief_total" reaches only players that still lack it after the chain. For a
// version 4 state the step to 5 has by then derived the total from "grief", and fill leaves that
// number alone.
Value player_defaults() {
    return {{"grief", 0},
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
            {"handicap_pct", 0}};
}
// "order" is filled as a whole or not at all: fill does not look inside a value, so an army that
// has an order without a "stance" keeps it that way.
Value army_defaults() {
    return {{"garrison", false},
            {"order",
             {{"type", "none"}, {"path", Value::array()}, {"stance", "hold"}, {"march", false}}},
            {"queue", Value::array()},
            {"progress", 0}};
}
Value squad_defaults() {
    return {{"rank", 0}, {"shaken", false}, {"broken", false}, {"off", false}, {"name", ""}};
}

// Builds a new list on each call, so each capital lifted by state_1_to_2 owns its own buildings.
Value v2_capital_buildings() {
    return Value::array({{{"id", "muster_hall"}, {"level", 1}}, {{"id", "court"}, {"level", 1}}});
}

bool of_kind(const Value& v, Kind kind) {
    switch (kind) {
        case Kind::Int:
            return Val::is_int(v);
        case Kind::Text:
            return v.is_string();
        case Kind::List:
            return v.is_array();
        case Kind::Map:
            return v.is_object();
        case Kind::Bool:
            return v.is_boolean();
    }
    // Reached only when kind holds none of the five listed values.
    return false;
}

// Adds a line for each bad field instead of stopping at the first, and ignores keys the table does
// not name. With the label "state.players[1]" and no "vp", the line reads "state.players[1]: vp is
// missing".
template <size_t N>
void require(const Value& record, const std::array<Field, N>& table, const std::string& label,
             std::vector<std::string>& problems) {
    for (const Field& f : table) {
        const Value* v = Val::find(record, f.key);
        if (!v)
            problems.push_back(label + ": " + std::string(f.key) + " is missing");
        else if (!of_kind(*v, f.kind))
            problems.push_back(label + ": " + std::string(f.key) + " has the wrong type");
    }
}

// Fills only missing keys, each with a fresh copy of its default; true when one was filled.
bool fill(Value& record, const Value& defaults) {
    if (!record.is_object()) return false;
    bool filled = false;
    for (const auto& [key, value] : defaults.items()) {
        // A key that is present keeps its value even when its type is wrong, so filling never
        // hides bad input from the checks in test_rest.
        if (record.contains(key)) continue;
        record[key] = value;
        filled = true;
    }
    return filled;
}

// Positions count from 0: the second player is "state.players[1]".
std::string indexed(std::string_view label, size_t position) {
    return std::string(label) + "[" + std::to_string(position) + "]";
}

// Applies one table to each entry of a list. A value that is no list is passed over without a
// line, because the table of the enclosing record has already named it as missing or of the wrong
// type.
template <size_t N>
void require_entries(const Value& list, std::string_view label, const std::array<Field, N>& table,
                     std::vector<std::string>& problems) {
    if (!list.is_array()) return;
    for (size_t i = 0; i < list.size(); ++i) {
        if (!list[i].is_object())
            problems.push_back(indexed(label, i) + ": not a dictionary");
        else
            require(list[i], table, indexed(label, i), problems);
    }
}

void test_state(const Value& state, std::vector<std::string>& problems) {
    const size_t before = problems.size();
    require(state, STATE_REQUIRED, "state", problems);
    // The code below walks the lists named in STATE_REQUIRED, so it runs only when they all have
    // the right type. Comparing with the earlier count keeps lines that were there before the call
    // from ending the test.
    if (problems.size() != before) return;
    require(Val::get(state, "map"), MAP_REQUIRED, "state.map", problems);
    require_entries(Val::get(state, "players"), "state.players", PLAYER_REQUIRED, problems);
    require_entries(Val::get(state, "strongholds"), "state.strongholds", STRONGHOLD_REQUIRED,
                    problems);
    require_entries(Val::get(state, "armies"), "state.armies", ARMY_REQUIRED, problems);
    const Value& armies = Val::get(state, "armies");
    for (size_t a = 0; a < armies.size(); ++a) {
        const Value& squads = Val::get(armies[a], "squads");
        // An army without a squad list already has its line from ARMY_REQUIRED. Labels nest here,
        // so a bad squad reads "state.armies[0].squads[2]: pool is missing".
        if (squads.is_array())
            require_entries(squads, indexed("state.armies", a) + ".squads", SQUAD_REQUIRED,
                            problems);
    }
    const Value& players = Val::get(state, "players");
    for (size_t p = 0; p < players.size(); ++p) {
        if (!players[p].is_object()) continue;
        const std::optional<int64_t> id = Val::find_int(players[p], "id");
        // A player's position in the list must equal its id, which lets test_rest check seats
        // against the list's length alone. Players with the ids 0 and 2 give a line for position
        // 1. An id that cannot be read as an integer gives one too.
        if (!id || *id != static_cast<int64_t>(p))
            problems.push_back(indexed("state.players", p) + ": id is not its seat");
    }
}

// Call it only after test_state found nothing wrong: it indexes "state", "map", "players" and
// "armies" without checking, and indexing a map by an absent key would insert a null there.
// Returns true when at least one key was added.
bool fill_defaults(Value& envelope) {
    // Built once, on the first call, and shared by later ones. They stay intact because fill hands
    // out copies.
    static const Value ENVELOPE = envelope_defaults(), STATE = state_defaults(),
                       MAP = map_defaults(), PLAYER = player_defaults(), ARMY = army_defaults(),
                       SQUAD = squad_defaults();
    bool changed = fill(envelope, ENVELOPE);
    Value& state = envelope["state"];
    // The |= matters: fill runs whatever changed already holds, whereas changed || fill(...) would
    // skip the remaining records after the first one that was filled.
    changed |= fill(state, STATE);
    changed |= fill(state["map"], MAP);
    for (Value& player : state["players"]) changed |= fill(player, PLAYER);
    for (Value& army : state["armies"]) {
        changed |= fill(army, ARMY);
        Value* squads = Val::find_mut(army, "squads");
        if (squads && squads->is_array())
            for (Value& squad : *squads) changed |= fill(squad, SQUAD);
    }
    return changed;
}

// Decimal text of an integer that fits 64 bits, with an optional sign.
bool is_seat_key(std::string_view key) {
    // The digits are checked without the sign, while key keeps it for the conversion below. A lone
    // sign leaves nothing and is refused.
    std::string_view digits = key;
    if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) digits.remove_prefix(1);
    if (digits.empty()) return false;
    for (char c : digits)
        if (c < '0' || c > '9') return false;
    // std::from_chars reads a leading minus but not a plus, so "+3" is handed over as "3".
    if (key[0] == '+') key.remove_prefix(1);
    int64_t out = 0;
    const auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), out);
    // The digits are already proven, so what can still fail here is the range:
    // "9223372036854775807" passes and "9223372036854775808" does not.
    return ec == std::errc() && end == key.data() + key.size();
}

// Gives a text without quotes and any other value as compact JSON, for use inside a problem line.
std::string printed(const Value& v) {
    if (v.is_string()) return v.get<std::string>();
    // With the replace handler, invalid UTF-8 inside the value becomes a replacement character;
    // the default handler would throw.
    return v.dump(-1, ' ', false, Value::error_handler_t::replace);
}

// Runs after fill_defaults, so the optional keys exist by now and a wrong type can only come from
// the save itself: a "bot_level" of "hard" survives the filling and is reported here.
void test_rest(const Value& envelope, std::vector<std::string>& problems) {
    const int64_t seats = Val::size(Val::get(Val::get(envelope, "state"), "players"));
    for (const Value& human : Val::get_list(envelope, "humans")) {
        const std::optional<int64_t> seat = Val::as_int(human);
        // With four players the seats 0 to 3 pass, while -1, 4 and anything that is no integer
        // each get a line.
        if (!seat || *seat < 0 || *seat >= seats)
            problems.push_back("save.humans: " + printed(human) + " is not a seat");
    }
    const Value& drafts = Val::get(envelope, "drafts");
    if (!drafts.is_object()) {
        problems.push_back("save.drafts: not a dictionary");
    } else {
        // JSON map keys are texts, so a seat number arrives here as text such as "2" and has to be
        // tested as such.
        for (const auto& [key, orders] : drafts.items())
            if (!is_seat_key(key) || !orders.is_object())
                problems.push_back("save.drafts: entry " + key + " is not a seat's orders");
    }
    for (const char* key : {"committed", "events"})
        if (!Val::get(envelope, key).is_array())
            problems.push_back(std::string("save.") + key + ": not a list");
    const Value& events = Val::get(envelope, "events");
    if (events.is_array()) {
        for (const Value& event : events) {
            if (!event.is_object() || !Val::get(event, "t").is_string()) {
                problems.push_back("save.events: an entry is not an event");
                // One bad entry ends the scan, so a long list of broken events adds a single line.
                break;
            }
        }
    }
    if (!Val::is_int(Val::get(envelope, "bot_level")) ||
        !Val::get(envelope, "tutorial").is_boolean())
        problems.push_back("save: bot_level or tutorial has the wrong type");
}

// Strongholds gain levels, buildings and works.
Value state_1_to_2(Value state) {
    // Written before anything can return early, since run_chain refuses a step that does not raise
    // the number. A state without a usable stronghold list still leaves here as version 2, and
    // test_state reports the list later.
    state["v"] = 2;
    Value* strongholds = Val::find_mut(state, "strongholds");
    if (!strongholds || !strongholds->is_array()) return state;
    for (Value& s : *strongholds) {
        if (!s.is_object()) continue;
        const std::optional<int64_t> capital_of = Val::find_int(s, "capital_of");
        // Only a "capital_of" of 0 or more marks a capital. With 0 the stronghold gets level 2, a
        // muster_hall and a court; with -1 or no integer it gets level 1 and an empty building
        // list.
        const bool capital = capital_of && *capital_of >= 0;
        // These three keys are overwritten even when present, unlike the keys of the later steps,
        // which keep a value that is already there.
        s["level"] = capital ? V2_CAPITAL_LEVEL : 1;
        s["buildings"] = capital ? v2_capital_buildings() : Value::array();
        s["work"] = {{"id", ""}, {"left", 0}};
    }
    return state;
}

// Recruitment moves from strongholds to armies; lords can wait ready.
Value state_2_to_3(Value state) {
    state["v"] = 3;
    if (Value* players = Val::find_mut(state, "players"); players && players->is_array())
        for (Value& p : *players)
            if (p.is_object() && !p.contains("ready_lords")) p["ready_lords"] = Value::array();
    // The old recruitment keys are dropped, not carried over: the armies below start with an empty
    // queue and a progress of 0. Erasing a key that is absent does nothing.
    if (Value* strongholds = Val::find_mut(state, "strongholds");
        strongholds && strongholds->is_array())
        for (Value& s : *strongholds)
            if (s.is_object())
                for (const char* key : {"queue", "repeat", "progress"}) s.erase(key);
    if (Value* armies = Val::find_mut(state, "armies"); armies && armies->is_array())
        for (Value& a : *armies) {
            if (!a.is_object()) continue;
            if (!a.contains("queue")) a["queue"] = Value::array();
            if (!a.contains("progress")) a["progress"] = 0;
        }
    return state;
}

// Whispers.
Value state_3_to_4(Value state) {
    state["v"] = 4;
    if (!state.contains("whispers")) state["whispers"] = Value::array();
    return state;
}

// Verdicts, wrecks and total grief.
Value state_4_to_5(Value state) {
    state["v"] = 5;
    if (!state.contains("verdicts")) state["verdicts"] = Value::array();
    if (!state.contains("wrecks")) state["wrecks"] = Value::array();
    if (Value* players = Val::find_mut(state, "players"); players && players->is_array())
        for (Value& p : *players) {
            // A total that is already there wins over one derived from "grief".
            if (!p.is_object() || p.contains("grief_total")) continue;
            const Value& grief = Val::get(p, "grief");
            // An integer grief is taken as it is and a real one is cut towards zero, so 7.9 gives
            // 7. Anything else, a missing grief included, leaves 0. The 9e18 bound lies below the
            // largest int64_t, about 9.22e18, which keeps the cast defined; a NaN fails the
            // comparison and also leaves 0.
            int64_t total = 0;
            if (const std::optional<int64_t> g = Val::as_int(grief))
                total = *g;
            else if (grief.is_number_float() && std::fabs(grief.get<double>()) < 9e18)
                total = static_cast<int64_t>(grief.get<double>());
            p["grief_total"] = total;
        }
    return state;
}

// Builds the map that upgrade returns. The data is included on failure too, in the form it had
// reached by then.
Value result(bool ok, Value data, const std::vector<std::string>& problems, bool changed) {
    Value out = Value::object();
    out["ok"] = ok;
    out["data"] = std::move(data);
    out["problems"] = problems;
    out["changed"] = changed;
    return out;
}

}  // namespace

// Empty because SAVE_VERSION is 1 and no older envelope can be lifted: one with version 0 gets the
// line "no step from version 0 to 1".
const Steps& save_steps() {
    static const Steps steps;
    return steps;
}

// The key is the version a step starts from, and the step must write that number plus one. Raising
// the state version without adding an entry here makes run_chain refuse each save of the previous
// version.
const Steps& state_steps() {
    static const Steps steps = {
        {1, state_1_to_2}, {2, state_2_to_3}, {3, state_3_to_4}, {4, state_4_to_5}};
    return steps;
}

// Failure shows only in the added problem lines; the value comes back as far as it was lifted.
// From 3 to a head of 5 it applies the steps stored under 3 and 4, then leaves the loop. *lifted
// is never set to false, so upgrade can pass one flag to two chains.
Value run_chain(Value value, int64_t head, const Steps& steps, const std::string& label,
                std::vector<std::string>& problems, bool* lifted) {
    std::optional<int64_t> v = Val::find_int(value, "v");
    if (!v) {
        problems.push_back(label + ": no version number");
        return value;
    }
    while (*v < head) {
        const int64_t from = *v;
        const auto step = steps.find(from);
        if (step == steps.end()) {
            problems.push_back(label + ": no step from version " + std::to_string(from) + " to " +
                               std::to_string(from + 1));
            return value;
        }
        // The step takes its argument by value, so moving avoids copying a whole match; value
        // holds the result again after the assignment.
        value = step->second(std::move(value));
        if (lifted) *lifted = true;
        v = Val::find_int(value, "v");
        // This also guarantees that the loop ends: each round raises the version by exactly one,
        // and a step that forgets to write its number is reported instead of being run again and
        // again.
        if (!v || *v != from + 1) {
            problems.push_back(label + ": the step from version " + std::to_string(from) +
                               " did not reach " + std::to_string(from + 1));
            return value;
        }
    }
    // Nothing is changed in a newer value. is_newer recognises this case by the words of the line,
    // so the two texts must be altered together.
    if (*v > head)
        problems.push_back(label + ": version " + std::to_string(*v) +
                           " is newer than this build reads (" + std::to_string(head) + ")");
    return value;
}

// "changed" is tracked rather than found by comparing texts: only an applied step or a filled
// default alters the copy, and each of them always does.
Value upgrade(Value&& input) {
    std::vector<std::string> problems;
    bool changed = false;
    // Answers with the same line that run_chain gives for a missing version, and hands the value
    // back as it came.
    if (!input.is_object()) {
        problems.push_back("save: no version number");
        return result(false, std::move(input), problems, false);
    }
    Value data =
        run_chain(std::move(input), SAVE_VERSION, save_steps(), "save", problems, &changed);
    // Each stage runs only while there are no problems, because it relies on what the one before
    // has proven.
    if (problems.empty()) require(data, ENVELOPE_REQUIRED, "save", problems);
    if (problems.empty()) {
        Value& state = data["state"];
        // The state is moved out of data and put back by the assignment. run_chain returns the
        // value on its failure paths as well, so data does not lose its state when a step is
        // missing.
        state = run_chain(std::move(state), GameSetup::STATE_VERSION, state_steps(), "state",
                          problems, &changed);
    }
    if (problems.empty()) test_state(Val::get(data, "state"), problems);
    if (problems.empty()) {
        // The order is fixed: fill_defaults needs the structure test_state has proven, and
        // test_rest needs the keys that fill_defaults adds.
        changed |= fill_defaults(data);
        test_rest(data, problems);
    }
    // "changed" can be true while "ok" is false, as when a step was applied and a later check
    // failed.
    const bool ok = problems.empty();
    return result(ok, std::move(data), problems, changed);
}

// Value(envelope) makes a temporary copy, which selects the rvalue overload. Passing envelope
// itself would pick this function again and recurse without end.
Value upgrade(const Value& envelope) {
    return upgrade(Value(envelope));
}

// Searches for part of the line that run_chain writes for a version above its head.
bool is_newer(const std::vector<std::string>& problems) {
    for (const std::string& line : problems)
        if (line.find("is newer than this build") != std::string::npos) return true;
    return false;
}

bool is_newer(const Value& problems) {
    return is_newer(Val::text_list(problems));
}

}  // namespace StateMigration
