/*
 * Checks the small helpers that stand between the clients and the text they exchange with a
 * server: encoding an id for a path, reading whole numbers, judging a base address, reading an
 * answer and trimming text.
 */
#include "net/wire.h"

#include <gtest/gtest.h>

TEST(Wire, SegmentEncodesAllButUnreservedAndRefusesDotIds) {
    struct Case {
        const char* id;
        const char* want;
    };
    // Encoding goes byte by byte, so a two-byte letter becomes two escapes. The percent sign is
    // encoded too, which keeps "%2e" from being read as a dot later. "." and ".." give an empty
    // text because a path would treat them as steps; "..." is an ordinary name.
    const Case cases[] = {
        {"m-1.a_b~C9", "m-1.a_b~C9"},
        {"a/b", "a%2Fb"},
        {"x?y=1&z", "x%3Fy%3D1%26z"},
        {"sp ace", "sp%20ace"},
        {"%2e", "%252e"},
        {"\xc3\xa9", "%C3%A9"},
        {"", ""},
        {".", ""},
        {"..", ""},
        {"...", "..."},
        {"a\r\nb", "a%0D%0Ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(Wire::segment(c.id), c.want);
    }
}

TEST(Wire, WholeNumbersAreIntegersOrIntegralRealsBelow9e15) {
    EXPECT_EQ(Wire::whole(Value(7)), 7);
    EXPECT_EQ(Wire::whole(Value::parse("7.0")), 7);
    EXPECT_EQ(Wire::whole(Value::parse("-3.0")), -3);
    // Still exact as a double, and the bound itself is refused on the next line.
    EXPECT_EQ(Wire::whole(Value::parse("8999999999999998.0")), 8999999999999998);
    EXPECT_FALSE(Wire::whole(Value::parse("9000000000000000.0")));
    EXPECT_FALSE(Wire::whole(Value::parse("7.5")));
    EXPECT_FALSE(Wire::whole(Value("7")));
    EXPECT_FALSE(Wire::whole(Value(true)));
    EXPECT_FALSE(Wire::whole(Value()));
}

TEST(Wire, OnlyHttpsOrLoopbackBasesMayCarryTheToken) {
    struct Case {
        const char* base;
        bool usable;
    };
    // Plain http passes only when the whole host is loopback, including the rest of 127.x.x.x; a
    // name that merely begins like one does not. A path, even a lone slash, a user part or an
    // empty port is refused also under https.
    const Case cases[] = {
        {"https://chat.example.org:8898", true},
        {"https://chat.example.org", true},
        {"http://127.0.0.1:8898", true},
        {"http://127.1.2.3:80", true},
        {"http://localhost:5000", true},
        {"http://[::1]:5000", true},
        {"http://chat.example.org:8898", false},
        {"http://127.0.0.1.evil.org:80", false},
        {"http://localhost.evil.org", false},
        {"https://chat.example.org:8898/", false},
        {"https://chat.example.org:8898/v1", false},
        {"https://user@chat.example.org", false},
        {"https://chat.example.org:", false},
        {"https://chat.example.org:99999", false},
        {"https://[fe80::1]:80", false},
        {"ftp://127.0.0.1", false},
        {"", false},
        {"https://", false},
        {"http://256.0.0.1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        EXPECT_EQ(Wire::usable_base(c.base), c.usable);
    }
}

TEST(Wire, AnswersAreMapsOrEmpty) {
    EXPECT_EQ(Wire::answer_map(R"({"a":1})"), Value::parse(R"({"a":1})"));
    for (const char* body : {"", "[1,2]", "\"text\"", "{broken", "<html>", "null"}) {
        SCOPED_TRACE(body);
        EXPECT_EQ(Wire::answer_map(body), Value::object());
    }
    // Nesting this deep must give an empty map and not exhaust the stack.
    EXPECT_EQ(Wire::answer_map(std::string(100000, '[')), Value::object());
}

TEST(Wire, TrimRemovesNonPrintingEnds) {
    // Control characters go along with the blanks, but the space between the words stays.
    EXPECT_EQ(Wire::trimmed(" \t\r\n ab c \x01\x7f"), "ab c");
    EXPECT_EQ(Wire::trimmed("   "), "");
}
