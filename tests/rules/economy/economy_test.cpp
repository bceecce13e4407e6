/*
 * Builds small game states, runs the economy rules on them and compares stored numbers, squad
 * flags or event lines with values worked out by hand. Income, upkeep and claims are asked
 * directly, while feeding, command, grief and repair go through Economy::run, which changes the
 * state in place and writes what happened into the event list passed in. Tables that need a state
 * build a new one per row, so no row sees the results of another.
 */
#include "rules/economy/economy.h"

#include <gtest/gtest.h>

#include "rules/base/canon.h"
#include "tests/rules/economy/economy_fixture.h"

namespace {

using EconomyFixture::add_army;
using EconomyFixture::add_hold;
using EconomyFixture::content;
using EconomyFixture::lines_of;
using EconomyFixture::quiet;
using TestData::parse;

// Upkeep grows faster than size: from 260 to 500 points the size less than doubles, but the cost
// goes from 5 to 18. At 120 points it is still 0.
TEST(Economy, MaterielUpkeep) {
    struct Case {
        int64_t points, want;
    };
    const Case cases[] = {{0, 0}, {49, 0}, {120, 0}, {260, 5}, {500, 18}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        EXPECT_EQ(Economy::materiel_upkeep(c.points, content()), c.want);
    }
}

// Content with a stronghold income of 11 materiel and 5 energy and no terrain yields.
Value flat_income() {
    Value c = quiet();
    c["rules"]["stronghold"]["base_materiel"] = 11;
    c["rules"]["stronghold"]["base_energy"] = 5;
    c["techs"]["cells"] = parse(R"({"id": "cells", "faction": "", "requires": [], "cost": 9,
                                    "effects": {"energy_flat": 2}})");
    return c;
}

// Percentages are summed before one multiplication, and the division drops the fraction: 11 * 160
// / 100 is 17.6 and gives 17. energy_flat comes after the scaling; added before it, seat 0 would
// get (5 + 2) * 150 / 100 = 10 instead of 9.
TEST(Economy, IncomeScalesByHandicapAndModifiers) {
    Value s = EconomyFixture::state({"forge", "judge", "judge"});
    add_hold(s, 1, 0, 14, 0);
    add_hold(s, 2, 1, 0, 1);
    s["players"][0]["handicap_pct"] = 50;
    s["players"][0]["techs"].push_back("cells");
    s["players"][1]["handicap_pct"] = -100;  // both kinds fall to 0, energy_flat still adds
    s["players"][1]["techs"].push_back("cells");
    // 11 * (100 + 10 + 50) / 100 = 17; 5 * 150 / 100 + 2 = 9; no stronghold gives nothing.
    EXPECT_EQ(
        Canon::to_text(Economy::income(s, flat_income())),
        R"([{"energy":9,"materiel":17},{"energy":2,"materiel":0},{"energy":0,"materiel":0}])");
}

// The stronghold claims its own cell and the six around it. A hostile army takes away only the
// yield of the cell it stands on, so even on the stronghold itself the base 8 stays. With two
// armies on one cell, the later one in the armies list decides.
TEST(Economy, HostileArmiesCancelTerritoryYields) {
    Value c = quiet();
    c["rules"]["stronghold"]["base_materiel"] = 8;
    // One materiel per cell turns the total into a count of paying cells: 15 means all seven, 14
    // means one is lost.
    for (Value& t : c["terrain"]) t["yield_materiel"] = 1;
    struct Case {
        const char* name;
        const char* armies;  // [id, owner, cell] on seat 0's stronghold at 14 and around it
        int64_t want;
    };
    const Case cases[] = {
        {"no army", "[]", 8 + 7},
        {"hostile on a claimed cell", "[[10, 1, 15]]", 8 + 6},
        {"hostile on the stronghold itself", "[[10, 1, 14]]", 8 + 6},
        {"ally", "[[10, 2, 15]]", 8 + 7},
        {"neutral wardens", "[[10, -1, 15]]", 8 + 6},
        {"battle, owner's army later", "[[10, 1, 15], [11, 0, 15]]", 8 + 7},
        {"battle, hostile army later", "[[10, 0, 15], [11, 1, 15]]", 8 + 6},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Value s = EconomyFixture::state({"judge", "judge", "judge"});
        add_hold(s, 1, 0, 14, 0);
        // The treaty is there in every row but covers only seat 2; seat 1 and the neutral owner -1
        // stay hostile.
        s["treaties"].push_back(parse(R"({"a": 0, "b": 2, "type": "alliance"})"));
        for (const Value& a : parse(k.armies))
            add_army(s, Val::to_int(a[0]), Val::to_int(a[1]), Val::to_int(a[2]), {"foot"});
        EXPECT_EQ(Val::get_int(Economy::income(s, c)[0], "materiel"), k.want);
    }
    EXPECT_EQ(Economy::claims(EconomyFixture::state({"judge"}), c).size(), 0u);
}

// Content with units that need 1 to 4 energy.
Value hungry() {
    Value c = quiet();
    c["rules"]["stronghold"]["base_energy"] = 4;
    for (int need = 1; need <= 4; ++need) {
        Value u = c["units"]["foot"];
        u["id"] = "e" + std::to_string(need);
        u["upkeep_energy"] = need;
        u["points"] = 100;
        c["units"]["e" + std::to_string(need)] = u;
    }
    return c;
}

// Stock 3 plus income 4 gives 7 energy. In list order this pays e2 and e3 and leaves 2, too little
// for e4 but enough for e1, which leaves 1. Feeding must therefore go on past a squad that does
// not fit.
TEST(Economy, FeedingPaysEveryNeedThatFits) {
    Value s = EconomyFixture::state({"judge"});
    add_hold(s, 1, 0, 14, 0);
    const Value c = hungry();
    add_army(s, 10, 0, 14, {"e2", "e3"}, c);
    add_army(s, 11, 0, 15, {"e4", "e1"}, c);
    Value& garrison = add_army(s, 12, 0, 14, {"e4"}, c);
    // Feeding leaves a garrison alone: its off flag, set beforehand, must still be set after the
    // step and must not be counted in squads_off.
    garrison["garrison"] = true;
    garrison["squads"][0]["off"] = true;
    s["players"][0]["energy"] = 3;
    s["players"][0]["materiel"] = 1;
    s["armies"][0]["squads"][0]["off"] = true;  // unfed last round, fed now
    Value events = Value::array();
    Economy::run(s, c, events, Value::array());
    // 400 field points: size 4 at 100 per step; the garrison counts for nothing.
    EXPECT_EQ(lines_of(events, {"income"}),
              R"({"energy":4,"materiel":0,"player":0,"squads_off":1,"t":"income","upkeep":0})"
              "\n");
    EXPECT_EQ(Val::get_int(s["players"][0], "energy"), 1);
    std::string offs;
    for (const Value& a : s["armies"])
        for (const Value& q : a["squads"]) offs += Val::get_bool(q, "off") ? "1" : "0";
    EXPECT_EQ(offs, "00101");

    // Upkeep beyond the stock leaves 0 and reports the full value.
    Value steep = hungry();
    // Half the step makes the same 400 points size 8 instead of 4. The stock is only 1, so it must
    // stop at 0 and not fall to -11.
    steep["rules"]["upkeep"]["points_per_step"] = 50;
    events = Value::array();
    Economy::run(s, steep, events, Value::array());
    EXPECT_EQ(Val::get_int(events[0], "upkeep"), 12);  // size 8: 6 + 64 / 10
    EXPECT_EQ(Val::get_int(s["players"][0], "materiel"), 0);

    // Stored negative energy feeds as none: squads that need nothing stay fed.
    Value z = EconomyFixture::state({"judge"});
    add_army(z, 10, 0, 14, {"lord_j"});
    z["players"][0]["energy"] = -5;
    events = Value::array();
    Economy::run(z, quiet(), events, Value::array());
    EXPECT_FALSE(Val::get_bool(z["armies"][0]["squads"][0], "off"));
    EXPECT_EQ(Val::get_int(z["players"][0], "energy"), 0);
}

// The floor and the cap apply to the sum of stock and sources. Without the modifier the sources
// add 3, so 11 ends at 12 and not 14, and 1 + 3 - 9 = -5 ends at 0. A stock already above the cap
// is cut down to it.
TEST(Economy, CommandStaysWithinZeroAndTheCap) {
    struct Case {
        const char* name;
        int64_t command, per_round_mod, want;
    };
    const Case cases[] = {
        {"rises by its sources", 5, 1, 5 + 2 + 1 + 1},
        {"stops at the cap", 11, 0, 12},
        {"stays at the cap", 12, 0, 12},
        {"a negative modifier never goes below 0", 1, -9, 0},
        {"stored above the cap", 40, 0, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Value k = content();
        k["factions"]["judge"]["effects"] = Value{{"command_per_round", c.per_round_mod}};
        Value s = EconomyFixture::state({"judge"});
        add_hold(s, 1, 0, 14, 0)["buildings"].push_back(parse(R"({"id": "shrine", "level": 1})"));
        s["players"][0]["command"] = c.command;
        Value events = Value::array();
        Economy::run(s, k, events, Value::array());
        EXPECT_EQ(Val::get_int(s["players"][0], "command"), c.want);
    }
}

// Grief needs both a building that gives it and a faction that grieves. A negative sum counts as
// 0, so it lowers neither the bank nor the running total.
TEST(Economy, GriefFromBuildingsOnlyForGrievingFactionsAndNeverNegative) {
    struct Case {
        const char* name;
        const char* faction;
        int64_t grief_effect, want;
    };
    const Case cases[] = {
        {"grieving faction", "mourn", 10, 10},
        {"faction without grief", "judge", 10, 0},
        {"a negative sum adds nothing", "mourn", -10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Value k = quiet();
        // Level 1 of a building reads entry 0 of levels, so the shrine placed below uses this
        // effect.
        k["buildings"]["shrine"]["levels"][0]["effects"]["grief"] = c.grief_effect;
        Value s = EconomyFixture::state({c.faction});
        add_hold(s, 1, 0, 14, 0)["buildings"].push_back(parse(R"({"id": "shrine", "level": 1})"));
        Value events = Value::array();
        Economy::run(s, k, events, Value::array());
        EXPECT_EQ(Val::get_int(s["players"][0], "grief"), c.want);
        EXPECT_EQ(Val::get_int(s["players"][0], "grief_total"), c.want);
    }
}

// Read in list order, foot goes from 4 to its full 5 and no further, tank goes from 1 to 3, and
// the other three stay at 1. An alliance does not open the ally's land for repair, and a battle
// stops repair even at home.
TEST(Economy, RepairInOwnTerritoryOnly) {
    Value s = EconomyFixture::state({"judge", "judge"});
    add_hold(s, 1, 0, 14, 0);
    add_hold(s, 2, 1, 0, 1);
    s["treaties"].push_back(parse(R"({"a": 0, "b": 1, "type": "alliance"})"));
    add_army(s, 10, 0, 14, {"foot", "tank"});  // own stronghold
    add_army(s, 11, 0, 1, {"foot"});           // the ally's territory
    add_army(s, 12, 0, 15, {"foot"});          // own territory, in a battle
    add_army(s, 13, 1, 15, {"foot"});
    s["battles"].push_back(parse(R"({"cell": 15, "a": 12, "d": 13, "meeting": true, "age": 1,
                                     "locks": []})"));
    for (Value& a : s["armies"])
        for (Value& q : a["squads"]) q["pool"] = 1;
    s["armies"][0]["squads"][0]["pool"] = 4;  // full is 5
    Value events = Value::array();
    Economy::run(s, quiet(), events, Value::array());
    std::string pools;
    for (const Value& a : s["armies"])
        for (const Value& q : a["squads"]) pools += std::to_string(Val::get_int(q, "pool"));
    EXPECT_EQ(pools, "53111");
}

// Seat 1 owns the only stronghold, so income paid to a dead seat would show in its record. Seat 0
// still gets its income event, although every value in it is 0.
TEST(Economy, DeadSeatsAreSkipped) {
    Value s = EconomyFixture::state({"judge", "judge"});
    add_hold(s, 1, 1, 14, 1);
    s["players"][1]["alive"] = false;
    const std::string before = Canon::to_text(s["players"][1]);
    Value events = Value::array();
    Economy::run(s, content(), events, Value::array());
    EXPECT_EQ(lines_of(events, {"income"}),
              R"({"energy":0,"materiel":0,"player":0,"squads_off":0,"t":"income","upkeep":0})"
              "\n");
    EXPECT_EQ(Canon::to_text(s["players"][1]), before);
}

// The order has consequences: the wounded return before lords are raised, so they have first claim
// on the places under the lord cap, and grief is spent after the queued recruits have joined.
TEST(Economy, OneStepGivesItsEventsInOrder) {
    Value s = EconomyFixture::state({"mourn"});
    Value& home = add_hold(s, 1, 0, 14, 0);
    home["work"] = parse(R"({"id": "market", "left": 1})");
    add_hold(s, 2, 0, 3);
    Value& army = add_army(s, 10, 0, 15, {"lord_j", "foot"});
    army["queue"] = parse(R"(["foot"])");
    s["players"][0]["wounded"] =
        parse(R"([{"unit": "lord_j", "name": "M2", "rank": 1, "back": 5}])");
    s["players"][0]["grief"] = 30;
    Value events = Value::array();
    // The returning lord waits as a ready lord, since the seat has a lord in the field.
    Economy::run(s, quiet(), events,
                 Value::array({Value{{"player", 0}, {"hold_id", 2}, {"lord", "keeper"}}}));
    EXPECT_EQ(
        lines_of(events),
        R"({"energy":0,"materiel":0,"player":0,"squads_off":0,"t":"income","upkeep":0})"
        "\n"
        R"({"cell":14,"name":"M2","player":0,"t":"character_returned","unit":"lord_j"})"
        "\n"
        R"({"building":"market","level":1,"player":0,"stronghold":1,"t":"work_done"})"
        "\n"
        R"({"army":100,"cell":3,"name":"M1","player":0,"recovered":false,"stronghold":2,"t":"lord_raised","unit":"lord_j"})"
        "\n"
        R"({"army":10,"player":0,"stronghold":1,"t":"built","unit":"foot"})"
        "\n"
        R"({"army":10,"player":0,"t":"grief_levy","unit":"levy"})"
        "\n");
}

// A state that is no object, or an event list that is no array, must leave the state as it was.
// Bad records inside a usable state are passed over one by one.
TEST(Economy, BrokenInputChangesNothing) {
    Value s = Value::array();
    Value events = Value::array();
    Economy::run(s, content(), events, Value::array());
    EXPECT_EQ(s, Value::array());
    Value state = EconomyFixture::state({"judge"});
    const std::string before = Canon::to_text(state);
    Value not_a_list = Value::object();
    Economy::run(state, content(), not_a_list, Value::array());
    EXPECT_EQ(Canon::to_text(state), before);
    // Records of the wrong kind are skipped.
    state["players"].push_back(7);
    state["armies"].push_back("x");
    state["strongholds"].push_back(Value{{"owner", 9}, {"cell", 3}});
    Economy::run(state, content(), events, parse(R"([3, {"player": 1, "hold_id": 2}])"));
    // The 7 in players still takes a place in the result, so an index into income stays equal to
    // the seat number.
    EXPECT_EQ(Val::size(Economy::income(state, content())), 2);
}

}  // namespace
