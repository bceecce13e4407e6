/*
 * Checks the odds that the rules report for a battle before it is fought. The tests place an army
 * next to a foe or a stronghold and ask Rules::forecast or Rules::forecast_garrison for a number
 * of trial battles. The answer holds percentages and a band, and for a garrison the number of
 * squads too. No seed is passed in and a repeated question must give the same answer, so exact
 * numbers can be expected.
 */
#include <gtest/gtest.h>

#include "rules/base/canon.h"
#include "rules/rules.h"
#include "tests/rules/round/round_fixture.h"

namespace {

using RoundFixture::add_army;
using RoundFixture::add_hold;
using RoundFixture::content;
using TestData::parse;

// Seat 0 (assize) attacks seat 1 (host) next door, on open grass.
struct Matchup {
    Value state = RoundFixture::state({"assize", "host"});
    // Both ids come from add_army, which puts the armies into state, so they are valid just
    // together with that state.
    int64_t a = 0;
    int64_t d = 0;
    Matchup(const std::vector<std::string>& attacker, const std::vector<std::string>& defender) {
        a = add_army(state, 0, 27, attacker);
        d = add_army(state, 1, 28, defender);
    }
};

Value result(int64_t win, int64_t loss, int64_t undecided, const char* band) {
    return {{"win", win}, {"loss", loss}, {"undecided", undecided}, {"band", band}};
}

TEST(Forecast, NothingToForecast) {
    Matchup m({"writ_bearers"}, {"pall_levy"});
    // With no trials, a negative count or an id that matches nothing, the full 100 goes to
    // undecided.
    const Value unknown = result(0, 0, 100, "unknown");
    EXPECT_EQ(Rules::forecast(m.state, m.a, m.d, 0, content()), unknown);
    EXPECT_EQ(Rules::forecast(m.state, m.a, m.d, -5, content()), unknown);
    EXPECT_EQ(Rules::forecast(m.state, 99, m.d, 10, content()), unknown);
    EXPECT_EQ(Rules::forecast(m.state, m.a, 0, 10, content()), unknown);
    Value with_squads = unknown;
    with_squads["squads"] = 0;
    EXPECT_EQ(Rules::forecast_garrison(m.state, m.a, 42, 10, content()), with_squads);
    EXPECT_EQ(Rules::forecast_garrison(m.state, m.a, 42, 0, content()), with_squads);
}

TEST(Forecast, PercentsTruncateAndBandFollowsTheWins) {
    // A copy with the thresholds at both ends, to show where the bands begin.
    Value strict = content();
    strict["rules"]["forecast"]["favoured_pct"] = 100;
    strict["rules"]["forecast"]["risky_pct"] = 0;
    struct Case {
        const char* name;
        std::vector<std::string> attacker;
        std::vector<std::string> defender;
        const Value* content;
        Value want;
    };
    // Three battles are fought. One win and two losses are 33.3 and 66.7 percent, cut to 33 and
    // 66, and the missing 1 lands in undecided. With favoured_pct at 100, 66 is even and 100 is
    // favoured, so reaching the threshold is enough.
    const Case cases[] = {
        {"one win of three",
         {"writ_bearers", "writ_bearers"},
         {"host_wardens"},
         &content(),
         result(33, 66, 1, "risky")},
        {"two of three",
         {"lantern_wardens", "lantern_wardens"},
         {"host_wardens"},
         &content(),
         result(66, 33, 1, "favoured")},
        {"favoured 100, two of three",
         {"lantern_wardens", "lantern_wardens"},
         {"host_wardens"},
         &strict,
         result(66, 33, 1, "even")},
        {"favoured 100, every run",
         {"writ_bearers", "assize_bailiffs"},
         {"pall_levy"},
         &strict,
         result(100, 0, 0, "favoured")},
        {"risky 0, one of three",
         {"writ_bearers", "writ_bearers"},
         {"host_wardens"},
         &strict,
         result(33, 66, 1, "even")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Matchup m(c.attacker, c.defender);
        EXPECT_EQ(Rules::forecast(m.state, m.a, m.d, 3, *c.content), c.want);
    }
}

TEST(Forecast, AnUnhurtDefenderThatHoldsOutIsALoss) {
    // The attacker's unit carries no weapons; the defender's neither, so the battle stalls.
    Value harmless = content();
    // The check for the key comes first, because indexing a missing weapon would add one to the
    // unit.
    for (const char* unit : {"writ_bearers", "pall_levy"})
        for (const char* kind : {"ranged", "melee"})
            if (harmless["units"][unit].contains(kind)) harmless["units"][unit][kind]["dice"] = 0;
    Matchup m({"writ_bearers"}, {"pall_levy"});
    // All 20 trials stall, yet they count as losses and not as undecided.
    EXPECT_EQ(Rules::forecast(m.state, m.a, m.d, 20, harmless), result(0, 100, 0, "risky"));
}

TEST(Forecast, GarrisonWithExtraSquadsUpToTheLimit) {
    Value state = RoundFixture::state({"host", "assize"});
    const int64_t a = add_army(state, 0, 27, {"pall_levy", "pall_levy"});
    const int64_t hold = add_hold(state, 1, 28, true);
    // Muster hall level 3 gives a "garrison" effect of 2: the faction's two garrison units plus
    // two more of the first.
    for (Value& b : state["strongholds"][0]["buildings"])
        if (b["id"] == "muster_hall") b["level"] = 3;
    EXPECT_EQ(Rules::forecast_garrison(state, a, hold, 5, content())["squads"], 4);
    Value tight = content();
    tight["rules"]["army"]["max_squads"] = 3;
    // The four squads are cut to 3, and a known band shows that the battle was still played out.
    const Value capped = Rules::forecast_garrison(state, a, hold, 5, tight);
    EXPECT_EQ(capped["squads"], 3);
    EXPECT_NE(capped["band"], "unknown");
}

TEST(Forecast, RepeatsAndLeavesTheViewAlone) {
    Matchup m({"writ_bearers", "writ_bearers"}, {"host_wardens"});
    const int64_t hold = add_hold(m.state, 1, 36, true);
    const Value view = Rules::view_for(m.state, 0, content());
    // Taken before the first forecast, so a change made by either function shows in the last hash.
    const std::string before = Canon::hash_of(view);
    const Value first = Rules::forecast(view, m.a, m.d, 150, content());
    EXPECT_EQ(Rules::forecast(view, m.a, m.d, 150, content()), first);
    const Value garrison = Rules::forecast_garrison(view, m.a, hold, 40, content());
    EXPECT_EQ(Rules::forecast_garrison(view, m.a, hold, 40, content()), garrison);
    EXPECT_EQ(Canon::hash_of(view), before);
    // Truncation may not lose a percent: whatever win and loss leave over has to be in undecided.
    EXPECT_EQ(
        Val::get_int(first, "win") + Val::get_int(first, "loss") + Val::get_int(first, "undecided"),
        100);
}

}  // namespace
