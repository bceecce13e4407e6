/*
 * Checks the whisper and pact rules on a small fixture match by comparing the returned messages,
 * the emitted events and the changed state as canonical text. The first test reads problems and
 * costs without touching a match. The second runs a round of whisper orders and then queries and
 * forgets the stored whispers. The last two hand a state and the round's events to the pact check,
 * which appends to that same event list, drops broken treaties and penalises the violators.
 */
#include "rules/diplomacy/intrigue.h"

#include <gtest/gtest.h>

#include "rules/base/canon.h"
#include "rules/map/map_index.h"
#include "tests/rules/economy/economy_fixture.h"

namespace {

using EconomyFixture::add_army;
using EconomyFixture::add_hold;
using EconomyFixture::content;
using TestData::parse;

// Four seats; seat 3 is out.
Value match() {
    // The fixture state is at round 5 and each player has 5 command, which the expected texts
    // below rely on. Seat 3 stays in the player list although it is out, so it differs from a seat
    // number that does not exist.
    Value s = EconomyFixture::state({"judge", "forge", "mourn", "judge"});
    s["players"][3]["alive"] = false;
    return s;
}

std::string texts(const Value& events) {
    return EconomyFixture::lines_of(events);
}

// Ends each message with a newline, so a missing, extra or reordered message changes the compared
// text, and no messages at all gives an empty string.
std::string lines(const std::vector<std::string>& v) {
    std::string out;
    for (const std::string& s : v) out += s + "\n";
    return out;
}

// Edits its own copy of the content, because the fixture's content is one static object shared by
// the tests.
Value with_max(int64_t max) {
    Value c = content();
    c["rules"]["intrigue"]["max_whispers_per_round"] = max;
    return c;
}

// The result is a list of all the problems found, not just the first: three entries under a limit
// of 2 yield the length message and also the messages for the two bad entries.
TEST(Intrigue, Problems) {
    const Value s = match();
    struct Case {
        const char* name;
        const char* whispers;
        int64_t max;
        const char* want;
    };
    // An empty want means the list is accepted. The limit of 9 in the targets and kinds rows keeps
    // the length message out. The entry {"to": 0} has no kind either but yields one message, so a
    // bad target ends the checks of that entry.
    const Case cases[] = {
        {"fine", R"([{"to": 1, "kind": "armies"}, {"to": 1, "kind": "agendas"}])", 2, ""},
        {"not a list", R"({"to": 1})", 2, "whispers: must be a list\n"},
        {"length and a bad entry", R"([{"to": 1, "kind": "armies"}, 7, {"to": 2, "kind": "x"}])", 2,
         "whispers: at most 2 per round\nwhispers: each whisper must be an object\n"
         "whispers: unknown kind 'x'\n"},
        {"max 0", R"([{"to": 1, "kind": "armies"}])", 0, "whispers: at most 0 per round\n"},
        {"targets", R"([{"kind": "armies"}, {"to": "1", "kind": "armies"}, {"to": 0},
                        {"to": 3}, {"to": 8}])",
         9,
         "whispers: needs a target player\nwhispers: needs a target player\n"
         "whispers: cannot target player 0\nwhispers: cannot target player 3\n"
         "whispers: cannot target player 8\n"},
        {"kinds", R"([{"to": 1}, {"to": 1, "kind": 5}, {"to": 1, "kind": ["a"]}])", 9,
         "whispers: unknown kind ''\nwhispers: unknown kind '5'\n"
         "whispers: unknown kind '[\"a\"]'\n"},
        {"duplicate", R"([{"to": 2, "kind": "armies"}, {"to": 2, "kind": "armies"}])", 2,
         "whispers: duplicate whisper against player 2 (armies)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lines(Intrigue::problems(s, 0, parse(c.whispers), with_max(c.max))), c.want);
    }
    // The cost is taken from the raw list, before any validation: a target outside the match, an
    // entry without a kind, a bare number and a repeat must all be survived.
    EXPECT_EQ(Intrigue::command_cost(parse(R"([{"to": 1, "kind": "armies"}, {"to": 9,
        "kind": "agendas"}, {"to": 1}, 3, {"to": 1, "kind": "armies"}])"),
                                     content()),
              6);
    EXPECT_EQ(Intrigue::command_cost(parse("{}"), content()), 0);
}

TEST(Intrigue, ShortPurseCastsWhatItCanAndReplacesLastRoundsWhispers) {
    Value s = match();
    // With 3 command the first whisper succeeds and leaves 1, too little for the second. The
    // rejection therefore covers one whisper, and the one already cast stays cast.
    s["players"][0]["command"] = 3;
    // The match is at round 5, so this entry is left from the round before. It must be gone after
    // the run although seat 2 orders nothing new.
    s["whispers"] = parse(R"([{"by": 2, "to": 1, "kind": "armies", "round": 4}])");
    std::map<int64_t, Value> orders;
    orders[0] =
        parse(R"({"whispers": [{"to": 1, "kind": "stockpiles"}, {"to": 2, "kind": "armies"}]})");
    orders[1] = parse(R"({"whispers": [{"to": 1, "kind": "armies"}]})");
    orders[2] = parse(R"({"whispers": []})");
    orders[3] = parse(R"({"whispers": [{"to": 1, "kind": "armies"}]})");  // out of the match
    orders[7] = parse(R"({"whispers": [{"to": 1, "kind": "armies"}]})");  // no such seat
    Value events = Value::array();
    Intrigue::run(s, orders, content(), events);
    EXPECT_EQ(
        texts(events),
        R"({"kind":"stockpiles","player":0,"t":"whisper_result","target":1})"
        "\n"
        R"({"player":0,"t":"order_rejected","what":"whispers","why":"not enough command"})"
        "\n"
        R"({"player":1,"t":"order_rejected","what":"whispers","why":"whispers: cannot target player 1"})"
        "\n");
    // Stored whispers carry the round they were cast in. Canonical text lists the keys
    // alphabetically, not in the order they were written.
    EXPECT_EQ(Canon::to_text(s["whispers"]), R"([{"by":0,"kind":"stockpiles","round":5,"to":1}])");
    EXPECT_EQ(Val::get_int(s["players"][0], "command"), 1);
    // A list with a problem is refused before anything is paid, so seat 1 keeps its full 5.
    EXPECT_EQ(Val::get_int(s["players"][1], "command"), 5);
    EXPECT_TRUE(Intrigue::has_whisper(s, 0, 1, "stockpiles"));
    EXPECT_FALSE(Intrigue::has_whisper(s, 0, 1, "armies"));
    EXPECT_EQ(Intrigue::whispers_for(s, 0).size(), 1u);
    EXPECT_TRUE(Intrigue::whispers_for(s, 2).empty());

    // One whisper aims at seat 0 and one does not concern it. Together with seat 0's own whisper
    // they show that forgetting a seat removes what it cast and what was cast at it.
    s["whispers"].push_back(parse(R"({"by": 2, "to": 0, "kind": "armies", "round": 5})"));
    s["whispers"].push_back(parse(R"({"by": 2, "to": 1, "kind": "armies", "round": 5})"));
    Intrigue::forget(s, 0);
    EXPECT_EQ(Canon::to_text(s["whispers"]), R"([{"by":2,"kind":"armies","round":5,"to":1}])");
}

TEST(Intrigue, BothPartnersViolatingAPactArePenalisedLowerSeatFirst) {
    Value s = match();
    // Cells count row by row on the 6 x 6 map, so cell 7 is column 1, row 1. The last argument
    // makes each hold the capital of its seat.
    add_hold(s, 1, 0, 7, 0);
    add_hold(s, 2, 1, 28, 1);
    add_army(s, 10, 0, 22, {"foot"});  // distance 2 from seat 1's capital
    add_army(s, 11, 1, 9, {"foot"});   // distance 2 from seat 0's capital
    // Stands right beside seat 0's capital, but the treaty between 0 and 2 has another term, so it
    // breaks nothing.
    add_army(s, 12, 2, 8, {"foot"});
    s["players"][1]["command"] = 2;
    s["players"][1]["oathbreaker_until"] = 20;
    s["treaties"] = parse(R"([{"a": 0, "b": 1, "type": "ceasefire", "term": "no_near_capital"},
                              {"a": 0, "b": 2, "type": "alliance", "term": "no_relic_poach"},
                              {"a": 1, "b": 2, "type": "alliance"}])");
    // Seat 2 took the relic from seat 1, and their alliance has no term. The relic term binds
    // seats 0 and 2, so this event must not break it.
    Value events = parse(R"([{"t": "relic_taken", "cell": 3, "player": 2, "from": 1}])");
    const auto index = MapIndex::of(s["map"], content());
    Intrigue::check_pacts(s, *index, content(), events);
    EXPECT_EQ(
        texts(events),
        R"({"cell":3,"from":1,"player":2,"t":"relic_taken"})"
        "\n"
        R"({"player":0,"players":[0,1],"t":"pact_violated","term":"no_near_capital","with":1})"
        "\n"
        R"({"player":1,"players":[1,0],"t":"pact_violated","term":"no_near_capital","with":0})"
        "\n");
    // The ceasefire goes once although both partners broke it. It has to stay in place until both
    // have been judged, or the second violation would be missed.
    EXPECT_EQ(
        Canon::to_text(s["treaties"]),
        R"([{"a":0,"b":2,"term":"no_relic_poach","type":"alliance"},{"a":1,"b":2,"type":"alliance"}])");
    // A violation in round R marks through R + k - 1, never shortening a longer mark.
    EXPECT_EQ(Val::get_int(s["players"][0], "oathbreaker_until"), 7);
    EXPECT_EQ(Val::get_int(s["players"][1], "oathbreaker_until"), 20);
    // Seat 0 pays 3 of its 5 command. The same loss would take seat 1 from 2 to -1, so it stops at
    // 0.
    EXPECT_EQ(Val::get_int(s["players"][0], "command"), 2);
    EXPECT_EQ(Val::get_int(s["players"][1], "command"), 0);
}

TEST(Intrigue, RelicPoachAndLostCapitals) {
    Value s = match();
    // Seat 1's army is next to this hold, yet the near-capital term is not broken, because seat 0
    // no longer owns its capital.
    add_hold(s, 1, 2, 7, 0);  // seat 0's capital, held by seat 2
    add_army(s, 11, 1, 8, {"foot"});
    s["treaties"] = parse(R"([{"a": 0, "b": 1, "type": "ceasefire", "term": "no_near_capital"},
                              {"a": 1, "b": 2, "type": "ceasefire", "term": "no_relic_poach"}])");
    Value events = parse(R"([{"t": "relic_taken", "cell": 3, "player": 1, "from": 2}])");
    const auto index = MapIndex::of(s["map"], content());
    Intrigue::check_pacts(s, *index, content(), events);
    // Stops the test here if no event was appended, since the next check reads the second element.
    ASSERT_EQ(Val::size(events), 2);
    EXPECT_EQ(
        Canon::to_text(events[1]),
        R"({"player":1,"players":[1,2],"t":"pact_violated","term":"no_relic_poach","with":2})");
    EXPECT_EQ(Canon::to_text(s["treaties"]),
              R"([{"a":0,"b":1,"term":"no_near_capital","type":"ceasefire"}])");
}

}  // namespace
