/*
 * Checks how lords come into play: raised on request at a stronghold, taken from the ready lords,
 * or returned from the wounded. match() gives the common state and request() the raise orders,
 * which Economy::run carries out by paying from the seat's stock, adding armies and reporting in
 * events. A lord key names either a lord of the faction or, as ready:N, an index into the seat's
 * ready_lords.
 */
#include <gtest/gtest.h>

#include "rules/base/canon.h"
#include "rules/base/hex.h"
#include "rules/economy/economy.h"
#include "tests/rules/economy/economy_fixture.h"

namespace {

using EconomyFixture::add_army;
using EconomyFixture::add_hold;
using EconomyFixture::content;
using EconomyFixture::lines_of;
using EconomyFixture::quiet;
using TestData::parse;

Value request(int64_t seat, int64_t hold, const char* lord) {
    return Value{{"player", seat}, {"hold_id", hold}, {"lord", lord}};
}

// Seat 0 (judge) with its capital on cell 14 and one ready lord; seat 1 (forge) beside it.
Value match() {
    Value s = EconomyFixture::state({"judge", "forge"});
    add_hold(s, 1, 0, 14, 0);
    add_hold(s, 2, 1, 0, 1);
    s["players"][0]["ready_lords"].push_back(
        parse(R"({"unit": "lord_j", "name": "C", "rank": 2, "skills": ["swift"]})"));
    return s;
}

// A ready key is judged by the number it holds, so +0, -0 and 00 all reach entry 0, while text,
// overflow and numbers outside the list give unknown. The last argument counts lords already
// planned: with one stronghold the cap is 2, so 2 planned lords fill it although none is in the
// field.
TEST(EconomyLords, RaiseProblems) {
    Value s = match();
    const Value& hold = s["strongholds"][0];
    struct Case {
        const char* name;
        const char* key;
        int64_t extra;
        const char* want;
    };
    const Case cases[] = {
        {"faction lord", "marshal", 0, ""},
        {"unknown lord", "smith", 0, "unknown"},
        {"ready lord", "ready:0", 0, ""},
        {"ready: plus zero", "ready:+0", 0, ""},
        {"ready: minus zero", "ready:-0", 0, ""},
        {"ready: leading zero", "ready:00", 0, ""},
        {"ready: past the list", "ready:1", 0, "unknown"},
        {"ready: not a number", "ready:x", 0, "unknown"},
        {"ready: negative", "ready:-1", 0, "unknown"},
        {"ready: empty", "ready:", 0, "unknown"},
        {"ready: overflow", "ready:99999999999999999999", 0, "unknown"},
        {"lord cap with planned lords", "marshal", 2, "cap"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Economy::raise_lord_problem(s, hold, c.key, content(), c.extra), c.want);
    }
    EXPECT_EQ(Canon::to_text(Economy::raise_lord_cost(s, hold, "marshal", content())),
              R"({"command":2,"materiel":30})");
    EXPECT_EQ(Canon::to_text(Economy::raise_lord_cost(s, hold, "ready:0", content())),
              R"({"command":0,"materiel":0})");
    // An unknown key costs nothing, just like a ready lord, so a zero cost does not show that the
    // key is valid; raise_lord_problem does.
    EXPECT_EQ(Canon::to_text(Economy::raise_lord_cost(s, hold, "nobody", content())),
              R"({"command":0,"materiel":0})");
    ASSERT_NE(Economy::lord_entry(content()["factions"]["judge"], "marshal"), nullptr);
    EXPECT_EQ(Economy::lord_entry(content()["factions"]["judge"], "smith"), nullptr);

    // Four field armies reach max_armies, whatever the lord cap.
    Value full = match();
    for (int64_t id = 10; id < 14; ++id) add_army(full, id, 0, 30 + id - 10, {"foot"});
    EXPECT_EQ(Economy::raise_lord_problem(full, full["strongholds"][0], "marshal", content()),
              "cap");
}

// When the stronghold's own cell is taken, the lord goes to the first neighbour, in the order of
// Hex::neighbours, that can hold it. around[0] to around[2] are each shut for a different reason,
// so it must end on around[3].
TEST(EconomyLords, SpawnOnTheFirstFreeNeighbourSkippingOtherSeatsStrongholds) {
    const Hex::Neighbours around = Hex::neighbours(14, 6, 6);
    Value s = match();
    add_army(s, 10, 1, 14, {"foot"});         // any army on the stronghold's cell blocks it
    s["map"]["terrain"][around[0]] = 1;       // water
    add_hold(s, 3, 1, around[1]);             // another seat's stronghold
    add_army(s, 11, 0, around[2], {"foot"});  // occupied
    add_hold(s, 4, 0, around[3]);             // own stronghold: fine
    Value events = Value::array();
    Value requests = Value::array({request(0, 1, "marshal")});
    Economy::run(s, quiet(), events, requests);
    EXPECT_EQ(
        lines_of(events, {"lord_raised"}),
        R"({"army":100,"cell":)" + std::to_string(around[3]) +
            R"(,"name":"A","player":0,"recovered":false,"stronghold":1,"t":"lord_raised","unit":"lord_j"})"
            "\n");
    // The price of 30 materiel and 2 command is taken in the same step, and the new army uses
    // next_id 100 and moves it on by one.
    EXPECT_EQ(Val::get_int(s["players"][0], "materiel"), 70);
    EXPECT_EQ(Val::get_int(s["players"][0], "command"), 3);
    EXPECT_EQ(Val::get_int(s, "next_id"), 101);

    // With every neighbour blocked the stronghold is crowded.
    for (int i = 4; i < around.size(); ++i) add_army(s, 20 + i, 1, around[i], {"foot"});
    EXPECT_EQ(Economy::raise_lord_problem(s, s["strongholds"][0], "marshal", content()), "crowded");
}

// E and C cost nothing, so they stand although the seat has no stock. The second ready:2 finds its
// lord already used, and seat 1 cannot pay for smith and waits. A request for another seat's
// stronghold, or for one that does not exist, gives none of the three events checked.
TEST(EconomyLords, RaisingStep) {
    Value s = match();
    s["players"][0]["ready_lords"].push_back(
        parse(R"({"unit": "lord_j", "name": "D", "rank": 0})"));
    s["players"][0]["ready_lords"].push_back(
        parse(R"({"unit": "lord_j", "name": "E", "rank": 1})"));
    s["players"][0]["materiel"] = 0;
    s["players"][0]["command"] = 0;
    add_hold(s, 3, 0, 21);
    add_hold(s, 4, 0, 28);
    s["players"][1]["materiel"] = 0;  // its lord costs 80: one short of anything
    Value c = quiet();
    // Leaves room for at least three lords, so the cap is not what stops the second ready:2.
    c["rules"]["characters"]["base_lords"] = 3;
    const Value requests =
        Value::array({request(0, 1, "ready:2"), request(0, 3, "ready:0"), request(0, 4, "ready:2"),
                      request(1, 2, "smith"), request(1, 1, "smith"), request(0, 9, "marshal")});
    Value events = Value::array();
    Economy::run(s, c, events, requests);
    EXPECT_EQ(
        lines_of(events, {"lord_raised", "build_waiting", "build_blocked"}),
        R"({"army":100,"cell":14,"name":"E","player":0,"recovered":true,"stronghold":1,"t":"lord_raised","unit":"lord_j"})"
        "\n"
        R"({"army":101,"cell":21,"name":"C","player":0,"recovered":true,"stronghold":3,"t":"lord_raised","unit":"lord_j"})"
        "\n"
        R"({"player":1,"stronghold":2,"t":"build_waiting"})"
        "\n");
    // The ready lords keep rank and skills; the used entries leave, the rest close up.
    EXPECT_EQ(Canon::to_text(s["armies"][1]["squads"][0]["skills"]), R"(["swift"])");
    EXPECT_EQ(Val::get_int(s["armies"][0]["squads"][0], "rank"), 1);
    EXPECT_EQ(Canon::to_text(s["players"][0]["ready_lords"]),
              R"([{"name":"D","rank":0,"unit":"lord_j"}])");
    EXPECT_EQ(Val::get_int(s["players"][0], "materiel"), 0);
}

// A character whose unit is refused must not be lost: the entry stays in its list and can be tried
// again. A refused ready lord reports build_blocked, while a refused return gives no
// character_returned event.
TEST(EconomyLords, AReadyLordThatCannotStandKeepsWaiting) {
    Value s = match();
    s["players"][0]["ready_lords"][0]["unit"] = "lost_unit";
    Value events = Value::array();
    Economy::run(s, quiet(), events, Value::array({request(0, 1, "ready:0")}));
    EXPECT_EQ(lines_of(events, {"lord_raised", "build_blocked"}),
              R"({"player":0,"stronghold":1,"t":"build_blocked"})"
              "\n");
    EXPECT_EQ(Val::size(s["players"][0]["ready_lords"]), 1);

    // So does a returning character that its host army refuses.
    s = match();
    // The lord in the field gives X an army to try, so the refusal comes from lost_unit and not
    // from the lack of a host.
    add_army(s, 10, 0, 20, {"lord_j"});
    s["players"][0]["wounded"] = parse(R"([{"unit": "lost_unit", "name": "X", "back": 1}])");
    events = Value::array();
    Economy::run(s, quiet(), events, Value::array());
    EXPECT_EQ(lines_of(events, {"character_returned"}), "");
    EXPECT_EQ(Val::size(s["players"][0]["wounded"]), 1);
}

// Entries with back 5 or less are due in this state and are taken in list order; D with 6 stays.
// The order matters: B must found the army first, because H can join only an army that already
// stands. C is reported as returned too, although it goes to ready_lords and not to the field.
TEST(EconomyLords, ReturnOfTheWounded) {
    Value s = match();
    s["players"][0]["ready_lords"] = Value::array();
    s["players"][0]["wounded"] = parse(R"([
        {"unit": "lord_j", "name": "B", "rank": 3, "back": 5, "skills": ["swift"]},
        {"unit": "lord_j", "name": "C", "rank": 1, "back": 5},
        {"unit": "hero_j", "name": "H", "rank": 2, "back": 4, "skills": ["keen"]},
        {"unit": "hero_j", "name": "I", "rank": 0, "back": 5},
        {"unit": "lord_j", "name": "D", "rank": 0, "back": 6}])");
    Value c = quiet();
    c["rules"]["characters"]["max_heroes"] = 5;
    // Base 0 plus 1 for the one stronghold gives the cap of 1, and B fills it before the request
    // for marshal is looked at. The blocked request costs nothing, so command is still 5 at the
    // end.
    c["rules"]["characters"]["base_lords"] = 0;
    // The seat's lord cap is 1 and it orders a raise: the returning lord stands first.
    Value events = Value::array();
    Economy::run(s, c, events, Value::array({request(0, 1, "marshal")}));
    EXPECT_EQ(lines_of(events, {"character_returned", "lord_raised", "build_blocked"}),
              R"({"cell":14,"name":"B","player":0,"t":"character_returned","unit":"lord_j"})"
              "\n"
              R"({"cell":14,"name":"C","player":0,"t":"character_returned","unit":"lord_j"})"
              "\n"
              R"({"cell":14,"name":"H","player":0,"t":"character_returned","unit":"hero_j"})"
              "\n"
              R"({"player":0,"stronghold":1,"t":"build_blocked"})"
              "\n");
    // B was deployed at home; C found a lord in the field and waits as a ready lord; hero H
    // joined B's army, and hero I, finding no army with room, keeps waiting.
    EXPECT_EQ(Canon::to_text(s["players"][0]["ready_lords"]),
              R"([{"name":"C","rank":1,"unit":"lord_j"}])");
    const Value& home = s["armies"][0];
    EXPECT_EQ(Val::get_int(home, "cell"), 14);
    EXPECT_EQ(Canon::to_text(home["squads"][0]["skills"]), R"(["swift"])");
    EXPECT_EQ(Val::get_int(home["squads"][0], "rank"), 3);
    EXPECT_EQ(Val::get_text(home["squads"][1], "name"), "H");
    EXPECT_EQ(Val::get_int(home["squads"][1], "rank"), 2);
    EXPECT_EQ(Canon::to_text(s["players"][0]["wounded"]),
              R"([{"back":5,"name":"I","rank":0,"unit":"hero_j"},)"
              R"({"back":6,"name":"D","rank":0,"unit":"lord_j"}])");
    EXPECT_EQ(Val::size(s["armies"]), 1);
    EXPECT_EQ(Val::get_int(s["players"][0], "command"), 5);
}

}  // namespace

// Parsing and range checking are separate steps. ready_index returns -1 for ready:-1 and 12 for
// ready:12 without knowing the list, so a caller must still compare the result with the size of
// ready_lords. nullopt means the text is no ready key at all: one plus sign may lead, but a second
// sign, a trailing space, overflow or another letter case is refused.
TEST(EconomyLords, ReadyIndexOfALordKey) {
    struct Case {
        const char* key;
        std::optional<int64_t> want;
    };
    const Case cases[] = {
        {"ready:0", 0},
        {"ready:+0", 0},
        {"ready:12", 12},
        {"ready:-1", -1},
        {"ready:", std::nullopt},
        {"ready:x", std::nullopt},
        {"ready:+-1", std::nullopt},
        {"ready:1 ", std::nullopt},
        {"ready:123456789012345678901234567890", std::nullopt},
        {"lord_j", std::nullopt},
        {"READY:1", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(Economy::ready_index(c.key), c.want);
    }
}
