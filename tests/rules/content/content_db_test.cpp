/*
 * Tests the content loader from bytes on disk to the finished data: finding and reading files,
 * parsing their text, normalising numbers, and validating entries and the references between them.
 * Problems at the reading stage stop the load with an empty data object, while problems found by
 * validation are listed next to data that still has its full set of keys. Disk tests work on a
 * temporary copy of the minimal set, and most validation tests patch that set in memory. Problem
 * lines are compared in full and in order almost everywhere, so a change of wording or of check
 * order shows up here.
 */
#include "rules/content/content_db.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iterator>

#include "rules/base/canon.h"
#include "tests/rules/content/content_db_test_util.h"

namespace {

namespace fs = std::filesystem;
using content_test::expect_cases;
using content_test::lines_of;
using content_test::min_dir;
using content_test::min_files;
using content_test::validate_patched;

// The keys of the data object in the order they must appear. Tests compare this list with keys_of,
// so moving a key is as much a failure as losing one.
const char* const CONTENT_KEYS[] = {
    "version",         "terrain",          "terrain_index", "mapgen",       "rules",
    "units",           "factions",         "faction_ids",   "techs",        "tech_order",
    "doctrines",       "doctrine_choices", "agendas",       "agenda_order", "stratagems",
    "stratagem_order", "skills",           "skill_order",   "settlement",   "buildings",
    "building_order",  "unit_building",    "building_bot"};

// Returns the keys in stored order, unlike the canonical text, which sorts them. Tests use it
// wherever the order of insertion is part of the result.
std::vector<std::string> keys_of(const Value& map) {
    std::vector<std::string> out;
    for (const auto& item : map.items()) out.push_back(item.key());
    return out;
}

// A copy of the minimal set in a fresh directory, to break files on disk.
class TempContent {
  public:
    // The name makes the directory, so two live objects with the same name would delete each
    // other's files.
    explicit TempContent(const std::string& name) {
        _dir = fs::temp_directory_path() / ("content_db_test_" + name);
        // A run that was cut short may have left its directory behind. Clearing it first keeps old
        // files out, and copy_file would throw if the target already existed.
        fs::remove_all(_dir);
        fs::create_directories(_dir);
        for (std::string_view file : ContentDb::FILES) {
            const std::string base = std::string(file) + ".json";
            fs::copy_file(fs::path(min_dir()) / base, _dir / base);
        }
    }
    ~TempContent() {
        // The overload with an error code does not throw on a file system error. An exception
        // leaving a destructor would end the whole test program.
        std::error_code ec;
        fs::remove_all(_dir, ec);
    }
    std::string dir() const { return _dir.string(); }
    // Joined with a plain '/' because the tests compare this text character by character with the
    // path at the start of the loader's lines.
    std::string path(std::string_view file) const {
        return dir() + "/" + std::string(file) + ".json";
    }
    // Replaces the whole file. Binary mode keeps line ends and byte counts exactly as given, which
    // the size test needs, and the temporary stream closes at the end of the statement, so the
    // text is on disk before the next load.
    void write(std::string_view file, const std::string& text) const {
        std::ofstream(path(file), std::ios::binary) << text;
    }
    void remove(std::string_view file) const { fs::remove(path(file)); }

  private:
    fs::path _dir;
};

// The baseline for the patch tests: the unpatched set must load without a line, otherwise their
// wanted lists would be off by whatever it reports.
TEST(ContentDb, MinimalSetLoadsWithEveryKeyInOrder) {
    const Value result = ContentDb::load_all(min_dir());
    EXPECT_TRUE(Val::get_bool(result, "ok"));
    EXPECT_EQ(lines_of(result), std::vector<std::string>{});
    EXPECT_EQ(keys_of(result), (std::vector<std::string>{"ok", "errors", "data"}));
    const Value& data = Val::get(result, "data");
    EXPECT_EQ(keys_of(data),
              std::vector<std::string>(std::begin(CONTENT_KEYS), std::end(CONTENT_KEYS)));

    // Each terrain id maps to its position in the terrain list. The sorted text pins the pairs,
    // and the key list below it pins the stored order, which is that of the file.
    EXPECT_EQ(Canon::to_text(Val::get(data, "terrain_index")), R"({"hill":2,"plain":0,"water":1})");
    EXPECT_EQ(keys_of(Val::get(data, "terrain_index")),
              (std::vector<std::string>{"plain", "water", "hill"}));
    EXPECT_EQ(Val::get(data, "faction_ids"), Value::parse(R"(["red","blue"])"));
    EXPECT_EQ(Val::get(data, "tech_order"), Value::parse(R"(["drill","red_lore"])"));
    EXPECT_EQ(keys_of(Val::get(data, "units")),
              (std::vector<std::string>{"red_lord", "red_line", "red_elite", "blue_lord",
                                        "blue_line", "wardens"}));
    // Options from the different choices end up in one map keyed by option id, and 'choice' leads
    // back to the choice they came from.
    EXPECT_EQ(
        Canon::to_text(Val::get(data, "doctrines")),
        R"({"gold":{"choice":0,"effects":{"materiel_pct":10}},"iron":{"choice":0,"effects":{"save_cover":1}},)"
        R"("reef":{"choice":1,"effects":{}},"tide":{"choice":1,"effects":{"move":1}}})");
    EXPECT_EQ(Val::size(Val::get(data, "doctrine_choices")), 2);
    EXPECT_EQ(Val::get(data, "building_order"), Value::parse(R"(["hall","yard"])"));
    // The reverse view of the building levels: from a unit to the building and level that go with
    // it. Units that no level names have no entry here.
    EXPECT_EQ(Canon::to_text(Val::get(data, "unit_building")),
              R"({"red_elite":{"id":"hall","level":2}})");
    EXPECT_EQ(Val::get_int(Val::get(data, "building_bot"), "reserve"), 20);
    EXPECT_EQ(Val::get_int(Val::get(data, "settlement"), "capital_level"), 2);
    EXPECT_EQ(Val::get_int(data, "version"), 1);
    // Keys no check names pass through untouched.
    const Value with_extra =
        validate_patched(R"([{"op":"add","path":"/units/units/1/lore","value":{"x":[2.0]}}])");
    // The unknown key 'lore' is kept, but its 2.0 appears as 2, so number normalisation reaches
    // into keys that no check knows.
    EXPECT_EQ(Canon::to_text(Val::get(Val::get_map(Val::get(with_extra, "data"), "units"),
                                      "red_line")["lore"]),
              R"({"x":[2]})");
}

// Validating a partly read set would bury the real cause under follow-up lines about missing ids.
// So a load with a reading problem must return just the reading lines and an empty data object,
// without even the content keys.
TEST(ContentDb, ReadingProblemsStopBeforeAnyCheck) {
    struct Case {
        const char* name;
        // Both functions receive the temporary directory because the changes and the wanted lines
        // depend on its path, which is known only once the case runs.
        std::function<void(const TempContent&)> change;
        std::function<std::vector<std::string>(const TempContent&)> want;
    };
    const std::vector<Case> cases = {
        {"units.json missing", [](const TempContent& t) { t.remove("units"); },
         [](const TempContent& t) {
             return std::vector<std::string>{t.path("units") + ": file not found"};
         }},
        {"two files missing, in file order",
         [](const TempContent& t) {
             // Removed in the opposite order from the wanted lines, which shows that the loader's
             // file list sets the order.
             t.remove("skills");
             t.remove("terrain");
         },
         [](const TempContent& t) {
             return std::vector<std::string>{t.path("terrain") + ": file not found",
                                             t.path("skills") + ": file not found"};
         }},
        {"top level is a list", [](const TempContent& t) { t.write("tech", "[1, 2]"); },
         [](const TempContent& t) {
             return std::vector<std::string>{t.path("tech") + ": top level must be an object"};
         }},
        {"nesting too deep",
         [](const TempContent& t) {
             t.write("agendas", "{\"a\":\n\"[[{\",\"b\":" + std::string(100000, '[') +
                                    std::string(100000, ']') + "}");
         },
         [](const TempContent& t) {
             return std::vector<std::string>{t.path("agendas") + ": line 2: nesting too deep"};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case, so that a file removed or overwritten by one does not affect
        // the next.
        const TempContent temp("reading");
        c.change(temp);
        const Value result = ContentDb::load_all(temp.dir());
        EXPECT_FALSE(Val::get_bool(result, "ok"));
        EXPECT_EQ(lines_of(result), c.want(temp));
        EXPECT_EQ(Val::get(result, "data"), Value::object());
    }
}

// Works on text alone: the path given to parse_file is a label for the message and no such file
// has to exist. The wording after the line number is left open, apart from a few rules on what it
// may contain.
TEST(ContentDb, SyntaxErrorsNameTheFileAndLine) {
    struct Case {
        const char* name;
        std::string text;
        int line;
    };
    const Case cases[] = {
        {"bad literal on line 3", "{\n  \"version\": 1,\n  \"x\": tru\n}", 3},
        {"empty file", "", 1},
        {"invalid UTF-8 in a string", "{\"version\": 1,\n\"x\": \"\xff\xfe\"}", 2},
        {"NUL byte", std::string("{\"version\": 1,\n\n\0}", 18), 3},
        {"trailing text", "{\"version\": 1}\n{}", 2},
        {"number too large", "{\"version\": 1e999}", 1},
        {"unterminated", "{\"version\": [1,\n2,\n", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ContentDb::Problems problems;
        EXPECT_FALSE(ContentDb::parse_file("dir/x.json", c.text, problems));
        // An assertion rather than an expectation, since the lines below read problems[0] and must
        // not run on an empty list.
        ASSERT_EQ(problems.size(), 1u);
        const std::string prefix = "dir/x.json: line " + std::to_string(c.line) + ": ";
        EXPECT_EQ(problems[0].substr(0, prefix.size()), prefix) << problems[0];
        EXPECT_GT(problems[0].size(), prefix.size());
        // The JSON library starts its exception texts with this tag, and it must not reach the
        // reader of the message.
        EXPECT_EQ(problems[0].find("[json.exception"), std::string::npos) << problems[0];
        // The message must stay plain ASCII even when the text held bytes such as 0xff, so input
        // bytes cannot be echoed as they are. Where char is signed, 0xff would compare as -1 and
        // pass without the cast.
        for (char ch : problems[0]) EXPECT_LT(static_cast<unsigned char>(ch), 0x80);
    }
}

TEST(ContentDb, UnreadableFileCountsAsEmptyText) {
    const TempContent temp("unreadable");
    temp.remove("units");
    fs::create_directory(temp.path("units"));
    const Value result = ContentDb::load_all(temp.dir());
    const std::vector<std::string> lines = lines_of(result);
    ASSERT_EQ(lines.size(), 1u);
    const std::string prefix = temp.path("units") + ": line 1: ";
    EXPECT_EQ(lines[0].substr(0, prefix.size()), prefix) << lines[0];
    EXPECT_EQ(Val::get(result, "data"), Value::object());
}

TEST(ContentDb, FilesUpToTheCapLoadAndLargerOnesAreRefusedByName) {
    const TempContent temp("large");
    const std::string text = content_test::read_text(temp.path("skills"));
    // Builds valid JSON of an exact byte size by adding a "blob" member right after the first
    // brace. The trailing comma needs at least one member to follow it, and the size must not be
    // below the constant part, or the unsigned subtraction would wrap.
    auto padded_to = [&](uint64_t size) {
        const std::string head = "\"blob\": \"";
        // The 2 stands for the closing quote and the comma. For a text of 500 bytes and a size of
        // 1000, head has 9 characters, the constant part is 511 and 489 letters fill the rest: 500
        // + 9 + 489 + 2 = 1000.
        const size_t fixed = text.size() + head.size() + 2;
        std::string out = text;
        out.insert(out.find('{') + 1, head + std::string(size - fixed, 'x') + "\",");
        return out;
    };
    temp.write("skills", padded_to(ContentDb::MAX_FILE_BYTES));
    const Value at_cap = ContentDb::load_all(temp.dir());
    // The message after << is evaluated only when the expectation fails. That matters here,
    // because front() on the empty list of a successful load would be undefined.
    EXPECT_TRUE(Val::get_bool(at_cap, "ok")) << lines_of(at_cap).front();

    temp.write("skills", padded_to(ContentDb::MAX_FILE_BYTES + 1));
    // 20 MiB of spaces would be a syntax error if it were parsed, so getting the size line shows
    // that the size is tested first. One oversized file does not hide the other, and they are
    // again reported in file order.
    temp.write("units", std::string(20u << 20, ' '));
    const Value over = ContentDb::load_all(temp.dir());
    EXPECT_EQ(lines_of(over),
              (std::vector<std::string>{temp.path("units") + ": the file is larger than 16 MiB",
                                        temp.path("skills") + ": the file is larger than 16 MiB"}));
    EXPECT_EQ(Val::get(over, "data"), Value::object());
}

// The library's own parser is the reference: the same values, key order and last-one-wins
// rule for repeated keys, at every map size around the switch to a hash index.
TEST(ContentDb, ParsingKeepsTheLibrarysValuesOrderAndRepeatedKeys) {
    // Writes n keys in a scrambled order by stepping through the numbers in sevens. They are
    // distinct as long as n is not a multiple of 7: for n = 200 the order runs 0, 7, 14 up to 196
    // and then goes on with 3.
    auto keys = [](int n, const char* value) {
        std::string out = "{";
        for (int i = 0; i < n; ++i)
            out += (i ? ",\"k" : "\"k") + std::to_string((i * 7) % n) + "\":" + value;
        return out + "}";
    };
    // Gives n + 1 distinct keys, 'z' and a0 to a(n-1), and then repeats some of them with values
    // of another type. For 14 that makes 15 distinct keys, with a13, a10, a7, a4 and a1 repeated.
    // The final 'z' replaces the very first member by a map that repeats a key itself.
    auto repeated = [](int n) {
        std::string out = "{\"z\":0";
        for (int i = 0; i < n; ++i) out += ",\"a" + std::to_string(i) + "\":" + std::to_string(i);
        for (int i = n - 1; i >= 0; i -= 3)
            out += ",\"a" + std::to_string(i) + "\":[" + std::to_string(-i) + "]";
        return out + ",\"z\":{\"z\":1,\"z\":2}}";
    };
    struct Case {
        const char* name;
        std::string text;
    };
    // A repeated key keeps the place of its first appearance and takes the last value, so
    // {"a":1,"b":2,"a":3} must come out as {"a":3,"b":2}. The sizes 14, 15 and 16 sit on either
    // side of the switch to the index; keep them in step if that threshold moves.
    const Case cases[] = {
        {"scalars", R"({"b":true,"n":null,"i":-3,"u":18446744073709551615,"f":2.5,"s":"x"})"},
        {"empty containers", R"({"a":{},"b":[],"c":[{},[]]})"},
        {"repeated key keeps its first place", R"({"a":1,"b":2,"a":3})"},
        {"a map replaced by a number", R"({"a":{"x":1},"b":0,"a":7})"},
        {"repeated keys inside lists", R"([{"a":1,"a":2},{"b":[{"c":1,"c":{"d":2}}]}])"},
        {"top level list and text", R"(["x",1,"y"])"},
        {"just below the index", repeated(14)},
        {"at the index", repeated(15)},
        {"past the index", repeated(16)},
        {"large map", repeated(500)},
        {"many distinct keys", keys(3000, "1")},
        {"many keys of maps", keys(200, R"({"a":1,"b":[1,2],"a":2})")},
        {"escaped keys", R"({"\u00e9":1,"é":2,"\ud83d\ude00":3,"a\"b":4})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        const std::optional<Value> ours = ContentDb::parse_text(c.text, why);
        ASSERT_TRUE(ours) << why;
        // Comparing the dumped text covers key order and also tells 1 from 1.0, which a comparison
        // of values would treat as equal.
        EXPECT_EQ(ours->dump(), Value::parse(c.text).dump());
    }
}

// The version is tested after normalisation, so 1.0 counts as 1, while true and "1" are refused
// for their type. A missing version has a line of its own.
TEST(ContentDb, VersionMustBeAWholeNumberOfOneOrMore) {
    const std::string bad = "terrain.json: 'version' must be a whole number of 1 or more";
    // The last row removes four versions in mixed order and expects the lines in file order:
    // factions, doctrines, skills, buildings.
    expect_cases({
        {"1.0 passes", R"([{"op":"replace","path":"/terrain/version","value":1.0}])", {}},
        {"7 passes", R"([{"op":"replace","path":"/terrain/version","value":7}])", {}},
        {"1.5", R"([{"op":"replace","path":"/terrain/version","value":1.5}])", {bad}},
        {"0", R"([{"op":"replace","path":"/terrain/version","value":0}])", {bad}},
        {"text", R"([{"op":"replace","path":"/terrain/version","value":"1"}])", {bad}},
        {"boolean", R"([{"op":"replace","path":"/terrain/version","value":true}])", {bad}},
        {"missing",
         R"([{"op":"remove","path":"/terrain/version"}])",
         {"terrain.json: missing 'version'"}},
        {"every file is tested",
         R"([{"op":"remove","path":"/skills/version"},{"op":"remove","path":"/buildings/version"},
             {"op":"remove","path":"/doctrines/version"},{"op":"remove","path":"/factions/version"}])",
         {"factions.json: missing 'version'", "doctrines.json: missing 'version'",
          "skills.json: missing 'version'", "buildings.json: missing 'version'"}},
    });
}

// Whole reals strictly between -9e15 and 9e15 become integers; the limit itself stays real. The
// range lies below 2^53, so each whole number in it is held exactly by a double and the conversion
// loses nothing.
TEST(ContentDb, NormaliseTurnsWholeRealsIntoIntegers) {
    struct Case {
        const char* name;
        Value in;
        const char* want;  // canonical text
        bool stays_real;
    };
    // 'want' is null where there is no integer to compare, and 'stays_real' means that the value
    // must come back unchanged, which also covers the unsigned number too large for int64. The
    // nested row uses neither check and is tested after the loop.
    const Case cases[] = {
        {"3.0", Value(3.0), "3", false},
        {"3e0", Value::parse("3e0"), "3", false},
        {"-0.0", Value(-0.0), "0", false},
        {"8999999999999999.0", Value(8999999999999999.0), "8999999999999999", false},
        {"-8999999999999999.0", Value(-8999999999999999.0), "-8999999999999999", false},
        {"2.5", Value(2.5), nullptr, true},
        {"9000000000000000.0", Value(9000000000000000.0), nullptr, true},
        {"-9000000000000000.0", Value(-9000000000000000.0), nullptr, true},
        {"infinity", Value(INFINITY), nullptr, true},
        {"unsigned above int64", Value::parse("18446744073709551615"), nullptr, true},
        {"nested", Value::parse(R"({"a": [1.0, 2.5, "x"], "7": {"b": 4.0, "c": null}})"), nullptr,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Value out = ContentDb::normalise(c.in);
        if (c.want) {
            EXPECT_TRUE(Val::is_int(out));
            EXPECT_EQ(Canon::to_text(out), c.want);
        }
        if (c.stays_real) {
            EXPECT_EQ(out.dump(), c.in.dump());
        }
    }
    // Index 10 is the nested row, the last in the table. A row added before it shifts this number.
    const Value nested = ContentDb::normalise(cases[10].in);
    EXPECT_EQ(nested.dump(), R"({"a":[1,2.5,"x"],"7":{"b":4,"c":null}})");
    EXPECT_TRUE(Val::is_real(Val::at(Val::get(nested, "a"), 1)));
    // Tested apart from the table because NaN is not equal even to itself.
    EXPECT_TRUE(std::isnan(ContentDb::normalise(Value(NAN)).get<double>()));
}

// Calls the small checks directly, without files around them. Each one appends its lines to the
// given problem list; those with a result also tell the caller whether the value can be used.
TEST(ContentDb, PrimitivesGiveTheirLinesInOrder) {
    const Value entry = Value::parse(R"({"t": "x", "e": "", "i": 5, "r": 2.5, "b": true,
        "l": ["a", 1, 2], "m": {}, "big": 18446744073709551615, "id": "dup"})");
    using ContentDb::Kind;
    struct Case {
        const char* name;
        // For checks that return nothing the lambda returns true itself, so in those cases the
        // wanted lines carry the whole test.
        std::function<bool(ContentDb::Problems&)> run;  // false when the primitive failed
        bool passes;
        std::vector<std::string> want;
    };
    // The lambdas refer to 'entry' above, which outlives them. Note the two ways of reporting
    // lists: for ["a", 1, 2] the text check stops at the first bad entry and gives one line, not
    // two.
    const std::vector<Case> cases = {
        {"need text",
         [&](auto& p) { return ContentDb::_need(entry, "t", Kind::Text, "P", p); },
         true,
         {}},
        {"need missing",
         [&](auto& p) { return ContentDb::_need(entry, "no", Kind::Map, "P", p); },
         false,
         {"P: missing 'no'"}},
        {"kind words",
         [&](auto& p) {
             // Every check runs, in order, each adding its own line.
             const bool met[] = {ContentDb::_need(entry, "i", Kind::Text, "P", p),
                                 ContentDb::_need(entry, "b", Kind::Int, "P", p),
                                 ContentDb::_need(entry, "i", Kind::Bool, "P", p),
                                 ContentDb::_need(entry, "l", Kind::Map, "P", p),
                                 ContentDb::_need(entry, "m", Kind::List, "P", p)};
             // True if even one of the five checks passed, so the wanted false means that all of
             // them failed. Storing the results in an array first, instead of joining the calls
             // with ||, runs every call and does so from left to right.
             return std::find(std::begin(met), std::end(met), true) != std::end(met);
         },
         false,
         {"P: 'i' must be String", "P: 'b' must be int", "P: 'i' must be bool",
          "P: 'l' must be Dictionary", "P: 'm' must be Array"}},
        {"a real is no int",
         [&](auto& p) { return ContentDb::_need(entry, "r", Kind::Int, "P", p); },
         false,
         {"P: 'r' must be int"}},
        {"an unsigned above int64 is no int",
         [&](auto& p) { return ContentDb::_need(entry, "big", Kind::Int, "P", p); },
         false,
         {"P: 'big' must be int"}},
        {"empty text",
         [&](auto& p) { return ContentDb::_need_text(entry, "e", "P", p); },
         false,
         {"P: 'e' is empty"}},
        {"int in range",
         [&](auto& p) {
             // Lower and upper limit are both the value itself, which shows that the range
             // includes its ends.
             ContentDb::_need_int(entry, "i", 5, 5, "P", p);
             return true;
         },
         true,
         {}},
        {"int out of range",
         [&](auto& p) {
             ContentDb::_need_int(entry, "i", -3, 4, "P", p);
             ContentDb::_need_int(entry, "i", 6, 9, "P", p);
             return true;
         },
         true,
         {"P: 'i' is 5, allowed -3 to 4", "P: 'i' is 5, allowed 6 to 9"}},
        {"strings: one line at the first non-text",
         [&](auto& p) { return ContentDb::_need_strings(entry, "l", "P", p); },
         false,
         {"P: every entry of 'l' must be String"}},
        {"id already kept",
         [&](auto& p) { return ContentDb::_need_id(entry, "P", Value::parse(R"({"dup": 1})"), p); },
         false,
         {"P: duplicate id 'dup'"}},
        {"id new",
         [&](auto& p) { return ContentDb::_need_id(entry, "P", Value::object(), p); },
         true,
         {}},
        {"effects",
         [&](auto& p) {
             // The lines follow the order of the effects in the map. 'vision' passes, 'move' fails
             // because 1.5 stays real, and 'charge' fails because a boolean is no integer. The
             // second call uses the place "Q" to tell its line apart.
             ContentDb::_check_effects(
                 Value::parse(
                     R"({"effects": {"speed": 1, "move": 1.5, "vision": 2, "charge": true}})"),
                 "P", p);
             ContentDb::_check_effects(Value::parse(R"({"effects": []})"), "Q", p);
             return true;
         },
         true,
         {"P: unknown effect 'speed'", "P: effect 'move' must be int",
          "P: effect 'charge' must be int", "Q: 'effects' must be Dictionary"}},
        {"entries",
         [&](auto& p) {
             // The list comes back normalised at every depth: 1.0 becomes 1 and the 2.0 inside the
             // map becomes 2. Checks that read entries through here therefore see whole reals as
             // integers.
             const Value list =
                 ContentDb::_entries(Value::parse(R"({"u": [1.0, {"a": 2.0}]})"), "u", "f.json", p);
             // A value of the wrong type gives its line and an empty list, so a caller can loop
             // over the result without testing it again.
             const Value none = ContentDb::_entries(Value::parse(R"({"u": {}})"), "u", "f.json", p);
             return list.dump() == R"([1,{"a":2}])" && none == Value::array();
         },
         true,
         {"f.json: 'u' must be Array"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ContentDb::Problems problems;
        EXPECT_EQ(c.run(problems), c.passes);
        EXPECT_EQ(problems, c.want);
    }
    // Addresses are compared, not contents: for a wrong type these return a reference to the
    // shared empty value. A reference into the temporary argument would be dead after the
    // statement.
    EXPECT_EQ(&ContentDb::_dict(Value(3)), &Val::empty_map());
    EXPECT_EQ(&ContentDb::_list(Value::object()), &Val::empty_list());
}

// A file of the wrong type and a file absent from the map give the same line. Both then read as
// empty, so later checks go on and report what they miss.
TEST(ContentDb, FilesThatAreNotMapsReadAsEmpty) {
    Value files = min_files();
    files["skills"] = Value::array();
    files.erase("stratagems");
    const Value result = ContentDb::validate(files);
    // The lines show the stages: the top-level types of the files first, then the versions, then
    // the contents. The lines for the bot levels fall between those for stratagems and skills,
    // because the rules are checked once the stratagems are known.
    EXPECT_EQ(
        lines_of(result),
        (std::vector<std::string>{
            "stratagems.json: top level must be an object",
            "skills.json: top level must be an object", "stratagems.json: missing 'version'",
            "skills.json: missing 'version'", "stratagems.json: missing 'stratagems'",
            "rules.bot.levels.2: unknown stratagem 'hold_fast'",
            "rules.bot.levels.3: unknown stratagem 'hold_fast'", "skills.json: missing 'skills'"}));
    EXPECT_EQ(keys_of(Val::get(result, "data")),
              std::vector<std::string>(std::begin(CONTENT_KEYS), std::end(CONTENT_KEYS)));
    // A value that is not a map of files at all still gives lines, never a failure.
    const Value nothing = ContentDb::validate(Value(5));
    // Just the first line is pinned here, as the full list would repeat nearly every check.
    EXPECT_FALSE(Val::get_bool(nothing, "ok"));
    EXPECT_EQ(lines_of(nothing).front(), "terrain.json: top level must be an object");
}

// Entries with a repeated id are not treated alike, and code that looks up by id depends on which
// one wins. In terrain and units the later entry wins; in factions and doctrine options the
// earlier one does.
TEST(ContentDb, RepeatedIdsFollowEachKindsRule) {
    const Value terrain =
        validate_patched(R"([{"op":"replace","path":"/terrain/terrain/2/id","value":"plain"}])");
    EXPECT_EQ(lines_of(terrain),
              (std::vector<std::string>{"terrain[2]: duplicate id 'plain'",
                                        "mapgen: mountain_terrain 'hill' is not a terrain id",
                                        "mapgen: hill_terrain 'hill' is not a terrain id",
                                        "mapgen.blobs[0]: unknown terrain 'hill'"}));
    const Value& tdata = Val::get(terrain, "data");
    // The repeated terrain stays in the list, so the positions of the others do not move. The
    // index points 'plain' at position 2, the later entry, and 'hill' is gone because its id was
    // overwritten.
    EXPECT_EQ(Val::size(Val::get(tdata, "terrain")), 3);
    EXPECT_EQ(Canon::to_text(Val::get(tdata, "terrain_index")), R"({"plain":2,"water":1})");

    const Value not_map =
        validate_patched(R"([{"op":"replace","path":"/terrain/terrain/1","value":7}])");
    EXPECT_EQ(lines_of(not_map),
              (std::vector<std::string>{"terrain[1]: not an object",
                                        "mapgen: water_terrain 'water' is not a terrain id"}));
    // An entry that is not an object is dropped from the list, unlike a repeated one. 'hill'
    // therefore moves from position 2 to 1, and the index holds positions in the kept list, while
    // the line still says terrain[1] as in the file.
    EXPECT_EQ(Canon::to_text(Val::get(Val::get(not_map, "data"), "terrain_index")),
              R"({"hill":1,"plain":0})");

    // A second unit with an existing id takes the first one's place.
    const Value units = validate_patched(
        R"([{"op":"replace","path":"/units/units/4/id","value":"red_line"},
            {"op":"replace","path":"/units/units/4/faction","value":"red"},
            {"op":"replace","path":"/factions/factions/1/buildable","value":["red_line"]}])");
    // Only the first line is compared, since removing 'blue_line' also upsets the references to
    // it.
    EXPECT_EQ(lines_of(units).front(), "units[4]: duplicate id 'red_line'");
    const Value& udata = Val::get_map(Val::get(units, "data"), "units");
    EXPECT_EQ(keys_of(udata), (std::vector<std::string>{"red_lord", "red_line", "red_elite",
                                                        "blue_lord", "wardens"}));
    // The key keeps the place of the first 'red_line', second in the list, but holds the data of
    // the later unit, as its name key shows.
    EXPECT_EQ(Val::get_text(Val::get(udata, "red_line"), "name_key"), "UNIT_BLUE_LINE");

    // A second faction with an existing id is left out; its own problems come first.
    const Value factions = validate_patched(
        R"([{"op":"replace","path":"/factions/factions/1/id","value":"red"},
            {"op":"replace","path":"/factions/factions/1/loot","value":101}])");
    // The faction is checked under its new id 'red', so its own blue units count as belonging to
    // another faction. The duplicate line comes after these. With 'blue' never registered, one
    // faction remains, and the units and the doctrine choice that name 'blue' are reported too.
    EXPECT_EQ(
        lines_of(factions),
        (std::vector<std::string>{
            "factions[1]: 'loot' is 101, allowed 0 to 100",
            "factions[1]: start_lord 'blue_lord' belongs to another faction",
            "factions[1].lords[0]: unit 'blue_lord' belongs to another faction",
            "factions[1].buildable: unit 'blue_line' belongs to another faction",
            "factions[1].start_army: unit 'blue_line' belongs to another faction",
            "factions[1].garrison: unit 'blue_line' belongs to another faction",
            "factions[1]: duplicate id 'red'", "factions.json: at least two factions are needed",
            "unit 'blue_lord': unknown faction 'blue'", "unit 'blue_line': unknown faction 'blue'",
            "doctrine choice 1: unknown faction 'blue'"}));
    EXPECT_EQ(Val::get(Val::get(factions, "data"), "faction_ids"), Value::parse(R"(["red"])"));

    // A doctrine option id used in a second choice stays in that choice only.
    const Value doctrines = validate_patched(
        R"([{"op":"replace","path":"/doctrines/choices/1/options/0/id","value":"iron"}])");
    EXPECT_EQ(lines_of(doctrines),
              (std::vector<std::string>{"doctrine choice 1: duplicate id 'iron'"}));
    // The map by id and the list of choices differ on purpose here: 'tide', now called 'iron', has
    // no entry of its own in the map, while its choice still lists both options.
    const Value& ddata = Val::get(doctrines, "data");
    EXPECT_EQ(keys_of(Val::get(ddata, "doctrines")),
              (std::vector<std::string>{"iron", "gold", "reef"}));
    EXPECT_EQ(Val::size(Val::get_list(Val::at(Val::get(ddata, "doctrine_choices"), 1), "options")),
              2);
}

// A count may be written as 3.0, but it must be whole and below the normalising limit. 2.5 and
// 9e15 stay real and fail the integer check with the same line.
TEST(ContentDb, CountsWrittenAsRealsAreNormalised) {
    expect_cases({
        {"3.0 is the integer 3",
         R"([{"op":"replace","path":"/units/units/1/move","value":3.0}])",
         {}},
        {"2.5 stays real",
         R"([{"op":"replace","path":"/units/units/1/move","value":2.5}])",
         {"units[1]: 'move' must be int"}},
        {"9e15 stays real",
         R"([{"op":"replace","path":"/units/units/1/move","value":9e15}])",
         {"units[1]: 'move' must be int"}},
        {"a lord with models 1.0",
         R"([{"op":"replace","path":"/units/units/0/models","value":1.0}])",
         {}},
    });
    const Value result =
        validate_patched(R"([{"op":"replace","path":"/units/units/1/move","value":3.0}])");
    const Value& move =
        Val::get(Val::get(Val::get_map(Val::get(result, "data"), "units"), "red_line"), "move");
    // Passing validation is not enough: the stored value itself must be an integer, so that
    // readers of the data do not meet a real.
    EXPECT_TRUE(Val::is_int(move));
}

// Loads the real content from the directory that the build passes in as SO_CONTENT_DIR. It guards
// against edits that break a check and against renaming an id listed below.
TEST(ContentDb, ShippedContentLoadsClean) {
    const std::string dir = SO_CONTENT_DIR;
    // Without the first file there is nothing to judge, so the test is skipped instead of failing.
    // If only another file is missing, the load below reports it.
    if (!fs::exists(dir + "/terrain.json")) GTEST_SKIP() << "content/terrain.json not authored yet";
    const Value result = ContentDb::load_all(dir);
    // Compared as a list before 'ok' is tested, so a failure prints the problem lines themselves.
    EXPECT_EQ(lines_of(result), std::vector<std::string>{});
    EXPECT_TRUE(Val::get_bool(result, "ok"));
    const Value& data = Val::get(result, "data");
    EXPECT_EQ(keys_of(data),
              std::vector<std::string>(std::begin(CONTENT_KEYS), std::end(CONTENT_KEYS)));
    // The ids the rest of the game names.
    const Value& rules = Val::get(data, "rules");
    // Validation insists on 'skirmish' alone, so losing 'standard' or 'campaign' would pass there
    // and is caught here.
    for (const char* preset : {"skirmish", "standard", "campaign"})
        EXPECT_TRUE(Val::has(Val::get(rules, "presets"), preset)) << preset;
    for (const char* size : {"standard", "small", "large"})
        EXPECT_TRUE(Val::has(Val::get(Val::get(data, "mapgen"), "sizes"), size)) << size;
    for (const char* building :
         {"muster_hall", "court", "ramparts", "war_yard", "tithe_barn", "ley_well"})
        EXPECT_TRUE(Val::has(Val::get(data, "buildings"), building)) << building;
    EXPECT_TRUE(Val::has(Val::get(data, "stratagems"), "bulwark"));
    EXPECT_TRUE(Val::has(Val::get(data, "terrain_index"), "water"));
    // Two facts are needed together: the terrain list has an id 'water', and the map settings use
    // that same id for water.
    EXPECT_EQ(Val::get_text(Val::get(data, "mapgen"), "water_terrain"), "water");
    EXPECT_TRUE(Val::has(Val::get(Val::get(rules, "bot"), "styles"), "balanced"));
}

}  // namespace
