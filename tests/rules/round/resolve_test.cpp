/*
 * Checks what orders do when a round is played. apply() runs only the stage that writes one seat's
 * orders into the state and returns the events it raised, while resolve() plays the whole round
 * with a fixed seed and returns a new state with its events. Most tests change the fixture state
 * first, then compare stored orders, events or whole results as canonical text. The last test
 * sends the same malformed orders through Rules::validate and through the resolution and compares
 * the two answers.
 */
#include <gtest/gtest.h>

#include "rules/base/canon.h"
#include "rules/map/map_index.h"
#include "rules/match/invariants.h"
#include "rules/match/round_events.h"
#include "rules/round/rules_detail.h"
#include "rules/rules.h"
#include "tests/rules/round/round_fixture.h"

namespace {

using RoundFixture::add_army;
using RoundFixture::add_hold;
using RoundFixture::army;
using RoundFixture::content;
using RoundFixture::player;
using TestData::parse;
namespace E = RoundEvents;

// Seat 0 (assize): capital 1 at 27 and army 2 there (line, lord, hero); seat 1 (host): capital
// 3 at 60 and army 4 at 52. Both hold their starting stocks.
struct Round : ::testing::Test {
    // Ids are handed out in the order of the add calls, so the next hold or army that a test adds
    // gets id 5.
    Value state = RoundFixture::state({"assize", "host"});
    Round() {
        add_hold(state, 0, 27, true);
        add_army(state, 0, 27, {"writ_bearers", "assize_justiciar", "assize_lector"});
        add_hold(state, 1, 60, true);
        add_army(state, 1, 52, {"pall_levy"});
    }
    // The order stage alone for one seat, on a copy.
    Value apply(int64_t seat, const Value& orders, Value* requests = nullptr) {
        // The stage writes into the fixture's own state: tests read the outcome from there, and a
        // second call continues from the first. The visible armies are worked out before the stage
        // starts, so they reflect the position before these orders.
        Value events = Value::array();
        Value lords = Value::array();
        const auto index = MapIndex::of(state["map"], content());
        Rules::_apply_orders(state, *index, content(), seat, orders, lords,
                             Rules::_visible_armies_for(state, seat, content()), events);
        // Requests to raise lords are collected apart from the events and handed out only to a
        // caller that passes a pointer.
        if (requests) *requests = lords;
        return events;
    }
    Value apply(int64_t seat, const char* orders, Value* requests = nullptr) {
        return apply(seat, parse(orders), requests);
    }
    // The seed is the same for every call, so two results can differ only through the state, the
    // orders or the dice log.
    Value resolve(const std::map<int64_t, Value>& orders, bool log_dice = true) const {
        return Rules::resolve(state, orders, 1234, content(), log_dice);
    }
};

// A second fixture inside a table test.
struct Fresh final : Round {
    // A gtest fixture can be created by hand only if it has a TestBody, so an empty one is enough.
    // Each table row then makes its own object and starts from an untouched state.
    void TestBody() override {}
};

// Copies the events of one kind and keeps their order.
Value only_kind(const Value& events, const char* kind) {
    Value out = Value::array();
    for (const Value& e : events)
        if (e["t"] == kind) out.push_back(e);
    return out;
}

// Not even the event for the start of a round appears, so the phase is tested before anything else
// happens.
TEST_F(Round, AFinishedMatchComesBackUnchanged) {
    state["phase"] = "finished";
    const Value result = resolve({{0, parse(R"({"armies": {"2": {"type": "hold"}}})")}});
    EXPECT_EQ(Canon::to_text(result["state"]), Canon::to_text(state));
    EXPECT_EQ(result["events"], Value::array());
}

// With no orders from either seat the round is still played in full: its start comes first in the
// events, and the counter goes from 1 to 2.
TEST_F(Round, ARoundStartsAndAdvances) {
    const Value result = resolve({});
    EXPECT_EQ(result["events"][0], E::round_started(1));
    EXPECT_EQ(result["state"]["round"], 2);
    EXPECT_EQ(Invariants::check(result["state"], content()), std::vector<std::string>{});
}

TEST_F(Round, MarchesGoInKeyTextOrderWhileCommandLasts) {
    // Armies 9 and 10, each asking for a march, and Command for one.
    state["next_id"] = 9;
    // The id counter now stands at 9, so these two armies become 9 and 10, a pair whose order as
    // text differs from their order as numbers.
    add_army(state, 0, 0, {"writ_bearers"});
    add_army(state, 0, 7, {"writ_bearers"});
    // A march costs 2, so this pays for exactly one. As text "10" comes before "9", because '1'
    // sorts before '9', and army 10 gets the march although its key is written second.
    player(state, 0)["command"] = 2;
    const Value events = apply(0, R"({"armies": {
        "9": {"type": "move", "path": [1, 2, 3], "march": true},
        "10": {"type": "move", "path": [6, 5, 4], "march": true}}})");
    // A march that cannot be paid is not a refusal: there is no event, and army 9 keeps its move
    // with the march turned off.
    EXPECT_EQ(events, Value::array());
    EXPECT_EQ(army(state, 10)["order"], parse(R"({"type": "move", "path": [6, 5, 4],
                                                  "stance": "hold", "march": true})"));
    EXPECT_EQ(army(state, 9)["order"]["march"], false);
    EXPECT_EQ(player(state, 0)["command"], 0);
}

TEST_F(Round, AnUnpaidMarchDoesNotBlockTheStratagem) {
    // On this copy of the content a march costs 2 and the stratagem 1. With 1 Command the march is
    // skipped without spending anything, and the stratagem can still be paid, which leaves 0.
    Value cheap = content();
    cheap["rules"]["command"]["march_cost"] = 2;
    cheap["stratagems"]["bulwark"]["cost"] = 1;
    player(state, 0)["command"] = 1;
    Value events = Value::array(), lords = Value::array();
    const auto index = MapIndex::of(state["map"], cheap);
    // Called directly because apply() uses the standard content and would ignore the changed
    // costs.
    Rules::_apply_orders(state, *index, cheap, 0,
                         parse(R"({"armies": {"2": {"type": "hold", "march": true,
                                                    "stratagem": "bulwark", "stance": "assault"}}})"),
                         lords, {}, events);
    EXPECT_EQ(events, Value::array());
    EXPECT_EQ(army(state, 2)["order"], parse(R"({"type": "hold", "path": [], "stance": "assault",
                                                 "march": false, "stratagem": "bulwark"})"));
    EXPECT_EQ(player(state, 0)["command"], 0);
}

TEST_F(Round, ArmyOrdersReplaceTheStoredOne) {
    // The stored order is given fields that the new one lacks, a target and a stratagem, to show
    // that nothing of it survives.
    army(state, 2)["order"] = parse(R"({"type": "bombard", "path": [], "stance": "skirmish",
                                        "march": false, "target": 29, "stratagem": "bulwark"})");
    const Value events = apply(0, R"({"armies": {
        "2": {"type": "scout", "path": [28], "stratagem": "nope"},
        "4": {"type": "hold"},
        "x": {"type": "hold"}}})");
    // Each refused order gives one event with its key as written. Army 4 belongs to seat 1. The
    // unknown stratagem of army 2 raises no event and is just left out of the stored order.
    EXPECT_EQ(
        events,
        Value::array({E::order_rejected(0, "4", "you have no such army"),
                      E::order_rejected(0, "x", "the army id must be a number written as text")}));
    // The stance falls back to "hold" and the march to false when the order does not name them;
    // the old "skirmish" is not carried over.
    EXPECT_EQ(army(state, 2)["order"], parse(R"({"type": "scout", "path": [28], "stance": "hold",
                                                 "march": false})"));
}

TEST_F(Round, RecruitQueuesAndProgress) {
    struct Case {
        const char* name;
        const char* queue;
        const char* order;
        int64_t want_progress;
    };
    // Progress belongs to the first unit of the queue. If the new list starts with the same unit,
    // the 2 rounds stay whatever follows it; another first unit or an empty list sets it back to
    // 0.
    const Case cases[] = {
        {"same head keeps progress", R"(["writ_bearers"])", R"(["writ_bearers", "oath_riders"])",
         2},
        {"new head resets", R"(["writ_bearers"])", R"(["oath_riders"])", 0},
        {"empty list clears", R"(["writ_bearers"])", "[]", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh t;
        army(t.state, 2)["queue"] = parse(c.queue);
        army(t.state, 2)["progress"] = 2;
        Value orders = parse(R"({"recruit": {}})");
        orders["recruit"]["2"] = parse(c.order);
        EXPECT_EQ(t.apply(0, orders), Value::array());
        EXPECT_EQ(army(t.state, 2)["queue"], parse(c.order));
        EXPECT_EQ(army(t.state, 2)["progress"], c.want_progress);
    }
}

TEST_F(Round, ExtrasApplySilentlyOrNotAtAll) {
    player(state, 0)["research"] = "drill";
    player(state, 0)["research_progress"] = 7;
    state["round"] = 3;  // assize's first doctrine choice opens
    // The higher rank gives the lord a free skill point; without it the pick below would be
    // refused.
    army(state, 2)["squads"][1]["rank"] = 2;
    Value events = apply(0, R"({
        "research": "tithe_rolls", "doctrine": "assize_rigour",
        "agendas": ["settler", "scholar"],
        "skills": {"2": {"lord": "iron_voice", "hero": ""}},
        "formations": {"2": [3, 4, 5]}})");
    // Only the doctrine and the skill raise events. The new research and the formation take effect
    // silently, and so does the dropping of the agendas.
    EXPECT_EQ(events, Value::array({E::doctrine_chosen(0, "assize_rigour"),
                                    E::skill_learned(0, 2, "assize_justiciar", "iron_voice")}));
    const Value& me = player(state, 0);
    EXPECT_EQ(me["research"], "tithe_rolls");
    // Changing the subject of research keeps the points already gathered.
    EXPECT_EQ(me["research_progress"], 7);
    EXPECT_EQ(me["doctrines"], parse(R"(["assize_rigour"])"));
    EXPECT_EQ(me["agendas"], Value::array());  // only in round 1
    EXPECT_EQ(army(state, 2)["squads"][1]["skills"], parse(R"(["iron_voice"])"));
    // An empty pick is skipped completely and does not even create an empty skill list.
    EXPECT_FALSE(army(state, 2)["squads"][2].contains("skills"));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(army(state, 2)["squads"][i]["slot"], 3 + i);

    // Failures of research, doctrine and agendas say nothing; skills and formations do.
    events = apply(0, R"({"research": "nope", "doctrine": "x", "agendas": 5,
                          "skills": {"2": {"hero": "marksman"}}, "formations": {"2": [0]}})");
    // One slot for three squads is refused, but the event has only the fixed word "illegal",
    // unlike the skill event, which gives the reason.
    EXPECT_EQ(events, Value::array(
                          {E::order_rejected(0, "skills", "this hero has no skill point available"),
                           E::order_rejected(0, "formation", "illegal")}));
    EXPECT_EQ(player(state, 0)["research"], "tithe_rolls");
}

TEST_F(Round, NotAnObjectAnywhere) {
    struct Case {
        const char* name;
        const char* orders;
        Value want;
    };
    // A value of the wrong type refuses its whole section with one event that carries the name of
    // the key. Formations and works are the exceptions and are passed over in silence.
    const Case cases[] = {
        {"orders", "[]", Value::array({E::order_rejected(0, "orders", "not an object")})},
        {"armies", R"({"armies": 5})",
         Value::array({E::order_rejected(0, "armies", "not an object")})},
        {"recruit", R"({"recruit": []})",
         Value::array({E::order_rejected(0, "recruit", "not an object")})},
        {"raise_lords", R"({"raise_lords": ""})",
         Value::array({E::order_rejected(0, "raise_lords", "not an object")})},
        {"skills", R"({"skills": 1})",
         Value::array({E::order_rejected(0, "skills", "not an object")})},
        {"verdict", R"({"verdict": "4"})",
         Value::array({E::order_rejected(0, "verdict", "name an enemy army id for your verdict")})},
        {"verdict past 64 bits", R"({"verdict": 18446744073709551616})",
         Value::array({E::order_rejected(0, "verdict", "name an enemy army id for your verdict")})},
        {"formations", R"({"formations": 1, "works": []})", Value::array()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh t;
        EXPECT_EQ(t.apply(0, c.orders), c.want);
    }
}

TEST_F(Round, LordOrdersBecomeRequests) {
    // This hold gets id 5. Its cell is 9, so the key "9" below tests that orders go by id and not
    // by cell.
    add_hold(state, 0, 9);
    Value requests;
    const Value events =
        apply(0, R"({"raise_lords": {"5": "marshal", "1": "", "9": "examiner"}})", &requests);
    EXPECT_EQ(events, Value::array({E::order_rejected(0, "9", "you have no such stronghold")}));
    // Only the order for hold 5 becomes a request: the empty text for hold 1 asks for nothing and
    // gives no event either.
    EXPECT_EQ(requests, parse(R"([{"player": 0, "hold_id": 5, "lord": "marshal"}])"));
    const Value result = resolve({{0, parse(R"({"raise_lords": {"5": "marshal"}})")}});
    // The full round turns the same order into exactly one new lord.
    EXPECT_EQ(only_kind(result["events"], "lord_raised").size(), 1u);
}

TEST_F(Round, SeatsOutsideTheMatchOrDeadChangeNothing) {
    Value dead = state;
    dead["players"][1]["alive"] = false;
    const Value orders = parse(R"({"armies": {"4": {"type": "move", "path": [53]}},
                                   "research": "drill", "whispers": [{"to": 0, "kind": "armies"}],
                                   "diplomacy": {"offer": [{"to": 0, "type": "ceasefire"}]}})");
    // The result without any orders, with the same seed, is what each of the calls below must
    // match.
    const Value quiet = Rules::resolve(dead, {}, 77, content());
    // Seat 1 is in the match but dead, and the other three do not exist. 2 to the power of 40 has
    // only zeros in its low 32 bits, so a cut to 32 bits would make it the living seat 0.
    for (int64_t seat : {int64_t{1}, int64_t{9}, int64_t{-1}, int64_t{1} << 40}) {
        SCOPED_TRACE(seat);
        const Value loud = Rules::resolve(dead, {{seat, orders}}, 77, content());
        // The whole result is compared, events included, so even a refusal event for such a seat
        // would fail the test.
        EXPECT_EQ(Canon::to_text(loud), Canon::to_text(quiet));
    }
}

TEST_F(Round, AnEmptyOrdersMapClearsWhispersAndOffersAndKeepsStandingOrders) {
    state["whispers"] = parse(R"([{"by": 0, "to": 1, "kind": "armies", "round": 0}])");
    state["offers"] = parse(R"([{"from": 1, "to": 0, "type": "ceasefire", "round": 0}])");
    // A standing order from an earlier round: two steps, from 27 over 28 to 29.
    army(state, 2)["order"] = parse(R"({"type": "move", "path": [28, 29], "stance": "hold",
                                        "march": false})");
    const Value result = resolve({});
    EXPECT_EQ(result["state"]["whispers"], Value::array());
    EXPECT_EQ(result["state"]["offers"], Value::array());
    // The army has walked the stored path to its end although no seat sent orders this round,
    // while the whispers and offers are gone.
    EXPECT_EQ(Armies::by_id(result["state"], 2)->at("cell"), 29);
}

TEST_F(Round, TheDiceLogIsOnlyExtra) {
    // Army 4 assaults army 2 on its capital, no longer protected by round 5.
    state["round"] = 5;
    // Cell 36 touches 27, so the assault needs a single step.
    army(state, 4)["cell"] = 36;
    const std::map<int64_t, Value> orders = {
        {1, parse(R"({"armies": {"4": {"type": "assault", "path": [27], "stance": "assault"}}})")}};
    const Value logged = resolve(orders, true);
    const Value quiet = resolve(orders, false);
    // Leaving out the log must not change the dice themselves, or the two states would differ.
    EXPECT_EQ(Canon::to_text(logged["state"]), Canon::to_text(quiet["state"]));
    Value stripped = Value::array();
    for (const Value& e : logged["events"])
        if (!Val::one_of(Val::get_text(e, "t"), std::array<std::string_view, 4>{
                                                    "battle_state", "charge", "attack", "morale"}))
            stripped.push_back(e);
    // Makes sure that the fight did produce such entries; without it the comparison below could
    // pass on a round with no battle.
    EXPECT_GT(logged["events"].size(), stripped.size());
    EXPECT_EQ(stripped, quiet["events"]);
}

TEST_F(Round, InputsStayAndResultsRepeat) {
    state["round"] = 5;
    army(state, 4)["cell"] = 36;
    const std::map<int64_t, Value> orders = {
        {0, parse(R"({"recruit": {"2": ["writ_bearers"]}, "research": "drill"})")},
        {1, parse(R"({"armies": {"4": {"type": "assault", "path": [27], "stance": "assault"}}})")}};
    // Both inputs are kept as text before the first call, since any change made in place could
    // otherwise only be seen by its effects.
    const std::string before = Canon::to_text(state);
    const std::string orders_before = Canon::to_text(orders.at(1));
    const Value first = resolve(orders);
    EXPECT_EQ(Canon::to_text(state), before);
    EXPECT_EQ(Canon::to_text(orders.at(1)), orders_before);
    // The second run gets the same state, orders and seed, so equal hashes show that nothing is
    // carried over from one call to the next.
    EXPECT_EQ(Canon::hash_of(resolve(orders)), Canon::hash_of(first));
}

}  // namespace

namespace {

// Malformed Orders through both doors: validate's line, the resolution's refusal (or silence),
// and a state that still keeps every invariant.
TEST_F(Round, MalformedOrdersThroughBothDoors) {
    // The steps alternate between 28 and 27, so for army 2 on 27 the path is wrong in its length
    // alone.
    Value long_path = Value::array();
    for (int i = 0; i < 10000; ++i) long_path.push_back(i % 2 ? 27 : 28);
    Value too_long = {{"armies", {{"2", {{"type", "move"}, {"path", long_path}}}}}};
    struct Case {
        const char* name;
        Value orders;
        std::vector<std::string> lines;
        Value rejected;  // the round's "order_rejected" events
    };
    // The two answers are worded differently. A line starts with the section and the key, while an
    // event has the key or section in a field of its own, and a formation event says just
    // "illegal". In the last row six lines stand against one event, because only the lord order is
    // refused aloud during the round.
    const Case cases[] = {
        {"empty key",
         parse(R"({"armies": {"": {"type": "hold"}}})"),
         {"army : the army id must be a number written as text"},
         Value::array({E::order_rejected(0, "", "the army id must be a number written as text")})},
        {"a sign alone",
         parse(R"({"recruit": {"+": []}})"),
         {"recruit +: the army id must be a number written as text"},
         Value::array({E::order_rejected(0, "+", "the army id must be a number written as text")})},
        {"30 digits",
         parse(R"({"formations": {"123456789012345678901234567890": [0]}})"),
         {"formation 123456789012345678901234567890: you have no such army"},
         Value::array({E::order_rejected(0, "formation", "illegal")})},
        {"10,000 cells",
         too_long,
         {"army 2: the path must be a list of at most 60 hexes"},
         Value::array({E::order_rejected(0, "2", "the path must be a list of at most 60 hexes")})},
        {"a real for a cell",
         parse(R"({"armies": {"2": {"type": "move", "path": [28.0]}}})"),
         {"army 2: the path leaves the map"},
         Value::array({E::order_rejected(0, "2", "the path leaves the map")})},
        {"a boolean for a slot",
         parse(R"({"formations": {"2": [true, 1, 2]}})"),
         {"formation 2: slots must be different numbers from 0 to 5"},
         Value::array({E::order_rejected(0, "formation", "illegal")})},
        {"past 64 bits",
         parse(R"({"verdict": 99999999999999999999})"),
         {"verdict: name an enemy army id for your verdict"},
         Value::array({E::order_rejected(0, "verdict", "name an enemy army id for your verdict")})},
        {"wrong types everywhere",
         parse(R"({"research": {}, "doctrine": [], "agendas": 3, "formations": "x",
                   "works": 1, "raise_lords": {"1": null}})"),
         {"research: name a technology", "doctrine: that choice is not open to you",
          "agendas: pick exactly 2", "formations must be an object",
          "raise_lords 1: name a lord to raise", "works must be an object"},
         Value::array({E::order_rejected(0, "1", "name a lord to raise")})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Rules::validate(state, 0, c.orders, content()), c.lines);
        // resolve() leaves the fixture state as it was, so every row starts from the same
        // position.
        const Value result = resolve({{0, c.orders}});
        Value rejected = Value::array();
        for (const Value& e : result["events"])
            if (e["t"] == "order_rejected") rejected.push_back(e);
        EXPECT_EQ(rejected, c.rejected);
        // Refused orders must leave a state that later rounds can build on, so the invariants are
        // tested after every row and not only the events.
        EXPECT_EQ(Invariants::check(result["state"], content()), std::vector<std::string>{});
    }
}

}  // namespace
