// The round animation's beats and their unscaled length: the reading of events into waves,
// clashes, retreats and captures, the inferred moves of other seats' armies, and bad events.
#include <gtest/gtest.h>

#include "client/map/map_animator.h"
#include "rules/base/canon.h"
#include "rules/map/map_index.h"
#include "rules/match/round_events.h"
#include "tests/support/test_data.h"

namespace {

using namespace RoundEvents;

const Value& content() {
    return TestData::shipped_content();
}

// A grass map 20 x 6 (terrain 0), with some cells of other terrains and river paths.
Value plain_map(std::map<int64_t, int64_t> terrain = {}, Value rivers = Value::array()) {
    Value map = {{"width", 20},
                 {"height", 6},
                 {"terrain", Value::array()},
                 {"rivers", std::move(rivers)},
                 {"starts", Value::array()},
                 {"relics", Value::array()}};
    // Looking up count() first leaves cells without an entry at 0. The 120 cells are 20 x 6, so
    // cell 47 is column 7 of row 2.
    for (int64_t c = 0; c < 120; ++c) map["terrain"].push_back(terrain.count(c) ? terrain[c] : 0);
    return map;
}

Value army_at(int64_t id, int64_t owner, int64_t cell) {
    return {{"id", id}, {"owner", owner}, {"cell", cell}, {"squads", Value::array()}};
}

// The round of the worked example: two waves around a battle, a retreat and a capture.
Value example_events() {
    // The moves of armies 5 and 6 are interleaved but form one wave. The battle and the retreat
    // close it, so army 5's step to 13 becomes a move of its own, starting from 12. The stop gives
    // no beat, and the two battle events give one clash.
    return Value::array({moved(5, 0, 11), moved(6, 0, 21), moved(5, 0, 12),
                         stopped(6, 0, 21, "out_of_movement", ""),
                         engaged(13, 5, 7, 0, 1, false, "M3"),
                         battle_ended(13, 5, 7, 0, 1, "a", 2, 3, false, ""), retreated(9, 0, 41),
                         moved(5, 0, 13), captured(4, 13, 1, 0, false)});
}

// Army to cell before the round. A first move starts from here, since a moved event names only the
// cell entered.
const std::map<int64_t, int64_t> EXAMPLE_PREVIOUS = {{5, 10}, {6, 20}, {9, 40}};

Value example_beats() {
    return Value::parse(R"([
      {"kind": "move", "army": 5, "player": 0, "from": 10, "steps": [11, 12]},
      {"kind": "move", "army": 6, "player": 0, "from": 20, "steps": [21]},
      {"kind": "clash", "cell": 13, "players": [0, 1], "outcome": "a"},
      {"kind": "retreat", "army": 9, "player": 0, "from": 40, "to": 41},
      {"kind": "move", "army": 5, "player": 0, "from": 12, "steps": [13]},
      {"kind": "capture", "cell": 13, "player": 0, "from": 1, "stronghold": 4, "capital": false}
    ])");
}

TEST(MapAnimatorBeats, TheWorkedRoundAloneAndWithAnInferredMove) {
    const Value beats = MapAnimator::extract_beats(example_events(), EXAMPLE_PREVIOUS);
    EXPECT_EQ(Canon::to_text(beats), Canon::to_text(example_beats()));
    // A wave lasts as long as its longest move: 0.30 fixed + 2 x 0.28 for the first wave + 0.42
    // clash + 0.28 retreat + 0.28 second move + 0.36 capture = 2.20 s. Speed 2 is not an exact
    // halving: it gives 1.07, not 1.10.
    EXPECT_NEAR(MapAnimator::raw_duration(beats, 1), 2.20, 1e-9);
    EXPECT_NEAR(MapAnimator::raw_duration(beats, 2), 1.07, 1e-9);

    // Army 8 of seat 2 was on 47 and now stands on 50, seen only arriving.
    const Value map = plain_map();
    const auto index = MapIndex::of(map, content());
    Value view = {{"armies", Value::array({army_at(5, 0, 13), army_at(8, 2, 50)})}};
    std::map<int64_t, int64_t> previous = EXAMPLE_PREVIOUS;
    previous[8] = 47;
    const Value inferred =
        MapAnimator::extract_beats(example_events(), previous, view, index.get());
    // The inferred move comes first and joins the first wave. That wave now has three steps
    // instead of two, so the whole grows by one step: 0.28 s at speed 1 and 0.14 s at speed 2.
    Value want = Value::array({Value{
        {"kind", "move"}, {"army", 8}, {"player", 2}, {"from", 47}, {"steps", {48, 49, 50}}}});
    for (const Value& b : example_beats()) want.push_back(b);
    EXPECT_EQ(Canon::to_text(inferred), Canon::to_text(want));
    EXPECT_NEAR(MapAnimator::raw_duration(inferred, 1), 2.48, 1e-9);
    EXPECT_NEAR(MapAnimator::raw_duration(inferred, 2), 1.21, 1e-9);
    // Without all three of previous cells, view and index nothing is inferred.
    EXPECT_EQ(Val::size(MapAnimator::extract_beats(example_events(), previous, view)), 6);
    // With no previous cells the six beats of the events remain; only the inference falls away.
    EXPECT_EQ(Val::size(MapAnimator::extract_beats(example_events(), {}, view, index.get())), 6);
}

TEST(MapAnimatorBeats, EdgeCasesOfTheEvents) {
    struct Case {
        const char* name;
        Value events;
        std::map<int64_t, int64_t> previous;
        const char* want;
    };
    // Two cases need a closer look. In the slip case the slip gives no beat and no start: army 4
    // moves from -1, not from 2, and army 3 still gathers both steps [9,10]. In the lacking case a
    // move without a player, a text as army id, a capture without a stronghold and bare values are
    // skipped one by one, and the good move at the end still counts.
    const Case cases[] = {
        {"a battle begun earlier still clashes",
         Value::array({battle_ended(7, 1, 2, 0, 1, "d", 1, 1, false, "")}),
         {},
         R"([{"kind":"clash","cell":7,"players":[0,1],"outcome":"d"}])"},
        {"a battle that goes on",
         Value::array({engaged(7, 1, 2, 0, 1, false, "M3"), battle_continues(7, 1, 2, 0, 1, 1, 1)}),
         {},
         R"([{"kind":"clash","cell":7,"players":[0,1],"outcome":""}])"},
        {"an army without a previous cell",
         Value::array({moved(3, 1, 9)}),
         {},
         R"([{"kind":"move","army":3,"player":1,"from":-1,"steps":[9]}])"},
        {"a slip between moves keeps one wave",
         Value::array({moved(3, 0, 9), slipped(4, 0, 2), moved(4, 0, 3), moved(3, 0, 10)}),
         {{3, 8}},
         R"([{"kind":"move","army":3,"player":0,"from":8,"steps":[9,10]},
             {"kind":"move","army":4,"player":0,"from":-1,"steps":[3]}])"},
        {"nothing that counts", Value::array({income(0, 1, 1, 0, 0), round_started(3)}), {}, "[]"},
        {"events lacking what a beat needs are passed over",
         Value::parse(R"([{"t": "moved", "army": 3, "cell": 4}, {"t": "engaged"},
                          {"t": "retreated", "army": "x", "player": 0, "cell": 2},
                          {"t": "captured", "cell": 4, "player": 0, "from": 1}, 7, null,
                          {"t": "moved", "army": 3, "player": 0, "cell": 5}])"),
         {},
         R"([{"kind":"move","army":3,"player":0,"from":-1,"steps":[5]}])"},
        {"not a list", Value::parse(R"({"t": "moved"})"), {}, "[]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No view or index is passed, so each beat here comes from the events alone.
        const Value beats = MapAnimator::extract_beats(c.events, c.previous);
        EXPECT_EQ(Canon::to_text(beats), Canon::to_text(Value::parse(c.want)));
    }
    // An empty list has no fixed lead or tail either, so it lasts exactly 0. Speeds of 0 and below
    // also give 0, and speeds above 2 count as 2.
    EXPECT_EQ(MapAnimator::raw_duration(Value::array(), 1), 0.0);
    EXPECT_EQ(MapAnimator::raw_duration(example_beats(), 0), 0.0);
    EXPECT_EQ(MapAnimator::raw_duration(example_beats(), -3), 0.0);
    EXPECT_EQ(MapAnimator::raw_duration(example_beats(), 7),
              MapAnimator::raw_duration(example_beats(), 2));
}

TEST(MapAnimatorBeats, InferredMovesAreShortReachableAndNeverOfAnimatedArmies) {
    // Row 2 of the map: cell 40 + x. Row 3 is forest, so the only detour runs through row 1.
    std::map<int64_t, int64_t> forest;
    // Row 3 starts at 3 x 20 = 60. Left as grass it would offer a second detour as short as the
    // one through row 1, and the expected steps would not be unique.
    for (int64_t x = 0; x < 20; ++x) forest[60 + x] = 4;
    struct Case {
        const char* name;
        std::map<int64_t, int64_t> terrain;
        Value rivers;
        int64_t from, to;
        const char* want;  // the steps, or "" for no beat
    };
    std::map<int64_t, int64_t> walled = forest;
    // These are the six neighbours of 47: two in the row above, two beside it and two in the row
    // below. All of them blocked means that no path leads in.
    for (int64_t c : {26, 27, 46, 48, 66, 67}) walled[c] = 2;  // mountains round cell 47
    // In the river case the straight way 48, 49, 50 costs 3 + 2 x 2 = 7 and the detour 27, 28, 29,
    // 50 costs 4, so the longer way wins. The limit counts steps: 40 to 48 is eight, 40 to 49
    // nine.
    const Case cases[] = {
        {"eight steps are kept", {}, Value::array(), 40, 48, "[41,42,43,44,45,46,47,48]"},
        {"nine are dropped", {}, Value::array(), 40, 49, ""},
        {"unmoved", {}, Value::array(), 45, 45, ""},
        {"cannot reach", walled, Value::array(), 40, 47, ""},
        {"river cells cost two more", forest, Value::array({Value::array({48, 49})}), 47, 50,
         "[27,28,29,50]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The content's drafting penalty plays no part.
        Value rules_copy = content();
        // If the search used this value, the river would cost nothing extra and the last case
        // would go straight through [48,49,50]. A copy is changed because the shipped content is
        // shared.
        rules_copy["rules"]["movement"]["path_river_penalty"] = 0;
        const Value map = plain_map(c.terrain, c.rivers);
        const auto index = MapIndex::of(map, rules_copy);
        // An index that failed to build would let the cases that expect no beat pass for the wrong
        // reason.
        ASSERT_GT(index->count, 0);
        const Value view = {{"armies", Value::array({army_at(8, 2, c.to)})}};
        const Value beats =
            MapAnimator::extract_beats(Value::array(), {{8, c.from}}, view, index.get());
        if (std::string(c.want).empty()) {
            EXPECT_TRUE(beats.empty()) << Canon::to_text(beats);
        } else {
            ASSERT_EQ(Val::size(beats), 1);
            EXPECT_EQ(Canon::to_text(Val::get(beats[0], "steps")),
                      Canon::to_text(Value::parse(c.want)));
        }
    }
    // An army with events of its own, or that retreated, is never inferred.
    const Value map = plain_map();
    const auto index = MapIndex::of(map, content());
    // Army 8 went from 47 to 50 and would be inferred but for its retreat; army 9 stands where it
    // was. So the retreat is the one beat left.
    const Value view = {{"armies", Value::array({army_at(8, 2, 50), army_at(9, 2, 44)})}};
    const Value beats = MapAnimator::extract_beats(Value::array({retreated(8, 2, 50)}),
                                                   {{8, 47}, {9, 44}}, view, index.get());
    ASSERT_EQ(Val::size(beats), 1);
    EXPECT_EQ(Val::get_text(beats[0], "kind"), "retreat");
}

}  // namespace
