/*
 * Checks the treaty rules between seats by feeding small JSON states and orders to Diplomacy and
 * comparing what comes back. Nearly all tests start from the same four-seat state in round 4,
 * built anew in each test, so nothing carries over between them. The queries and the order check
 * only read that state, while run and forget change it in place. Run also appends its events to a
 * list the caller supplies, and these are compared along with the state. Most tests are tables:
 * each row is traced by name and gives its full expected result as text.
 */
#include "rules/diplomacy/diplomacy.h"

#include <gtest/gtest.h>

#include "tests/support/test_data.h"

#include <map>

namespace {

using TestData::parse;

// Four seats; seat 3 is eliminated. 0 and 1 hold a ceasefire, 1 and 2 an alliance with a term.
Value small_state() {
    // The numbers are picked to reach edge cases. Seat 1 holds 2 command, less than the cost of 3
    // for a break. Both offers go from seat 2 to seat 0, so an acceptance has to choose between
    // them, and their round 3 is the one before the current round.
    return parse(R"({
        "round": 4,
        "players": [
            {"id": 0, "alive": true, "command": 5, "oathbreaker_until": 0},
            {"id": 1, "alive": true, "command": 2, "oathbreaker_until": 0},
            {"id": 2, "alive": true, "command": 9, "oathbreaker_until": 0},
            {"id": 3, "alive": false, "command": 0, "oathbreaker_until": 0}],
        "treaties": [
            {"a": 0, "b": 1, "type": "ceasefire"},
            {"a": 1, "b": 2, "type": "alliance", "term": "no_relic_poach"}],
        "offers": [
            {"from": 2, "to": 0, "type": "alliance", "round": 3},
            {"from": 2, "to": 0, "type": "ceasefire", "round": 3, "term": "no_near_capital"}]
    })");
}

// With these numbers a break costs 3 command and marks the breaker through round 4 + 3 - 1 = 6.
// Expected values in the run table depend on both, so changing either one means working those rows
// out again.
Value small_content() {
    return parse(R"({"rules": {"diplomacy": {"break_command": 3, "oathbreaker_rounds": 3}}})");
}

// Turns an object keyed by seat number as text into the map that run takes. The map sorts by
// number, so the order in which a case writes its seats has no effect on the order they are
// handled in. A key that does not start with a number makes stoll throw and fails the test.
std::map<int64_t, Value> orders_of(const char* text) {
    std::map<int64_t, Value> orders;
    Value v = parse(text);
    for (auto it = v.begin(); it != v.end(); ++it) {
        orders[std::stoll(it.key())] = it.value();
    }
    return orders;
}

// Hostile and allied are not opposites: a ceasefire makes both false, and so does a seat paired
// with itself. A pair without a treaty is hostile, which includes a seat against neutral and a
// seat number beyond the player list.
TEST(Diplomacy, Queries) {
    struct Case {
        const char* name;
        int64_t a, b;
        bool hostile, allied;
        const char* treaty;
        const char* term;
    };
    // Treaties are stored with one seat as a and the other as b, but the lookup must work either
    // way round. The rows for 1 and 0 and for 2 and 1 ask in the reverse of the stored order.
    const Case cases[] = {
        {"ceasefire", 0, 1, false, false, "ceasefire", ""},
        {"ceasefire, other order", 1, 0, false, false, "ceasefire", ""},
        {"alliance with term", 2, 1, false, true, "alliance", "no_relic_poach"},
        {"no treaty", 0, 2, true, false, "", ""},
        {"seat with itself", 2, 2, false, false, "", ""},
        {"seat with neutral", 0, Diplomacy::NEUTRAL, true, false, "", ""},
        {"neutral with seat", Diplomacy::NEUTRAL, 1, true, false, "", ""},
        {"neutral with neutral", Diplomacy::NEUTRAL, Diplomacy::NEUTRAL, false, false, "", ""},
        {"seat beyond the players", 0, 40, true, false, "", ""},
    };
    const Value state = small_state();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Diplomacy::hostile(state, c.a, c.b), c.hostile);
        EXPECT_EQ(Diplomacy::allied(state, c.a, c.b), c.allied);
        EXPECT_EQ(Diplomacy::treaty(state, c.a, c.b), c.treaty);
        EXPECT_EQ(Diplomacy::treaty_term(state, c.a, c.b), c.term);
        // The entry must be empty exactly when the expected type is the empty string, which the
        // first character of the literal tells.
        EXPECT_EQ(Diplomacy::treaty_entry(state, c.a, c.b).empty(), *c.treaty == '\0');
    }
    // A state without a treaty list falls back to hostile. A seat stored as the text "0" does not
    // match seat 0, so the malformed entry gives no protection either.
    EXPECT_TRUE(Diplomacy::hostile(parse("{}"), 0, 1));
    EXPECT_TRUE(Diplomacy::hostile(parse(R"({"treaties": [{"a": "0", "b": 1}]})"), 0, 1));
}

// Problem returns the text of the first rule an order breaks, or an empty string if it may stand.
// The order of the checks is part of the contract: offers, then accepts, then breaks, and within
// an offer the receiver, the type, the term and last the treaty already held.
TEST(Diplomacy, Problem) {
    struct Case {
        const char* name;
        int64_t seat;
        const char* order;
        const char* want;
    };
    // Rows with several faults pin that order. An offer from seat 0 with to 0, type "x" and term 5
    // is wrong three times, yet only the receiver is reported. An empty term counts as no term, so
    // offering it on a plain ceasefire repeats the treaty held, while a different term or type is
    // allowed.
    const Case cases[] = {
        {"empty", 0, "{}", ""},
        {"not a map", 0, "[]", "diplomacy must be an object"},
        {"offer not a list", 0, R"({"offer": {}})", "an offer needs a player to go to"},
        {"offer entry not a map", 0, R"({"offer": [2]})", "an offer needs a player to go to"},
        {"offer without to", 0, R"({"offer": [{"type": "alliance"}]})",
         "an offer needs a player to go to"},
        {"offer to text", 0, R"({"offer": [{"to": "2", "type": "alliance"}]})",
         "an offer needs a player to go to"},
        {"offer to itself", 0, R"({"offer": [{"to": 0, "type": "alliance"}]})",
         "you cannot make an offer to that player"},
        {"offer beyond the seats", 0, R"({"offer": [{"to": 4, "type": "alliance"}]})",
         "you cannot make an offer to that player"},
        {"offer to eliminated", 0, R"({"offer": [{"to": 3, "type": "alliance"}]})",
         "you cannot make an offer to that player"},
        {"offer without type", 0, R"({"offer": [{"to": 2}]})", "unknown treaty type"},
        {"offer of unknown type", 0, R"({"offer": [{"to": 2, "type": "truce"}]})",
         "unknown treaty type"},
        {"term not text", 0, R"({"offer": [{"to": 2, "type": "alliance", "term": 1}]})",
         "unknown treaty term"},
        {"unknown term", 0, R"({"offer": [{"to": 2, "type": "alliance", "term": "x"}]})",
         "unknown treaty term"},
        {"same treaty", 0, R"({"offer": [{"to": 1, "type": "ceasefire"}]})",
         "you already have that treaty"},
        {"same treaty, empty term", 0, R"({"offer": [{"to": 1, "type": "ceasefire", "term": ""}]})",
         "you already have that treaty"},
        {"same treaty and term", 2,
         R"({"offer": [{"to": 1, "type": "alliance", "term": "no_relic_poach"}]})",
         "you already have that treaty"},
        {"alliance over ceasefire", 0, R"({"offer": [{"to": 1, "type": "alliance"}]})", ""},
        {"same type, other term", 0,
         R"({"offer": [{"to": 1, "type": "ceasefire", "term": "no_near_capital"}]})", ""},
        {"offer null", 0, R"({"offer": null})", "an offer needs a player to go to"},
        {"to before type and term", 0, R"({"offer": [{"to": 0, "type": "x", "term": 5}]})",
         "you cannot make an offer to that player"},
        {"type before term", 0, R"({"offer": [{"to": 2, "type": "x", "term": 5}]})",
         "unknown treaty type"},
        {"term before the treaty held", 0,
         R"({"offer": [{"to": 1, "type": "ceasefire", "term": "x"}]})", "unknown treaty term"},
        {"first failing entry decides", 0,
         R"({"offer": [{"to": 2, "type": "x"}, {"to": 0, "type": "alliance"}]})",
         "unknown treaty type"},
        {"offers before accepts", 0, R"({"accept": [1], "offer": [{"to": 0}]})",
         "you cannot make an offer to that player"},
        {"accept", 0, R"({"accept": [2, 2]})", ""},
        {"accept not a list", 0, R"({"accept": 2})", "there is no such offer to accept"},
        {"accept text", 0, R"({"accept": ["2"]})", "there is no such offer to accept"},
        {"accept without offer", 1, R"({"accept": [2]})", "there is no such offer to accept"},
        {"accept own offer", 2, R"({"accept": [0]})", "there is no such offer to accept"},
        {"accepts before breaks", 1, R"({"break": [3], "accept": [0]})",
         "there is no such offer to accept"},
        {"break", 1, R"({"break": [0, 2]})", ""},
        {"break not a list", 1, R"({"break": 0})", "you have no treaty with that player to break"},
        {"break itself", 1, R"({"break": [1]})", "you have no treaty with that player to break"},
        {"break without treaty", 0, R"({"break": [2]})",
         "you have no treaty with that player to break"},
        {"break text", 0, R"({"break": ["1"]})", "you have no treaty with that player to break"},
    };
    const Value state = small_state();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Diplomacy::problem(state, c.seat, parse(c.order)), c.want);
    }
}

// Run takes all seats' orders for one round and works in phases: breaks, then acceptances, then
// new offers, with seats in rising order inside each phase. An order that fails the check is
// dropped whole and leaves one order_rejected event.
TEST(Diplomacy, Run) {
    struct Case {
        const char* name;
        const char* orders;
        const char* treaties;
        const char* offers;
        const char* commands;     // every seat's command after the step
        const char* oathbreaker;  // every seat's oathbreaker_until after the step
        const char* events;
    };
    // When seats 0 and 1 break the same ceasefire, seat 0 goes first, pays 5 - 3 = 2 and is marked
    // until 6; seat 1 then pays nothing and gets no rejection. When seat 1 breaks two treaties
    // with 2 command, the first takes it to 0 and the second still goes through. In the last row a
    // missing diplomacy entry would be silent, but null counts as a given order and is rejected.
    const Case cases[] = {
        {"nothing ordered ends last round's offers", R"({"0": {}, "1": {}})",
         R"([{"a":0,"b":1,"type":"ceasefire"},{"a":1,"b":2,"type":"alliance","term":"no_relic_poach"}])",
         "[]", "[5,2,9,0]", "[0,0,0,0]", "[]"},
        {"both seats break: the lower one is the breaker",
         R"({"1": {"diplomacy": {"break": [0]}}, "0": {"diplomacy": {"break": [1]}}})",
         R"([{"a":1,"b":2,"type":"alliance","term":"no_relic_poach"}])", "[]", "[2,2,9,0]",
         "[6,0,0,0]", R"([{"t":"treaty_broken","player":0,"with":1,"players":[0,1]}])"},
        {"breaking costs at most the command held", R"({"1": {"diplomacy": {"break": [2, 0]}}})",
         "[]", "[]", "[5,0,9,0]", "[0,6,0,0]",
         R"([{"t":"treaty_broken","player":1,"with":2,"players":[1,2]},)"
         R"({"t":"treaty_broken","player":1,"with":0,"players":[1,0]}])"},
        {"accept takes the first offer; accepting twice makes it twice",
         R"({"0": {"diplomacy": {"accept": [2, 2]}}})",
         R"([{"a":0,"b":1,"type":"ceasefire"},{"a":0,"b":2,"type":"alliance"},)"
         R"({"a":1,"b":2,"type":"alliance","term":"no_relic_poach"}])",
         "[]", "[5,2,9,0]", "[0,0,0,0]",
         R"([{"t":"treaty_made","type":"alliance","players":[0,2]},)"
         R"({"t":"treaty_made","type":"alliance","players":[0,2]}])"},
        {"a rejected seat does nothing, the others act",
         R"({"0": {"diplomacy": {"accept": [2], "break": [2]}},)"
         R"( "1": {"diplomacy": {"offer": [{"to": 2, "type": "ceasefire", "term": ""}]}}})",
         R"([{"a":0,"b":1,"type":"ceasefire"},{"a":1,"b":2,"type":"alliance","term":"no_relic_poach"}])",
         R"([{"from":1,"to":2,"type":"ceasefire","round":4}])", "[5,2,9,0]", "[0,0,0,0]",
         R"([{"t":"order_rejected","player":0,"what":"diplomacy",)"
         R"("why":"you have no treaty with that player to break"},)"
         R"({"t":"treaty_offered","type":"ceasefire","players":[1,2],"from":1}])"},
        {"offers are recorded in seat and list order",
         R"({"2": {"diplomacy": {"offer": [{"to": 0, "type": "ceasefire", "term": "no_near_capital"}]}},)"
         R"( "0": {"diplomacy": {"offer": [{"to": 2, "type": "alliance"}, {"to": 2, "type": "alliance"}]}}})",
         R"([{"a":0,"b":1,"type":"ceasefire"},{"a":1,"b":2,"type":"alliance","term":"no_relic_poach"}])",
         R"([{"from":0,"to":2,"type":"alliance","round":4},{"from":0,"to":2,"type":"alliance","round":4},)"
         R"({"from":2,"to":0,"type":"ceasefire","round":4,"term":"no_near_capital"}])",
         "[5,2,9,0]", "[0,0,0,0]",
         R"([{"t":"treaty_offered","type":"alliance","players":[0,2],"from":0},)"
         R"({"t":"treaty_offered","type":"alliance","players":[0,2],"from":0},)"
         R"({"t":"treaty_offered","type":"ceasefire","players":[2,0],"from":2,"term":"no_near_capital"}])"},
        {"breaks come before acceptances and offers; the list is sorted",
         R"({"0": {"diplomacy": {"accept": [2], "offer": [{"to": 1, "type": "alliance"}]}},)"
         R"( "2": {"diplomacy": {"break": [1]}}})",
         R"([{"a":0,"b":1,"type":"ceasefire"},{"a":0,"b":2,"type":"alliance"}])",
         R"([{"from":0,"to":1,"type":"alliance","round":4}])", "[5,2,6,0]", "[0,0,6,0]",
         R"([{"t":"treaty_broken","player":2,"with":1,"players":[2,1]},)"
         R"({"t":"treaty_made","type":"alliance","players":[0,2]},)"
         R"({"t":"treaty_offered","type":"alliance","players":[0,1],"from":0}])"},
        {"eliminated, unknown and non-map orders are passed over",
         R"({"3": {"diplomacy": {"break": [9]}}, "7": {"diplomacy": 1}, "1": [1], "2": {"diplomacy": null}})",
         R"([{"a":0,"b":1,"type":"ceasefire"},{"a":1,"b":2,"type":"alliance","term":"no_relic_poach"}])",
         "[]", "[5,2,9,0]", "[0,0,0,0]",
         R"([{"t":"order_rejected","player":2,"what":"diplomacy","why":"diplomacy must be an object"}])"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Run edits the state in place, so each row needs its own copy to start from.
        Value state = small_state();
        Value events = Value::array();
        Diplomacy::run(state, orders_of(c.orders), small_content(), events);
        // Comparing the dumped text checks the order of list entries and of the members inside
        // them, not just the values. A term, for instance, has to come last.
        EXPECT_EQ(Val::get(state, "treaties").dump(), parse(c.treaties).dump());
        EXPECT_EQ(Val::get(state, "offers").dump(), parse(c.offers).dump());
        // Collects one number per player in list order, so a row also shows that seats which
        // should not pay or be marked, including the eliminated one, stayed as they were.
        Value commands = Value::array();
        Value marks = Value::array();
        for (const Value& p : Val::get_list(state, "players")) {
            commands.push_back(Val::get(p, "command"));
            marks.push_back(Val::get(p, "oathbreaker_until"));
        }
        EXPECT_EQ(commands.dump(), parse(c.commands).dump());
        EXPECT_EQ(marks.dump(), parse(c.oathbreaker).dump());
        EXPECT_EQ(events.dump(), parse(c.events).dump());
    }
}

// Each seat accepts the other's offer in the same round. Seat 0 is handled first and makes the
// alliance, then seat 2's acceptance replaces it with the ceasefire, whose entry keeps nothing of
// the old term. Both steps leave an event, so the event list shows a treaty that no longer stands.
TEST(Diplomacy, MutualAcceptanceKeepsTheHigherSeatsChoice) {
    Value state = small_state();
    state["treaties"] = Value::array();
    state["offers"] = parse(R"([{"from": 0, "to": 2, "type": "ceasefire", "round": 3},
        {"from": 2, "to": 0, "type": "alliance", "round": 3, "term": "no_near_capital"}])");
    Value events = Value::array();
    Diplomacy::run(state, orders_of(R"({"0": {"diplomacy": {"accept": [2]}},
                                 "2": {"diplomacy": {"accept": [0]}}})"),
                   small_content(), events);
    EXPECT_EQ(Val::get(state, "treaties").dump(), R"([{"a":0,"b":2,"type":"ceasefire"}])");
    EXPECT_EQ(events.dump(),
              R"([{"t":"treaty_made","type":"alliance","players":[0,2],"term":"no_near_capital"},)"
              R"({"t":"treaty_made","type":"ceasefire","players":[0,2]}])");
}

// Run sorts the treaties even when no orders are given. The order is not by a and then b, since 1
// and 2 come before 0 and 250. The largest 64-bit seat number must still sort last, which a key
// computed in plain signed arithmetic could not promise.
TEST(Diplomacy, TreatiesSortByTheirKeyWithoutOverflow) {
    Value state = small_state();
    state["treaties"] = parse(R"([{"a": 9223372036854775807, "b": 0, "type": "ceasefire"},
        {"a": 1, "b": 2, "type": "alliance"}, {"a": 0, "b": 250, "type": "ceasefire"},
        {"a": 0, "b": 1, "type": "ceasefire"}])");
    Value events = Value::array();
    Diplomacy::run(state, {}, small_content(), events);
    EXPECT_EQ(Val::get(state, "treaties").dump(),
              R"([{"a":0,"b":1,"type":"ceasefire"},{"a":1,"b":2,"type":"alliance"},)"
              R"({"a":0,"b":250,"type":"ceasefire"},)"
              R"({"a":9223372036854775807,"b":0,"type":"ceasefire"}])");
}

TEST(Diplomacy, OathbreakerMark) {
    struct Case {
        const char* name;
        int64_t rounds;
        int64_t want;
    };
    // The mark is the current round plus the rounds minus one, so the round of the break counts as
    // the first: 4 + 3 - 1 = 6 and 4 + 1 - 1 = 4. Zero rounds gives 3, a round already past, which
    // is why the seat counts as unmarked although its value changed from 0.
    const Case cases[] = {{"three rounds from the break", 3, 6},
                          {"one round: the round of the break", 1, 4},
                          {"zero leaves the seat unmarked", 0, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Value state = small_state();
        Value content = small_content();
        content["rules"]["diplomacy"]["oathbreaker_rounds"] = c.rounds;
        Value events = Value::array();
        Diplomacy::run(state, orders_of(R"({"0": {"diplomacy": {"break": [1]}}})"), content,
                       events);
        EXPECT_EQ(Val::get_int(Val::at(Val::get_list(state, "players"), 0), "oathbreaker_until"),
                  c.want);
    }
}

// Forgetting a seat removes its treaties and offers on whichever side it stands. Seat 2 is b in
// the alliance and the sender of both offers; seat 0 is a in the ceasefire that remains. The
// second call works on what the first left, and the emptied lists stay as lists.
TEST(Diplomacy, Forget) {
    Value state = small_state();
    Diplomacy::forget(state, 2);
    EXPECT_EQ(Val::get(state, "treaties").dump(), R"([{"a":0,"b":1,"type":"ceasefire"}])");
    EXPECT_EQ(Val::get(state, "offers").dump(), "[]");
    Diplomacy::forget(state, 0);
    EXPECT_EQ(Val::get(state, "treaties").dump(), "[]");
}

// A state that is not an object must pass through run and forget without an exception, a change or
// an event, even with a break ordered and no rules in the content.
TEST(Diplomacy, BrokenStatesAreLeftAsTheyAre) {
    for (const char* text : {"[1, 2]", "7", "null"}) {
        SCOPED_TRACE(text);
        Value state = parse(text);
        Value events = Value::array();
        Diplomacy::run(state, orders_of(R"({"0": {"diplomacy": {"break": [1]}}})"), Value::object(),
                       events);
        Diplomacy::forget(state, 0);
        // Comparing with a fresh parse also catches a null state that was turned into an object by
        // a write.
        EXPECT_EQ(state, parse(text));
        EXPECT_TRUE(events.empty());
    }
}

}  // namespace
