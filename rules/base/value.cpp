// Read helpers of plain data: every getter tests the kind first, so no read can throw.
#include "rules/base/value.h"

#include <limits>

namespace Val {

// Reads loosely typed values without exceptions by testing the kind before each typed access. The
// keyed getters all go through find: get turns a missing key into the shared null, and the typed
// converters then see a wrong kind and hand back the fallback. A missing key and a value of the
// wrong kind therefore look alike to callers, and has or find tells them apart.
const Value& null_value() {
    static const Value v;
    return v;
}

const Value& empty_list() {
    static const Value v = Value::array();
    return v;
}

const Value& empty_map() {
    static const Value v = Value::object();
    return v;
}

// The library's is_number_integer also holds for unsigned numbers, so they are excluded here and
// pass only through the range test below.
bool is_int(const Value& v) {
    if (v.is_number_integer() && !v.is_number_unsigned()) return true;
    return v.is_number_unsigned() && v.get_ref<const Value::number_unsigned_t&>() <=
                                         static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
}

bool is_text(const Value& v) {
    return v.is_string();
}
bool is_bool(const Value& v) {
    return v.is_boolean();
}
bool is_list(const Value& v) {
    return v.is_array();
}
bool is_map(const Value& v) {
    return v.is_object();
}
bool is_real(const Value& v) {
    return v.is_number_float() || (v.is_number_unsigned() && !is_int(v));
}

std::optional<int64_t> as_int(const Value& v) {
    // Unsigned comes first because is_number_integer below would accept it too, and 2^63 would
    // then skip the range test.
    if (v.is_number_unsigned()) {
        if (!is_int(v)) return std::nullopt;
        return static_cast<int64_t>(v.get_ref<const Value::number_unsigned_t&>());
    }
    if (v.is_number_integer()) return v.get_ref<const Value::number_integer_t&>();
    return std::nullopt;
}

int64_t to_int(const Value& v, int64_t fallback) {
    return as_int(v).value_or(fallback);
}

std::string to_text(const Value& v, std::string_view fallback) {
    if (v.is_string()) return v.get_ref<const std::string&>();
    return std::string(fallback);
}

bool to_bool(const Value& v, bool fallback) {
    return v.is_boolean() ? v.get_ref<const Value::boolean_t&>() : fallback;
}

bool has(const Value& map, std::string_view key) {
    return find(map, key) != nullptr;
}

const Value* find(const Value& map, std::string_view key) {
    if (!map.is_object()) return nullptr;
    auto it = map.find(key);
    return it == map.end() ? nullptr : &*it;
}

// The ordered map stores its entries in a vector, so adding or erasing a key can leave the
// returned pointer dangling.
Value* find_mut(Value& map, std::string_view key) {
    if (!map.is_object()) return nullptr;
    auto it = map.find(key);
    return it == map.end() ? nullptr : &*it;
}

const Value& get(const Value& map, std::string_view key) {
    const Value* v = find(map, key);
    return v ? *v : null_value();
}

int64_t get_int(const Value& map, std::string_view key, int64_t fallback) {
    return to_int(get(map, key), fallback);
}

std::optional<int64_t> find_int(const Value& map, std::string_view key) {
    return as_int(get(map, key));
}

std::string get_text(const Value& map, std::string_view key, std::string_view fallback) {
    return to_text(get(map, key), fallback);
}

bool get_bool(const Value& map, std::string_view key, bool fallback) {
    return to_bool(get(map, key), fallback);
}

const Value& get_list(const Value& map, std::string_view key) {
    const Value& v = get(map, key);
    return v.is_array() ? v : empty_list();
}

const Value& get_map(const Value& map, std::string_view key) {
    const Value& v = get(map, key);
    return v.is_object() ? v : empty_map();
}

// The sign is tested before the cast to size_t, which would turn -1 into a huge position.
const Value& at(const Value& list, int64_t index) {
    if (!list.is_array() || index < 0 || index >= static_cast<int64_t>(list.size()))
        return null_value();
    return list[static_cast<size_t>(index)];
}

// The library's own size() gives 1 for text, numbers and booleans, hence the kind test.
int64_t size(const Value& v) {
    return v.is_array() || v.is_object() ? static_cast<int64_t>(v.size()) : 0;
}

std::optional<int64_t> parse_id(std::string_view key) {
    if (key.empty()) return std::nullopt;
    int64_t n = 0;
    constexpr int64_t LIMIT = std::numeric_limits<int64_t>::max();
    for (char ch : key) {
        if (ch < '0' || ch > '9') return std::nullopt;
        const int digit = ch - '0';
        // Tests before multiplying, so n never overflows. With n = 922337203685477580 the digit 7
        // still fits and gives the int64 maximum, while 8 lowers the quotient by one and is
        // refused.
        if (n > (LIMIT - digit) / 10) return std::nullopt;
        n = n * 10 + digit;
    }
    return n;
}

// Writes no leading zeros, so the key "007" read by parse_id comes back as "7".
std::string id_key(int64_t id) {
    return std::to_string(id);
}

std::vector<std::string> text_list(const Value& list) {
    std::vector<std::string> out;
    if (!list.is_array()) return out;
    for (const Value& item : list)
        if (item.is_string()) out.push_back(item.get_ref<const std::string&>());
    return out;
}

bool one_of(std::string_view text, std::span<const std::string_view> names) {
    for (std::string_view name : names)
        if (name == text) return true;
    return false;
}

}  // namespace Val
