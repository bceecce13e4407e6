// Loads the eleven content files, checks every key the game relies on, and assembles the
// read-only Content record, or lists English problem lines.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rules/base/value.h"

namespace ContentDb {

inline constexpr std::string_view CONTENT_DIR = "content";
inline constexpr std::array<std::string_view, 11> FILES = {
    "terrain",   "mapgen",  "rules",      "units",     "factions", "tech",
    "doctrines", "agendas", "stratagems", "buildings", "skills"};
inline constexpr std::array<std::string_view, 3> BOT_LEVELS = {"1", "2", "3"};
inline constexpr int64_t MIN_PLAYERS = 2;
inline constexpr int64_t MAX_PLAYERS = 8;
// The most rounds a preset may last; saved states beyond it are refused.
inline constexpr int64_t MAX_ROUNDS = 500;
// A content file, save or record file larger than this is not read.
inline constexpr uint64_t MAX_FILE_BYTES = 16u << 20;
inline constexpr std::array<std::string_view, 14> EFFECT_KEYS = {
    "leadership",        "charge",         "ranged_hit",    "melee_hit",       "save_cover",
    "materiel_pct",      "energy_flat",    "upkeep_pct",    "vision",          "move",
    "command_per_round", "build_cost_pct", "research_flat", "post_battle_heal"};
inline constexpr std::array<std::string_view, 10> BUILDING_EFFECT_KEYS = {
    "materiel",       "energy",       "walls",    "garrison", "recruit_cost_pct",
    "recruit_rounds", "recruit_rank", "research", "command",  "grief"};
inline constexpr std::array<std::string_view, 3> SKILL_KINDS = {"lord", "hero", "both"};
inline constexpr std::array<std::string_view, 5> AGENDA_KINDS = {
    "relics", "enemy_capitals", "strongholds", "rank3_squads", "techs"};
inline constexpr std::string_view SETTLEMENT_ID = "settlement";
inline constexpr int64_t MAX_BUILDING_LEVELS = 5;
inline constexpr std::string_view NEUTRAL_FACTION = "neutral";

// The problem lines of one load, in the order found.
using Problems = std::vector<std::string>;

// The kinds a key may be required to have; their words in problem lines are
// "String", "int", "bool", "Dictionary" and "Array".
enum class Kind { Text, Int, Bool, Map, List };

// Reads "<dir>/<name>.json" for every name of FILES and validates them. Returns a
// ContentLoadResult: {"ok", "errors", "data"}; "data" is {} after a reading problem.
Value load_all(const std::string& dir = std::string(CONTENT_DIR));

// Parses JSON text into any value, in time linear in the text: a repeated key keeps its first
// place and takes the last value, as the library's own parser does. Nesting beyond what the
// value walks may recurse into is refused. On failure `why` is "line %d: " and the reason.
std::optional<Value> parse_text(std::string_view text, std::string& why);

// Parses the text of one content file; `path` is the place of its problem lines. Gives the
// parsed object, or nullopt after appending a syntax, nesting or top-level problem line.
std::optional<Value> parse_file(const std::string& path, std::string_view text, Problems& problems);

// Checks and assembles a map from each name of FILES to its parsed value.
Value validate(const Value& files);

// The stages of validate, in the order they must run; each appends to `problems`.
Value build(const Value& terrain_file, const Value& mapgen_file, Problems& problems);
void add_game(Value& content, const Value& rules_file, const Value& units_file,
              const Value& factions_file, Problems& problems);
void add_depth(Value& content, const Value& files, Problems& problems);
void add_buildings(Value& content, const Value& buildings_file, Problems& problems);

// A deep copy in which every whole-number real below 9e15 in size is an integer.
Value normalise(const Value& value);

// Check primitives: every test of one key goes through these.
bool _need(const Value& entry, std::string_view key, Kind kind, const std::string& place,
           Problems& problems);
bool _need_text(const Value& entry, std::string_view key, const std::string& place,
                Problems& problems);
void _need_int(const Value& entry, std::string_view key, int64_t lowest, int64_t highest,
               const std::string& place, Problems& problems);
bool _need_strings(const Value& entry, std::string_view key, const std::string& place,
                   Problems& problems);
// `kept` is a map whose keys are the ids kept so far.
bool _need_id(const Value& entry, const std::string& place, const Value& kept, Problems& problems);
Value _entries(const Value& file, std::string_view key, const std::string& file_name,
               Problems& problems);
void _check_version(const Value& file, const std::string& file_name, Problems& problems);
void _check_effects(const Value& entry, const std::string& place, Problems& problems);
const Value& _dict(const Value& value);
const Value& _list(const Value& value);

}  // namespace ContentDb
