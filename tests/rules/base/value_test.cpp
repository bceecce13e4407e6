/*
 * Covers the tolerant readers over parsed values, which answer a wrong kind or an absent key with
 * a fallback rather than an error. The integer readers must agree with one another on what counts
 * as an integer. Name lookup and id parsing are strict instead: they match exactly or refuse.
 */
#include "rules/base/value.h"

#include <gtest/gtest.h>

namespace {

TEST(Value, IntegersReadTheSameSignedOrUnsigned) {
    const Value v = Value::parse(R"({"u": 7, "s": -7, "big": 18446744073709551615,
        "max": 9223372036854775807, "f": 2.0, "b": true, "t": "9"})",
                                 nullptr, false);
    struct Case {
        const char* key;
        bool is_int;
        int64_t want;
    };
    // An integer must fit int64_t, whatever signedness it was parsed with. 2.0 is refused though
    // it is whole, and so are true and "9". With a fallback of -1 a stored -1 would look absent,
    // which find_int avoids by returning nullopt.
    const Case cases[] = {{"u", true, 7},           {"s", true, -7},       {"big", false, -1},
                          {"max", true, INT64_MAX}, {"f", false, -1},      {"b", false, -1},
                          {"t", false, -1},         {"missing", false, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(Val::is_int(Val::get(v, c.key)), c.is_int);
        EXPECT_EQ(Val::get_int(v, c.key, -1), c.want);
        EXPECT_EQ(Val::find_int(v, c.key),
                  c.is_int ? std::optional<int64_t>(c.want) : std::nullopt);
    }
    EXPECT_TRUE(Val::is_real(Val::get(v, "big")));
}

TEST(Value, GettersToleratWrongKindsAndNeverInsert) {
    const Value v = Value::parse(R"({"list": [1], "map": {"k": 1}, "text": "x", "flag": true})",
                                 nullptr, false);
    EXPECT_EQ(Val::get_text(v, "text"), "x");
    EXPECT_EQ(Val::get_text(v, "list", "d"), "d");
    EXPECT_TRUE(Val::get_bool(v, "flag"));
    EXPECT_FALSE(Val::get_bool(v, "text"));
    EXPECT_EQ(Val::get_list(v, "list").size(), 1u);
    EXPECT_TRUE(Val::get_list(v, "map").empty());
    EXPECT_TRUE(Val::get_map(v, "list").empty());
    EXPECT_EQ(Val::get_int(Val::get_map(v, "map"), "k"), 1);
    EXPECT_FALSE(Val::has(v, "nothing"));
    EXPECT_FALSE(Val::has(Value(5), "k"));
    EXPECT_TRUE(Val::at(Val::get(v, "list"), 3).is_null());
    // The map still has its four entries, so asking for "nothing" did not add a null under that
    // key.
    EXPECT_EQ(v.size(), 4u);
}

TEST(Value, OneOf) {
    constexpr std::string_view names[] = {"", "lord", "hero"};
    EXPECT_TRUE(Val::one_of("hero", names));
    EXPECT_TRUE(Val::one_of("", names));
    EXPECT_FALSE(Val::one_of("Hero", names));
    EXPECT_FALSE(Val::one_of("lord", {}));
}

TEST(Value, IdKeys) {
    struct Case {
        const char* key;
        std::optional<int64_t> want;
    };
    // Only digits are accepted, with no sign or blank. Leading zeros are allowed, so "7" and "007"
    // name the same id. One past INT64_MAX is refused rather than wrapped.
    const Case cases[] = {
        {"7", 7},
        {"007", 7},
        {"0", 0},
        {"9223372036854775807", INT64_MAX},
        {"9223372036854775808", std::nullopt},
        {"123456789012345678901234567890", std::nullopt},
        {"", std::nullopt},
        {"-1", std::nullopt},
        {"+1", std::nullopt},
        {"1a", std::nullopt},
        {" 1", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(Val::parse_id(c.key), c.want);
    }
}

}  // namespace
