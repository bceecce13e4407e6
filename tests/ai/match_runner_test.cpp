/*
 * Plays whole matches between computer players and checks what comes back: the setup made from a
 * match number, the summary, its error lines and its round hashes. Most suites run a range of
 * match numbers with levels and styles spread over the seats and hand each summary to
 * expect_clean. The last two compare hashes with stored ones, a constant and a JSON file, so a
 * change that alters one of those matches fails there until the stored hashes are rewritten.
 */
#include "ai/match_runner.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "ai/simple_bot.h"
#include "rules/match/game_setup.h"
#include "tests/support/test_data.h"

namespace {

using TestData::shipped_content;

const char* const STYLES[] = {"balanced", "warlord", "warden", "steward"};

// Every level and style spread over the seats, shifted by the match number.
std::vector<int64_t> spread_levels(int64_t number, int64_t seats) {
    // Gives levels 1 to 3. Match 2 with two seats gets 1 + 2 % 3 = 3 and 1 + 3 % 3 = 1.
    std::vector<int64_t> levels;
    for (int64_t s = 0; s < seats; ++s) levels.push_back(1 + (number + s) % 3);
    return levels;
}

// Styles repeat after four seats and levels after three, so the same pair comes back only after
// twelve; match 2 starts with warden, then steward.
std::vector<std::string> spread_styles(int64_t number, int64_t seats) {
    std::vector<std::string> styles;
    for (int64_t s = 0; s < seats; ++s) styles.push_back(STYLES[(number + s) % 4]);
    return styles;
}

// An empty reason is no finish: refused setups and matches stopped by errors report it, so
// expect_clean fails on them.
bool finished_reason(const std::string& reason) {
    return reason == "all_capitals" || reason == "vp_target" || reason == "round_cap";
}

TEST(MatchRunnerConfig, SeatsFactionsHandicapsAndSeed) {
    const Value& content = shipped_content();
    const Value& ids = content["faction_ids"];
    const int64_t factions = Val::size(ids);
    struct Case {
        int64_t number, seats;
    };
    // Numbers 7 and 20 test the wrap of the seat table, which is read modulo seven: 7 % 7 = 0
    // gives the two seats of match 0 again, and 20 % 7 = 6 gives eight.
    for (const Case c : {Case{0, 2}, Case{1, 3}, Case{5, 6}, Case{7, 2}, Case{20, 8}}) {
        SCOPED_TRACE(c.number);
        const Value config = MatchRunner::config_for(c.number, "standard", content, {3, 1});
        EXPECT_EQ(Val::size(config), 4);
        EXPECT_EQ(config["seed"], MatchRunner::SEED_MUL * c.number + MatchRunner::SEED_ADD);
        EXPECT_EQ(config["preset"], "standard");
        ASSERT_EQ(Val::size(config["factions"]), c.seats);
        ASSERT_EQ(Val::size(config["handicaps"]), c.seats);
        for (int64_t s = 0; s < c.seats; ++s) {
            EXPECT_EQ(config["factions"][s], ids[(s + c.number) % factions]);
            // The level list passed above is {3, 1}, so seats from the third on have none and must
            // get the income of level 2.
            const int64_t level = s == 0 ? 3 : s == 1 ? 1 : 2;
            EXPECT_EQ(config["handicaps"][s], SimpleBot::income_pct(content, level));
        }
    }
}

TEST(MatchRunnerConfig, NegativeNumbersAndRefusedConfigsPlayNoRound) {
    const Value& content = shipped_content();
    EXPECT_EQ(MatchRunner::config_for(-1, "skirmish", content), Value::object());
    Value summary = MatchRunner::play(-3, "skirmish", content);
    EXPECT_EQ(summary["errors"], Value::array({"setup: the match number must be 0 or more"}));
    EXPECT_EQ(summary["rounds"], 0);

    const std::string why =
        GameSetup::config_problem(MatchRunner::config_for(0, "blitz", content), content);
    ASSERT_FALSE(why.empty());
    summary = MatchRunner::play(0, "blitz", content);
    EXPECT_EQ(summary["errors"], Value::array({"setup: " + why}));
    EXPECT_EQ(summary["rounds"], 0);
    EXPECT_EQ(summary["hashes"], Value::array());
    EXPECT_EQ(summary["reason"], "");
    // Large numbers wrap instead of overflowing.
    EXPECT_EQ(MatchRunner::seed_for(INT64_MAX),
              static_cast<int64_t>(static_cast<uint64_t>(INT64_MAX) * MatchRunner::SEED_MUL +
                                   MatchRunner::SEED_ADD));
}

TEST(MatchRunnerPlay, SummaryKeysInOrderAndStylesFilled) {
    const Value summary = MatchRunner::play(7, "skirmish", shipped_content(), {1}, {"warlord"});
    std::vector<std::string> keys;
    for (auto it = summary.begin(); it != summary.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys,
              (std::vector<std::string>{"number", "seats", "factions", "winners", "rounds",
                                        "reason", "vp", "alive", "battles", "captures",
                                        "strongholds", "armies", "errors", "hashes", "styles"}));
    EXPECT_EQ(summary["seats"], 2);
    EXPECT_EQ(summary["hashes"], Value::array());  // 7 is no multiple of HASH_EVERY
    // One style was given for two seats; the missing one is filled with balanced.
    EXPECT_EQ(summary["styles"], Value::array({"warlord", "balanced"}));
    EXPECT_EQ(summary["errors"], Value::array());
}

TEST(MatchRunnerPlay, BrokenBoundsShowAsOrderErrorsAndStopAtFive) {
    // A level stratagem dearer than the whole Command cap, taken with no reserve, makes every
    // such order illegal.
    Value content = shipped_content();
    content["rules"]["command"]["cap"] = 9;
    content["stratagems"]["onslaught"]["cost"] = 10;
    // The call below names no levels, and seats without one play at level 2, so this is the level
    // whose reserve must go; a reserve could otherwise keep the bot from taking the stratagem.
    content["rules"]["bot"]["levels"]["2"]["stratagem_reserve"] = 0;
    const Value summary = MatchRunner::play(2, "skirmish", content);
    const Value& errors = summary["errors"];
    // The bound is a minimum: several seats can add a line in the same round, so the count may
    // pass the limit before the match stops.
    ASSERT_GE(Val::size(errors), MatchRunner::MAX_ERRORS) << errors.dump();
    EXPECT_EQ(summary["reason"], "");
    for (const Value& line : errors) {
        const std::string text = Val::to_text(line);
        EXPECT_EQ(text.substr(text.find(" order: ")),
                  " order: forced marches and stratagems cost 10 Command, more than you have");
        EXPECT_EQ(text.rfind("round ", 0), 0u);
        EXPECT_NE(text.find(", seat "), std::string::npos);
    }
    // The last round played is the one that reached the limit.
    const std::string last = Val::to_text(errors.back());
    // substr(6) drops the word "round" and its space, and stoll stops at the first character that
    // is no digit. Lines are numbered one below the count of rounds: if the last line says round
    // 4, `rounds` must be 5.
    EXPECT_EQ(std::stoll(last.substr(6)), Val::get_int(summary, "rounds") - 1);
}

#ifdef SO_SANITIZE
// Seat counts go by the number modulo seven, so the seven long matches of a normal build cover
// each entry once per preset, while these three reach just the first three.
constexpr int64_t SKIRMISH_MATCHES = 20;
constexpr int64_t LONG_MATCHES = 3;
#else
constexpr int64_t SKIRMISH_MATCHES = 70;
constexpr int64_t LONG_MATCHES = 7;
#endif

// Hashes are expected just for multiples of HASH_EVERY, one for each round played; other numbers
// skip that check.
void expect_clean(const Value& summary, int64_t number) {
    EXPECT_EQ(summary["errors"], Value::array()) << summary["errors"].dump();
    EXPECT_TRUE(finished_reason(Val::get_text(summary, "reason"))) << summary["reason"];
    if (number % MatchRunner::HASH_EVERY == 0) {
        EXPECT_EQ(Val::size(summary["hashes"]), Val::get_int(summary, "rounds"));
    }
}

class CleanSkirmish : public testing::TestWithParam<int64_t> {};

TEST_P(CleanSkirmish, EndsWithoutAnError) {
    const int64_t n = GetParam();
    // Must be the same lookup config_for makes, so that the level and style lists have one entry
    // per seat.
    const int64_t seats = MatchRunner::SEATS[n % 7];
    expect_clean(MatchRunner::play(n, "skirmish", shipped_content(), spread_levels(n, seats),
                                   spread_styles(n, seats)),
                 n);
}
INSTANTIATE_TEST_SUITE_P(Numbers, CleanSkirmish, testing::Range<int64_t>(0, SKIRMISH_MATCHES));

class CleanLong : public testing::TestWithParam<std::tuple<const char*, int64_t>> {};

TEST_P(CleanLong, EndsWithoutAnError) {
    const auto [preset, n] = GetParam();
    const int64_t seats = MatchRunner::SEATS[n % 7];
    expect_clean(MatchRunner::play(n, preset, shipped_content(), spread_levels(n, seats),
                                   spread_styles(n, seats)),
                 n);
}
INSTANTIATE_TEST_SUITE_P(Presets, CleanLong,
                         testing::Combine(testing::Values("standard", "campaign"),
                                          testing::Range<int64_t>(0, LONG_MATCHES)));

// Seat counts that SEATS never gives.
class CleanOddSeats : public testing::TestWithParam<int64_t> {};

TEST_P(CleanOddSeats, EndsWithoutAnError) {
    const int64_t seats = GetParam();
    const Value& content = shipped_content();
    // Match 2 lends its seed and preset; the two seat lists are replaced, since the number alone
    // cannot lead to these seat counts.
    Value config = MatchRunner::config_for(2, "skirmish", content);
    config["factions"] = Value::array();
    config["handicaps"] = Value::array();
    for (int64_t s = 0; s < seats; ++s) {
        config["factions"].push_back(content["faction_ids"][s % Val::size(content["faction_ids"])]);
        config["handicaps"].push_back(0);
    }
    // The first argument is the match number, 45 or 47, and has no say in the seats here. The
    // spread starts at the seat count, so five seats get levels 3, 1, 2, 3, 1.
    expect_clean(MatchRunner::_play_config(40 + seats, config, content, spread_levels(seats, seats),
                                           spread_styles(seats, seats)),
                 40 + seats);
}
INSTANTIATE_TEST_SUITE_P(Seats, CleanOddSeats, testing::Values(5, 7));

TEST(MatchRunnerReference, EndsCleanOnTheReferenceHash) {
    const Value summary = MatchRunner::play(MatchRunner::REFERENCE_MATCH,
                                            MatchRunner::REFERENCE_PRESET, shipped_content());
    EXPECT_EQ(summary["errors"], Value::array());
    // back() on an empty array is undefined, so an empty list has to end the test here.
    ASSERT_FALSE(summary["hashes"].empty());
    EXPECT_EQ(Val::to_text(summary["hashes"].back()), MatchRunner::REFERENCE_HASH)
        << "rewrite it with tools/reference_hash --write when the change is meant";
}

// A missing or malformed file does not throw: parse is told not to and returns a discarded value,
// which the is_map assertion in GoldenMatch has to turn into a failure.
Value golden_file() {
    std::ifstream in(std::string(SO_SOURCE_DIR) + "/tests/support/golden_matches.json");
    std::stringstream text;
    text << in.rdbuf();
    return Value::parse(text.str(), nullptr, false);
}

class GoldenMatch : public testing::TestWithParam<int64_t> {};

TEST_P(GoldenMatch, KeepsItsRoundHashes) {
    const Value file = golden_file();
    const Value& entry = Val::at(Val::get_list(file, "matches"), GetParam());
    ASSERT_TRUE(Val::is_map(entry));
    std::vector<int64_t> levels;
    for (const Value& l : Val::get_list(entry, "levels")) levels.push_back(Val::to_int(l));
    const std::vector<std::string> styles = Val::text_list(Val::get_list(entry, "styles"));
    const Value summary =
        MatchRunner::play(Val::get_int(entry, "number"), Val::get_text(entry, "preset"),
                          shipped_content(), levels, styles);
    EXPECT_EQ(summary["errors"], Value::array());
    const Value& want = Val::get_list(entry, "hashes");
    const Value& got = summary["hashes"];
    // Runs to the end of the longer list, so a match that now ends earlier or later also counts as
    // changed.
    for (int64_t r = 0; r < std::max(Val::size(want), Val::size(got)); ++r) {
        if (Val::at(want, r) == Val::at(got, r)) continue;
        ADD_FAILURE() << "match " << Val::get_int(entry, "number") << " "
                      << Val::get_text(entry, "preset") << " first differs after round " << r + 1
                      << "; rewrite with tools/reference_hash --write when meant";
        break;
    }
}
// These are positions in the file's matches list, not match numbers; an entry added there is not
// run until its position is added here.
INSTANTIATE_TEST_SUITE_P(Matches, GoldenMatch, testing::Values(0, 1, 2));

}  // namespace
