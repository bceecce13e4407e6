// The store of saved local matches: safe replacement, distrustful loading, the listing,
// adoption and deletion.
#include "net/match_store.h"

#include <algorithm>

#include "net/local_session.h"
#include "net/state_migration.h"
#include "rules/base/canon.h"
#include "rules/content/content_db.h"
#include "rules/match/invariants.h"

namespace MatchStore {
namespace {

// Keeps each local match as one JSON file named by its id, and takes a file back only after a
// chain of checks. load_match leads a save through reading, migration, the id comparison and the
// state checks, and the stage at which it stops decides the status. adopt and the listing build on
// that result. The checking helpers add lines to one shared vector instead of stopping at the
// first fault, while writing goes through a side file and a rename.
constexpr std::string_view NOT_AN_OBJECT = "the file is not a JSON object";

// Both bounds are inclusive. The lower one matters because all_of is true for an empty text, so a
// caller that needs a digit must pass at least 1.
bool all_digits(std::string_view s, size_t lo, size_t hi) {
    if (s.size() < lo || s.size() > hi) return false;
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Gives text without quotes and any other value as compact JSON. The replace handler keeps dump
// from throwing on invalid UTF-8, so a damaged value can still be named in a problem line.
std::string printed(const Value& v) {
    if (v.is_string()) return v.get<std::string>();
    return v.dump(-1, ' ', false, Value::error_handler_t::replace);
}

// Whether any value is not plain data or is an integer too large for the rules' sums; a quick
// walk, so that paths are only built for a state that has problems.
bool plain_and_in_range(const Value& v) {
    switch (v.type()) {
        case Value::value_t::null:
        case Value::value_t::boolean:
        case Value::value_t::string:
            return true;
        case Value::value_t::number_integer:
        case Value::value_t::number_unsigned: {
            const std::optional<int64_t> n = Val::as_int(v);
            // The limit itself is refused on both sides. Below 9,000,000,000,000,000 even 1024
            // values add up to less than 9.22e18, which still fits in an int64_t.
            return n && -MAX_STATE_INT < *n && *n < MAX_STATE_INT;
        }
        case Value::value_t::array:
        case Value::value_t::object:
            for (const Value& item : v)
                if (!plain_and_in_range(item)) return false;
            return true;
        // Floating-point and binary values end here, so a single 1.5 anywhere in a state makes the
        // whole state fail.
        default:
            return false;
    }
}

// Reports each integer out of range with the path that leads to it, built on the way down: from
// "$" the id of the third player reads "$.players[2].id". Values of other kinds add nothing here.
void range_problems(const Value& v, const std::string& path, std::vector<std::string>& out) {
    if (v.is_array()) {
        for (size_t i = 0; i < v.size(); ++i)
            range_problems(v[i], path + "[" + std::to_string(i) + "]", out);
    } else if (v.is_object()) {
        for (auto it = v.begin(); it != v.end(); ++it)
            range_problems(*it, path + "." + it.key(), out);
    } else if (const std::optional<int64_t> n = Val::as_int(v)) {
        if (*n >= MAX_STATE_INT || *n <= -MAX_STATE_INT)
            out.push_back(path + ": integer out of range");
    }
}

// The checks of one record share its label and the content.
struct Checker {
    // Content and the output list are references, so both must outlive the checker;
    // _reference_problems keeps it on its own stack for one pass.
    const Value& content;
    // The length of the state's player list. Valid seats run from 0 to one less.
    int64_t seats;
    std::vector<std::string>& out;

    // With 4 players the values 0 to 3 pass, while 4, -1 and anything that is not an integer fail.
    bool is_seat(const Value& v) const {
        const std::optional<int64_t> n = Val::as_int(v);
        return n && *n >= 0 && *n < seats;
    }
    void _known(const std::string& what, const Value& value, std::string_view table) {
        // The text test must come first, since get<std::string>() throws on a value of another
        // kind. Such a value is reported like an unknown id.
        if (!value.is_string() || !Val::has(Val::get_map(content, table), value.get<std::string>()))
            out.push_back(what + " '" + printed(value) + "' is not in this build");
    }
    void _all_known(const std::string& what, const Value& value, std::string_view table) {
        if (!value.is_array()) {
            out.push_back(what + " list is not a list");
            return;
        }
        for (const Value& item : value) _known(what, item, table);
    }
    // The entries of a list read entry by entry; a value of another kind is one line.
    const Value* entries(const Value& record, std::string_view key, const std::string& label) {
        // A nullptr tells the caller to skip its loop, the problem line having been added already.
        // With an empty label the line begins with the key, as in "battles is not a list".
        const Value& list = Val::get(record, key);
        if (list.is_array()) return &list;
        out.push_back(label + std::string(key) + " is not a list");
        return nullptr;
    }
};

// Only the presence of the keys is tested, not the kind of their values, and further keys are
// allowed. This overload takes braced lists, from which the array template below cannot deduce its
// size.
bool holds_all(const Value& record, std::initializer_list<std::string_view> keys) {
    if (!record.is_object()) return false;
    for (std::string_view key : keys)
        if (!Val::has(record, key)) return false;
    return true;
}

template <size_t N>
bool holds_all(const Value& record, const std::array<std::string_view, N>& keys) {
    if (!record.is_object()) return false;
    for (std::string_view key : keys)
        if (!Val::has(record, key)) return false;
    return true;
}

std::string label_of(const char* kind, const Value& record) {
    return std::string(kind) + " " + printed(Val::get(record, "id"));
}

void player_problems(Checker& c, const Value& player) {
    const std::string label = label_of("player", player);
    c._known(label + ": faction", Val::get(player, "faction"), "factions");
    c._all_known(label + ": tech", Val::get(player, "techs"), "techs");
    c._all_known(label + ": doctrine", Val::get(player, "doctrines"), "doctrines");
    c._all_known(label + ": agenda", Val::get(player, "agendas"), "agendas");
    const Value& research = Val::get(player, "research");
    // An empty text passes without a lookup. Any other value, a missing one included, must name a
    // known tech.
    if (!(research.is_string() && research.get<std::string>().empty()))
        c._known(label + ": research", research, "techs");
    if (const Value* wounded = c.entries(player, "wounded", label + ": "))
        for (const Value& w : *wounded) {
            // An incomplete entry yields one line and its unit is not looked up, so one fault is
            // not reported twice.
            if (!holds_all(w, {"unit", "name", "rank", "back"}))
                c.out.push_back(label + ": a wounded entry is incomplete");
            else
                c._known(label + ": wounded unit", Val::get(w, "unit"), "units");
        }
    if (const Value* ready = c.entries(player, "ready_lords", label + ": "))
        for (const Value& r : *ready) {
            if (!holds_all(r, {"unit", "name", "rank"}))
                c.out.push_back(label + ": a ready lord entry is incomplete");
            else
                c._known(label + ": ready lord", Val::get(r, "unit"), "units");
        }
}

void army_problems(Checker& c, const Value& army) {
    const std::string label = label_of("army", army);
    const std::optional<int64_t> owner = Val::find_int(army, "owner");
    // Unlike a stronghold, an army may have the owner -1. With 4 seats the range is -1 to 3.
    if (!owner || *owner < -1 || *owner >= c.seats)
        c.out.push_back(label + ": owner is not a seat");
    const Value& order = Val::get(army, "order");
    // The stratagem is looked up only in a complete order. It is not one of ORDER_FIELDS, so an
    // order without it passes, as does one where it is the empty text.
    if (!holds_all(order, ORDER_FIELDS)) {
        c.out.push_back(label + ": order is incomplete");
    } else if (const Value* stratagem = Val::find(order, "stratagem");
               stratagem && !(stratagem->is_string() && stratagem->get<std::string>().empty())) {
        c._known(label + ": stratagem", *stratagem, "stratagems");
    }
    c._all_known(label + ": queued unit", Val::get(army, "queue"), "units");
    for (const Value& squad : Val::get_list(army, "squads"))
        c._known(label + ": unit", Val::get(squad, "unit"), "units");
}

void stronghold_problems(Checker& c, const Value& hold) {
    const std::string label = label_of("stronghold", hold);
    // A stronghold must belong to a real seat; -1 is refused here.
    if (!c.is_seat(Val::get(hold, "owner"))) c.out.push_back(label + ": owner is not a seat");
    for (const Value& b : Val::get_list(hold, "buildings")) {
        if (!holds_all(b, {"id", "level"}))
            c.out.push_back(label + ": a building is incomplete");
        else
            c._known(label + ": building", Val::get(b, "id"), "buildings");
    }
    // Only the two keys are required; what the work names is not looked up at this point.
    if (!holds_all(Val::get(hold, "work"), {"id", "left"}))
        c.out.push_back(label + ": work is incomplete");
}

// Checks the lists that stand at the top of the state. Each is read independently, so a broken
// list of battles does not hide problems among the treaties.
void _list_problems(Checker& c, const Value& state) {
    if (const Value* battles = c.entries(state, "battles", ""))
        for (const Value& b : *battles)
            if (!holds_all(b, BATTLE_FIELDS)) c.out.push_back("a battle is incomplete");
    if (const Value* relics = c.entries(state, "relics", ""))
        for (const Value& r : *relics) {
            if (!holds_all(r, {"cell", "holder"})) {
                c.out.push_back("a relic is incomplete");
                // The holder is read only from a complete relic, which keeps a missing key from
                // giving a second line.
                continue;
            }
            const std::optional<int64_t> holder = Val::find_int(r, "holder");
            // With 4 seats a holder of 3 or -1 passes and 4 is refused, as is a value that is not
            // an integer.
            if (!holder || *holder >= c.seats) c.out.push_back("a relic's holder is not a seat");
        }
    if (const Value* treaties = c.entries(state, "treaties", ""))
        for (const Value& t : *treaties) {
            if (!holds_all(t, {"a", "b", "type"}))
                c.out.push_back("a treaty is incomplete");
            else if (!c.is_seat(Val::get(t, "a")) || !c.is_seat(Val::get(t, "b")))
                c.out.push_back("a treaty names a seat that does not exist");
        }
    if (const Value* offers = c.entries(state, "offers", ""))
        for (const Value& o : *offers)
            if (!holds_all(o, {"from", "to", "type", "round"}))
                c.out.push_back("a treaty offer is incomplete");
    if (const Value* winners = c.entries(state, "winners", ""))
        for (const Value& w : *winners)
            if (!c.is_seat(w)) c.out.push_back("a winner is not a seat");
}

}  // namespace

// Splits at the first dash, so "123-4" passes while "123-", "-4" and "1-2-3" fail. As only digits
// and one dash get through, an accepted id cannot hold a separator or dots that would lead a path
// out of the folder.
bool is_match_id(std::string_view id) {
    const size_t dash = id.find('-');
    if (dash == std::string_view::npos) return false;
    return all_digits(id.substr(0, dash), 1, 19) && all_digits(id.substr(dash + 1), 1, 4);
}

std::filesystem::path dir(const NetPorts& ports) {
    return ports.matches_dir();
}

// Does not test the id itself; load_match, remove and write call is_match_id before they come
// here.
std::filesystem::path path_of(const NetPorts& ports, std::string_view match_id) {
    return dir(ports) / (std::string(match_id) + ".json");
}

std::filesystem::path side_of(const std::filesystem::path& file) {
    std::filesystem::path side = file;
    // The += adds to the file name, where / would add a path component: "123-4.json" becomes
    // "123-4.json.tmp". The side file thus lies in the same folder as its target, and id_of_file
    // passes over it.
    side += ".tmp";
    return side;
}

std::string replace_file(const NetPorts& ports, const std::filesystem::path& file,
                         std::string_view bytes) {
    // The target is untouched until the rename, so a failure before that leaves the old content in
    // place. From the write on, each failure path also removes the side file. An empty text from
    // make_dirs or rename means success.
    Files& files = *ports.files;
    const std::filesystem::path parent = file.parent_path();
    if (std::string e = files.make_dirs(parent); !e.empty())
        return "could not make " + parent.string() + " (" + e + ")";
    const std::filesystem::path side = side_of(file);
    const FileError written = files.write_file(side, bytes);
    if (written.step == FileStep::Open) {
        files.remove(side);
        return "could not open " + side.string() + " (" + written.text + ")";
    }
    if (!written.ok()) {
        files.remove(side);
        return "could not write " + side.string() + " (" + written.text + ")";
    }
    if (std::string e = files.rename(side, file); !e.empty()) {
        files.remove(side);
        return "could not move " + side.string() + " into place (" + e + ")";
    }
    return "";
}

std::optional<Value> read_object(const NetPorts& ports, const std::filesystem::path& file,
                                 std::string* why) {
    auto refuse = [why](std::string reason) -> std::optional<Value> {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    ReadError error;
    const std::optional<std::string> text = ports.files->read(file, MAX_FILE_BYTES, &error);
    if (!text) {
        switch (error.fault) {
            case ReadFault::NotRegular:
                return refuse("not a regular file");
            case ReadFault::TooLarge:
                // The size is spelled out in the text, so it has to be changed together with
                // MAX_FILE_BYTES.
                return refuse("larger than 16 MiB");
            default:
                return refuse("cannot be read: " + error.text);
        }
    }
    // The JSON reader stops at a NUL as at the end of the text, and would take what precedes it.
    if (const size_t nul = text->find('\0'); nul != std::string::npos)
        return refuse("line " +
                      std::to_string(1 + std::count(text->begin(), text->begin() + nul, '\n')) +
                      ": NUL byte");
    std::string reason;
    std::optional<Value> parsed = ContentDb::parse_text(*text, reason);
    if (!parsed) return refuse(std::move(reason));
    // The empty reason makes load_match report NOT_AN_OBJECT alone, without brackets after it.
    if (!parsed->is_object()) return refuse("");
    return ContentDb::normalise(*parsed);
}

// The map checks return at their first problem; from the round check on, problems are collected
// together so that one pass lists them all.
std::vector<std::string> _reference_problems(const Value& state, const Value& content) {
    std::vector<std::string> out;
    Checker c{content, Val::size(Val::get(state, "players")), out};

    const Value& map = Val::get(state, "map");
    const int64_t width = Val::get_int(map, "width");
    const int64_t height = Val::get_int(map, "height");
    const Value& terrain = Val::get(map, "terrain");
    int64_t cells = 0;
    // Order matters: the sizes are known to be positive before they are multiplied, and the
    // product is compared only if it did not overflow. Two sizes within MAX_STATE_INT can still
    // overflow together. A map of 20 by 15 needs exactly 300 terrain entries.
    if (width <= 0 || height <= 0 || __builtin_mul_overflow(width, height, &cells) ||
        !terrain.is_array() || Val::size(terrain) != cells) {
        out.push_back("the map's terrain does not match its size");
        return out;
    }
    const int64_t kinds = Val::size(Val::get(content, "terrain"));
    for (const Value& t : terrain) {
        const std::optional<int64_t> kind = Val::as_int(t);
        // Terrain entries are indexes into the content's terrain table: with 6 kinds, 0 to 5 pass.
        // Returning at the first bad one avoids a line for each cell.
        if (!kind || *kind < 0 || *kind >= kinds) {
            out.push_back("the map uses a terrain this build does not have");
            return out;
        }
    }
    const int64_t cap = Val::get_int(state, "round_cap");
    const int64_t round = Val::get_int(state, "round");
    // A round may stand one past the cap: with a cap of 30, round 31 passes and 32 does not. The
    // cap is tested first, so cap + 1 cannot overflow.
    if (cap > ContentDb::MAX_ROUNDS || round < 1 || round > cap + 1)
        out.push_back("the round is out of range");

    for (const Value& p : Val::get_list(state, "players")) player_problems(c, p);
    for (const Value& a : Val::get_list(state, "armies")) army_problems(c, a);
    for (const Value& s : Val::get_list(state, "strongholds")) stronghold_problems(c, s);
    _list_problems(c, state);
    return out;
}

// Runs in three stages, each reached only when the one before found nothing: plain values in
// range, then references into the content, then the match invariants. Later stages can therefore
// do sums and lookups on values already checked.
std::vector<std::string> state_problems(const Value& state, const Value& content) {
    if (!plain_and_in_range(state)) {
        std::vector<std::string> out = Canon::problems(state, "$");
        range_problems(state, "$", out);
        return out;
    }
    std::vector<std::string> out = _reference_problems(state, content);
    if (!out.empty()) return out;
    return Invariants::check(state, content);
}

Loaded load_match(const NetPorts& ports, const std::string& match_id, const Value& content,
                  bool build) {
    // The status starts as MISSING, so a malformed id and an absent file give the same answer.
    Loaded loaded;
    loaded.id = match_id;
    if (!is_match_id(match_id)) return loaded;
    const std::filesystem::path path = path_of(ports, match_id);
    if (!ports.files->exists(path)) return loaded;
    // Set in advance: from here each return that does not choose another status reports a corrupt
    // save.
    loaded.status = CORRUPT;
    std::string why;
    std::optional<Value> parsed = read_object(ports, path, &why);
    if (!parsed) {
        std::string line(NOT_AN_OBJECT);
        if (!why.empty()) line += " (" + why + ")";
        loaded.problems.push_back(std::move(line));
        return loaded;
    }
    Value upgraded = StateMigration::upgrade(std::move(*parsed));
    if (!Val::get_bool(upgraded, "ok")) {
        loaded.problems = Val::text_list(Val::get(upgraded, "problems"));
        if (StateMigration::is_newer(loaded.problems)) loaded.status = NEWER;
        return loaded;
    }
    Value& data = upgraded["data"];
    // A file copied under another name is refused: "5-1.json" must hold the id "5-1".
    if (Val::get_text(data, "id") != match_id) {
        loaded.problems.push_back("save.id: the id is not the file's name");
        return loaded;
    }
    loaded.ruleset = Val::get_text(Val::get(data, "state"), "ruleset");
    loaded.problems = state_problems(Val::get(data, "state"), content);
    const bool changed = Val::get_bool(upgraded, "changed");
    // The move empties the source, so the ruleset and the problems are taken from it above.
    // Earlier returns leave loaded.data empty, which entry_of uses to tell what could be read.
    loaded.data = std::move(data);
    // This comes before the test for problems, so a save of another ruleset gets OTHER_RULESET
    // even with problems. They stay in the list, and adoptable() then answers false.
    if (loaded.ruleset != Val::get_text(Val::get(content, "rules"), "ruleset")) {
        loaded.status = OTHER_RULESET;
        return loaded;
    }
    if (!loaded.problems.empty()) return loaded;
    loaded.status = changed ? MIGRATED : CURRENT;
    if (build) loaded.session = LocalSession::from_save(ports, loaded.data, content);
    return loaded;
}

Loaded adopt(const NetPorts& ports, const std::string& match_id, const Value& content) {
    Loaded loaded = load_match(ports, match_id, content);
    if (!loaded.adoptable()) return loaded;
    // load_match returned before building a session for this status, so the ruleset can be
    // replaced first and the session built from the changed data. The save then puts the new
    // ruleset on disk.
    loaded.data["state"]["ruleset"] = Val::get_text(Val::get(content, "rules"), "ruleset");
    loaded.session = LocalSession::from_save(ports, loaded.data, content);
    loaded.status = MIGRATED;
    if (loaded.session) loaded.session->save();
    return loaded;
}

Value entry_of(const NetPorts& ports, const std::string& id, const Value& content) {
    const Loaded l = load_match(ports, id, content, false);
    const bool has_data = !l.data.empty();
    const Value& state = Val::get(l.data, "state");
    const Value& players = Val::get_list(state, "players");
    const Value& humans = Val::get_list(l.data, "humans");
    std::string faction;
    if (has_data) {
        // The row shows the faction of the first human seat, or of seat 0 when there are no
        // humans.
        const int64_t seat = humans.empty() ? 0 : Val::to_int(humans[0], -1);
        faction = Val::get_text(Val::at(players, seat), "faction");
    }
    Value row = Value::object();
    row["id"] = id;
    row["status"] = l.status;
    row["playable"] = l.playable();
    row["adoptable"] = l.adoptable();
    row["ruleset"] = l.ruleset;
    // A save that could not be read far enough has no time of its own, so the file's modification
    // time places it in the listing, or 0 if that is not available.
    row["updated"] = has_data ? Val::get_int(l.data, "updated")
                              : ports.files->mtime(path_of(ports, id)).value_or(0);
    row["round"] = has_data ? Val::get_int(state, "round") : 0;
    row["round_cap"] = has_data ? Val::get_int(state, "round_cap") : 0;
    row["finished"] = has_data && Val::get_text(state, "phase") == "finished";
    row["seats"] = Val::size(players);
    row["humans"] = Val::size(humans);
    row["faction"] = faction;
    return row;
}

std::optional<std::string> id_of_file(std::string_view name) {
    constexpr std::string_view ext = ".json";
    // Requires at least one character before the extension, which also keeps the subtraction from
    // wrapping. "123-4.json" yields "123-4"; "123-4.json.tmp" yields nothing.
    if (name.size() <= ext.size() || name.substr(name.size() - ext.size()) != ext)
        return std::nullopt;
    std::string id(name.substr(0, name.size() - ext.size()));
    if (!is_match_id(id)) return std::nullopt;
    return id;
}

void sort_newest_first(Value& rows) {
    std::sort(rows.begin(), rows.end(), [](const Value& a, const Value& b) {
        const int64_t ua = Val::get_int(a, "updated"), ub = Val::get_int(b, "updated");
        if (ua != ub) return ua > ub;
        // Ids compare as text, not as numbers, so at equal times "9-1" comes before "10-1".
        return Val::get_text(a, "id") > Val::get_text(b, "id");
    });
}

Value list_all(const NetPorts& ports, const Value& content) {
    Value rows = Value::array();
    const std::optional<std::vector<std::string>> names = ports.files->list(dir(ports));
    if (!names) return rows;
    // Each save is read and checked in full for its row, so the cost grows with the number and
    // size of the files. Saves that fail the checks still get a row with their status.
    for (const std::string& name : *names)
        if (const std::optional<std::string> id = id_of_file(name))
            rows.push_back(entry_of(ports, *id, content));
    sort_newest_first(rows);
    return rows;
}

bool remove(const NetPorts& ports, const std::string& match_id) {
    if (!is_match_id(match_id)) return false;
    const std::filesystem::path path = path_of(ports, match_id);
    const std::filesystem::path side = side_of(path);
    // The side file goes first and its result is not reported; the answer concerns the match file
    // alone. Removing a match that is already absent counts as success.
    if (ports.files->exists(side)) ports.files->remove(side);
    if (!ports.files->exists(path)) return true;
    return ports.files->remove(path);
}

std::string write(const NetPorts& ports, const std::string& match_id, const Value& envelope) {
    if (!is_match_id(match_id))
        return "could not write the match '" + match_id + "' (not a match id)";
    const std::string text = envelope.dump(-1, ' ', false, Value::error_handler_t::replace);
    return replace_file(ports, path_of(ports, match_id), text);
}

}  // namespace MatchStore
