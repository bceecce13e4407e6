// The kit's texts, colours and pixel sizes.
#include "client/ui/ui_kit.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFontInfo>
#include <QTemporaryDir>

#include "client/app/screen_shape.h"

namespace {

// Checks the texts, names, colours and fonts that UiKit hands out. The fixture writes a small JSON
// table to a temporary file and loads it in place of the shipped one; the table is shared by the
// program, so TearDown loads the shipped one again. A key without text comes back as itself, which
// is how the tests recognise a missing or dropped entry.
class UiKitText : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        write(R"({"GREET": "Hello {x}", "PAIR": "{a} and {b}", "EFFECT_ATTACK": "Attack {v}",
                  "EFFECT_MOVE": "Move {v}", "NUM": 5})");
    }
    void TearDown() override { UiKit::load_default_translations(); }
    void write(const QByteArray& text) {
        QFile f(dir_.filePath("t.json"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        // Closed before loading, so the buffered bytes are written out when the loader opens the
        // file.
        f.close();
        UiKit::load_translations(dir_.filePath("t.json"));
    }
    QTemporaryDir dir_;
};

TEST_F(UiKitText, FillsPlaceholdersOnce) {
    struct Case {
        const char* name;
        const char* key;
        const char* values;
        const char* want;
    };
    // In the rescan case {a} is replaced by the text {b}, which must stay; a second pass over the
    // result would give "B and B".
    const Case cases[] = {
        {"no text gives the key", "NO_SUCH_KEY", "{}", "NO_SUCH_KEY"},
        {"server message unchanged", "Server is busy {x}", R"({"y": 1})", "Server is busy {x}"},
        {"no values keeps braces", "GREET", "{}", "Hello {x}"},
        {"whole number", "GREET", R"({"x": 3})", "Hello 3"},
        {"negative", "GREET", R"({"x": -3})", "Hello -3"},
        {"real that is whole", "GREET", R"({"x": 3.0})", "Hello 3"},
        {"other name only", "GREET", R"({"y": 3})", "Hello {x}"},
        {"text value", "GREET", R"({"x": "there"})", "Hello there"},
        {"values are not rescanned", "PAIR", R"({"a": "{b}", "b": "B"})", "{b} and B"},
        {"non-text entry is no text", "NUM", "{}", "NUM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UiKit::t(c.key, Value::parse(c.values)).toStdString(), c.want);
    }
}

TEST_F(UiKitText, BrokenTableShowsKeys) {
    // SetUp has loaded a good GREET, so getting the key back shows that a failed load also drops
    // the earlier table.
    write("{not json");
    EXPECT_EQ(UiKit::t("GREET"), "GREET");
    write("[1, 2]");
    EXPECT_EQ(UiKit::t("GREET"), "GREET");
    EXPECT_FALSE(UiKit::load_translations(dir_.filePath("missing.json")));
    EXPECT_EQ(UiKit::t("GREET"), "GREET");
}

TEST_F(UiKitText, EffectsText) {
    EXPECT_EQ(UiKit::effects_text(Value::object()), "");
    // Zero takes a plus sign. odd has no text, so its key EFFECT_ODD appears, without the 4
    // because it holds no {v} to fill.
    EXPECT_EQ(UiKit::effects_text(Value::parse(R"({"move": 0, "attack": -2, "odd": 4})")),
              "Move +0, Attack -2, EFFECT_ODD");
    EXPECT_EQ(UiKit::effects_text(Value::parse(R"({"attack": 12})")), "Attack +12");
}

TEST(UiKit, HexNames) {
    // The remainder comes first: 23 in a width of 10 is 23 % 10 = 3, then 23 / 10 = 2.
    EXPECT_EQ(UiKit::hex_name(23, 10), "3-2");
    EXPECT_EQ(UiKit::hex_name(0, 10), "0-0");
    EXPECT_EQ(UiKit::hex_name(9, 10), "9-0");
    EXPECT_EQ(UiKit::hex_name(5, 0), "?");
    EXPECT_EQ(UiKit::hex_name(5, -3), "?");
    EXPECT_EQ(UiKit::hex_name(-1, 10), "?");
}

TEST(UiKit, SeatColors) {
    // Colours repeat after eight seats, so 9 gives the colour of 9 - 8 = 1.
    EXPECT_EQ(UiKit::seat_color(9), QColor("#3d9be0"));
    EXPECT_EQ(UiKit::seat_color(1), QColor("#3d9be0"));
    EXPECT_EQ(UiKit::seat_color(0), QColor("#e8742a"));
    EXPECT_EQ(UiKit::seat_color(7), QColor("#f2f2f2"));
    EXPECT_EQ(UiKit::seat_color(-1), UiKit::EDGE);
    EXPECT_EQ(UiKit::seat_color(-2), UiKit::EDGE);
}

TEST(UiKit, ShippedTableHasTheShownKeys) {
    ASSERT_TRUE(UiKit::load_default_translations());
    for (const char* key : {"HUD_CONTENT_ERROR", "PROOF_TITLE", "BACK"}) {
        SCOPED_TRACE(key);
        EXPECT_NE(UiKit::t(key), key);
    }
}

TEST(UiKit, FacesFallBackToDejaVu) {
    EXPECT_EQ(UiKit::bold_family(), "DejaVu Sans");
    EXPECT_TRUE(UiKit::bold_font(UiKit::TITLE).bold());
    EXPECT_EQ(QFontInfo(UiKit::body_font()).family(), "DejaVu Sans");
}

}  // namespace
