/*
 * Checks how armies gain squads: naming characters, choosing the stronghold that supplies an army,
 * prices, times and caps, and the reasons a recruit is refused. These queries are tested on their
 * own first; recruiting() then sets up an army with a queue for Economy::run to work on.
 * Production pays when training starts, counts progress on the army, and takes the unit off the
 * queue when it joins, so the later tests read stock, progress, queue and events together.
 */
#include <gtest/gtest.h>

#include "rules/base/canon.h"
#include "rules/economy/economy.h"
#include "tests/rules/economy/economy_fixture.h"

namespace {

using EconomyFixture::add_army;
using EconomyFixture::add_hold;
using EconomyFixture::content;
using TestData::parse;

// The name list is A, B, C, and characters_made modulo 3 says where the search starts. The counter
// ends one past the name taken: from 2 with C in use, the search wraps to A at 3 and leaves 4. A
// negative counter needs care, since -7 % 3 is -1 in C++; adding 3 gives index 2, which is C.
TEST(EconomyRecruitment, NamesComeInListOrderSkippingNamesInUse) {
    struct Case {
        const char* name;
        int64_t made;
        const char* in_use;  // names carried by squads, the wounded and ready lords
        const char* want;
        int64_t want_made;
    };
    const Case cases[] = {
        {"first free after the counter", 0, "A", "B", 2},
        {"all in use: the counter's name again", 0, "ABC", "A", 1},
        {"wraps around", 2, "C", "A", 4},
        {"negative counter counts from the end", -1, "", "C", 0},
        {"far negative", -7, "", "C", -6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Value s = EconomyFixture::state({"judge"});
        s["players"][0]["characters_made"] = c.made;
        Value& army = add_army(s, 10, 0, 7, {"foot"});
        std::string in_use = c.in_use;
        // Each letter is put in a different place, a squad, the wounded or the ready lords,
        // because a name in any of the three counts as used.
        if (in_use.find('A') != std::string::npos) army["squads"][0]["name"] = "A";
        if (in_use.find('B') != std::string::npos)
            s["players"][0]["wounded"].push_back(parse(R"({"unit": "hero_j", "name": "B"})"));
        if (in_use.find('C') != std::string::npos)
            s["players"][0]["ready_lords"].push_back(parse(R"({"unit": "lord_j", "name": "C"})"));
        Value squad = parse(R"({"unit": "hero_j", "name": ""})");
        Economy::name_character(s, 0, squad, content());
        EXPECT_EQ(Val::get_text(squad, "name"), c.want);
        EXPECT_EQ(Val::get_int(s["players"][0], "characters_made"), c.want_made);
    }
}

// A faction without names and a seat that does not exist both leave the squad unnamed, and the
// counter must not move when no name was given out.
TEST(EconomyRecruitment, NamingWithoutNamesOrSeatChangesNothing) {
    Value s = EconomyFixture::state({"judge"});
    s["players"][0]["faction"] = "none";
    Value squad = parse(R"({"unit": "hero_j", "name": ""})");
    Economy::name_character(s, 0, squad, content());
    Economy::name_character(s, 4, squad, content());
    EXPECT_EQ(Val::get_text(squad, "name"), "");
    EXPECT_EQ(Val::get_int(s["players"][0], "characters_made"), 0);
}

}  // namespace

namespace {

using EconomyFixture::lines_of;
using EconomyFixture::quiet;

// The fixture content with three buildings that each better one part of the supply key.
const Value& supply_content() {
    static const Value c = [] {
        Value q = quiet();
        q["units"]["foot"]["cost_materiel"] = 40;
        // Starting from 3 rounds, one round less gives 2, so the minimum of one round does not
        // hide the effect.
        q["units"]["foot"]["build_rounds"] = 3;
        const char* effects[][2] = {
            {"cheap", R"({"recruit_cost_pct": -10})"},
            {"fast", R"({"recruit_rounds": -1})"},
            {"drill", R"({"recruit_rank": 1})"},
        };
        // Each building is a copy of market with its effects replaced, so they differ only in id
        // and in the one effect under test.
        for (auto& [id, e] : effects) {
            Value b = q["buildings"]["market"];
            b["id"] = id;
            b["levels"][0]["effects"] = parse(e);
            q["buildings"][id] = b;
        }
        return q;
    }();
    return c;
}

// Strongholds in reach are compared by cost, rounds, rank of the recruits and then id, not by
// distance. In the first row hold 2 wins with 40 * 90 / 100 = 36 against 40, though hold 1 lies on
// the army's own cell. supply_holds sorts by distance instead, so its first entry need not be the
// one chosen.
TEST(EconomyRecruitment, SupplyHoldIsTheCheapestThenFastestThenBestDrilledThenLowestId) {
    struct Case {
        const char* name;
        const char* near;  // building of hold 1, on the army's cell
        const char* far;   // building of hold 2, one step away
        int64_t want;
        int64_t want_cost;
    };
    const Case cases[] = {
        {"cheaper though farther", "", "cheap", 2, 36},
        {"equal cost: fewer rounds", "", "fast", 2, 40},
        {"equal cost and rounds: higher rank", "", "drill", 2, 40},
        {"all equal: lower id", "", "", 1, 40},
        {"the nearer is cheaper", "cheap", "fast", 1, 36},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Value s = EconomyFixture::state({"judge"});
        Value& h1 = add_hold(s, 1, 0, 14);
        if (*c.near) h1["buildings"].push_back(Value{{"id", c.near}, {"level", 1}});
        Value& h2 = add_hold(s, 2, 0, 15);
        if (*c.far) h2["buildings"].push_back(Value{{"id", c.far}, {"level", 1}});
        const Value army = add_army(s, 10, 0, 14, {"lord_j"});
        const std::vector<const Value*> holds = Economy::supply_holds(s, army, supply_content());
        ASSERT_EQ(holds.size(), 2u);
        EXPECT_EQ(Val::get_int(*holds[0], "id"), 1);  // nearest first
        const Value* chosen = Economy::supply_hold_for(s, army, "foot", supply_content());
        ASSERT_NE(chosen, nullptr);
        EXPECT_EQ(Val::get_int(*chosen, "id"), c.want);
        EXPECT_EQ(Economy::unit_cost_at(s, *chosen, "foot", supply_content()), c.want_cost);
    }
}

// Supply is measured from the seat's own strongholds. The army on cell 3 is three steps from cell
// 0 and so within radius 3, even though seat 1 claims that cell.
TEST(EconomyRecruitment, SupplyRangeIsTheClaimRadiusNotTerritory) {
    Value c = quiet();
    c["rules"]["stronghold"]["claim_radius"] = 3;
    Value s = EconomyFixture::state({"judge", "forge"});
    add_hold(s, 1, 0, 0);
    add_hold(s, 2, 1, 4);  // claims cell 3 for seat 1
    const Value at3 = add_army(s, 10, 0, 3, {"lord_j"});
    // This army stands on cell 5, five steps from hold 1, so the answer is range. Hold 2 is one
    // step away but belongs to seat 1.
    const Value at4 = add_army(s, 11, 0, 5, {"lord_j"});
    EXPECT_EQ(Economy::supply_holds(s, at3, c).size(), 1u);
    EXPECT_EQ(Economy::army_recruit_problem(s, at3, "foot", c), "");
    EXPECT_EQ(Economy::army_recruit_problem(s, at4, "foot", c), "range");
    const Value neutral = Armies::new_army(12, -1, 0);
    EXPECT_TRUE(Economy::supply_holds(s, neutral, c).empty());
}

// unit_cost knows only what the seat itself brings, while unit_cost_at adds the buildings of one
// stronghold. Tech and yard together take 20 percent off: 60 * 80 / 100 = 48.
TEST(EconomyRecruitment, CostsAndTimesAtAStronghold) {
    Value s = EconomyFixture::state({"judge", "forge"});
    Value& yard = add_hold(s, 1, 1, 14);
    yard["buildings"].push_back(parse(R"({"id": "yard", "level": 1})"));
    const Value plain = add_hold(s, 2, 1, 20);
    const Value with_yard = s["strongholds"][0];
    EXPECT_EQ(Economy::unit_rounds_at(s, with_yard, "tank", content()), 1);  // 2 - 3, at least 1
    EXPECT_EQ(Economy::unit_rounds_at(s, plain, "tank", content()), 2);
    EXPECT_EQ(Economy::unit_cost(s, 1, "tank", content()), 60);
    EXPECT_EQ(Economy::unit_cost_at(s, with_yard, "tank", content()), 54);
    s["players"][1]["techs"].push_back("forging");  // build_cost_pct -10, added before scaling
    EXPECT_EQ(Economy::unit_cost(s, 1, "tank", content()), 54);
    EXPECT_EQ(Economy::unit_cost_at(s, s["strongholds"][0], "tank", content()), 48);
}

// Lords and heroes have separate caps, and a plain unit such as foot is held by neither. The hero
// in the field is 1 of 2, so one more, wounded or in training, fills the hero cap.
TEST(EconomyRecruitment, CharacterCaps) {
    Value s = EconomyFixture::state({"judge"});
    add_hold(s, 1, 0, 14);
    add_army(s, 10, 0, 14, {"lord_j", "hero_j"});
    EXPECT_EQ(Economy::lord_cap(s, 0, content()), 2);  // base 1 + 1 per stronghold
    EXPECT_EQ(Economy::active_lords(s, 0, content()), 1);
    EXPECT_EQ(Economy::character_problem(s, 0, "lord_j", content()), "");
    EXPECT_EQ(Economy::character_problem(s, 0, "hero_j", content()), "");
    EXPECT_EQ(Economy::character_problem(s, 0, "foot", content()), "");
    // A wounded hero and a hero whose training started count toward max_heroes 2.
    s["players"][0]["wounded"].push_back(parse(R"({"unit": "hero_j", "name": "B", "back": 9})"));
    EXPECT_EQ(Economy::character_problem(s, 0, "hero_j", content()), "cap");
    s["players"][0]["wounded"] = Value::array();
    Value& other = add_army(s, 11, 0, 20, {"lord_j"});
    // A queued hero does not count while progress is 0, so an entry that has not started takes no
    // place under the cap.
    other["queue"].push_back("hero_j");
    EXPECT_EQ(Economy::character_problem(s, 0, "hero_j", content()), "");
    s["armies"][1]["progress"] = 1;
    EXPECT_EQ(Economy::character_problem(s, 0, "hero_j", content()), "cap");
    EXPECT_EQ(Economy::character_problem(s, 0, "lord_j", content()), "cap");
}

// Each refused row expects the word for the condition it fails. Army 13 has six squads, which is
// full. Army 14 already has a hero, so a second one is refused there even while the seat's cap of
// 2 has room.
TEST(EconomyRecruitment, ArmyRecruitProblems) {
    Value s = EconomyFixture::state({"judge"});
    add_hold(s, 1, 0, 14);
    add_army(s, 10, 0, 14, {"lord_j"});
    add_army(s, 11, 0, 15, {"foot"});
    add_army(s, 12, 0, 35, {"lord_j"});
    add_army(s, 13, 0, 13, {"lord_j", "foot", "foot", "foot", "foot", "foot"});
    add_army(s, 14, 0, 8, {"lord_j", "hero_j"});
    struct Case {
        const char* name;
        int64_t army;
        const char* unit;
        const char* techs;
        const char* want;
    };
    const Case cases[] = {
        {"fine", 10, "foot", "[]", ""},
        {"no lord", 11, "foot", "[]", "lord"},
        {"a lord", 10, "lord_j", "[]", "lord_unit"},
        {"other faction", 10, "tank", "[]", "faction"},
        {"no tech", 10, "gun", "[]", "tech"},
        {"out of range", 12, "foot", "[]", "range"},
        {"no building", 10, "gun", R"(["optics"])", "building"},
        {"full", 13, "foot", "[]", "full"},
        {"hero here", 14, "hero_j", "[]", "hero_here"},
        {"hero elsewhere", 10, "hero_j", "[]", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Techs are set anew for each row: without optics gun stops at tech, and with it the check
        // goes on to building.
        s["players"][0]["techs"] = parse(c.techs);
        EXPECT_EQ(Economy::army_recruit_problem(s, *Armies::by_id(s, c.army), c.unit, content()),
                  c.want);
    }
    s["players"][0]["techs"] = Value::array();
    s["players"][0]["wounded"].push_back(parse(R"({"unit": "hero_j", "name": "B", "back": 9})"));
    // The hero in army 14 and the wounded one make 2, so the seat's cap now refuses the recruit
    // that army 10 was allowed in the table.
    EXPECT_EQ(Economy::army_recruit_problem(s, *Armies::by_id(s, 10), "hero_j", content()), "cap");
    EXPECT_FALSE(Economy::can_build(s["players"][0], "gun", content()));
    EXPECT_TRUE(Economy::can_build(s["players"][0], "foot", content()));
    EXPECT_EQ(Economy::recruit_problem(s, s["strongholds"][0], "tank", content()), "faction");
    EXPECT_EQ(Economy::recruit_problem(s, s["strongholds"][0], "gun", content()), "tech");
}

// One army of seat 0 (judge) on its stronghold, recruiting the queue given.
Value recruiting(const char* queue, int64_t materiel = 100) {
    Value s = EconomyFixture::state({"judge", "forge"});
    add_hold(s, 1, 0, 14);
    Value& army = add_army(s, 10, 0, 14, {"lord_j"});
    army["queue"] = parse(queue);
    s["players"][0]["materiel"] = materiel;
    return s;
}

// foot costs 20 and trains in one round here, so it is paid and added in the same step. A step
// handles one unit of the queue: the second foot stays without an event and only reports waiting
// in the next step.
TEST(EconomyRecruitment, ProductionPaysAtTheStartAndAddsWhenDone) {
    // Exactly the price starts; one less waits and pays nothing.
    Value s = recruiting(R"(["foot", "foot"])", 20);
    Value events = Value::array();
    Economy::run(s, quiet(), events, Value::array());
    EXPECT_EQ(lines_of(events, {"build_waiting", "built"}),
              R"({"army":10,"player":0,"stronghold":1,"t":"built","unit":"foot"})"
              "\n");
    EXPECT_EQ(Val::get_int(s["players"][0], "materiel"), 0);
    EXPECT_EQ(Canon::to_text(s["armies"][0]["queue"]), R"(["foot"])");
    events = Value::array();
    Economy::run(s, quiet(), events, Value::array());
    EXPECT_EQ(lines_of(events, {"build_waiting", "built"}),
              R"({"army":10,"player":0,"t":"build_waiting"})"
              "\n");
    EXPECT_EQ(Val::size(s["armies"][0]["squads"]), 2);

    // Two rounds of training: paid in the first step, added in the second.
    Value c = quiet();
    c["units"]["hero_j"]["build_rounds"] = 2;
    s = recruiting(R"(["hero_j"])");
    Economy::run(s, c, events, Value::array());
    // hero_j costs 25 materiel and 1 command, taken in full in the first of its two rounds.
    // Progress 1 therefore also means that the unit is paid for.
    EXPECT_EQ(Val::get_int(s["armies"][0], "progress"), 1);
    EXPECT_EQ(Val::get_int(s["players"][0], "materiel"), 75);
    EXPECT_EQ(Val::get_int(s["players"][0], "command"), 4);

    // An army ordered to move keeps its queue and progress and produces nothing, silently.
    s["armies"][0]["order"] = Armies::path_order("move", parse("[15]"));
    events = Value::array();
    Economy::run(s, c, events, Value::array());
    EXPECT_EQ(lines_of(events, {"build_waiting", "built", "build_blocked"}), "");
    EXPECT_EQ(Val::get_int(s["armies"][0], "progress"), 1);
}

TEST(EconomyRecruitment, ShortTrainingAndBlockedCompletion) {
    Value c = quiet();
    c["units"]["hero_j"]["build_rounds"] = 2;
    Value s = recruiting(R"(["hero_j"])");
    s["strongholds"][0]["buildings"].push_back(parse(R"({"id": "yard", "level": 1})"));
    Value events = Value::array();
    Economy::run(s, c, events, Value::array());  // 2 rounds - 3 is one round: paid and added
    EXPECT_EQ(lines_of(events, {"built"}),
              R"({"army":10,"player":0,"stronghold":1,"t":"built","unit":"hero_j"})"
              "\n");
    // hero refers into s, so it must be read before s is replaced below.
    const Value& hero = s["armies"][0]["squads"][1];
    EXPECT_EQ(Val::get_text(hero, "name"), "A");  // characters are named, not drilled
    EXPECT_EQ(Val::get_int(hero, "rank"), 0);

    // A finished unit that does not fit waits at the head without a second payment.
    s = recruiting(R"(["foot"])");
    // Progress 1 of 1 round stands for a unit already paid and trained. The lord and the five
    // squads added below make six, so it finds no place until one is removed.
    s["armies"][0]["progress"] = 1;
    c["units"]["foot"]["build_rounds"] = 1;
    for (int i = 0; i < 5; ++i) Armies::add_squad(s["armies"][0], "foot", c);
    events = Value::array();
    Economy::run(s, c, events, Value::array());
    EXPECT_EQ(lines_of(events, {"build_blocked", "built"}),
              R"({"army":10,"player":0,"t":"build_blocked"})"
              "\n");
    EXPECT_EQ(Val::get_int(s["players"][0], "materiel"), 100);
    s["armies"][0]["squads"].erase(5);
    events = Value::array();
    Economy::run(s, c, events, Value::array());
    EXPECT_EQ(lines_of(events, {"build_blocked", "built"}),
              R"({"army":10,"player":0,"stronghold":1,"t":"built","unit":"foot"})"
              "\n");
    EXPECT_EQ(Val::get_int(s["players"][0], "materiel"), 100);
    EXPECT_EQ(Val::get_int(s["armies"][0]["squads"][5], "rank"), 0);
}

// The yard gives its recruits rank 2 and lowers the price to 20 * 90 / 100 = 18. The levy is paid
// in grief instead, 25 a squad and one squad a step, and needs an army with a lord.
TEST(EconomyRecruitment, DrilledRecruitsAndTheGriefLevy) {
    Value s = recruiting(R"(["foot"])");
    s["strongholds"][0]["buildings"].push_back(parse(R"({"id": "yard", "level": 1})"));
    Value events = Value::array();
    Economy::run(s, quiet(), events, Value::array());
    EXPECT_EQ(Val::get_int(s["armies"][0]["squads"][1], "rank"), 2);
    EXPECT_EQ(Val::get_int(s["players"][0], "materiel"), 82);  // 20 less 10 percent

    // Two prices of grief banked raise one squad, in the army nearest home with room.
    s = EconomyFixture::state({"mourn"});
    add_hold(s, 1, 0, 14, 0);
    add_army(s, 10, 0, 35, {"lord_j"});
    add_army(s, 11, 0, 21, {"lord_j"});
    add_army(s, 12, 0, 15, {"foot"});  // no lord
    // Enough for two squads, yet one step raises one. Army 12 is nearest but has no lord, and army
    // 11 on cell 21 is closer to the stronghold than army 10 on cell 35.
    s["players"][0]["grief"] = 50;
    events = Value::array();
    Economy::run(s, quiet(), events, Value::array());
    EXPECT_EQ(lines_of(events, {"grief_levy"}),
              R"({"army":11,"player":0,"t":"grief_levy","unit":"levy"})"
              "\n");
    EXPECT_EQ(Val::get_int(s["players"][0], "grief"), 25);
    // With no army able to take it, the grief stays banked.
    s["armies"] = Value::array();
    add_army(s, 12, 0, 15, {"foot"});
    events = Value::array();
    Economy::run(s, quiet(), events, Value::array());
    EXPECT_EQ(lines_of(events, {"grief_levy"}), "");
    EXPECT_EQ(Val::get_int(s["players"][0], "grief"), 25);
}

}  // namespace
