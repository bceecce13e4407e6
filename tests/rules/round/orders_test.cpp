/*
 * Checks the refusal lines that Rules::validate gives for one seat's orders, and the Command total
 * from Rules::command_cost. The fixture builds one position, check() parses a JSON text and
 * validates it as seat 0, and run_cases() feeds tables of such texts through check(). The whole
 * list of lines is compared, so wording, count and order all matter, and an empty list means the
 * orders are legal. Tests that need another round, a battle, blocked cells or changed content copy
 * the state or the content, alter the copy and call Rules::validate directly.
 */
#include <gtest/gtest.h>

#include "rules/rules.h"
#include "tests/rules/round/round_fixture.h"

namespace {

using RoundFixture::add_army;
using RoundFixture::add_hold;
using RoundFixture::content;
using TestData::parse;
using Lines = std::vector<std::string>;

// Seat 0 (assize) on the 8 x 8 map: its capital 1 at 27 with army 2 (line, lord of rank 3 who
// knows "tactician", a hero of rank 0), army 3 of artillery at 26, a settlement 6 at 9 and army 7
// with a lord far away at 63. Seat 1 (host): capital 4 at 60, army 5 at 29, seen from 27. Cell
// 20, a neighbour of 27, is water. Neighbours of 27: 28, 36, 35, 26, 19, 20.
struct Orders : ::testing::Test {
    // Holds and armies draw their ids from one counter, so the order of the add calls below fixes
    // the ids that the tables use: hold 1, army 2, army 3, hold 4, army 5, hold 6, army 7. A call
    // put in between would shift every later id and break the cases.
    Value state = RoundFixture::state({"assize", "host"});
    Orders() {
        add_hold(state, 0, 27, true);
        add_army(state, 0, 27, {"writ_bearers", "assize_justiciar", "assize_lector"});
        add_army(state, 0, 26, {"judgment_trebuchet"});
        add_hold(state, 1, 60, true);
        add_army(state, 1, 29, {"pall_levy"});
        add_hold(state, 0, 9);
        add_army(state, 0, 63, {"writ_bearers", "assize_examiner"});
        // Squads keep the order of the unit list, so index 0 is the line unit, 1 the lord and 2
        // the hero. The raised rank leaves the lord a skill point although he already knows one
        // skill; the hero at rank 0 has none. The skill cases depend on both.
        Value& lord = RoundFixture::army(state, 2)["squads"][1];
        lord["rank"] = 3;
        lord["skills"] = parse(R"(["tactician"])");
        // Cell 20 touches 27 but cannot be entered, which lets a path fail for its ground alone
        // and not for a jump.
        state["map"]["terrain"][20] = 1;
        // With a single ready lord, index 0 is the only one in range: "ready:0" can be raised and
        // "ready:1" is unknown.
        RoundFixture::player(state, 0)["ready_lords"] =
            parse(R"([{"unit": "assize_marshal", "name": "CHAR_ASSIZE_FULKE", "rank": 0}])");
    }
    // The method is const and works on the shared fixture state, so the cases of a table cannot
    // influence each other through it.
    Lines check(const Value& orders) const { return Rules::validate(state, 0, orders, content()); }
    Lines check(const char* orders) const { return check(parse(orders)); }
};

// One row of a table: a label for the failure message, the orders as JSON text and the exact lines
// expected. An empty list in the last field stands for legal orders.
struct Case {
    const char* name;
    const char* orders;
    Lines want;
};

// EXPECT_EQ does not stop the test, so a failing row still lets the later rows run, and the trace
// puts the row's name into the message.
void run_cases(const Orders& t, std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(t.check(c.orders), c.want);
    }
}

// Builds a path of any length that breaks no rule but the length limit. Even steps go to 28 and
// odd steps back to 27, so for army 2, which starts on 27, the walk 28, 27, 28 and so on touches
// at every step and stays on passable ground.
Value long_path(int64_t cells) {
    Value path = Value::array();
    for (int64_t i = 0; i < cells; ++i) path.push_back(i % 2 == 0 ? 28 : 27);
    return path;
}

// A key that is absent and a key with an empty object are treated alike: neither adds a line.
TEST_F(Orders, EmptyOrdersAreLegal) {
    EXPECT_EQ(check("{}"), Lines{});
    EXPECT_EQ(check(R"({"armies": {}, "recruit": {}, "raise_lords": {}, "works": {}})"), Lines{});
}

// These tests end the validation early. A finished match, a missing seat or orders that are not an
// object give a single line, whatever else is wrong.
TEST_F(Orders, TheMatchAndTheSeatComeFirst) {
    Value finished = state;
    finished["phase"] = "finished";
    // Both "armies" and "research" have a wrong type here, yet the only line is the one about the
    // match, so the phase is tested before the orders are read.
    EXPECT_EQ(Rules::validate(finished, 0, parse(R"({"armies": 5, "research": 1})"), content()),
              Lines{"the match is over"});
    // The match has two seats, 0 and 1, so 2 is the first number past the end; -1 covers the other
    // side of the range.
    EXPECT_EQ(Rules::validate(state, 2, parse("{}"), content()),
              Lines{"there is no seat 2 in this match"});
    EXPECT_EQ(Rules::validate(state, -1, parse("{}"), content()),
              Lines{"there is no seat -1 in this match"});
    // The same type rule holds at two levels: first for the orders as a whole, then for the value
    // under one key.
    EXPECT_EQ(check("[1, 2]"), Lines{"orders must be an object"});
    EXPECT_EQ(check(R"({"armies": [1]})"), Lines{"armies must be an object"});
}

// A key counts as a number if it is digits with an optional sign, so "007" means army 7 and "+2"
// means army 2, while "", "+" and "7a" are malformed. Thirty digits are a well formed number that
// fits no army, so they get the ownership line instead. Messages repeat the key as it was written.
TEST_F(Orders, ArmyOrderReasons) {
    // Distances run along one row: army 3 stands on 26, so target 29 is three cells off and in
    // range, 30 is four off and out of range, and its own cell is refused as well. The map has
    // cells 0 to 63, which makes 64 the first one outside. A path must begin next to the army:
    // from 27, [29] jumps at its first step and [28, 30] at its second. Numbers must be whole, so
    // 29.0, true and "28" are not cells.
    run_cases(
        *this,
        {
            {"legal move", R"({"armies": {"2": {"type": "move", "path": [28, 29]}}})", {}},
            {"007 names army 7", R"({"armies": {"007": {"type": "hold"}}})", {}},
            {"signed key", R"({"armies": {"+2": {"type": "hold"}}})", {}},
            {"key 7a",
             R"({"armies": {"7a": {"type": "hold"}}})",
             {"army 7a: the army id must be a number written as text"}},
            {"key +",
             R"({"armies": {"+": {"type": "hold"}}})",
             {"army +: the army id must be a number written as text"}},
            {"empty key",
             R"({"armies": {"": {"type": "hold"}}})",
             {"army : the army id must be a number written as text"}},
            {"not an object",
             R"({"armies": {"2": "hold"}})",
             {"army 2: the order must be an object"}},
            {"foreign army",
             R"({"armies": {"5": {"type": "hold"}}})",
             {"army 5: you have no such army"}},
            {"30 digits",
             R"({"armies": {"123456789012345678901234567890": {"type": "hold"}}})",
             {"army 123456789012345678901234567890: you have no such army"}},
            {"type none", R"({"armies": {"2": {"type": "none"}}})", {"army 2: unknown order type"}},
            {"type missing", R"({"armies": {"2": {}}})", {"army 2: unknown order type"}},
            {"stance",
             R"({"armies": {"2": {"type": "hold", "stance": "charge"}}})",
             {"army 2: unknown stance"}},
            {"stance number",
             R"({"armies": {"2": {"type": "hold", "stance": 1}}})",
             {"army 2: unknown stance"}},
            {"march",
             R"({"armies": {"2": {"type": "hold", "march": 1}}})",
             {"army 2: march must be true or false"}},
            {"path not a list",
             R"({"armies": {"2": {"type": "move", "path": 28}}})",
             {"army 2: the path must be a list of at most 60 hexes"}},
            {"move without path",
             R"({"armies": {"2": {"type": "move", "path": []}}})",
             {"army 2: this order needs a path"}},
            {"raid without path",
             R"({"armies": {"2": {"type": "raid"}}})",
             {"army 2: this order needs a path"}},
            {"hold with path",
             R"({"armies": {"2": {"type": "hold", "path": [28]}}})",
             {"army 2: this order takes no path"}},
            {"no artillery",
             R"({"armies": {"2": {"type": "bombard", "target": 29}}})",
             {"army 2: only an army with artillery can bombard"}},
            {"bombard", R"({"armies": {"3": {"type": "bombard", "target": 29}}})", {}},
            {"no target",
             R"({"armies": {"3": {"type": "bombard"}}})",
             {"army 3: bombard needs a target hex on the map"}},
            {"target off map",
             R"({"armies": {"3": {"type": "bombard", "target": 64}}})",
             {"army 3: bombard needs a target hex on the map"}},
            {"target real",
             R"({"armies": {"3": {"type": "bombard", "target": 29.0}}})",
             {"army 3: bombard needs a target hex on the map"}},
            {"target bool",
             R"({"armies": {"3": {"type": "bombard", "target": true}}})",
             {"army 3: bombard needs a target hex on the map"}},
            {"target own cell",
             R"({"armies": {"3": {"type": "bombard", "target": 26}}})",
             {"army 3: target hex is out of bombardment range"}},
            {"target too far",
             R"({"armies": {"3": {"type": "bombard", "target": 30}}})",
             {"army 3: target hex is out of bombardment range"}},
            {"path off map",
             R"({"armies": {"2": {"type": "move", "path": [28, 64]}}})",
             {"army 2: the path leaves the map"}},
            {"path text",
             R"({"armies": {"2": {"type": "move", "path": ["28"]}}})",
             {"army 2: the path leaves the map"}},
            {"path past 64 bits",
             R"({"armies": {"2": {"type": "move", "path": [18446744073709551616]}}})",
             {"army 2: the path leaves the map"}},
            {"path jumps",
             R"({"armies": {"2": {"type": "move", "path": [28, 30]}}})",
             {"army 2: the path jumps between hexes that do not touch"}},
            {"path starts away",
             R"({"armies": {"2": {"type": "move", "path": [29]}}})",
             {"army 2: the path jumps between hexes that do not touch"}},
            {"path impassable",
             R"({"armies": {"2": {"type": "move", "path": [20]}}})",
             {"army 2: the path crosses impassable ground"}},
        });
}

// 60 is the last length allowed, 61 the first refused, and 10000 shows that a far longer list gets
// the same single line.
TEST_F(Orders, PathLengthLimit) {
    for (int64_t cells : {int64_t{60}, int64_t{61}, int64_t{10000}}) {
        SCOPED_TRACE(cells);
        Value orders = parse(R"({"armies": {"2": {"type": "move"}}})");
        orders["armies"]["2"]["path"] = long_path(cells);
        // The limit is read from Rules::MAX_PATH but the message has 60 written out, so a new
        // limit needs the text changed as well.
        EXPECT_EQ(check(orders),
                  cells <= Rules::MAX_PATH
                      ? Lines{}
                      : Lines{"army 2: the path must be a list of at most 60 hexes"});
    }
}

// The sums follow from these costs: a march 2, "onslaught" 2, "bulwark" 1, a whisper 2, against 3
// Command on hand. March plus bulwark is 3 and passes, since the cost may equal what the seat has;
// a second bulwark makes 4 and is refused.
TEST_F(Orders, StratagemsAndCommand) {
    // A refused order drops its march from the sum but not its stratagem. With army 3 blocked by
    // water, only army 2's march counts, 2 of 3, and no Command line follows. With army 2 blocked
    // instead, its "onslaught" still adds 2 to the 2 of army 3 and the total of 4 is too much. An
    // unknown stratagem has its own line and costs nothing, and an empty one means none.
    run_cases(
        *this,
        {
            {"one march",
             R"({"armies": {"2": {"type": "move", "path": [28], "march": true}}})",
             {}},
            {"two marches",
             R"({"armies": {"2": {"type": "move", "path": [28], "march": true},
                        "3": {"type": "move", "path": [19], "march": true}}})",
             {"forced marches and stratagems cost 4 Command, more than you have"}},
            {"a refused march costs nothing",
             R"({"armies": {"2": {"type": "move", "path": [28], "march": true},
                        "3": {"type": "move", "path": [19, 20], "march": true}}})",
             {"army 3: the path crosses impassable ground"}},
            {"refused order, unknown stratagem",
             R"({"armies": {"2": {"type": "move", "path": [20], "stratagem": "nope"},
                        "3": {"type": "hold", "stratagem": 7}}})",
             {"army 2: the path crosses impassable ground", "army 2: unknown stratagem",
              "army 3: unknown stratagem"}},
            {"a refused order's stratagem still counts",
             R"({"armies": {"2": {"type": "move", "path": [20], "stratagem": "onslaught"},
                        "3": {"type": "hold", "stratagem": "onslaught"}}})",
             {"army 2: the path crosses impassable ground",
              "forced marches and stratagems cost 4 Command, more than you have"}},
            {"a cost equal to the Command on hand",
             R"({"armies": {"2": {"type": "move", "path": [28], "march": true,
                                  "stratagem": "bulwark"}}})",
             {}},
            {"one past the Command on hand",
             R"({"armies": {"2": {"type": "move", "path": [28], "march": true,
                                  "stratagem": "bulwark"},
                        "3": {"type": "hold", "stratagem": "bulwark"}}})",
             {"forced marches and stratagems cost 4 Command, more than you have"}},
            {"empty stratagem", R"({"armies": {"2": {"type": "hold", "stratagem": ""}}})", {}},
            {"whispers count",
             R"({"armies": {"2": {"type": "move", "path": [28], "march": true}},
             "whispers": [{"to": 1, "kind": "armies"}]})",
             {"forced marches and stratagems cost 4 Command, more than you have"}},
        });
    // The function sees only the orders and the content, not the state, so it cannot ask who owns
    // an army. The sum is one march, one "onslaught" and one whisper. A march that is not the
    // boolean true, an unknown stratagem, an army order that is no object and the two malformed
    // whispers add nothing.
    EXPECT_EQ(
        Rules::command_cost(parse(R"({"armies": {"2": {"march": true, "stratagem": "onslaught"},
                                       "9": {"march": "yes", "stratagem": "nope"}, "x": 5},
                            "whispers": [{"to": 1, "kind": "armies"}, {"to": "1"}, 3]})"),
                            content()),
        2 + 2 + 2);
    // Containers of the wrong type, and orders that are no object at all, count as a cost of zero
    // instead of failing, so the function can be called on unchecked input.
    EXPECT_EQ(Rules::command_cost(parse(R"({"armies": [], "whispers": {}})"), content()), 0);
    EXPECT_EQ(Rules::command_cost(parse("7"), content()), 0);
}

// Covers the keys that are neither army orders nor tied to a settlement. Several have a value for
// "nothing chosen" that is legal: an empty research, an empty skill pick and verdict 0.
TEST_F(Orders, ExtrasReasons) {
    // Where a value has several rules, the shape is tested before the content. ["settler", 4] has
    // the right count of two, so its line is about the choice. Army 2 has three squads: [3, 4, 0]
    // gives each a different slot, [0, 1] is one short, and [0, 1, 6] has the right count but
    // leaves the range 0 to 5. Skill picks go from the kind to the text, the character, the free
    // point and then the skill itself, so each row passes the tests before the one it is for.
    run_cases(
        *this,
        {
            {"research", R"({"research": "drill"})", {}},
            {"research idle", R"({"research": ""})", {}},
            {"research number", R"({"research": 5})", {"research: name a technology"}},
            {"research unknown",
             R"({"research": "nope"})",
             {"research: you cannot research that now"}},
            {"doctrine not open",
             R"({"doctrine": "assize_clemency"})",
             {"doctrine: that choice is not open to you"}},
            {"agendas", R"({"agendas": ["settler", "scholar"]})", {}},
            {"agendas count", R"({"agendas": ["settler"]})", {"agendas: pick exactly 2"}},
            {"agendas not a list", R"({"agendas": "settler"})", {"agendas: pick exactly 2"}},
            {"agendas twice",
             R"({"agendas": ["settler", "settler"]})",
             {"agendas: pick different agendas from the list"}},
            {"agendas unknown",
             R"({"agendas": ["settler", 4]})",
             {"agendas: pick different agendas from the list"}},
            {"formations", R"({"formations": {"2": [3, 4, 0]}})", {}},
            {"formations not an object",
             R"({"formations": [0]})",
             {"formations must be an object"}},
            {"formation count",
             R"({"formations": {"2": [0, 1]}})",
             {"formation 2: give one slot for each squad"}},
            {"formation repeats",
             R"({"formations": {"2": [0, 1, 1]}})",
             {"formation 2: slots must be different numbers from 0 to 5"}},
            {"formation range",
             R"({"formations": {"2": [0, 1, 6]}})",
             {"formation 2: slots must be different numbers from 0 to 5"}},
            {"formation real",
             R"({"formations": {"2": [0, 1, 2.5]}})",
             {"formation 2: slots must be different numbers from 0 to 5"}},
            {"formation foreign",
             R"({"formations": {"5": [0]}})",
             {"formation 5: you have no such army"}},
            {"formation key",
             R"({"formations": {"two": [0]}})",
             {"formation two: the army id must be a number written as text"}},
            {"skills", R"({"skills": {"2": {"lord": "iron_voice", "hero": ""}}})", {}},
            {"skills not an object", R"({"skills": 1})", {"skills must be an object"}},
            {"picks not an object",
             R"({"skills": {"2": ["iron_voice"]}})",
             {"skills 2: skill picks must be an object"}},
            {"kind",
             R"({"skills": {"2": {"king": "iron_voice"}}})",
             {"skills 2: character kind must be lord or hero"}},
            {"pick not text", R"({"skills": {"2": {"lord": 3}}})", {"skills 2: name a skill"}},
            {"no lord",
             R"({"skills": {"3": {"lord": "iron_voice"}}})",
             {"skills 3: this army has no lord"}},
            {"no point",
             R"({"skills": {"2": {"hero": "marksman"}}})",
             {"skills 2: this hero has no skill point available"}},
            {"unknown skill",
             R"({"skills": {"2": {"lord": "nope"}}})",
             {"skills 2: unknown skill 'nope'"}},
            {"wrong kind",
             R"({"skills": {"2": {"lord": "marksman"}}})",
             {"skills 2: skill 'marksman' is not for a lord"}},
            {"known",
             R"({"skills": {"2": {"lord": "tactician"}}})",
             {"skills 2: this lord already knows 'tactician'"}},
            {"diplomacy",
             R"({"diplomacy": {"offer": [{"to": 0, "type": "alliance"}]}})",
             {"diplomacy: you cannot make an offer to that player"}},
            {"whispers",
             R"({"whispers": [{"to": 0, "kind": "armies"}]})",
             {"whispers: cannot target player 0"}},
            {"verdict", R"({"verdict": 5})", {}},
            {"verdict none", R"({"verdict": 0})", {}},
            {"verdict own army",
             R"({"verdict": 3})",
             {"verdict: you can only pronounce a verdict on a hostile army"}},
            {"verdict text",
             R"({"verdict": "5"})",
             {"verdict: name an enemy army id for your verdict"}},
        });
    // These two agendas are legal in the table above, so the round is the only thing that can
    // cause the refusal.
    Value round2 = state;
    round2["round"] = 2;
    EXPECT_EQ(
        Rules::validate(round2, 0, parse(R"({"agendas": ["settler", "scholar"]})"), content()),
        Lines{"agendas: agendas are chosen once, in round 1"});
    Value fighting = state;
    // The entry names armies 5 and 2 on cell 27, which is what makes army 2 count as fighting. The
    // three slots are different and in range, so without the battle the formation would be legal.
    fighting["battles"] = parse(R"([{"cell": 27, "a": 5, "d": 2, "meeting": false, "age": 0,
                                     "locks": []}])");
    EXPECT_EQ(Rules::validate(fighting, 0, parse(R"({"formations": {"2": [0, 1, 2]}})"), content()),
              Lines{"formation 2: an army cannot re-form while it is fighting"});
    // A fighting army may still be given an order.
    EXPECT_EQ(
        Rules::validate(fighting, 0, parse(R"({"armies": {"2": {"type": "hold"}}})"), content()),
        Lines{});
}

// An empty list empties the queue and needs no lord, but the army must still be the seat's own:
// army 3 may send one and army 5 may not. Asking army 3 for even one unit brings in the test for a
// lord.
TEST_F(Orders, RecruitReasons) {
    // Army 2 already has three squads; two more units are accepted, while four are refused on
    // length before any unit is looked at. The first unit that fails ends the key, so the last row
    // reports the trebuchet and says nothing about "pall_levy", which the faction could not
    // recruit either. Army 7 on 63 has a lord and asks for a basic unit, which leaves its position
    // as the only reason.
    run_cases(*this,
              {
                  {"legal", R"({"recruit": {"2": ["writ_bearers", "oath_riders"]}})", {}},
                  {"clears without a lord", R"({"recruit": {"3": []}})", {}},
                  {"not an object", R"({"recruit": ["2"]})", {"recruit must be an object"}},
                  {"key",
                   R"({"recruit": {"x2": []}})",
                   {"recruit x2: the army id must be a number written as text"}},
                  {"not a list",
                   R"({"recruit": {"2": "writ_bearers"}})",
                   {"recruit 2: the recruitment order must be a unit list"}},
                  {"foreign", R"({"recruit": {"5": []}})", {"recruit 5: you have no such army"}},
                  {"too long",
                   R"({"recruit": {"2": ["writ_bearers", "writ_bearers", "writ_bearers",
                                             "writ_bearers"]}})",
                   {"recruit 2: the queue is too long"}},
                  {"no lord",
                   R"({"recruit": {"3": ["writ_bearers"]}})",
                   {"recruit 3: an army needs a lord to recruit troops"}},
                  {"other faction",
                   R"({"recruit": {"2": ["pall_levy"]}})",
                   {"recruit 2: your faction cannot recruit 'pall_levy'"}},
                  {"not text",
                   R"({"recruit": {"2": [5]}})",
                   {"recruit 2: your faction cannot recruit '5'"}},
                  {"needs tech",
                   R"({"recruit": {"2": ["chancery_paladins"]}})",
                   {"recruit 2: 'chancery_paladins' needs a technology you do not have"}},
                  {"needs building",
                   R"({"recruit": {"2": ["judgment_trebuchet"]}})",
                   {"recruit 2: 'judgment_trebuchet' needs a building no settlement in range has"}},
                  {"outside territory",
                   R"({"recruit": {"7": ["writ_bearers"]}})",
                   {"recruit 7: this army is outside your settlements' territory"}},
                  // Each unit runs every test before the next unit is looked at.
                  {"units in list order",
                   R"({"recruit": {"2": ["judgment_trebuchet", "pall_levy"]}})",
                   {"recruit 2: 'judgment_trebuchet' needs a building no settlement in range has"}},
              });
    // The lord is added to the faction's buildable list on a copy of the content. That gets him
    // past the faction test, so that the separate rule against recruiting lords is the one that
    // answers.
    Value lords_buildable = content();
    lords_buildable["factions"]["assize"]["buildable"].push_back("assize_marshal");
    EXPECT_EQ(Rules::validate(state, 0, parse(R"({"recruit": {"2": ["assize_marshal"]}})"),
                              lords_buildable),
              Lines{"recruit 2: lords are raised at settlements, not inside an army"});
}

// Keys are handled in text order, not in the order written. In the last row "1" comes second in
// the text but is handled first and takes the only free place, so the line is about 6.
TEST_F(Orders, RaiseLordReasons) {
    // Seat 0 has two lords of a cap of three and three of four armies: room for one more.
    run_cases(
        *this,
        {
            {"legal", R"({"raise_lords": {"6": "marshal"}})", {}},
            {"nothing asked", R"({"raise_lords": {"1": "", "6": ""}})", {}},
            {"not an object", R"({"raise_lords": "marshal"})", {"raise_lords must be an object"}},
            {"key",
             R"({"raise_lords": {"six": "marshal"}})",
             {"raise_lords six: the stronghold id must be a number written as text"}},
            {"not text", R"({"raise_lords": {"6": 1}})", {"raise_lords 6: name a lord to raise"}},
            {"not mine",
             R"({"raise_lords": {"4": "marshal"}})",
             {"raise_lords 4: you have no such stronghold"}},
            {"unknown",
             R"({"raise_lords": {"6": "king"}})",
             {"raise_lords 6: unknown lord 'king'"}},
            {"ready out of range",
             R"({"raise_lords": {"6": "ready:1"}})",
             {"raise_lords 6: unknown lord 'ready:1'"}},
            {"ready not a number",
             R"({"raise_lords": {"6": "ready:x"}})",
             {"raise_lords 6: unknown lord 'ready:x'"}},
            {"one ready lord twice",
             R"({"raise_lords": {"1": "ready:0", "6": "ready:00"}})",
             {"raise_lords 6: that recovered lord is already being deployed"}},
            {"the second lord",
             R"({"raise_lords": {"6": "marshal", "1": "examiner"}})",
             {"raise_lords 6: you have reached your lord limit"}},
        });
    Value crowded = state;
    // These are the six neighbours of cell 9, found with the same offsets as those of 27 in the
    // fixture comment: +1, +9, +8, -1, -8 and -7. Turning them all to water leaves only the
    // settlement's own cell.
    for (int64_t cell : {10, 18, 17, 8, 1, 2}) crowded["map"]["terrain"][cell] = 1;
    // An army of the other seat takes that last cell. The order is otherwise the legal one from
    // the table, so lack of space is the only possible reason.
    RoundFixture::add_army(crowded, 1, 9, {"pall_levy"});
    EXPECT_EQ(Rules::validate(crowded, 0, parse(R"({"raise_lords": {"6": "marshal"}})"), content()),
              Lines{"raise_lords 6: no free space around this settlement to raise a lord"});
}

TEST_F(Orders, WorksLines) {
    // Hold 4 is the capital of seat 1, so ownership is refused before the building order itself
    // matters.
    run_cases(*this, {
                         {"not an object", R"({"works": []})", {"works must be an object"}},
                         {"not mine",
                          R"({"works": {"4": {"build": "court"}}})",
                          {"works 4: you have no such stronghold"}},
                     });
}

// A fault under every key: the lines come in the order of the checks, the stratagem after every
// other army line.
TEST_F(Orders, EveryKeyInStepOrder) {
    // The keys are written in the reverse of the expected order, so the order of the lines can
    // come only from the steps of the validation and not from the text.
    const Lines got = check(R"({
        "works": {"4": {"build": "court"}},
        "raise_lords": {"six": "marshal"},
        "recruit": {"5": []},
        "verdict": "x",
        "whispers": [{"to": 0, "kind": "armies"}],
        "diplomacy": 7,
        "skills": {"2": {"lord": "nope"}},
        "formations": {"5": []},
        "agendas": [],
        "doctrine": "x",
        "research": 5,
        "armies": {"2": {"type": "hold", "stratagem": "nope"},
                   "3": {"type": "move", "path": [19, 20], "march": true, "stratagem": "onslaught"},
                   "7": {"type": "move", "path": [62], "march": true}}
    })");
    // The 6 Command are the march of army 7, the "onslaught" of army 3 and the whisper, at 2 each.
    // Army 3's own march is left out because its path is refused, and "nope" has no cost. The
    // whisper counts although its target is refused further down, since the sum is made before the
    // whispers are checked.
    EXPECT_EQ(got, (Lines{
                       "army 3: the path crosses impassable ground",
                       "army 2: unknown stratagem",
                       "forced marches and stratagems cost 6 Command, more than you have",
                       "research: name a technology",
                       "doctrine: that choice is not open to you",
                       "agendas: pick exactly 2",
                       "formation 5: you have no such army",
                       "skills 2: unknown skill 'nope'",
                       "diplomacy: diplomacy must be an object",
                       "whispers: cannot target player 0",
                       "verdict: name an enemy army id for your verdict",
                       "recruit 5: you have no such army",
                       "raise_lords six: the stronghold id must be a number written as text",
                       "works 4: you have no such stronghold",
                   }));
}

}  // namespace
