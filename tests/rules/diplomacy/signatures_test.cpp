/*
 * Checks verdicts, the battle modifiers they give, and the wrecks that armour leaves behind. A
 * verdict is first judged by a check that returns a text, empty when allowed. Applying it stores
 * an entry in the state and emits an event, and a later resolve step ends it as fulfilled or
 * lapsed. Wrecks take a similar path: a fallen squad drops one into the state, and the resolve
 * step rebuilds, scraps or keeps it depending on which army stands on its cell. Each test compares
 * events and remaining state as canonical text.
 */
#include "rules/diplomacy/signatures.h"

#include <gtest/gtest.h>

#include "rules/base/canon.h"
#include "tests/rules/economy/economy_fixture.h"

namespace {

using EconomyFixture::add_army;
using EconomyFixture::add_hold;
using EconomyFixture::content;
using TestData::parse;

// Seat 0 judges (verdicts), seat 1 forges (salvage), seat 2 mourns; 1 and 2 hold a ceasefire.
Value match() {
    // The armies cover the cases the rules tell apart: an ordinary one per seat, a garrison (13)
    // and a neutral one owned by -1 (14). Army 11 holds both an armoured character and a plain
    // tank for the wreck test.
    Value s = EconomyFixture::state({"judge", "forge", "mourn"});
    add_army(s, 10, 0, 7, {"lord_j", "foot"});
    add_army(s, 11, 1, 9, {"iron_lord", "tank"});
    add_army(s, 12, 2, 20, {"lord_j"});
    add_army(s, 13, 1, 30, {"tank"})["garrison"] = true;
    add_army(s, 14, -1, 33, {"foot"});
    s["treaties"].push_back(parse(R"({"a": 1, "b": 2, "type": "ceasefire"})"));
    return s;
}

std::string texts(const Value& events) {
    return EconomyFixture::lines_of(events);
}

// Each row is built to fail one check, so the returned text also pins the order in which the
// checks run.
TEST(Signatures, VerdictProblems) {
    // The garrison and the neutral army are in sight on purpose, so their refusal comes from what
    // they are. Army 99 is not in this set and still gets the message for a missing army, so
    // existence is tested before sight.
    const std::set<int64_t> seen = {11, 12, 13, 14};
    Value with_verdict = match();
    with_verdict["verdicts"].push_back(parse(R"({"by": 0, "target": 11, "until": 9})"));
    struct Case {
        const char* name;
        // Points at one of the two local states, which must outlive the table.
        const Value* state;
        int64_t seat;
        Value target;
        std::set<int64_t> seen;
        const char* want;
    };
    const Value plain = match();
    // Target 0 means that no verdict is ordered. It is accepted even for seat 1, whose faction has
    // no verdicts, so it must be handled before the faction check.
    const Case cases[] = {
        {"not an integer", &plain, 0, Value("11"), seen, "name an enemy army id for your verdict"},
        {"zero", &plain, 1, Value(0), seen, ""},
        {"faction without verdicts", &plain, 1, Value(10), seen,
         "your claimant cannot pronounce verdicts"},
        {"already active", &with_verdict, 0, Value(12), seen, "you already have an active verdict"},
        {"missing army", &plain, 0, Value(99), seen, "no such enemy field army"},
        {"garrison", &plain, 0, Value(13), seen, "no such enemy field army"},
        {"neutral", &plain, 0, Value(14), seen, "no such enemy field army"},
        {"own army",
         &plain,
         0,
         Value(10),
         {10},
         "you can only pronounce a verdict on a hostile army"},
        {"unseen",
         &plain,
         0,
         Value(11),
         {12},
         "you can only pronounce a verdict on an army you can see"},
        {"fine", &plain, 0, Value(11), seen, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Signatures::verdict_problem(*c.state, c.seat, c.target, c.seen, content()),
                  c.want);
    }
}

TEST(Signatures, PronouncedVerdictRunsUntilItsLastRound) {
    Value s = match();
    Value events = Value::array();
    // Pronounced in round 5 with 7 as its last round, the verdict covers rounds 5, 6 and 7.
    Signatures::apply_verdict(s, 0, 11, {11, 12}, content(), events);
    EXPECT_EQ(texts(events),
              R"({"cell":9,"owner":1,"player":0,"t":"verdict_pronounced","target":11,"until":7})"
              "\n");
    // An assertion rather than an expectation, since the next line dereferences the pointer.
    ASSERT_NE(Signatures::verdict_by(s, 0), nullptr);
    EXPECT_EQ(Canon::to_text(*Signatures::verdict_by(s, 0)), R"({"by":0,"target":11,"until":7})");
    EXPECT_TRUE(Signatures::has_verdict_on(s, 0, 11));
    EXPECT_EQ(Signatures::verdicts_on(s, 11).size(), 1u);
    EXPECT_EQ(Signatures::verdict_by(s, 1), nullptr);

    // Every army of the caster hits the target more easily, on either side of the battle.
    Modifiers mods{{"melee_hit", 2}};
    // The bonus is added to what is already there: melee goes from 2 to 3, and the absent ranged
    // entry is created with 1.
    Signatures::add_battle_mods(s, *Armies::by_id(s, 10), *Armies::by_id(s, 11), content(), mods);
    EXPECT_EQ(mods, (Modifiers{{"melee_hit", 3}, {"ranged_hit", 1}}));
    // One map collects three calls that must add nothing: the caster against an army without a
    // verdict, the target striking back at the caster, and a neutral army against the target. It
    // must stay empty, so even a zero entry would fail.
    Modifiers none;
    Signatures::add_battle_mods(s, *Armies::by_id(s, 10), *Armies::by_id(s, 12), content(), none);
    Signatures::add_battle_mods(s, *Armies::by_id(s, 11), *Armies::by_id(s, 10), content(), none);
    Signatures::add_battle_mods(s, *Armies::by_id(s, 14), *Armies::by_id(s, 11), content(), none);
    EXPECT_TRUE(none.empty());

    // A second one is refused while the first runs.
    Signatures::apply_verdict(s, 0, 12, {11, 12}, content(), events);
    EXPECT_EQ(
        Canon::to_text(events.back()),
        R"({"player":0,"t":"order_rejected","what":"verdict","why":"you already have an active verdict"})");
}

TEST(Signatures, VerdictOnATreatyPartnerIsDroppedQuietly) {
    Value s = match();
    // The treaty makes army 12 a partner's army. Its verdict leaves neither an entry nor an event,
    // whereas a verdict on the caster's own army is reported as rejected.
    s["treaties"].push_back(parse(R"({"a": 0, "b": 2, "type": "ceasefire"})"));
    Value events = Value::array();
    Signatures::apply_verdict(s, 0, 12, {12}, content(), events);
    Signatures::apply_verdict(s, 0, 10, {10}, content(), events);  // own army: rejected
    Signatures::apply_verdict(s, 0, 0, {}, content(), events);     // none ordered
    EXPECT_EQ(
        texts(events),
        R"({"player":0,"t":"order_rejected","what":"verdict","why":"you can only pronounce a verdict on a hostile army"})"
        "\n");
    EXPECT_TRUE(Val::get_list(s, "verdicts").empty());
}

TEST(Signatures, VerdictsFulfilledLapsedAndKept) {
    // The round is 7, so the three verdicts below fall before, on and after their last round in
    // different ways.
    Value s = EconomyFixture::state({"judge", "forge", "judge", "judge"}, 7);
    add_army(s, 11, 1, 9, {"tank"});
    s["players"][2]["command"] = 1;
    // Army 50 does not exist, which counts as fulfilled although its time runs to 9. Army 11 still
    // stands: the verdict until 7 lapses in round 7 itself, and the one until 8 is kept.
    s["verdicts"] = parse(R"([{"by": 0, "target": 50, "until": 9},
                             {"by": 2, "target": 11, "until": 7},
                             {"by": 3, "target": 11, "until": 8}])");
    Value events = Value::array();
    Signatures::resolve_verdicts(s, content(), events);
    EXPECT_EQ(texts(events), R"({"army":50,"player":0,"t":"verdict_fulfilled"})"
                             "\n"
                             R"({"army":11,"command":1,"player":2,"t":"verdict_lapsed"})"
                             "\n");
    // A lapsed verdict costs its caster command, here the single point seat 2 had. The fulfilled
    // and the kept verdict change no stock that this test looks at.
    EXPECT_EQ(Val::get_int(s["players"][2], "command"), 0);
    EXPECT_EQ(Canon::to_text(s["verdicts"]), R"([{"by":3,"target":11,"until":8}])");
}

TEST(Signatures, WrecksOnlyFromArmourOfSalvagingFactions) {
    Value s = match();
    // Placed before the wreck on cell 4 on purpose, so the list starts out of order and the
    // expected text shows it sorted.
    s["wrecks"].push_back(parse(R"({"cell": 9, "owner": 0, "unit": "foot"})"));
    s["wrecks"].push_back(parse(R"({"cell": 4, "owner": 1, "unit": "tank"})"));
    Value events = Value::array();
    const Value tank = parse(R"({"unit": "tank"})");
    const Value iron = parse(R"({"unit": "iron_lord"})");
    const Value foot = parse(R"({"unit": "foot"})");
    // A copy, so the army handed in does not point into the state that the calls below may change.
    const Value forge_army = *Armies::by_id(s, 11);
    // Each of these four calls misses one condition and meets the others, so a rule that was
    // dropped by mistake would show up as an event.
    Signatures::drop_wreck(s, forge_army, foot, content(), events);  // not armour
    Signatures::drop_wreck(s, forge_army, iron, content(), events);  // armour, but a character
    Signatures::drop_wreck(s, *Armies::by_id(s, 13), tank, content(), events);  // garrison
    Signatures::drop_wreck(s, *Armies::by_id(s, 10), tank, content(), events);  // no salvage
    EXPECT_TRUE(events.empty());
    Signatures::drop_wreck(s, forge_army, tank, content(), events);
    EXPECT_EQ(texts(events), R"({"cell":9,"player":1,"t":"wreck_left","unit":"tank"})"
                             "\n");
    // The newer wreck replaced seat 0's on the same cell; the list stays sorted by cell.
    EXPECT_EQ(Canon::to_text(s["wrecks"]),
              R"([{"cell":4,"owner":1,"unit":"tank"},{"cell":9,"owner":1,"unit":"tank"}])");
    ASSERT_NE(Signatures::wreck_at(s, 9), nullptr);
    EXPECT_EQ(Signatures::wreck_at(s, 10), nullptr);
}

// Covers the discount, a second unit, the floor of 1 for a price that would come to nothing, and a
// faction without salvage.
TEST(Signatures, RebuildCostIsAPartOfThePriceAndAtLeastOne) {
    const Value s = match();
    EXPECT_EQ(Signatures::rebuild_cost(s, 1, "tank", content()), 24);  // 60 * 40 / 100
    EXPECT_EQ(Signatures::rebuild_cost(s, 1, "levy", content()), 4);
    EXPECT_EQ(Signatures::rebuild_cost(s, 1, "nothing", content()), 1);
    EXPECT_EQ(Signatures::rebuild_cost(s, 0, "tank", content()), 60);  // no salvage: full price
}

TEST(Signatures, WrecksRebuiltScrappedAndKept) {
    // Seven wrecks, each on a cell with a different situation, are settled in one call. Cell 2 has
    // no army at all, so its wreck simply stays.
    Value s = EconomyFixture::state({"judge", "forge", "mourn", "forge"});
    add_army(s, 10, 1, 3, {"foot"});                                          // owner: rebuilds
    add_army(s, 11, 0, 4, {"foot"});                                          // hostile: scraps
    add_army(s, 12, 2, 5, {"foot"});                                          // partner: keeps
    add_army(s, 13, 1, 6, {"tank", "tank", "tank", "tank", "tank", "foot"});  // full
    add_army(s, 14, 3, 8, {"foot"});                                          // seat 3 is short
    add_army(s, 15, 0, 9, {"foot"});  // engaged: not counted
    add_army(s, 16, 1, 9, {"foot"});
    // Seat 3 owns the wreck on cell 9, so either of the two fighting armies would be hostile to it
    // and scrap it. The battle is what keeps it.
    s["battles"].push_back(parse(R"({"cell": 9, "a": 15, "d": 16, "meeting": false, "age": 0,
                                     "locks": []})"));
    // One less than the 24 that a tank costs to rebuild. The wreck is kept for later instead of
    // being lost or partly paid.
    s["players"][3]["materiel"] = 23;
    s["treaties"].push_back(parse(R"({"a": 1, "b": 2, "type": "alliance"})"));
    s["wrecks"] = parse(R"([{"cell": 2, "owner": 1, "unit": "tank"},
                            {"cell": 3, "owner": 1, "unit": "tank"},
                            {"cell": 4, "owner": 1, "unit": "tank"},
                            {"cell": 5, "owner": 1, "unit": "tank"},
                            {"cell": 6, "owner": 1, "unit": "tank"},
                            {"cell": 8, "owner": 3, "unit": "tank"},
                            {"cell": 9, "owner": 3, "unit": "tank"}])");
    Value events = Value::array();
    Signatures::resolve_wrecks(s, content(), events);
    EXPECT_EQ(texts(events),
              R"({"army":10,"cell":3,"materiel":24,"player":1,"t":"wreck_rebuilt","unit":"tank"})"
              "\n"
              R"({"cell":4,"from":1,"materiel":20,"player":0,"t":"wreck_scrapped","unit":"tank"})"
              "\n");
    EXPECT_EQ(Canon::to_text(s["wrecks"]),
              R"([{"cell":2,"owner":1,"unit":"tank"},{"cell":5,"owner":1,"unit":"tank"},)"
              R"({"cell":6,"owner":1,"unit":"tank"},{"cell":8,"owner":3,"unit":"tank"},)"
              R"({"cell":9,"owner":3,"unit":"tank"}])");
    // One rebuild was paid, 100 - 24 = 76. The wreck under the full army cost nothing.
    EXPECT_EQ(Val::get_int(s["players"][1], "materiel"), 76);
    // Scrapping pays the army's owner, not the owner of the wreck: 100 + 20 = 120.
    EXPECT_EQ(Val::get_int(s["players"][0], "materiel"), 120);
    // The rebuilt tank joins the army on the cell, next to its foot squad.
    EXPECT_EQ(Val::size(Armies::by_id(s, 10)->at("squads")), 2);
}

TEST(Signatures, OnABrokenStateTheLastArmyOnAWrecksCellCounts) {
    Value s = EconomyFixture::state({"judge", "forge"});
    // Two hostile armies share a cell without a battle. If the first one counted, its seat would
    // rebuild its own wreck. The later entry wins, so the wreck is scrapped for seat 0.
    add_army(s, 10, 1, 3, {"foot"});
    add_army(s, 11, 0, 3, {"foot"});
    s["wrecks"] = parse(R"([{"cell": 3, "owner": 1, "unit": "tank"}])");
    Value events = Value::array();
    Signatures::resolve_wrecks(s, content(), events);
    EXPECT_EQ(texts(events),
              R"({"cell":3,"from":1,"materiel":20,"player":0,"t":"wreck_scrapped","unit":"tank"})"
              "\n");
}

TEST(Signatures, ForgetRemovesTheSeatsVerdictsAndWrecks) {
    Value s = match();
    // The second verdict is aimed at seat 0's army 10. It must survive, because verdicts are
    // forgotten by who pronounced them, not by whom they strike.
    s["verdicts"] = parse(R"([{"by": 0, "target": 11, "until": 9}, {"by": 2, "target": 10,
                             "until": 9}])");
    s["wrecks"] = parse(R"([{"cell": 1, "owner": 0, "unit": "tank"},
                            {"cell": 2, "owner": 1, "unit": "tank"}])");
    Signatures::forget(s, 0);
    EXPECT_EQ(Canon::to_text(s["verdicts"]), R"([{"by":2,"target":10,"until":9}])");
    EXPECT_EQ(Canon::to_text(s["wrecks"]), R"([{"cell":2,"owner":1,"unit":"tank"}])");
    // A list where an object is expected. All three calls must leave it alone without throwing,
    // since an exception would fail the test.
    Value broken = Value::array();
    Signatures::forget(broken, 0);
    Value events = Value::array();
    Signatures::resolve_wrecks(broken, content(), events);
    Signatures::resolve_verdicts(broken, content(), events);
    EXPECT_TRUE(events.empty());
}

}  // namespace
