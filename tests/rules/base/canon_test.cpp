/*
 * Pins down the canonical text of a Value, the hash taken over that text, and the list of values
 * the text cannot carry. Text comes first: it sorts keys and drops blanks, so two maps with equal
 * contents give one hash whatever their insertion order. The problem walk is separate from both
 * and reports paths in the order the value holds its entries.
 */
#include "rules/base/canon.h"

#include <gtest/gtest.h>

#include "tests/support/test_data.h"

namespace {

using TestData::parse;

TEST(Canon, Text) {
    struct Case {
        const char* name;
        Value value;
        const char* want;
    };
    // Keys go in as b, a, B, ab so that insertion order differs from the wanted B, a, ab, b, where
    // upper case sorts before lower.
    Value order = Value::object();
    order["b"] = 1;
    order["a"] = 2;
    order["B"] = 3;
    order["ab"] = 4;
    // A real number turns into null here without any error, so 1.5 and null share one text; only
    // the problems list tells them apart. Bytes other than the five escaped ones pass through raw,
    // even control byte 0x01.
    const Case cases[] = {
        {"sorted keys by code point", order, R"({"B":3,"a":2,"ab":4,"b":1})"},
        {"nested, no blanks", parse(R"({"b": 1, "a": [true, null, "x"]})"),
         R"({"a":[true,null,"x"],"b":1})"},
        {"empties", parse(R"([[], {}, ""])"), R"([[],{},""])"},
        {"integers", parse("[-5, 0, 9223372036854775807]"), "[-5,0,9223372036854775807]"},
        {"lowest integer", Value(INT64_MIN), "-9223372036854775808"},
        {"five escapes", Value("q\"b\\n\nr\rt\t"), R"("q\"b\\n\nr\rt\t")"},
        {"others unchanged", Value("f\f/\xc3\xa9\x01"), "\"f\f/\xc3\xa9\x01\""},
        {"non-plain as null", parse("[1.5]"), "[null]"},
        {"multibyte keys after ascii", parse(R"({"\u00e9": 1, "z": 2})"),
         "{\"z\":2,\"\xc3\xa9\":1}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Canon::to_text(c.value), c.want);
    }
}

TEST(Canon, HashIsSha256OfTextAndIgnoresKeyOrder) {
    EXPECT_EQ(Canon::hash_of(Value::object()), Canon::sha256_hex("{}"));
    EXPECT_EQ(Canon::hash_of(Value::object()),
              "44136fa355b3678a1146ad16f7e8649e94fb4fc21fe77e8310c060f61caaff8a");
    const Value a = parse(R"({"x": {"p": 1, "q": [1, 2]}, "y": "t"})");
    const Value b = parse(R"({"y": "t", "x": {"q": [1, 2], "p": 1}})");
    EXPECT_EQ(Canon::hash_of(a), Canon::hash_of(b));
    EXPECT_NE(Canon::hash_of(a), Canon::hash_of(parse(R"({"y": "t"})")));
    // Larger than the digest's chunk, so the streamed hash crosses buffer boundaries.
    Value big = Value::array();
    // The joined text is 268891 bytes long: 88890 digits, 160000 for prefixes and quotes, 19999
    // commas and two brackets.
    for (int i = 0; i < 20000; ++i) big.push_back("entry-" + std::to_string(i));
    EXPECT_EQ(Canon::hash_of(big), Canon::sha256_hex(Canon::to_text(big)));
    const std::string h = Canon::hash_of(big);
    EXPECT_EQ(h.size(), 64u);
    EXPECT_EQ(h.find_first_not_of("0123456789abcdef"), std::string::npos);
}

TEST(Canon, ProblemsInOrderMet) {
    struct Case {
        const char* name;
        Value value;
        std::string path;
        std::vector<std::string> want;
    };
    // The caller's path is the prefix of each line, extended by [index] or .key.
    // 18446744073709551615 is above INT64_MAX, so it is reported as a float.
    const Case cases[] = {
        {"plain", parse(R"({"a": [1, "x", null, true]})"), "$", {}},
        {"nested real", parse("[1, [2.5]]"), "$", {"$[1][0]: type float is not allowed"}},
        {"map order, not sorted",
         parse(R"({"z": [1.5, 2.5], "a": 0.5})"),
         "$",
         {"$.z[0]: type float is not allowed", "$.z[1]: type float is not allowed",
          "$.a: type float is not allowed"}},
        {"state path",
         parse(R"({"players": [{"materiel": 3.5}]})"),
         "$",
         {"$.players[0].materiel: type float is not allowed"}},
        {"huge unsigned is not an integer",
         parse("[18446744073709551615]"),
         "s",
         {"s[0]: type float is not allowed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Canon::problems(c.value, c.path), c.want);
    }
}

}  // namespace
