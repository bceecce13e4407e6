// Plain data of the rules (maps with text keys, lists, integers, text, booleans, null) and the
// only read helpers the rules use on it: typed getters with defaults, presence tests, id keys.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

using Value = nlohmann::ordered_json;

namespace Val {

// Shared read-only empties, for getters that must hand out a reference when a key is missing.
const Value& null_value();
const Value& empty_list();
const Value& empty_map();

// Kind tests. An integer is a signed or an unsigned number that fits int64_t; booleans never count.
bool is_int(const Value& v);
bool is_text(const Value& v);
bool is_bool(const Value& v);
bool is_list(const Value& v);
bool is_map(const Value& v);
// A real number (a parsed float, or an unsigned integer too large for int64_t).
bool is_real(const Value& v);

std::optional<int64_t> as_int(const Value& v);
int64_t to_int(const Value& v, int64_t fallback = 0);
std::string to_text(const Value& v, std::string_view fallback = "");
bool to_bool(const Value& v, bool fallback = false);

// Map lookups; every one tolerates a `map` that is not a map.
bool has(const Value& map, std::string_view key);
const Value* find(const Value& map, std::string_view key);
Value* find_mut(Value& map, std::string_view key);
const Value& get(const Value& map, std::string_view key);  // null_value() when absent
int64_t get_int(const Value& map, std::string_view key, int64_t fallback = 0);
// The integer under the key; nullopt when it is absent or not an integer.
std::optional<int64_t> find_int(const Value& map, std::string_view key);
std::string get_text(const Value& map, std::string_view key, std::string_view fallback = "");
bool get_bool(const Value& map, std::string_view key, bool fallback = false);
const Value& get_list(const Value& map, std::string_view key);  // empty_list() unless a list
const Value& get_map(const Value& map, std::string_view key);   // empty_map() unless a map

// The item at a list position, or null_value() when out of range or not a list.
const Value& at(const Value& list, int64_t index);
int64_t size(const Value& v);  // items of a list or entries of a map, else 0

// An id written as decimal text ("7", "007"); nullopt for anything else, also on overflow.
std::optional<int64_t> parse_id(std::string_view key);
std::string id_key(int64_t id);

// A text list of a value's items that are text, skipping the rest.
std::vector<std::string> text_list(const Value& list);

// Whether the text is one of the names.
bool one_of(std::string_view text, std::span<const std::string_view> names);

}  // namespace Val
