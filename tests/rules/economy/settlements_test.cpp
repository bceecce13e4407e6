/*
 * Pins the settlement rules on small hand-written states: sizes, effects and unlocks, the checks
 * on build and demolish orders, the carrying out of those orders, the progress of works, and
 * damage on capture. An order is first judged by code, then worded by order_problem, gathered over
 * a whole works map by problems, and carried out by apply_orders; run later counts the started
 * work down and completes it. Many tests are tables whose case name is put in the trace, so a
 * failure names its row. Expected text is canonical JSON with sorted keys, while arrays keep their
 * order.
 */
#include "rules/economy/settlements.h"

#include <gtest/gtest.h>

#include "tests/support/test_data.h"

#include "rules/base/canon.h"

namespace {

// Shared by all tests here and therefore const; a test that needs other rules must change a copy,
// as free_build does below.
const Value& content() {
    return TestData::state_content();
}

using TestData::parse;

// Seat 0 plays alpha and knows no tech; seat 1 plays beta.
Value state_with(const char* holds, int64_t materiel = 100) {
    // Seat 1 knows drill and seat 0 does not, which the tech case of the build codes relies on.
    // The materiel argument goes to seat 0 only; seat 1 stays at 0.
    Value state = parse(R"({"round": 5, "players": [
        {"id": 0, "faction": "alpha", "materiel": 0, "techs": []},
        {"id": 1, "faction": "beta", "materiel": 0, "techs": ["drill"]}]})");
    state["players"][0]["materiel"] = materiel;
    state["strongholds"] = parse(holds);
    return state;
}

Value hold(const char* text) {
    return parse(text);
}

// A capital starts at level 2 with ramparts, any other settlement at level 1 with nothing built.
// An empty work id with 0 left is how an idle settlement is written.
TEST(Settlements, NewFieldsAndSizes) {
    EXPECT_EQ(Canon::to_text(Settlements::new_fields(true, content())),
              R"({"buildings":[{"id":"ramparts","level":1}],"level":2,"work":{"id":"","left":0}})");
    EXPECT_EQ(Canon::to_text(Settlements::new_fields(false, content())),
              R"({"buildings":[],"level":1,"work":{"id":"","left":0}})");
    // The copy is deep: changing it leaves the content alone.
    Value fields = Settlements::new_fields(true, content());
    fields["buildings"][0]["level"] = 3;
    EXPECT_EQ(Val::get_int(content()["settlement"]["capital_buildings"][0], "level"), 1);

    struct Case {
        const char* name;
        const char* hold;
        bool want_capital;
        int64_t want_slots;
        int64_t want_radius;
    };
    // A capital adds one slot to what its level gives: level 1 has 2 slots, or 3 in a capital, and
    // level 2 has 3, or 4 in a capital. A level without rules gives 0 slots but still a claim
    // radius of 1.
    const Case cases[] = {
        {"founded level 1", R"({"capital_of": -1, "level": 1})", false, 2, 1},
        {"capital level 2", R"({"capital_of": 0, "level": 2})", true, 4, 2},
        {"captured capital keeps its extra slots", R"({"capital_of": 1, "owner": 0, "level": 1})",
         true, 3, 1},
        {"level past the last", R"({"capital_of": -1, "level": 7})", false, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The owner plays no part: any capital_of other than -1 marks a capital, so the one seat 0
        // captured from seat 1 still counts.
        EXPECT_EQ(Settlements::is_capital(hold(c.hold)), c.want_capital);
        EXPECT_EQ(Settlements::slots(hold(c.hold), content()), c.want_slots);
        EXPECT_EQ(Settlements::claim_radius(hold(c.hold), content()), c.want_radius);
    }
    EXPECT_EQ(Settlements::max_level(content()), 2);
    // Level 3 is the first past the last one, and the answer is a null pointer, so a caller must
    // test it before reading any rules.
    EXPECT_EQ(Settlements::level_rules(hold(R"({"level": 3})"), content()), nullptr);
}

TEST(Settlements, EffectsAndUnlocks) {
    // Seat 0's first hold carries a shrine, which works for beta only. It stands there to prove
    // that a building of another faction may be present and still add nothing.
    const Value state = state_with(R"([
        {"id": 1, "owner": 0, "capital_of": 0, "level": 2,
         "buildings": [{"id": "ramparts", "level": 2}, {"id": "shrine", "level": 1}, {"id": "yard", "level": 2}]},
        {"id": 2, "owner": 1, "capital_of": -1, "level": 1,
         "buildings": [{"id": "shrine", "level": 2}]},
        {"id": 3, "owner": 0, "capital_of": -1, "level": 1, "buildings": []}])");
    const Value& own = state["strongholds"][0];
    const Value& beta = state["strongholds"][1];
    const Value& bare = state["strongholds"][2];
    struct Case {
        const char* name;
        const Value* hold;
        const char* key;
        int64_t want;
    };
    // Wants are written as level share plus building share. For example, the beta hold gets 1 from
    // level 1 and 6 from its level 2 shrine, while the bare hold gets just the 1.
    const Case cases[] = {
        {"level and working buildings sum", &own, "research", 2 + 2},
        {"walls: level plus building level", &own, "walls", 1 + 2},
        {"another faction's building gives nothing", &own, "command", 0},
        {"own faction building works", &beta, "research", 1 + 6},
        {"level only", &bare, "research", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Settlements::effect(state, *c.hold, c.key, content()), c.want);
    }
    // Sums over the seat's holds: 4 from the first and 1 from the bare one. Seat 1's hold must not
    // leak in.
    EXPECT_EQ(Settlements::player_effect(state, 0, "research", content()), 4 + 1);
    EXPECT_EQ(Settlements::player_effect(state, 1, "research", content()), 7);

    EXPECT_TRUE(Settlements::unlocked(state, own, "pike", content()));   // no building needed
    EXPECT_TRUE(Settlements::unlocked(state, own, "gun", content()));    // yard 2 >= 1
    EXPECT_FALSE(Settlements::unlocked(state, bare, "gun", content()));  // no yard
    EXPECT_FALSE(
        Settlements::unlocked(state, own, "scout", content()));  // shrine works for beta only
    EXPECT_TRUE(Settlements::unlocked(state, beta, "scout", content()));
    // An id that names no building must give false rather than throw.
    EXPECT_FALSE(Settlements::works_for(state, own, "nowhere", content()));
}

// Each case is built to meet one obstacle, and the purse of 999 keeps a lack of materiel from
// being the answer where another code is wanted. An empty code means the order may go ahead.
TEST(Settlements, BuildProblemCodes) {
    struct Case {
        const char* name;
        const char* hold;
        const char* id;
        int64_t purse;
        const char* want;
    };
    // Some rows also fix which check comes first. The busy row asks to raise a settlement already
    // at its last level 2, and busy must win over max. In the slots row the shrine does not work
    // for alpha, yet it still fills one of the 2 slots. The rows with 49 and 50 materiel sit on
    // both sides of the price of 50, so a purse equal to the price is enough.
    const Case cases[] = {
        {"unknown",
         R"({"owner":0,"capital_of":0,"level":2,"buildings":[],"work":{"id":"","left":0}})", "moat",
         999, "unknown"},
        {"busy with any work",
         R"({"owner":0,"capital_of":0,"level":2,"buildings":[],"work":{"id":"yard","left":1}})",
         "settlement", 999, "busy"},
        {"faction",
         R"({"owner":0,"capital_of":0,"level":2,"buildings":[{"id":"shrine","level":1}],"work":{"id":"","left":0}})",
         "shrine", 999, "faction"},
        {"capital only in a captured capital",
         R"({"owner":0,"capital_of":1,"level":2,"buildings":[],"work":{"id":"","left":0}})",
         "palace", 999, "capital"},
        {"settlement at its last level",
         R"({"owner":0,"capital_of":0,"level":2,"buildings":[],"work":{"id":"","left":0}})",
         "settlement", 999, "max"},
        {"building at its last level",
         R"({"owner":0,"capital_of":0,"level":2,"buildings":[{"id":"ramparts","level":3}],"work":{"id":"","left":0}})",
         "ramparts", 999, "max"},
        {"slots full for a new building",
         R"({"owner":0,"capital_of":-1,"level":1,"buildings":[{"id":"ramparts","level":1},{"id":"shrine","level":1}],"work":{"id":"","left":0}})",
         "yard", 999, "slots"},
        {"settlement level too low",
         R"({"owner":0,"capital_of":-1,"level":1,"buildings":[{"id":"ramparts","level":1}],"work":{"id":"","left":0}})",
         "ramparts", 999, "settlement"},
        {"tech missing",
         R"({"owner":0,"capital_of":-1,"level":1,"buildings":[{"id":"yard","level":1}],"work":{"id":"","left":0}})",
         "yard", 999, "tech"},
        {"required building level missing",
         R"({"owner":0,"capital_of":-1,"level":1,"buildings":[{"id":"yard","level":1}],"work":{"id":"","left":0}})",
         "forge", 999, "building"},
        {"materiel",
         R"({"owner":0,"capital_of":-1,"level":1,"buildings":[],"work":{"id":"","left":0}})",
         "settlement", 49, "materiel"},
        {"settlement raise passes",
         R"({"owner":0,"capital_of":-1,"level":1,"buildings":[],"work":{"id":"","left":0}})",
         "settlement", 50, ""},
        {"upgrade needs no free slot",
         R"({"owner":0,"capital_of":-1,"level":2,"buildings":[{"id":"ramparts","level":1},{"id":"yard","level":1},{"id":"shrine","level":1}],"work":{"id":"","left":0}})",
         "ramparts", 40, ""},
        {"capital only in the own capital",
         R"({"owner":0,"capital_of":0,"level":2,"buildings":[],"work":{"id":"","left":0}})",
         "palace", 20, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Value state = state_with("[]");
        // The hold goes into a fresh state for each row, so nothing carries over from the row
        // before.
        state["strongholds"].push_back(hold(c.hold));
        EXPECT_EQ(
            Settlements::build_problem(state, state["strongholds"][0], c.id, content(), c.purse),
            c.want);
    }
    Value knows = state_with("[]");
    knows["players"][0]["techs"] = parse(R"(["drill"])");
    // The same yard upgrade that failed with the tech code passes once drill is known. This hold
    // is not in the state's list and has no work field, so the check must use the hold it is given
    // and take missing work as idle.
    const Value yard1 = hold(R"({"owner":0,"level":1,"buildings":[{"id":"yard","level":1}]})");
    EXPECT_EQ(Settlements::build_problem(knows, yard1, "yard", content(), 999), "");
}

// Covers the text a player sees: a code from the checks is wrapped with the id, while an order of
// the wrong shape gets one fixed sentence.
TEST(Settlements, DemolishAndOrderProblems) {
    const Value busy = hold(R"({"owner":0,"capital_of":0,"level":2,
        "buildings":[{"id":"ramparts","level":1},{"id":"yard","level":1}],"work":{"id":"ramparts","left":1}})");
    const Value state = state_with("[]");
    struct Case {
        const char* name;
        const char* order;
        const char* want;
    };
    // Work in progress blocks every build but only the demolition of the building being worked on,
    // so the yard may go while the ramparts are busy. The settlement itself is not a building that
    // can be torn down and reports unknown.
    const Case cases[] = {
        {"not present", R"({"demolish":"palace"})", "'palace' cannot be done here (unknown)"},
        {"the settlement itself", R"({"demolish":"settlement"})",
         "'settlement' cannot be done here (unknown)"},
        {"the building under work", R"({"demolish":"ramparts"})",
         "'ramparts' cannot be done here (busy)"},
        {"another building while busy", R"({"demolish":"yard"})", ""},
        {"build while busy", R"({"build":"yard"})", "'yard' cannot be done here (busy)"},
        {"two keys", R"({"build":"yard","demolish":"yard"})",
         "name one thing to build or to demolish"},
        {"wrong key", R"({"raze":"yard"})", "name one thing to build or to demolish"},
        {"id not text", R"({"build":3})", "name one thing to build or to demolish"},
        {"not a map", R"("yard")", "name one thing to build or to demolish"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Settlements::order_problem(state, busy, parse(c.order), content(), 999), c.want);
    }
    const Value idle = hold(R"({"level":1,"buildings":[{"id":"ramparts","level":1}]})");
    // The ramparts stand at level 1, so the 40 is the price of level 2, the next level.
    // Demolishing costs nothing.
    EXPECT_EQ(Settlements::order_cost(idle, parse(R"({"build":"ramparts"})"), content()), 40);
    EXPECT_EQ(Settlements::order_cost(idle, parse(R"({"demolish":"ramparts"})"), content()), 0);
}

// The order of the keys decides who gets the materiel, and it is the order of text, not of
// numbers: "10" sorts before "9" because '1' is below '9'. Changing it would change which orders
// are refused.
TEST(Settlements, ProblemsSpendThePurseInKeyTextOrder) {
    const char* holds = R"([
        {"id": 9, "owner": 0, "capital_of": -1, "level": 1, "buildings": [], "work": {"id": "", "left": 0}},
        {"id": 10, "owner": 0, "capital_of": -1, "level": 1, "buildings": [], "work": {"id": "", "left": 0}},
        {"id": 11, "owner": 1, "capital_of": 1, "level": 1, "buildings": [], "work": {"id": "", "left": 0}}])";
    struct Case {
        const char* name;
        const char* works;
        int64_t materiel;
        std::vector<std::string> want;
    };
    // In the last row the keys sort as "+9", "11", "12", "x", and the problems come out in that
    // order. "+9" finds hold 9, but the message keeps the key as written. The empty order under
    // "x" is reported as a missing stronghold, so the hold is looked up before the order's shape
    // is judged. One refusal does not stop the others from being checked.
    const Case cases[] = {
        {"\"10\" before \"9\": the later one lacks materiel",
         R"({"9": {"build": "yard"}, "10": {"build": "ramparts"}})",
         60,
         {"works 9: 'yard' cannot be done here (materiel)"}},
        {"not a map", R"([])", 60, {"works must be an object"}},
        {"not own, unknown and malformed keys",
         R"({"11": {"build": "yard"}, "12": {"build": "yard"}, "x": {}, "+9": {"build": "ramparts"}})",
         20,
         {"works +9: 'ramparts' cannot be done here (materiel)",
          "works 11: you have no such stronghold", "works 12: you have no such stronghold",
          "works x: you have no such stronghold"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The state is const here: problems only reckons with the purse and charges nobody.
        const Value state = state_with(holds, c.materiel);
        EXPECT_EQ(Settlements::problems(state, 0, parse(c.works), content()), c.want);
    }
}

TEST(Settlements, ApplyOrdersPaysStartsAndDemolishes) {
    Value state = state_with(R"([
        {"id": 9, "owner": 0, "capital_of": -1, "level": 1, "buildings": [], "work": {"id": "", "left": 0}},
        {"id": 10, "owner": 0, "capital_of": 0, "level": 2,
         "buildings": [{"id": "ramparts", "level": 1}, {"id": "yard", "level": 1}], "work": {"id": "", "left": 0}}])",
                             60);
    Value events = Value::array();
    // Keys run as "10", "10x", "9". The ramparts take 40 of the 60, "10x" names no hold, and the
    // yard for hold 9 then finds only 20 left. An accepted build adds no event; each refusal adds
    // one, and its hold stays idle.
    Settlements::apply_orders(state, content(), 0,
                              parse(R"({"9": {"build": "yard"}, "10": {"build": "ramparts"},
                                        "10x": {"build": "yard"}})"),
                              events);
    EXPECT_EQ(Val::get_int(state["players"][0], "materiel"), 20);
    EXPECT_EQ(Canon::to_text(state["strongholds"][1]["work"]), R"({"id":"ramparts","left":1})");
    EXPECT_EQ(Canon::to_text(state["strongholds"][0]["work"]), R"({"id":"","left":0})");
    EXPECT_EQ(
        Canon::to_text(events),
        R"x([{"player":0,"t":"order_rejected","what":"10x","why":"you have no such stronghold"},)x"
        R"x({"player":0,"t":"order_rejected","what":"9","why":"'yard' cannot be done here (materiel)"}])x");

    events = Value::array();
    // Hold 10 is still working on its ramparts from the step above, and the yard can go all the
    // same. It is removed at once, with an event, and nothing is paid back: the materiel stays at
    // 20.
    Settlements::apply_orders(state, content(), 0, parse(R"({"10": {"demolish": "yard"}})"),
                              events);
    EXPECT_EQ(Canon::to_text(state["strongholds"][1]["buildings"]),
              R"([{"id":"ramparts","level":1}])");
    EXPECT_EQ(Val::get_int(state["players"][0], "materiel"), 20);
    EXPECT_EQ(Canon::to_text(events),
              R"([{"building":"yard","player":0,"stronghold":10,"t":"demolished"}])");

    events = Value::array();
    // Works that are not a map are passed over without an event, whereas problems reports them.
    Settlements::apply_orders(state, content(), 0, parse("[]"), events);
    EXPECT_TRUE(events.empty());

    // A player record that is not a map is no seat to charge: the order is refused, nothing throws.
    Value free_build = content();
    // With a price of 0 a lack of materiel cannot be what stops the palace, so the refusal must
    // come from the broken player record.
    free_build["buildings"]["palace"]["levels"][0]["cost_materiel"] = 0;
    state["players"][0] = "broken";
    events = Value::array();
    Settlements::apply_orders(state, free_build, 0, parse(R"({"10": {"build": "palace"}})"),
                              events);
    EXPECT_EQ(
        Canon::to_text(events),
        R"([{"player":0,"t":"order_rejected","what":"10","why":"you have no such stronghold"}])");
}

// Holds 1 to 4 cover a raise that takes two runs, an upgrade of a standing building, a new
// building and an idle settlement. A finished work raises the level by one or adds the building at
// level 1.
TEST(Settlements, RunCompletesWorks) {
    Value state = state_with(R"([
        {"id": 1, "owner": 0, "capital_of": -1, "level": 1, "buildings": [], "work": {"id": "settlement", "left": 2}},
        {"id": 2, "owner": 1, "capital_of": -1, "level": 1, "buildings": [{"id": "yard", "level": 1}], "work": {"id": "yard", "left": 1}},
        {"id": 3, "owner": 1, "capital_of": -1, "level": 1, "buildings": [], "work": {"id": "ramparts", "left": 1}},
        {"id": 4, "owner": 0, "capital_of": -1, "level": 1, "buildings": [], "work": {"id": "", "left": 0}}])");
    // Round 5: the two-round raise loses one round; the one-round works finish.
    Value events = Value::array();
    // Each call takes one off left and completes the work when it reaches 0. Events follow the
    // order of the strongholds, and the raise that still has a round to go adds none.
    Settlements::run(state, events);
    EXPECT_EQ(Canon::to_text(state["strongholds"][0]["work"]), R"({"id":"settlement","left":1})");
    EXPECT_EQ(Canon::to_text(state["strongholds"][1]["buildings"]), R"([{"id":"yard","level":2}])");
    EXPECT_EQ(Canon::to_text(state["strongholds"][2]["buildings"]),
              R"([{"id":"ramparts","level":1}])");
    EXPECT_EQ(Canon::to_text(events),
              R"([{"building":"yard","level":2,"player":1,"stronghold":2,"t":"work_done"},)"
              R"({"building":"ramparts","level":1,"player":1,"stronghold":3,"t":"work_done"}])");
    // Round 6: the raise completes.
    events = Value::array();
    // Only the raise may finish now. Works completed by the first call must have been cleared, or
    // they would raise their buildings again here.
    Settlements::run(state, events);
    EXPECT_EQ(Val::get_int(state["strongholds"][0], "level"), 2);
    EXPECT_EQ(Canon::to_text(state["strongholds"][0]["work"]), R"({"id":"","left":0})");
    EXPECT_EQ(Canon::to_text(events),
              R"([{"building":"settlement","level":2,"player":0,"stronghold":1,"t":"work_done"}])");
    // The idle hold has been through both calls: left stays at 0 and does not go negative.
    EXPECT_EQ(Canon::to_text(state["strongholds"][3]["work"]), R"({"id":"","left":0})");
}

TEST(Settlements, CaptureDamage) {
    Value h = hold(R"({"owner": 1, "capital_of": 0, "level": 2,
        "buildings": [{"id": "ramparts", "level": 3}, {"id": "yard", "level": 2}, {"id": "palace", "level": 1}],
        "work": {"id": "yard", "left": 2}})");
    // Each building loses 2 levels but never drops below 1: ramparts 3 to 1, yard 2 to 1, palace 1
    // to 1. The yard work is dropped. The settlement level, capital_of and owner stay as they
    // were, so the change of owner is not made by this call.
    Settlements::on_capture(h, content());  // capture_damage 2
    EXPECT_EQ(
        Canon::to_text(h),
        R"({"buildings":[{"id":"ramparts","level":1},{"id":"yard","level":1},{"id":"palace","level":1}],)"
        R"("capital_of":0,"level":2,"owner":1,"work":{"id":"","left":0}})");
}

TEST(Settlements, OwnHold) {
    Value state = state_with(R"([{"id": 9, "owner": 0}, {"id": 10, "owner": 1}])");
    struct Case {
        const char* name;
        const char* key;
        int64_t seat;
        bool want_found;
    };
    // A key is an optional plus sign and then digits to the end, so several texts can name one
    // hold, while a stray letter spoils the whole key. The overflow row has 20 digits, more than
    // int64 can hold, and must find nothing instead of wrapping to some other id.
    const Case cases[] = {
        {"own", "9", 0, true},
        {"plus sign", "+9", 0, true},
        {"leading zeros", "009", 0, true},
        {"other seat's", "10", 0, false},
        {"no digits", "+", 0, false},
        {"text", "9a", 0, false},
        {"empty", "", 0, false},
        {"overflow", "99999999999999999999", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Settlements::own_hold(state, c.seat, c.key) != nullptr, c.want_found);
    }
    // The result points at the hold inside the state, not at a copy, so it is good only as long as
    // the strongholds array is not resized.
    EXPECT_EQ(Settlements::own_hold(state, 0, "9"), &state["strongholds"][0]);
}

}  // namespace
