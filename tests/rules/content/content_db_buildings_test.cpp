/*
 * Feeds patched copies of the content through validation and compares the complete list of problem
 * lines, in order. Each case joins patch operations with commas, and the unpatched content serves
 * as the valid starting point. One fault can give several lines, because the settlement, the
 * buildings, the capital's starting buildings and the bot's plan refer to each other. Cases
 * therefore show both which follow-on lines must appear and which must stay away. The last check
 * looks at the data that validation builds, not at its lines.
 */
#include <gtest/gtest.h>

#include "rules/base/canon.h"
#include "rules/content/content_db.h"
#include "tests/rules/content/content_db_test_util.h"

namespace {

using namespace content_test;

// Settlement faults spread outward. With no usable levels the top level is taken as 1, so hall
// level 2, which asks for settlement level 2, is out of range, and the bot's step to settlement 2
// has no target. When a level exists but is malformed, as with the value 5, it still counts as a
// level, so neither of those follow-on lines appears.
TEST(ContentDbBuildings, SettlementGivesItsLines) {
    // Four copies appended to the two existing levels make six, one over the limit. Each operation
    // ends in a comma, so the string is only valid with another operation after it.
    std::string six_levels;
    for (int i = 0; i < 4; ++i)
        six_levels +=
            copy("/buildings/settlement/levels/1", "/buildings/settlement/levels/-") + ",";
    // The capital's slots are capital_slots plus the slots of the settlement level that
    // capital_level picks, here levels[1]. Both numbers are added even when out of range, so the
    // sum must not wrap: -1 plus INT64_MIN would wrap to INT64_MAX and hide the line about too
    // many buildings. Malformed entries count toward the total as well: hall, yard, an entry
    // without a level and the number 7 make four for three slots. A building listed twice gets the
    // same line as an unknown one. Lines follow the validator's key order, so cost_materiel comes
    // first though it is patched last.
    expect_cases({
        {"no settlement",
         rem("/buildings/settlement"),
         {"buildings.json: missing 'settlement'",
          "building 'hall' level 2: 'settlement_level' is 2, allowed 1 to 1",
          "buildings.bot: no such step 'settlement' 2"}},
        {"settlement not a map",
         rep("/buildings/settlement", "[]"),
         {"buildings.json: 'settlement' must be Dictionary",
          "building 'hall' level 2: 'settlement_level' is 2, allowed 1 to 1",
          "buildings.bot: no such step 'settlement' 2"}},
        {"six levels",
         six_levels + rep("/buildings/settlement/capital_level", "6"),
         {"buildings.settlement: needs 1 to 5 levels"}},
        {"no levels",
         rep("/buildings/settlement/levels", "[]") + "," +
             rep("/buildings/settlement/capital_level", "1"),
         {"buildings.settlement: needs 1 to 5 levels",
          "building 'hall' level 2: 'settlement_level' is 2, allowed 1 to 1",
          "buildings.bot: no such step 'settlement' 2"}},
        {"first level in 0 rounds, the second not",
         rep("/buildings/settlement/levels/1/build_rounds", "0"),
         {"buildings.settlement.levels[1]: 'build_rounds' is 0, allowed 1 to 20"}},
        {"level not a map",
         rep("/buildings/settlement/levels/1", "5"),
         {"buildings.settlement.levels[1]: not an object"}},
        {"level numbers",
         rep("/buildings/settlement/levels/0/slots", "9") + "," +
             rep("/buildings/settlement/levels/0/claim_bonus", "3") + "," +
             rep("/buildings/settlement/levels/0/cost_materiel", "1001"),
         {"buildings.settlement.levels[0]: 'cost_materiel' is 1001, allowed 0 to 1000",
          "buildings.settlement.levels[0]: 'slots' is 9, allowed 1 to 8",
          "buildings.settlement.levels[0]: 'claim_bonus' is 3, allowed 0 to 2"}},
        {"a unit effect in a settlement level",
         add("/buildings/settlement/levels/0/effects/leadership", "1"),
         {"buildings.settlement.levels[0]: unknown effect 'leadership'"}},
        {"capital level above the top",
         rep("/buildings/settlement/capital_level", "3"),
         {"buildings.settlement: 'capital_level' is 3, allowed 1 to 2"}},
        {"settlement numbers",
         rep("/buildings/settlement/capital_slots", "5") + "," +
             rep("/buildings/settlement/capture_damage", "6"),
         {"buildings.settlement: 'capital_slots' is 5, allowed 0 to 4",
          "buildings.settlement: 'capture_damage' is 6, allowed 0 to 5"}},
        {"no capital buildings",
         rem("/buildings/settlement/capital_buildings"),
         {"buildings.settlement.capital_buildings: missing 'capital_buildings'"}},
        {"capital start lists a building twice",
         add("/buildings/settlement/capital_buildings/-", R"({"id": "hall", "level": 1})"),
         {"buildings.settlement.capital_buildings: no such building level 'hall' 1"}},
        {"capital start beyond a building's levels",
         rep("/buildings/settlement/capital_buildings/0/level", "3"),
         {"buildings.settlement.capital_buildings: no such building level 'hall' 3"}},
        {"capital start of an unknown building",
         rep("/buildings/settlement/capital_buildings/0/id", R"("tower")"),
         {"buildings.settlement.capital_buildings: no such building level 'tower' 1"}},
        {"four entries for three slots",
         add("/buildings/settlement/capital_buildings/-", R"({"id": "yard", "level": 1})") + "," +
             add("/buildings/settlement/capital_buildings/-", R"({"id": "yard"})") + "," +
             add("/buildings/settlement/capital_buildings/-", "7"),
         {"buildings.settlement.capital_buildings: every entry is {id, level}",
          "buildings.settlement.capital_buildings: every entry is {id, level}",
          "buildings.settlement.capital_buildings: more buildings than a capital has slots"}},
        {"slot counts too large to add",
         rep("/buildings/settlement/capital_slots", "9223372036854775807") + "," +
             rep("/buildings/settlement/levels/1/slots", "9223372036854775807"),
         {"buildings.settlement: 'capital_slots' is 9223372036854775807, allowed 0 to 4",
          "buildings.settlement.levels[1]: 'slots' is 9223372036854775807, allowed 1 to 8"}},
        {"slot counts too small to add",
         rep("/buildings/settlement/capital_slots", "-1") + "," +
             rep("/buildings/settlement/levels/1/slots", "-9223372036854775808"),
         {"buildings.settlement: 'capital_slots' is -1, allowed 0 to 4",
          "buildings.settlement.levels[1]: 'slots' is -9223372036854775808, allowed 1 to 8",
          "buildings.settlement.capital_buildings: more buildings than a capital has slots"}},
        {"empty settlement: no capital start test",
         rep("/buildings/settlement", "{}"),
         {"buildings.settlement: missing 'capital_slots'",
          "buildings.settlement: missing 'capture_damage'",
          "buildings.settlement: missing 'levels'", "buildings.settlement: missing 'capital_level'",
          "building 'hall' level 2: 'settlement_level' is 2, allowed 1 to 1",
          "buildings.bot: no such step 'settlement' 2"}},
    });
}

// A building whose id is reserved or repeated gets that one line and its levels are not examined.
// The reserved entry's level 5 would otherwise be called not an object, and the copied hall would
// unlock red_elite a second time. A building without an id is shown as '?', and since it cannot be
// found by name, the bot's step for yard fails too.
TEST(ContentDbBuildings, BuildingsAndThePlanGiveTheirLines) {
    // The copies bring hall to six levels. Moving the plan's step to hall 6 draws no line, so
    // steps are checked against the levels that exist, not against the limit of five.
    std::string six_levels;
    for (int i = 0; i < 4; ++i)
        six_levels +=
            copy("/buildings/buildings/0/levels/0", "/buildings/buildings/0/levels/-") + ",";
    // Requirements between buildings are checked after the level's own keys, which is why the line
    // about a lone requires_level follows the unlocks. They also work whatever the list order:
    // moving hall behind yard, which requires it, gives no lines. requires_level may be 0 to 5 by
    // itself, but the value has to suit requires_building: 2 without a building is refused, and so
    // is 0 with one, because building levels count from 1. In the plan a step must be a list of
    // exactly an id and an integer level; a map with keys "0" and "1" does not pass.
    expect_cases({
        {"reserved id",
         add("/buildings/buildings/-",
             R"({"id": "settlement", "name_key": "N", "capital_only": false, "faction": "",
                                "levels": [5]})"),
         {"building 'settlement': the id 'settlement' is reserved"}},
        {"six levels",
         six_levels + rep("/buildings/bot/order/1/1", "6"),
         {"building 'hall': needs 1 to 5 levels"}},
        {"no levels: passed over",
         rem("/buildings/buildings/1/levels"),
         {"building 'yard': missing 'levels'", "buildings.bot: no such step 'yard' 1"}},
        {"repeated id: levels not examined",
         copy("/buildings/buildings/0", "/buildings/buildings/-"),
         {"building 'hall': duplicate id 'hall'"}},
        {"no id",
         rem("/buildings/buildings/1/id"),
         {"building '?': missing 'id'", "buildings.bot: no such step 'yard' 1"}},
        {"not a map",
         add("/buildings/buildings/-", "[]"),
         {"buildings.json: a building is not an object"}},
        {"entry keys",
         rep("/buildings/buildings/1/faction", R"("green")") + "," +
             rep("/buildings/buildings/1/capital_only", "1") + "," +
             rem("/buildings/buildings/1/name_key"),
         {"building 'yard': missing 'name_key'", "building 'yard': 'capital_only' must be bool",
          "building 'yard': unknown faction 'green'"}},
        {"level not a map",
         add("/buildings/buildings/1/levels/-", "4"),
         {"building 'yard' level 2: not an object"}},
        {"level keys in order",
         rep("/buildings/buildings/0/levels/0/build_rounds", "0") + "," +
             add("/buildings/buildings/0/levels/0/effects/speed", "1") + "," +
             rep("/buildings/buildings/0/levels/0/effects/garrison", "1.5") + "," +
             rep("/buildings/buildings/0/levels/0/requires_tech", R"("magic")") + "," +
             rep("/buildings/buildings/0/levels/0/requires_level", "6") + "," +
             rep("/buildings/buildings/0/levels/0/unlocks", R"(["ghost", "blue_line"])"),
         {"building 'hall' level 1: 'build_rounds' is 0, allowed 1 to 20",
          "building 'hall' level 1: effect 'garrison' must be int",
          "building 'hall' level 1: unknown effect 'speed'",
          "building 'hall' level 1: requires unknown tech 'magic'",
          "building 'hall' level 1: 'requires_level' is 6, allowed 0 to 5",
          "building 'hall' level 1: unlocks unknown unit 'ghost'",
          "building 'hall' level 1: 'requires_level' without 'requires_building'"}},
        {"unlocked twice",
         rep("/buildings/buildings/1/levels/0/unlocks", R"(["red_elite"])"),
         {"building 'yard' level 1: unit 'red_elite' is unlocked twice"}},
        {"requires_level without requires_building",
         rep("/buildings/buildings/0/levels/0/requires_level", "2"),
         {"building 'hall' level 1: 'requires_level' without 'requires_building'"}},
        {"requires itself",
         rep("/buildings/buildings/0/levels/1/requires_building", R"("hall")") + "," +
             rep("/buildings/buildings/0/levels/1/requires_level", "1"),
         {"building 'hall' level 2: requires itself"}},
        {"requires an unknown building",
         rep("/buildings/buildings/1/levels/0/requires_building", R"("tower")"),
         {"building 'yard' level 1: requires unknown building 'tower'"}},
        {"requires a level the building lacks",
         rep("/buildings/buildings/1/levels/0/requires_level", "3"),
         {"building 'yard' level 1: 'hall' has no level 3"}},
        {"requires level 0 of a building",
         rep("/buildings/buildings/1/levels/0/requires_level", "0"),
         {"building 'yard' level 1: 'hall' has no level 0"}},
        {"a later building may be required",
         move("/buildings/buildings/0", "/buildings/buildings/-"),
         {}},
        {"no plan", rem("/buildings/bot"), {"buildings.json: missing 'bot'"}},
        {"plan numbers",
         rep("/buildings/bot/reserve", "501") + "," + rem("/buildings/bot/order"),
         {"buildings.bot: 'reserve' is 501, allowed 0 to 500", "buildings.bot: missing 'order'"}},
        {"step on settlement level 0",
         rep("/buildings/bot/order/0/1", "0"),
         {"buildings.bot: no such step 'settlement' 0"}},
        {"step level as text",
         rep("/buildings/bot/order/1/1", R"("2")"),
         {"buildings.bot: every step of 'order' is [id, level]"}},
        {"step of three items",
         add("/buildings/bot/order/1/-", "1"),
         {"buildings.bot: every step of 'order' is [id, level]"}},
        {"step not a list",
         add("/buildings/bot/order/-", R"({"0": "hall", "1": 1})"),
         {"buildings.bot: every step of 'order' is [id, level]"}},
        {"step of an unknown building",
         rep("/buildings/bot/order/2/0", R"("tower")"),
         {"buildings.bot: no such step 'tower' 1"}},
        {"step beyond a building's levels",
         rep("/buildings/bot/order/2/1", "2"),
         {"buildings.bot: no such step 'yard' 2"}},
    });
    // The first building level that unlocks a unit keeps it.
    const Value twice =
        validate_patched(rep("/buildings/buildings/1/levels/0/unlocks", R"(["red_elite"])"));
    // Yard comes after hall in the list, so its claim on red_elite is reported but does not
    // replace hall level 2. The data is still built when validation finds problems. Comparing
    // canonical text keeps the check independent of the order in which id and level were stored.
    EXPECT_EQ(Canon::to_text(Val::get(Val::get(twice, "data"), "unit_building")),
              R"({"red_elite":{"id":"hall","level":2}})");
}

}  // namespace
