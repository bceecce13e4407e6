// Reading, normalising and checking content: the driver, the check primitives and the helpers
// that the per-file checks share.
#include "rules/content/content_db.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unordered_map>

#include "rules/content/content_db_detail.h"

namespace ContentDb {
namespace {

// Deeper nesting than any content needs; the recursive walks over values (normalise,
// destruction, canonical text) stay far from the stack's end below it.
constexpr int64_t MAX_NESTING = 512;

// Turns a directory of JSON files into one checked content value or a list of problem lines.
// load_all reads each file, parse_text limits the nesting and builds the tree through TreeBuilder,
// and validate passes the parsed files to the builders. Problems are collected in a shared list
// instead of thrown, so one run can report many of them, and load_result wraps success and failure
// in the same map. The check primitives return whether a value may be read further, so a caller
// stops before a typed read that would throw.
const char* kind_word(Kind kind) {
    switch (kind) {
        case Kind::Text:
            return "String";
        case Kind::Int:
            return "int";
        case Kind::Bool:
            return "bool";
        case Kind::Map:
            return "Dictionary";
        case Kind::List:
            return "Array";
    }
    return "";
}

// Int goes through Val::is_int, so an unsigned number passes when it fits int64_t, while a float
// such as 3.0 fails unless normalise has converted it first.
bool is_kind(const Value& v, Kind kind) {
    switch (kind) {
        case Kind::Text:
            return v.is_string();
        case Kind::Int:
            return Val::is_int(v);
        case Kind::Bool:
            return v.is_boolean();
        case Kind::Map:
            return v.is_object();
        case Kind::List:
            return v.is_array();
    }
    return false;
}

int64_t line_at(std::string_view text, size_t offset) {
    offset = std::min(offset, text.size());
    int64_t line = 1;
    for (size_t i = 0; i < offset; ++i)
        if (text[i] == '\n') ++line;
    return line;
}

// The offset at which nesting first goes past MAX_NESTING, skipping strings; the parser
// itself judges whatever else is wrong with the text.
std::optional<size_t> too_deep_at(std::string_view text) {
    int64_t depth = 0;
    bool in_string = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (in_string) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string and expose the brackets behind it.
            if (ch == '\\')
                ++i;
            else if (ch == '"')
                in_string = false;
        } else if (ch == '"') {
            in_string = true;
        } else if (ch == '[' || ch == '{') {
            // 512 open containers are accepted; the 513th opening bracket is the one reported.
            if (++depth > MAX_NESTING) return i;
        } else if ((ch == ']' || ch == '}') && depth > 0) {
            // Stray closing brackets are not counted below zero, since that would allow extra
            // levels later on.
            --depth;
        }
    }
    return std::nullopt;
}

// The library's message without its exception tag and its own position, and with bytes
// outside ASCII replaced, since the offending token may be invalid UTF-8.
std::string reader_message(std::string message) {
    if (message.rfind("[json.exception.", 0) == 0) {
        const size_t end = message.find("] ");
        if (end != std::string::npos) message.erase(0, end + 2);
    }
    if (message.rfind("parse error at line ", 0) == 0) {
        const size_t end = message.find(": ");
        if (end != std::string::npos) message.erase(0, end + 2);
    }
    // Works byte by byte, so a character of two bytes becomes two question marks.
    for (char& ch : message)
        if (static_cast<unsigned char>(ch) >= 0x80) ch = '?';
    return message;
}

// Builds the document as the library's own DOM parser does (a repeated key keeps its first
// place and takes the last value), but finds the keys of a large map through a hash index:
// the library's ordered map scans every key already read at each insert, which makes a map of
// many keys quadratic. Keeps the position and message of an error instead of throwing it.
class TreeBuilder {
  public:
    // Keeps a reference to the caller's value, which must outlive the builder.
    explicit TreeBuilder(Value& root) : root_(root) {}

    // The parser calls one of these handlers for each event in text order; returning true tells it
    // to go on.
    bool null() { return put(Value(nullptr)); }
    bool boolean(bool v) { return put(Value(v)); }
    bool number_integer(Value::number_integer_t v) { return put(Value(v)); }
    bool number_unsigned(Value::number_unsigned_t v) { return put(Value(v)); }
    bool number_float(Value::number_float_t v, const std::string& /*text*/) {
        return put(Value(v));
    }
    bool string(Value::string_t& v) { return put(Value(std::move(v))); }
    bool binary(Value::binary_t& v) { return put(Value(std::move(v))); }
    bool start_object(std::size_t /*size*/) { return open(Value::object()); }
    bool start_array(std::size_t /*size*/) { return open(Value::array()); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    // Points slot_ at the place the next value will fill. For a repeated key that is the old
    // entry, so a, b, a with values 1, 2, 3 leaves a = 3 ahead of b = 2.
    bool key(Value::string_t& k) {
        Frame& f = frames_.back();
        Items& items = items_of(*f.value);
        if (f.index) {
            // A new key is registered at items.size(), the position the append below gives it. The
            // two must stay in step, or later repeats would overwrite the wrong entry.
            const auto [it, fresh] = f.index->try_emplace(k, items.size());
            if (!fresh) {
                slot_ = &items[it->second].second;
                return true;
            }
        } else {
            for (auto& item : items) {
                if (item.first == k) {
                    slot_ = &item.second;
                    return true;
                }
            }
            // The index is built when the 16th distinct key arrives: the 15 stored keys are
            // entered first, then the new one at position 15.
            if (items.size() + 1 >= LINEAR_KEYS) {
                f.index = std::make_unique<Index>();
                f.index->reserve(2 * LINEAR_KEYS);
                for (size_t i = 0; i < items.size(); ++i) f.index->emplace(items[i].first, i);
                // The key is copied into the index here, before the append moves its text away.
                f.index->emplace(k, items.size());
            }
        }
        // A null holds the place until the value arrives.
        items.emplace_back(std::move(k), nullptr);
        // The pointer lasts long enough because the value's event follows before this map can grow
        // again. Keys of a nested map reuse slot_, but the frame of that map keeps its own
        // pointer.
        slot_ = &items.back().second;
        return true;
    }

    // Returning false ends the parse; parse_text then reads the stored position and message.
    bool parse_error(std::size_t position, const std::string& /*last_token*/,
                     const nlohmann::detail::exception& error) {
        failed = true;
        error_at = position;
        message = error.what();
        return false;
    }

    bool failed = false;
    size_t error_at = 0;
    std::string message;

  private:
    using Items = Value::object_t::Container;
    using Index = std::unordered_map<std::string, size_t>;
    // Below this many keys a scan is cheaper than hashing.
    static constexpr size_t LINEAR_KEYS = 16;

    // One list or map that is still open; the last frame is the innermost and receives the next
    // value.
    struct Frame {
        Value* value;
        std::unique_ptr<Index> index;  // keys to their place, once the map has grown large
    };

    // The ordered map is derived from its vector of pairs, so this cast gives access by position
    // and appends without a key search.
    static Items& items_of(Value& map) {
        return static_cast<Items&>(map.get_ref<Value::object_t&>());
    }

    // Places a value where the text puts it: the root, the end of the open list, or the slot
    // of the key just read. Containers below never move while one of their children is open.
    Value* place(Value&& v) {
        if (frames_.empty()) {
            root_ = std::move(v);
            return &root_;
        }
        Value& top = *frames_.back().value;
        if (top.is_array()) {
            auto& list = top.get_ref<Value::array_t&>();
            list.push_back(std::move(v));
            return &list.back();
        }
        *slot_ = std::move(v);
        return slot_;
    }
    bool put(Value&& v) {
        place(std::move(v));
        return true;
    }
    bool open(Value&& container) {
        // place runs before the frame is pushed, so the container lands in its parent and not in
        // itself.
        frames_.push_back(Frame{place(std::move(container)), nullptr});
        return true;
    }
    bool close() {
        frames_.pop_back();
        return true;
    }

    Value& root_;
    std::vector<Frame> frames_;
    Value* slot_ = nullptr;
};

// TooLarge is kept apart because load_all gives it a message of its own, while Unreadable is
// reported through the parser.
enum class ReadOutcome { Read, Unreadable, TooLarge };

// Reads a whole regular file of at most MAX_FILE_BYTES. Anything else (a directory, a pipe
// that would block) counts as unreadable.
ReadOutcome read_file(const std::filesystem::path& path, std::string& text) {
    std::error_code ec;
    // The error_code overloads return a failure instead of throwing, so a path that cannot be
    // examined ends as Unreadable.
    if (!std::filesystem::is_regular_file(path, ec)) return ReadOutcome::Unreadable;
    const uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) return ReadOutcome::Unreadable;
    // Tested before the buffer is allocated, so an oversized file costs no memory.
    if (size > MAX_FILE_BYTES) return ReadOutcome::TooLarge;
    std::ifstream in(path, std::ios::binary);
    if (!in) return ReadOutcome::Unreadable;
    // One byte more than the size tells a file that grew since its size was taken.
    std::string buffer(static_cast<size_t>(size) + 1, '\0');
    // Asking for one byte too many normally hits the end of the file and sets the fail bit, so
    // only bad() marks a real read error here.
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    if (in.bad()) return ReadOutcome::Unreadable;
    // gcount is what was really read; a file that shrank since the size was taken passes with its
    // shorter text.
    buffer.resize(static_cast<size_t>(in.gcount()));
    if (buffer.size() > size) return ReadOutcome::Unreadable;
    text = std::move(buffer);
    return ReadOutcome::Read;
}

// ok is true exactly when no problem was recorded. The data is stored either way, so a caller has
// to look at ok before using it.
Value load_result(const Problems& problems, Value data) {
    Value result = Value::object();
    result["ok"] = problems.empty();
    Value errors = Value::array();
    for (const std::string& line : problems) errors.push_back(line);
    result["errors"] = std::move(errors);
    result["data"] = std::move(data);
    return result;
}

}  // namespace

// --- shared helpers -------------------------------------------------------------------------

std::string _line(std::string_view format, std::initializer_list<Arg> args) {
    // %s and %d both take the next argument's text. A placeholder with no argument left is copied
    // as it stands, and surplus arguments are ignored. Inserted text is not scanned again, so a %
    // inside an id stays literal. "%s: missing '%s'" with units and id gives "units: missing
    // 'id'".
    std::string out;
    out.reserve(format.size() + 16);
    auto arg = args.begin();
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() &&
            (format[i + 1] == 's' || format[i + 1] == 'd') && arg != args.end()) {
            out += arg->text;
            ++arg;
            ++i;
        } else {
            out.push_back(format[i]);
        }
    }
    return out;
}

void _report(Problems& problems, std::string_view format, std::initializer_list<Arg> args) {
    problems.push_back(_line(format, args));
}

// Text comes back without quotes, anything else as compact JSON. The replace handler matters
// because dump throws on invalid UTF-8 by default.
std::string _as_text(const Value& value) {
    if (value.is_string()) return value.get_ref<const std::string&>();
    return value.dump(-1, ' ', false, nlohmann::detail::error_handler_t::replace);
}

// absent stands in only for a missing key; a key that holds null gives "null".
std::string _text_of(const Value& map, std::string_view key, std::string_view absent) {
    const Value* v = Val::find(map, key);
    return v ? _as_text(*v) : std::string(absent);
}

// With the prefix unit, an entry whose id is scout gives "unit 'scout'", and one without an id, or
// one that is no map, gives "unit '?'".
std::string _id_place(std::string_view prefix, const Value& entry) {
    return std::string(prefix) + " '" + _text_of(entry, "id", "?") + "'";
}

// Goes from key to position through _pos, then straight to the pair. The returned pointer can
// dangle after a put that adds a key, since the vector may move.
const Value* IdMap::find(std::string_view key) const {
    auto it = _pos.find(key);
    if (it == _pos.end()) return nullptr;
    const auto& items =
        static_cast<const Value::object_t::Container&>(_map.get_ref<const Value::object_t&>());
    return &items[it->second].second;
}

// A known key keeps its place and takes the new value. A new one is entered in _pos at the current
// size just before the append, so positions and items match only while entries are added through
// here.
void IdMap::put(const std::string& key, Value value) {
    auto& items = static_cast<Value::object_t::Container&>(_map.get_ref<Value::object_t&>());
    auto it = _pos.find(key);
    if (it != _pos.end()) {
        items[it->second].second = std::move(value);
        return;
    }
    _pos.emplace(key, items.size());
    items.emplace_back(key, std::move(value));
}

// Stores a pointer to the map's contents and the position of each key, so the map must outlive the
// view and keep its entries in place. For anything but a map the view is empty, and find returns
// null before it touches _object.
IdView::IdView(const Value& map) {
    if (!map.is_object()) return;
    _object = &map.get_ref<const Value::object_t&>();
    size_t i = 0;
    for (const auto& item : *_object) _pos.emplace(item.first, i++);
}

const Value* IdView::find(std::string_view key) const {
    auto it = _pos.find(key);
    if (it == _pos.end()) return nullptr;
    return &static_cast<const Value::object_t::Container&>(*_object)[it->second].second;
}

bool _need_id_in(const Value& entry, const std::string& place,
                 const std::function<bool(const std::string&)>& kept, Problems& problems) {
    // Only a non-empty text id gets past this line, so the get_ref below cannot throw and kept is
    // never asked about an empty id.
    if (!_need_text(entry, "id", place, problems)) return false;
    const std::string& id = Val::get(entry, "id").get_ref<const std::string&>();
    if (kept(id)) {
        _report(problems, "%s: duplicate id '%s'", {place, id});
        return false;
    }
    return true;
}

// Asks the position index of the IdMap; the overload for a plain Value makes the library scan the
// map's keys.
bool _need_id(const Value& entry, const std::string& place, const IdMap& kept, Problems& problems) {
    return _need_id_in(
        entry, place, [&](const std::string& id) { return kept.has(id); }, problems);
}

void _check_effect_map(const Value& effects, const std::string& place,
                       std::span<const std::string_view> allowed, Problems& problems) {
    // Says nothing about a value that is no map; _check_effects has reported that before it calls
    // here.
    if (!effects.is_object()) return;
    for (const auto& [key, value] : effects.items()) {
        // An unknown key gets one line only, whatever its value. Known effects are checked for
        // kind, not for range.
        if (!Val::one_of(key, allowed))
            _report(problems, "%s: unknown effect '%s'", {place, key});
        else if (!Val::is_int(value))
            _report(problems, "%s: effect '%s' must be int", {place, key});
    }
}

// --- check primitives -----------------------------------------------------------------------

bool _need_at(const Value* v, std::string_view key, Kind kind, const std::string& place,
              Problems& problems) {
    // A null pointer means the key is absent. A key that holds a JSON null is present and gets the
    // "must be" line instead.
    if (!v) {
        _report(problems, "%s: missing '%s'", {place, key});
        return false;
    }
    if (!is_kind(*v, kind)) {
        _report(problems, "%s: '%s' must be %s", {place, key, kind_word(kind)});
        return false;
    }
    return true;
}

bool _need(const Value& entry, std::string_view key, Kind kind, const std::string& place,
           Problems& problems) {
    // An entry that is no map has no keys for find, so it is reported as missing the key.
    return _need_at(Val::find(entry, key), key, kind, place, problems);
}

bool _need_text(const Value& entry, std::string_view key, const std::string& place,
                Problems& problems) {
    // Kind comes before emptiness: get_ref on anything but text would throw.
    if (!_need(entry, key, Kind::Text, place, problems)) return false;
    if (Val::get(entry, key).get_ref<const std::string&>().empty()) {
        _report(problems, "%s: '%s' is empty", {place, key});
        return false;
    }
    return true;
}

void _need_int_at(const Value* v, std::string_view key, int64_t lowest, int64_t highest,
                  const std::string& place, Problems& problems) {
    // A missing or wrongly typed value has its line already, so the range test is skipped and each
    // value yields at most one problem.
    if (!_need_at(v, key, Kind::Int, place, problems)) return;
    const int64_t value = Val::to_int(*v);
    // Both ends are allowed: with 1 to 10, the value 10 passes and 11 is reported.
    if (value < lowest || value > highest)
        _report(problems, "%s: '%s' is %d, allowed %d to %d", {place, key, value, lowest, highest});
}

void _need_int(const Value& entry, std::string_view key, int64_t lowest, int64_t highest,
               const std::string& place, Problems& problems) {
    _need_int_at(Val::find(entry, key), key, lowest, highest, place, problems);
}

bool _need_strings(const Value& entry, std::string_view key, const std::string& place,
                   Problems& problems) {
    // An empty list passes; callers that need at least one entry must test that themselves.
    if (!_need(entry, key, Kind::List, place, problems)) return false;
    for (const Value& item : Val::get(entry, key)) {
        // Stops at the first entry that is not text, so a list adds one line however many entries
        // are wrong.
        if (!item.is_string()) {
            _report(problems, "%s: every entry of '%s' must be String", {place, key});
            return false;
        }
    }
    return true;
}

bool _need_id(const Value& entry, const std::string& place, const Value& kept, Problems& problems) {
    return _need_id_in(
        entry, place, [&](const std::string& id) { return Val::has(kept, id); }, problems);
}

Value _entries(const Value& file, std::string_view key, const std::string& file_name,
               Problems& problems) {
    // After the problem is recorded an empty list is returned, so a caller's loop simply runs zero
    // times.
    if (!_need(file, key, Kind::List, file_name, problems)) return Value::array();
    // Returns a normalised copy: whole floats such as 3.0 become integers here, before an Int
    // check could refuse them.
    return normalise(Val::get(file, key));
}

void _check_version(const Value& file, const std::string& file_name, Problems& problems) {
    const Value* v = Val::find(file, "version");
    if (!v) {
        _report(problems, "%s: missing 'version'", {file_name});
        return;
    }
    // Normalising first lets 1.0 count as version 1, while 1.5, 0 and the text "1" are refused.
    const std::optional<int64_t> version = Val::as_int(normalise(*v));
    if (!version || *version < 1)
        _report(problems, "%s: 'version' must be a whole number of 1 or more", {file_name});
}

void _check_effects(const Value& entry, const std::string& place, Problems& problems) {
    if (!_need(entry, "effects", Kind::Map, place, problems)) return;
    _check_effect_map(Val::get(entry, "effects"), place, EFFECT_KEYS, problems);
}

// Returns the argument itself or a shared empty map, so the result must not be kept longer than
// the value passed in.
const Value& _dict(const Value& value) {
    return value.is_object() ? value : Val::empty_map();
}
const Value& _list(const Value& value) {
    return value.is_array() ? value : Val::empty_list();
}

// --- normalise ------------------------------------------------------------------------------

Value normalise(const Value& value) {
    if (value.is_number_float()) {
        const double d = value.get_ref<const Value::number_float_t&>();
        // The bound lies below 2^53, where a double holds every whole number exactly, so the cast
        // loses nothing. 2.0 becomes 2, while 2.5 and 1e16 stay floats.
        if (std::isfinite(d) && std::floor(d) == d && std::fabs(d) < 9000000000000000.0)
            return Value(static_cast<int64_t>(d));
        return value;
    }
    if (value.is_array()) {
        Value out = Value::array();
        out.get_ref<Value::array_t&>().reserve(value.size());
        for (const Value& item : value) out.push_back(normalise(item));
        return out;
    }
    if (value.is_object()) {
        Value out = Value::object();
        // Keys of a map are already unique, so append without the ordered map's search.
        auto& items = static_cast<Value::object_t::Container&>(out.get_ref<Value::object_t&>());
        // Reserving the known size spares the pairs from being moved as the copy grows.
        items.reserve(value.size());
        for (const auto& item : value.get_ref<const Value::object_t&>())
            items.emplace_back(item.first, normalise(item.second));
        return out;
    }
    return value;
}

// --- reading --------------------------------------------------------------------------------

std::optional<Value> parse_text(std::string_view text, std::string& why) {
    try {
        // Runs before the parser, so a tree too deep for the recursive walks is never built.
        if (const std::optional<size_t> at = too_deep_at(text)) {
            why = "line " + std::to_string(line_at(text, *at)) + ": nesting too deep";
            return std::nullopt;
        }
        Value root;
        TreeBuilder builder(root);
        // Text left over after the document is an error too, as sax_parse is strict by default.
        const bool parsed = Value::sax_parse(text.begin(), text.end(), &builder);
        if (!parsed || builder.failed) {
            // The position counts the characters read, the failing one included.
            const size_t at = builder.error_at > 0 ? builder.error_at - 1 : 0;
            why = "line " + std::to_string(line_at(text, at)) + ": " +
                  reader_message(builder.message);
            return std::nullopt;
        }
        return root;
    } catch (const std::exception& error) {
        why = "line 1: " + reader_message(error.what());
        return std::nullopt;
    }
}

std::optional<Value> parse_file(const std::string& path, std::string_view text,
                                Problems& problems) {
    std::string why;
    std::optional<Value> root = parse_text(text, why);
    if (!root) {
        _report(problems, "%s: %s", {path, why});
        return std::nullopt;
    }
    // Valid JSON can still be a bare list or number; refusing it here means load_all stores only
    // maps.
    if (!root->is_object()) {
        _report(problems, "%s: top level must be an object", {path});
        return std::nullopt;
    }
    return root;
}

Value load_all(const std::string& dir) {
    Problems problems;
    Value files = Value::object();
    try {
        // A bad file is recorded and the loop goes on, so one run names the trouble in all of
        // them.
        for (std::string_view name : FILES) {
            const std::string path = dir + "/" + std::string(name) + ".json";
            std::error_code ec;
            if (!std::filesystem::exists(path, ec)) {
                _report(problems, "%s: file not found", {path});
                continue;
            }
            std::string text;
            const ReadOutcome read = read_file(path, text);
            if (read == ReadOutcome::TooLarge) {
                _report(problems, "%s: the file is larger than 16 MiB", {path});
                continue;
            }
            // An unreadable file goes on as empty text. That is not valid JSON, so parse_file
            // records a problem under this path.
            if (read != ReadOutcome::Read) text.clear();
            std::optional<Value> parsed = parse_file(path, text, problems);
            if (parsed) files[std::string(name)] = std::move(*parsed);
        }
    } catch (const std::exception& error) {
        _report(problems, "%s: %s", {dir, reader_message(error.what())});
    }
    // Checking starts only when each file was read and parsed; otherwise the checks would add
    // follow-on lines about files already reported.
    if (!problems.empty()) return load_result(problems, Value::object());
    return validate(files);
}

Value validate(const Value& files) {
    Problems problems;
    try {
        // An absent name reads as null and is reported here as well, which matters when validate
        // is called without load_all.
        for (std::string_view name : FILES)
            if (!Val::get(files, name).is_object())
                _report(problems, "%s.json: top level must be an object", {name});
        // Hands out an empty map for a file that is missing or no map, so the builders still run
        // and can add their own problems.
        auto file = [&](std::string_view name) -> const Value& {
            return Val::get_map(files, name);
        };
        // build creates the content value and the later calls extend that same value, so it has to
        // come first.
        Value content = build(file("terrain"), file("mapgen"), problems);
        add_game(content, file("rules"), file("units"), file("factions"), problems);
        add_depth(content, files, problems);
        add_buildings(content, file("buildings"), problems);
        // Content built despite problems is returned with them, unlike the empty map load_all
        // gives after a failed read.
        return load_result(problems, std::move(content));
    } catch (const std::exception& error) {
        // Only an exhausted memory can land here; report it rather than let it escape.
        _report(problems, "content: %s", {reader_message(error.what())});
        return load_result(problems, Value::object());
    }
}

}  // namespace ContentDb
