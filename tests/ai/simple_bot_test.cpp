/*
 * Checks how the bot turns a level, a style and the round into the numbers it plays by, first on a
 * tiny content written here, then on the shipped one. The small content gives each entry its own
 * value, so the number read back tells which entry was picked. The last test guards the data
 * instead of the code: it fails when a change of costs or reserves leaves the range the bot counts
 * on.
 */
#include "ai/simple_bot.h"

#include <gtest/gtest.h>

#include "tests/support/test_data.h"

namespace {

using TestData::parse;

// Three levels told apart by their income, two styles.
Value profile_content() {
    return parse(R"({"rules": {"bot": {
        "levels": {"1": {"income_pct": 1}, "2": {"income_pct": 2}, "3": {"income_pct": 3}},
        "styles": {"balanced": {"max_holds": 4}, "warlord": {"max_holds": 3}}}}})");
}

TEST(SimpleBotProfiles, LevelsClampToOneToThree) {
    const Value content = profile_content();
    struct Case {
        int64_t level;
        int64_t want;
    };
    // Levels below the range land on 1 and those above it on 3, and both the profile and the
    // income shortcut must agree on that.
    for (const Case c : {Case{0, 1}, Case{1, 1}, Case{2, 2}, Case{3, 3}, Case{7, 3}, Case{-4, 1}}) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(Val::get_int(SimpleBot::profile(content, c.level), "income_pct"), c.want);
        EXPECT_EQ(SimpleBot::income_pct(content, c.level), c.want);
    }
}

TEST(SimpleBotProfiles, UnknownStyleIsBalanced) {
    const Value content = profile_content();
    EXPECT_EQ(Val::get_int(SimpleBot::style_profile(content, "warlord"), "max_holds"), 3);
    EXPECT_EQ(Val::get_int(SimpleBot::style_profile(content, "nomad"), "max_holds"), 4);
    EXPECT_EQ(Val::get_int(SimpleBot::style_profile(content, ""), "max_holds"), 4);
}

TEST(SimpleBotProfiles, WantedHoldsGrowWithTheRoundUpToTheMost) {
    const Value style = parse(R"({"wanted_holds_div": 6, "max_holds": 3})");
    struct Case {
        int64_t round, want;
    };
    // One hold plus one for each six full rounds, up to the cap: round 5 gives 1, round 6 gives 2,
    // round 12 gives 3, and round 40 would give 7 but stops at 3.
    for (const Case c : {Case{1, 1}, Case{5, 1}, Case{6, 2}, Case{12, 3}, Case{40, 3}}) {
        SCOPED_TRACE(c.round);
        EXPECT_EQ(SimpleBot::_wanted_holds(Value{{"round", c.round}}, style), c.want);
    }
}

// The bot's thresholds assume some bounds of the content; beyond them its own orders turn
// illegal. The shipped content must stay inside them.
TEST(SimpleBotProfiles, ShippedContentKeepsTheBotsOrdersAffordable) {
    const Value& content = TestData::shipped_content();
    ASSERT_FALSE(content.empty());
    const Value& stratagems = Val::get_map(content, "stratagems");
    for (int64_t level = 1; level <= 3; ++level) {
        SCOPED_TRACE(level);
        const Value& profile = SimpleBot::profile(content, level);
        const std::string id = Val::get_text(profile, "stratagem");
        // A level without a stratagem has no cost to hold against its reserve.
        if (id.empty()) continue;
        EXPECT_GE(Val::get_int(profile, "stratagem_reserve"),
                  Val::get_int(Val::get_map(stratagems, id), "cost"));
    }
    // Checked first, since the cost bound below means nothing without the entry.
    ASSERT_TRUE(Val::has(stratagems, SimpleBot::BULWARK));
    EXPECT_LE(Val::get_int(Val::get_map(stratagems, SimpleBot::BULWARK), "cost"), 4);
    const Value& rules = Val::get_map(content, "rules");
    // The two costs are bounded together, so raising one leaves less room for the other.
    EXPECT_LE(Val::get_int(Val::get_map(rules, "diplomacy"), "break_command") +
                  Val::get_int(Val::get_map(rules, "intrigue"), "whisper_cost"),
              6);
}

}  // namespace
