// Replays the scripted matches and holds every round's hash to its pin, naming the first round
// that moved. A change that moves them on purpose reruns tools/round_pins and says why.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/support/scripted_matches.h"
#include "tests/support/test_data.h"

namespace {

// Parsing runs with exceptions off: a missing or malformed file gives a discarded value rather
// than a throw.
Value pins() {
    std::ifstream in(std::string(SO_SOURCE_DIR) + "/" + ScriptedMatches::PINS);
    std::stringstream text;
    text << in.rdbuf();
    return Value::parse(text.str(), nullptr, false);
}

TEST(ScriptedMatches, EveryRoundKeepsItsPinnedHash) {
    const Value scripts = TestData::read_fixture(ScriptedMatches::SCRIPTS);
    const Value pinned = pins();
    // With no matches the loop below would never run and the test would pass without checking
    // anything.
    ASSERT_FALSE(Val::get_list(scripts, "matches").empty());
    for (const Value& match : Val::get_list(scripts, "matches")) {
        const std::string name = Val::get_text(match, "name");
        SCOPED_TRACE(name);
        const ScriptedMatches::Replay r =
            ScriptedMatches::replay(match, TestData::shipped_content());
        EXPECT_EQ(r.problems, std::vector<std::string>{});
        const std::vector<std::string> want = Val::text_list(Val::get_list(pinned, name));
        // Expects one hash per scripted round, so a replay that stops early fails here.
        ASSERT_EQ(r.hashes.size(), Val::size(Val::get_list(match, "rounds")));
        for (size_t i = 0; i < r.hashes.size(); ++i) {
            // A round without a pin counts as different: with 10 hashes and 8 matching pins, round
            // 9 is named. Later rounds build on the earlier state, so only the first difference is
            // worth reporting.
            if (i < want.size() && r.hashes[i] == want[i]) continue;
            ADD_FAILURE() << "match " << name << ": round " << i + 1
                          << " is the first whose hash differs from its pin";
            break;
        }
        // Catches surplus pins, which the loop cannot notice because it runs over the replayed
        // hashes.
        EXPECT_EQ(want.size(), r.hashes.size());
    }
}

// Between them the scripts reach every stage of the round.
TEST(ScriptedMatches, TouchEveryStage) {
    const Value scripts = TestData::read_fixture(ScriptedMatches::SCRIPTS);
    // Kinds are pooled over all matches, so no single script has to reach each stage. A new script
    // can take over a kind from an old one, but removing a script may leave a kind uncovered.
    std::set<std::string> kinds;
    for (const Value& match : Val::get_list(scripts, "matches")) {
        const ScriptedMatches::Replay r =
            ScriptedMatches::replay(match, TestData::shipped_content());
        kinds.insert(r.kinds.begin(), r.kinds.end());
    }
    for (const char* kind : {"treaty_made",    "treaty_broken",   "whisper_result",
                             "order_rejected", "doctrine_chosen", "verdict_pronounced",
                             "income",         "built",           "lord_raised",
                             "work_done",      "researched",      "moved",
                             "engaged",        "overwatch_fired", "battle_ended",
                             "found_failed",   "raided",          "captured",
                             "eliminated",     "plundered",       "relic_taken",
                             "scored"}) {
        SCOPED_TRACE(kind);
        // The trace above names the missing kind, and EXPECT lets the loop go on to list the
        // others.
        EXPECT_TRUE(kinds.count(kind));
    }
}

}  // namespace
