// The records file of finished local matches and the sheet made from it.
#include "net/records.h"

#include <algorithm>
#include <map>
#include <vector>

#include "net/local_session.h"
#include "net/match_store.h"

namespace Records {
namespace {

// Keeps one JSON file of finished matches and computes per-faction tables from its entries.
// Recording and backfilling both read the whole file, append what entry_for builds and rewrite it
// through write_records. The state found by the read decides what a write may do: a newer version
// is left untouched, an unreadable file is moved aside first. The table functions take entries
// from the caller and skip those that fail is_entry. Entries stay in the order they were appended,
// which trimming and recent rely on.
constexpr const char* SAVE_FAILED = "could not save the records";

enum class FileState { Missing, Ok, Unreadable, Newer };

struct Read {
    FileState state = FileState::Missing;
    Value entries = Value::array();
};

Read read_records(const NetPorts& ports) {
    Read out;
    const std::filesystem::path path = ports.records_file();
    if (!ports.files->exists(path)) return out;
    // Once the file exists, the state stays Unreadable until the version and the entries pass. A
    // failed parse, a missing or lower version and entries that are no array all end here, with an
    // empty list.
    out.state = FileState::Unreadable;
    const std::optional<Value> file = MatchStore::read_object(ports, path);
    if (!file) return out;
    const std::optional<int64_t> v = Val::find_int(*file, "v");
    if (v && *v > VERSION) {
        out.state = FileState::Newer;
    } else if (v && *v == VERSION && Val::get(*file, "entries").is_array()) {
        out.state = FileState::Ok;
        out.entries = Val::get(*file, "entries");
    }
    return out;
}

bool same_preset(const Value& entry, std::string_view preset) {
    return preset.empty() || Val::get_text(entry, "preset") == preset;
}

bool has_kinds(const Value& record,
               std::initializer_list<std::pair<std::string_view, bool (*)(const Value&)>> keys) {
    if (!record.is_object()) return false;
    for (const auto& [key, test] : keys)
        if (!test(Val::get(record, key))) return false;
    return true;
}

// Counts for one faction over its human seats; fastest is the lowest round count among wins, and 0
// means no win yet.
struct Row {
    int64_t played = 0, wins = 0, best_vp = 0, fastest = 0, podium = 0;
};

}  // namespace

int64_t win_pct(int64_t wins, int64_t played) {
    if (played <= 0) return 0;
    // Rounds half up in whole numbers by adding half the divisor first: 2 of 3 gives 403 / 6 = 67,
    // and 1 of 8 gives 208 / 16 = 13.
    return (wins * 200 + played) / (played * 2);
}

// One malformed seat rejects the whole entry, so the tables can read its fields without checking
// kinds again.
bool is_entry(const Value& entry) {
    if (!has_kinds(entry, {{"id", Val::is_text},
                           {"at", Val::is_int},
                           {"preset", Val::is_text},
                           {"level", Val::is_int},
                           {"rounds", Val::is_int},
                           {"seats", Val::is_list}}))
        return false;
    for (const Value& seat : Val::get_list(entry, "seats"))
        if (!has_kinds(seat, {{"seat", Val::is_int},
                              {"faction", Val::is_text},
                              {"vp", Val::is_int},
                              {"won", Val::is_bool},
                              {"place", Val::is_int},
                              {"human", Val::is_bool}}))
            return false;
    return true;
}

Value entry_for(const LocalSession& session) {
    const Value& state = session.state();
    const Value& players = Val::get_list(state, "players");
    const Value& winners = Val::get_list(state, "winners");
    const std::vector<int64_t> humans = session.human_seats();
    auto won = [&](int64_t seat) {
        return std::any_of(winners.begin(), winners.end(),
                           [seat](const Value& w) { return Val::as_int(w) == seat; });
    };
    Value seats = Value::array();
    for (int64_t seat = 0; seat < Val::size(players); ++seat) {
        const Value& p = players[seat];
        const int64_t vp = Val::get_int(p, "vp");
        const bool winner = won(seat);
        // A winner has place 1 whatever its points. Any other seat has 1 plus the number of seats
        // with strictly more points, so ties share a place: a winner on 40 with others on 35, 35
        // and 20 gives 1, 2, 2, 4.
        int64_t place = 1;
        if (!winner)
            for (const Value& other : players)
                if (Val::get_int(other, "vp") > vp) ++place;
        seats.push_back({{"seat", seat},
                         {"faction", Val::get_text(p, "faction")},
                         {"vp", vp},
                         {"won", winner},
                         {"place", place},
                         {"human", std::find(humans.begin(), humans.end(), seat) != humans.end()}});
    }
    return {{"id", session.id()},
            {"at", session.updated()},
            {"preset", Val::get_text(state, "preset")},
            {"level", session.bot_level()},
            {"rounds", Val::get_int(state, "round")},
            {"seats", std::move(seats)}};
}

namespace {

bool recorded(const Value& entries, const std::string& id) {
    return std::any_of(entries.begin(), entries.end(), [&id](const Value& e) {
        // The kind is tested first, so an entry whose id is not a string never counts as a match.
        return Val::get(e, "id").is_string() && Val::get_text(e, "id") == id;
    });
}

// The standings count human seats only, so a match without one would add nothing to them.
bool worth_recording(const LocalSession& session) {
    return session.is_finished() && !session.is_tutorial() && !session.human_seats().empty();
}

// Writes the read entries back, the newest KEEP of them; an unreadable file is first moved
// aside so that nothing in it is lost. False, with one warning, when that fails.
bool write_records(const NetPorts& ports, Read& read) {
    const std::filesystem::path path = ports.records_file();
    if (read.state == FileState::Unreadable) {
        std::filesystem::path aside = path;
        // With records.json and a clock at 1700000000, the old file becomes
        // records.json.1700000000.bad.
        aside += "." + std::to_string(ports.clock->unix_seconds()) + ".bad";
        if (!ports.files->rename(path, aside).empty()) {
            ports.log->warn(SAVE_FAILED);
            return false;
        }
    }
    Value& entries = read.entries;
    // New entries go at the back, so the excess is cut from the front: with KEEP + 2 entries the
    // first two go.
    if (Val::size(entries) > KEEP) entries.erase(entries.begin(), entries.end() - KEEP);
    Value file = Value::object();
    file["v"] = VERSION;
    // This empties read.entries, so the caller must not use them after the write.
    file["entries"] = std::move(entries);
    // The replace handler substitutes invalid UTF-8, where the default one would throw and lose
    // the save.
    const std::string text = file.dump(-1, ' ', false, Value::error_handler_t::replace);
    if (!MatchStore::replace_file(ports, path, text).empty()) {
        ports.log->warn(SAVE_FAILED);
        return false;
    }
    return true;
}

}  // namespace

// True only when a new entry reached the file; an unsuitable session, a newer file, a known id and
// a failed write all give false.
bool record(const NetPorts& ports, const LocalSession& session) {
    if (!worth_recording(session)) return false;
    Read read = read_records(ports);
    // A file of a newer build is its to keep.
    if (read.state == FileState::Newer) return false;
    if (recorded(read.entries, session.id())) return false;
    read.entries.push_back(entry_for(session));
    return write_records(ports, read);
}

int64_t backfill(const NetPorts& ports, const Value& content) {
    return backfill(ports, content, MatchStore::list_all(ports, content));
}

int64_t backfill(const NetPorts& ports, const Value& content, const Value& entries) {
    Read read = read_records(ports);
    if (read.state == FileState::Newer) return 0;
    int64_t added = 0;
    for (const Value& row : Val::is_list(entries) ? entries : Val::empty_list()) {
        if (!Val::get_bool(row, "playable") || !Val::get_bool(row, "finished")) continue;
        const std::string id = Val::get_text(row, "id");
        // Checked before the match is loaded, to spare that work. The list includes entries added
        // in this pass, so an id listed twice is added once.
        if (recorded(read.entries, id)) continue;
        const MatchStore::Loaded l = MatchStore::load_match(ports, id, content);
        if (!l.playable() || !l.session || !worth_recording(*l.session)) continue;
        read.entries.push_back(entry_for(*l.session));
        ++added;
    }
    // With nothing to add the file is not touched, so an unreadable one stays where it is.
    if (added == 0) return 0;
    return write_records(ports, read) ? added : 0;
}

Value standings(const Value& entries, std::string_view preset) {
    std::map<std::string, Row> rows;
    if (!entries.is_array()) return Value::array();
    for (const Value& entry : entries) {
        if (!is_entry(entry) || !same_preset(entry, preset)) continue;
        const int64_t rounds = Val::get_int(entry, "rounds");
        for (const Value& seat : Val::get_list(entry, "seats")) {
            if (!Val::get_bool(seat, "human")) continue;
            Row& row = rows[Val::get_text(seat, "faction")];
            ++row.played;
            row.best_vp = std::max(row.best_vp, Val::get_int(seat, "vp"));
            // Tied seats share a place, so more than three seats of one match can count here.
            if (Val::get_int(seat, "place") <= 3) ++row.podium;
            if (Val::get_bool(seat, "won")) {
                ++row.wins;
                if (row.fastest == 0 || row.fastest > rounds) row.fastest = rounds;
            }
        }
    }
    std::vector<std::pair<std::string, Row>> sorted(rows.begin(), rows.end());
    // Wins come first, then win percentage, best points and name: 3 wins of 4 rank above 3 of 6.
    // Names are unique map keys, so the order is the same on every run.
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
        const Row &x = a.second, &y = b.second;
        if (x.wins != y.wins) return x.wins > y.wins;
        const int64_t px = win_pct(x.wins, x.played), py = win_pct(y.wins, y.played);
        if (px != py) return px > py;
        if (x.best_vp != y.best_vp) return x.best_vp > y.best_vp;
        return a.first < b.first;
    });
    Value out = Value::array();
    for (const auto& [faction, row] : sorted)
        out.push_back({{"faction", faction},
                       {"played", row.played},
                       {"wins", row.wins},
                       {"win_pct", win_pct(row.wins, row.played)},
                       {"best_vp", row.best_vp},
                       {"fastest", row.fastest},
                       {"podium", row.podium}});
    return out;
}

// Played counts human seats, not matches: two humans in one match add 2. The percentage comes from
// the sums, so 1 of 1 and 1 of 4 give 2 of 5, or 40, not the average of 100 and 25.
Value totals(const Value& entries, std::string_view preset) {
    int64_t played = 0, wins = 0;
    for (const Value& row : standings(entries, preset)) {
        played += Val::get_int(row, "played");
        wins += Val::get_int(row, "wins");
    }
    return {{"played", played}, {"wins", wins}, {"win_pct", win_pct(wins, played)}};
}

Value recent(const Value& entries, std::string_view preset, int64_t count) {
    Value out = Value::array();
    if (!entries.is_array()) return out;
    // Walks from the back, so the newest comes first; skipped entries do not use up the count, and
    // a count of 0 or less gives an empty list.
    for (auto it = entries.rbegin(); it != entries.rend() && Val::size(out) < count; ++it)
        if (is_entry(*it) && same_preset(*it, preset)) out.push_back(*it);
    return out;
}

Value load_all(const NetPorts& ports) {
    // Entries come back unchecked one by one; the list is empty when the file is missing,
    // unreadable or newer.
    return read_records(ports).entries;
}

void clear(const NetPorts& ports) {
    const std::filesystem::path path = ports.records_file();
    // Removes the file whatever version it holds; copies moved aside earlier have other names and
    // stay.
    if (ports.files->exists(path)) ports.files->remove(path);
}

}  // namespace Records
