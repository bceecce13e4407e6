// Helpers shared by the content loader's source files; not for use outside ContentDb.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "rules/content/content_db.h"

namespace ContentDb {

// One argument of a problem-line format: %s takes a text, %d a whole number.
struct Arg {
    std::string text;
    Arg(std::string_view s) : text(s) {}
    Arg(const char* s) : text(s) {}
    Arg(const std::string& s) : text(s) {}
    template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>) Arg(T n) : text(std::to_string(n)) {}
};

// A key that must hold an integer within an inclusive range.
struct IntRange {
    const char* key;
    int64_t lowest;
    int64_t highest;
};

// Fills the %s and %d of `format` with `args`, in order.
std::string _line(std::string_view format, std::initializer_list<Arg> args);
void _report(Problems& problems, std::string_view format, std::initializer_list<Arg> args);

// A value written as text: a text as itself, anything else as its compact JSON.
std::string _as_text(const Value& value);
// The value of `key` as text, or `absent` when the key is missing.
std::string _text_of(const Value& map, std::string_view key, std::string_view absent = "");
// "<prefix> '<id>'" with the entry's "id" as text, "?" when it has none.
std::string _id_place(std::string_view prefix, const Value& entry);

// A map built in file order with a side index, so that lookups and stores stay fast however
// many entries a file holds (the ordered map itself searches linearly).
class IdMap {
  public:
    IdMap() : _map(Value::object()) {}
    bool has(std::string_view key) const { return _pos.find(key) != _pos.end(); }
    const Value* find(std::string_view key) const;
    // A key already present keeps its place and takes the new value.
    void put(const std::string& key, Value value);
    size_t size() const { return _pos.size(); }
    const Value& map() const { return _map; }
    Value take() { return std::move(_map); }

  private:
    Value _map;
    std::map<std::string, size_t, std::less<>> _pos;
};

// A read-only index over an existing map of the Content; the map must outlive it.
class IdView {
  public:
    explicit IdView(const Value& map);
    bool has(std::string_view key) const { return _pos.find(key) != _pos.end(); }
    const Value* find(std::string_view key) const;

  private:
    const Value::object_t* _object = nullptr;
    std::map<std::string, size_t, std::less<>> _pos;
};

// _need and _need_int on a value already found (null when the key is missing).
bool _need_at(const Value* value, std::string_view key, Kind kind, const std::string& place,
              Problems& problems);
void _need_int_at(const Value* value, std::string_view key, int64_t lowest, int64_t highest,
                  const std::string& place, Problems& problems);

bool _need_id_in(const Value& entry, const std::string& place,
                 const std::function<bool(const std::string&)>& kept, Problems& problems);
bool _need_id(const Value& entry, const std::string& place, const IdMap& kept, Problems& problems);
// The effect lines shared by "effects" of every kind: unknown keys and values that are not
// integers, per key in file order.
void _check_effect_map(const Value& effects, const std::string& place,
                       std::span<const std::string_view> allowed, Problems& problems);

// Terrain and map generation.
void _check_terrain(const Value& entry, int64_t position, Problems& problems);
void _check_mapgen(const Value& mapgen, const Value& terrain, const IdMap& terrain_index,
                   Problems& problems);

// Rules and computer-player profiles.
void _check_rules(const Value& rules, const Value& content, Problems& problems);
void _check_bot(const Value& rules, Problems& problems);
void _check_neutral(const Value& rules, const IdMap& units, Problems& problems);
void _check_pick(const Value& rules, int64_t agendas_kept, Problems& problems);
void _check_level_stratagems(const Value& rules, const IdMap& stratagems, Problems& problems);

// Units and factions.
void _check_unit(const Value& entry, int64_t position, Problems& problems);
void _check_faction(const Value& entry, int64_t position, const IdMap& units, Problems& problems);
void _check_lords(const Value& faction, const std::string& place, const IdMap& units,
                  Problems& problems);

// Skills, the last of the depth files.
void _add_skills(Value& content, const Value& skills_file, Problems& problems);

// Buildings.
void _check_building_level(const Value& level, const std::string& place, bool at_least_one_round,
                           Problems& problems);
void _check_requires(const Value& level, const std::string& place, const IdView& techs,
                     Problems& problems);
void _check_required_buildings(const IdMap& buildings, Problems& problems);
void _check_capital_start(const Value& settlement, const IdMap& buildings, int64_t top_level,
                          Problems& problems);

}  // namespace ContentDb
