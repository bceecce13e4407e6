/*
 * Checks which seats get to see which events of a round. Rules::events_for takes the list and a
 * seat and returns pointers to the events that seat may see; events_list_for returns the same
 * selection as a list of its own. The helper seers asks the other way round, which of three seats
 * receive a given event. The tests go from single events, judged by their kind and the seats they
 * name, to whole lists, where a fight told by one event decides who sees others.
 */
#include "rules/rules.h"

#include <gtest/gtest.h>

#include "tests/support/test_data.h"

#include <string>

namespace {

using TestData::parse;

// The seats of 0, 1 and 2 that see each event, as text ("01" = seats 0 and 1).
std::string seers(const Value& events, size_t index) {
    // Seats are added in ascending order, so the text can be compared directly; an event that
    // nobody sees gives an empty string.
    std::string who;
    for (int64_t seat = 0; seat < 3; ++seat) {
        for (const Value* e : Rules::events_for(events, seat)) {
            // Compares addresses, not contents, so two equal events in one list stay distinct. An
            // event handed out twice to seat 0 would show as "00".
            if (e == &events[index]) who += std::to_string(seat);
        }
    }
    return who;
}

TEST(EventsFor, EachKindAlone) {
    struct Case {
        const char* name;
        const char* event;
        const char* seen_by;
    };
    // Kinds such as scored or captured go to everyone although they name a player. Others go to
    // the seats they name under player, from or players: plundered with player 1 and from 2 gives
    // "12". The neutral -1 matches no seat, and the target of a whisper is not told. For the
    // unknown kind player 2 counts, while its players list does not.
    const Case cases[] = {
        {"round_started", R"({"t":"round_started","round":3})", "012"},
        {"scored", R"({"t":"scored","player":1,"vp":2})", "012"},
        {"eliminated", R"({"t":"eliminated","player":2})", "012"},
        {"match_finished", R"({"t":"match_finished","reason":"round_cap","winners":[0]})", "012"},
        {"captured",
         R"({"t":"captured","stronghold":4,"cell":9,"from":1,"player":0,"capital":true})", "012"},
        {"treaty_made", R"({"t":"treaty_made","type":"alliance","players":[0,1]})", "012"},
        {"treaty_broken", R"({"t":"treaty_broken","player":0,"with":1,"players":[0,1]})", "012"},
        {"pact_violated",
         R"({"t":"pact_violated","player":0,"with":1,"term":"no_relic_poach","players":[0,1]})",
         "012"},
        {"agenda_scored", R"({"t":"agenda_scored","player":0,"agenda":"x","vp":3})", "012"},
        {"verdict_pronounced",
         R"({"t":"verdict_pronounced","player":0,"target":5,"owner":1,"cell":7,"until":6})", "012"},
        {"verdict_fulfilled", R"({"t":"verdict_fulfilled","player":0,"army":5})", "012"},
        {"verdict_lapsed", R"({"t":"verdict_lapsed","player":0,"army":5,"command":1})", "012"},
        {"wreck_scrapped",
         R"({"t":"wreck_scrapped","player":0,"from":2,"unit":"u","materiel":3,"cell":7})", "02"},
        {"plundered", R"({"t":"plundered","player":1,"from":2,"materiel":3,"cell":7})", "12"},
        {"raided", R"({"t":"raided","player":1,"from":0,"cell":7,"materiel":3})", "01"},
        {"relic_taken from nobody", R"({"t":"relic_taken","cell":7,"player":2,"from":-1})", "2"},
        {"wreck_left", R"({"t":"wreck_left","player":1,"unit":"u","cell":7})", "1"},
        {"whisper_result", R"({"t":"whisper_result","player":0,"target":1,"kind":"armies"})", "0"},
        {"treaty_offered", R"({"t":"treaty_offered","type":"ceasefire","players":[2,0],"from":2})",
         "02"},
        {"battle_state without a fight cell", R"({"t":"battle_state","cell":7,"round":0})", ""},
        {"charge without a fight cell", R"({"t":"charge","cell":7,"side":"a"})", ""},
        {"attack without a fight cell", R"({"t":"attack","cell":7,"side":"a"})", ""},
        {"morale without a fight cell", R"({"t":"morale","cell":7,"side":"d"})", ""},
        {"engaged", R"({"t":"engaged","cell":7,"a":4,"d":5,"players":[1,2],"meeting":false})",
         "12"},
        {"battle_ended", R"({"t":"battle_ended","cell":7,"a":4,"d":5,"players":[0,-1]})", "0"},
        {"battle_continues", R"({"t":"battle_continues","cell":7,"a":4,"d":5,"players":[2,1]})",
         "12"},
        {"overwatch_fired",
         R"({"t":"overwatch_fired","player":0,"army":4,"target_army":5,"cell":7,"players":[0,2]})",
         "02"},
        {"bombarded",
         R"({"t":"bombarded","player":1,"army":4,"target_army":5,"cell":7,"players":[1,-1]})", "1"},
        {"retreated", R"({"t":"retreated","army":4,"player":1,"cell":7})", "1"},
        {"army_destroyed", R"({"t":"army_destroyed","army":4,"player":2})", "2"},
        {"moved", R"({"t":"moved","army":4,"player":1,"cell":7})", "1"},
        {"order_rejected", R"({"t":"order_rejected","player":0,"what":"x","why":"y"})", "0"},
        {"income of neutral", R"({"t":"income","player":-1})", ""},
        {"unknown kind", R"({"t":"something","player":2,"players":[0,1]})", "2"},
        {"no kind", R"({"player":1})", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Alone in its list, an event cannot gain viewers from a fight that another event tells
        // of, which is why attack or morale ends up with no seat here.
        Value events = Value::array({parse(c.event)});
        EXPECT_EQ(seers(events, 0), c.seen_by);
    }
}

TEST(EventsFor, FightsInOneRound) {
    // Seat 0 attacks seat 1 on cell 20 (its dice log is written before the outcome); seat 2
    // bombards army 5 of seat 1 on that same cell, and wipes out a neutral warden band (army 9)
    // on cell 30; seat 1 loses army 5, which fought, and army 6, which did not.
    const Value events = parse(R"([
        {"t": "round_started", "round": 2},
        {"t": "moved", "army": 4, "player": 0, "cell": 20},
        {"t": "bombarded", "player": 2, "army": 8, "target_army": 5, "cell": 20, "wounds": 1,
         "kills": 0, "players": [2, 1]},
        {"t": "bombarded", "player": 2, "army": 8, "target_army": 9, "cell": 30, "wounds": 4,
         "kills": 4, "players": [2, -1]},
        {"t": "army_destroyed", "army": 9, "player": -1},
        {"t": "battle_state", "cell": 20, "round": 0},
        {"t": "attack", "cell": 20, "round": 1},
        {"t": "morale", "cell": 31, "round": 1},
        {"t": "battle_ended", "cell": 20, "a": 4, "d": 5, "players": [0, 1], "winner": "a"},
        {"t": "wreck_left", "player": 1, "unit": "u", "cell": 20},
        {"t": "army_destroyed", "army": 5, "player": 1},
        {"t": "army_destroyed", "army": 6, "player": 1},
        {"t": "retreated", "army": 5, "player": 1, "cell": 21},
        {"t": "match_finished", "reason": "round_cap", "winners": [0]}
    ])");
    // Seat 2 sees the dice on cell 20 because it bombarded there, though battle_ended itself stays
    // with seats 0 and 1. The dice come before battle_ended, so viewers cannot be settled by
    // reading the list just up to the event. Cell 31 has no fight, so its morale event reaches
    // nobody. Army 5 fought, so even its retreat to cell 21 is seen by all three; the loss of army
    // 6 is seen by its owner alone.
    const char* want[] = {"012", "0",  "12",  "2",   "2", "012", "012",
                          "",    "01", "012", "012", "1", "012", "012"};
    // The expectations are matched by position, so the counts must agree before the loop indexes
    // both.
    ASSERT_EQ(events.size(), std::size(want));
    for (size_t i = 0; i < events.size(); ++i) {
        SCOPED_TRACE(events[i].dump());
        EXPECT_EQ(seers(events, i), want[i]);
    }
}

TEST(EventsFor, EdgeLists) {
    // An empty list, an object and a null value all have to give an empty result.
    EXPECT_TRUE(Rules::events_for(Value::array(), 0).empty());
    EXPECT_TRUE(Rules::events_for(parse("{}"), 0).empty());
    EXPECT_TRUE(Rules::events_for(Value(), 0).empty());
    // Malformed entries are judged like any other event and never read past.
    const Value odd = parse(R"([3, "x", null, {"t": "battle_state", "cell": "7"},
        {"t": "engaged", "cell": 7, "players": 0}, {"t": "scored"}])");
    // Of six entries just scored comes through. The cell of battle_state is text, and the players
    // of engaged is a number where a list belongs, so neither brings seat 0 in.
    ASSERT_EQ(Rules::events_for(odd, 0).size(), 1u);
    // The result points into the list that was passed in, so that list has to outlive it.
    EXPECT_EQ(Rules::events_for(odd, 0)[0], &odd[5]);

    const Value list = parse(R"([{"t": "round_started", "round": 1},
        {"t": "moved", "army": 4, "player": 1, "cell": 20}])");
    // Comparing dumps also checks the order of the events and of their keys. Seat 1 owns army 4
    // and gets both events; seat 0 loses the move.
    EXPECT_EQ(Rules::events_list_for(list, 1).dump(), list.dump());
    EXPECT_EQ(Rules::events_list_for(list, 0).dump(), R"([{"t":"round_started","round":1}])");
}

TEST(EventsFor, WithoutDiceLogOnlyTheDiceKindsGo) {
    const Value with_dice = parse(R"([
        {"t": "battle_state", "cell": 20, "round": 0},
        {"t": "charge", "cell": 20, "side": "a"},
        {"t": "battle_continues", "cell": 20, "a": 4, "d": 5, "players": [0, 1], "winner": ""},
        {"t": "slipped", "army": 5, "player": 1, "cell": 20}
    ])");
    // The same events without the first two, which are the dice log.
    Value without = Value::array();
    without.push_back(with_dice[2]);
    without.push_back(with_dice[3]);
    for (int64_t seat = 0; seat < 3; ++seat) {
        SCOPED_TRACE(seat);
        // Starts as an array because a seat that sees nothing must compare as [] and not as null.
        Value kept = Value::array();
        for (const Value& e : Rules::events_list_for(with_dice, seat)) {
            std::string t = Val::get_text(e, "t");
            // Filters the dice kinds out of what the seat sees. The rest must equal its view of
            // the list without dice, so who sees battle_continues or slipped may not hang on the
            // dice log being present.
            if (t != "battle_state" && t != "charge") kept.push_back(e);
        }
        EXPECT_EQ(Rules::events_list_for(without, seat).dump(), kept.dump());
    }
}

}  // namespace
