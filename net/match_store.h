// The saved local matches: one JSON file per match, written safely, read without trust, listed
// with a summary, adopted from another ruleset, and deleted.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/ports.h"
#include "rules/base/value.h"
#include "rules/content/content_db.h"

class LocalSession;

namespace MatchStore {

// Load statuses.
inline constexpr std::string_view CURRENT = "current";
inline constexpr std::string_view MIGRATED = "migrated";
inline constexpr std::string_view OTHER_RULESET = "ruleset";
inline constexpr std::string_view MISSING = "missing";
inline constexpr std::string_view CORRUPT = "corrupt";
inline constexpr std::string_view NEWER = "newer";

// The keys every standing ArmyOrder and every BattleRecord must hold.
inline constexpr std::array<std::string_view, 4> ORDER_FIELDS = {"type", "path", "stance", "march"};
inline constexpr std::array<std::string_view, 6> BATTLE_FIELDS = {"cell",    "a",   "d",
                                                                  "meeting", "age", "locks"};

// A save file larger than this is not read.
inline constexpr uint64_t MAX_FILE_BYTES = ContentDb::MAX_FILE_BYTES;
// State integers of this size or more are refused: the rules' sums must not overflow.
inline constexpr int64_t MAX_STATE_INT = 9'000'000'000'000'000;

// The outcome of reading one save.
struct Loaded {
    std::string id;
    std::string status = std::string(MISSING);
    std::shared_ptr<LocalSession> session;
    std::vector<std::string> problems;
    std::string ruleset;
    Value data = Value::object();

    bool playable() const { return status == CURRENT || status == MIGRATED; }
    bool adoptable() const { return status == OTHER_RULESET && problems.empty(); }
};

// What `create` of LocalSession makes: 1 to 19 digits, "-", 1 to 4 digits. No other text ever
// reaches a path.
bool is_match_id(std::string_view id);

std::filesystem::path dir(const NetPorts& ports);
std::filesystem::path path_of(const NetPorts& ports, std::string_view match_id);
// The side file a write goes through: the file's name followed by ".tmp".
std::filesystem::path side_of(const std::filesystem::path& file);

Loaded load_match(const NetPorts& ports, const std::string& match_id, const Value& content,
                  bool build = true);
Loaded adopt(const NetPorts& ports, const std::string& match_id, const Value& content);
// SavedMatchEntry rows, newest "updated" first, ties by id descending.
Value list_all(const NetPorts& ports, const Value& content);
// The SavedMatchEntry of one save, read and checked without building a session.
Value entry_of(const NetPorts& ports, const std::string& match_id, const Value& content);
// The match id a file of the saved-matches folder holds, nullopt for any other file.
std::optional<std::string> id_of_file(std::string_view name);
// The listing's order: newest "updated" first, ties by id descending.
void sort_newest_first(Value& rows);
// True when no match file remains.
bool remove(const NetPorts& ports, const std::string& match_id);
// "" on success, else one English problem line; the old file stays whole on every failure.
std::string write(const NetPorts& ports, const std::string& match_id, const Value& envelope);
// English problem lines, empty when the state is sound.
std::vector<std::string> state_problems(const Value& state, const Value& content);

// Replaces `file` by `bytes` through a synced side file (name + ".tmp") and a rename, so that
// the file is always either the old or the new whole; "" or the problem line.
std::string replace_file(const NetPorts& ports, const std::filesystem::path& file,
                         std::string_view bytes);
// The whole file when it is a regular file of at most MAX_FILE_BYTES holding a JSON object,
// parsed through the content reader's bounds (nesting, UTF-8) and normalised; nullopt
// otherwise, with `why` (when given) the reason: "not a regular file", "larger than 16 MiB",
// "cannot be read: " and the platform's text, "line %d: NUL byte", the parser's "line %d: "
// and reason, or "" for a JSON value that is not an object.
std::optional<Value> read_object(const NetPorts& ports, const std::filesystem::path& file,
                                 std::string* why = nullptr);

std::vector<std::string> _reference_problems(const Value& state, const Value& content);

}  // namespace MatchStore
