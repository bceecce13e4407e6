/*
 * Checks the Armies helpers that build army records and orders, look armies up, and work out
 * characters, skill points, strength and movement. The tests read one shared content record and
 * copy it before changing a rule or unit. Armies come either from Armies::add_squad, which picks
 * slots and may refuse, or from army_of, which puts in squads as given and so can hold states
 * add_squad would not produce.
 */
#include "rules/military/armies.h"

#include <gtest/gtest.h>

#include "tests/support/test_data.h"

#include <vector>

#include "rules/base/canon.h"

namespace {

// Returns a reference to content shared by the tests, so a test that needs other rules must change
// a copy.
const Value& content() {
    return TestData::state_content();
}

using TestData::parse;

// The pool is taken as given and not checked against the unit, and 0 makes a dead squad. The
// skills key is left out, so the readers must cope without it.
Value squad(const char* unit, int64_t pool, int64_t slot = 0) {
    return Value{{"unit", unit},    {"pool", pool},    {"rank", 0},    {"slot", slot},
                 {"shaken", false}, {"broken", false}, {"off", false}, {"name", ""}};
}

// Pushes the squads in directly, past the slot and character rules of add_squad. That allows
// unknown units, several squads in slot 0 and two lords in one army.
Value army_of(std::vector<Value> squads) {
    Value army = Armies::new_army(7, 0, 3);
    for (Value& s : squads) army["squads"].push_back(std::move(s));
    return army;
}

TEST(Armies, AddSquadFillsSlotsInPreferredOrder) {
    struct Case {
        const char* name;
        std::vector<const char*> units;
        int64_t max_squads;
        std::vector<int64_t> want_slots;  // -1 where the squad is refused
    };
    // Slots 0 to 2 are the front row and 3 to 5 the back, with 1 and 4 in the middle. Front units
    // try 1, 0, 2, 4, 3, 5 and back units start with 4, 3, 5, 1. In the fourth row the gun already
    // holds 4, so the fourth pike, finding the front full, goes to 3.
    const Case cases[] = {
        {"front units: middle, sides, then back row",
         {"pike", "pike", "pike", "pike", "pike", "pike", "pike"},
         6,
         {1, 0, 2, 4, 3, 5, -1}},
        {"back unit into an empty army", {"gun"}, 6, {4}},
        {"back units: back row first", {"gun", "gun", "gun", "gun"}, 6, {4, 3, 5, 1}},
        {"front unit with a full front row",
         {"gun", "pike", "pike", "pike", "pike"},
         6,
         {4, 1, 0, 2, 3}},
        {"max_squads refuses with slots free",
         {"pike", "pike", "pike", "pike", "pike"},
         4,
         {1, 0, 2, 4, -1}},
        {"unknown unit refused", {"ghost", "pike"}, 6, {-1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Value local = content();
        local["rules"]["army"]["max_squads"] = c.max_squads;
        Value army = Armies::new_army(1, 0, 0);
        for (size_t i = 0; i < c.units.size(); ++i) {
            // A refused unit must leave the army as it was, so the squad count is taken before the
            // attempt.
            const int64_t before = Val::size(Val::get_list(army, "squads"));
            const bool ok = Armies::add_squad(army, c.units[i], local);
            EXPECT_EQ(ok, c.want_slots[i] >= 0) << "unit " << i;
            if (ok)
                EXPECT_EQ(Val::get_int(army["squads"].back(), "slot"), c.want_slots[i]);
            else
                EXPECT_EQ(Val::size(Val::get_list(army, "squads")), before);
        }
    }
}

// The pike with pool 0 still occupies slot 1, the first choice of a front unit, so the new one
// gets slot 0.
TEST(Armies, DeadSquadStillHoldsItsSlot) {
    Value army = army_of({squad("pike", 0, 1)});
    ASSERT_TRUE(Armies::add_squad(army, "pike", content()));
    EXPECT_EQ(Val::get_int(army["squads"].back(), "slot"), 0);
}

TEST(Armies, Records) {
    struct Case {
        const char* name;
        Value record;
        const char* want;
    };
    Value army = Armies::new_army(2, 1, 9);
    Armies::add_squad(army, "gun", content());
    // Comparing the full text pins which keys exist as well as their values: target appears in the
    // bombard order alone, and a new squad has no skills key. A path_order without a stance gets
    // assault, while the other orders hold.
    const Case cases[] = {
        {"new army with a full squad and no skills key", army,
         R"({"cell":9,"garrison":false,"id":2,"order":{"march":false,"path":[],"stance":"hold","type":"none"},"owner":1,"progress":0,"queue":[],"squads":[{"broken":false,"name":"","off":false,"pool":6,"rank":0,"shaken":false,"slot":4,"unit":"gun"}]})"},
        {"no_order", Armies::no_order(),
         R"({"march":false,"path":[],"stance":"hold","type":"none"})"},
        {"hold_order", Armies::hold_order(),
         R"({"march":false,"path":[],"stance":"hold","type":"hold"})"},
        {"found_order", Armies::found_order(),
         R"({"march":false,"path":[],"stance":"hold","type":"found"})"},
        {"overwatch_order", Armies::overwatch_order(),
         R"({"march":false,"path":[],"stance":"hold","type":"overwatch"})"},
        {"bombard_order", Armies::bombard_order(17),
         R"({"march":false,"path":[],"stance":"hold","target":17,"type":"bombard"})"},
        {"path_order defaults", Armies::path_order("move", parse("[4,5]")),
         R"({"march":false,"path":[4,5],"stance":"assault","type":"move"})"},
        {"path_order given", Armies::path_order("raid", parse("[4]"), "skirmish", true),
         R"({"march":true,"path":[4],"stance":"skirmish","type":"raid"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Canon::to_text(c.record), c.want);
    }
}

TEST(Armies, TakeIdAndLookups) {
    Value state = parse(R"({"next_id": 5, "armies": [{"id": 2, "owner": 0}, {"id": 4, "owner": 1}],
                            "battles": [{"a": 4, "d": 9}, {"a": 2, "d": 11}]})");
    // The id handed out is the value before the increase, so 5 and 6 are taken and next_id is left
    // at 7.
    EXPECT_EQ(Armies::take_id(state), 5);
    EXPECT_EQ(Armies::take_id(state), 6);
    EXPECT_EQ(Val::get_int(state, "next_id"), 7);

    // The two misses cover an id below the first army and one in the gap between 2 and 4.
    EXPECT_EQ(Armies::by_id(state, 0), nullptr);
    EXPECT_EQ(Armies::by_id(state, 3), nullptr);
    Value* found = Armies::by_id(state, 4);
    ASSERT_NE(found, nullptr);
    (*found)["owner"] = 3;  // the record itself, not a copy
    EXPECT_EQ(Val::get_int(Val::at(state["armies"], 1), "owner"), 3);
    // Looking up through a const reference must also give the stored record, which the pointer
    // comparison checks.
    const Value& view = state;
    EXPECT_EQ(Armies::by_id(view, 2), &Val::at(view["armies"], 0));

    // Both sides of a battle count as engaged, and 9 and 11 are included although no army has
    // those ids.
    EXPECT_EQ(Armies::engaged_set(state), (std::set<int64_t>{2, 4, 9, 11}));
    EXPECT_TRUE(Armies::engaged_set(parse("{}")).empty());
    // A state that is not a map yields 0 instead of a new id.
    Value not_map = parse("[1]");
    EXPECT_EQ(Armies::take_id(not_map), 0);
}

TEST(Armies, Characters) {
    Value skilled = squad("captain", 4);
    skilled["rank"] = 3;
    skilled["skills"] = parse(R"(["swift"])");
    const Value army =
        army_of({squad("pike", 10), squad("captain", 0), skilled, squad("scout", 3)});

    EXPECT_EQ(Armies::characters_in(army, "lord", content()), 2);  // dead ones count
    EXPECT_EQ(Armies::characters_in(army, "hero", content()), 1);
    EXPECT_EQ(Armies::characters_in(army, "", content()), 0);
    // The dead captain at position 1 is returned, not the living one after him, so a caller that
    // needs a standing lord must check the pool itself.
    EXPECT_EQ(Armies::lord_of(army, content()), &Val::at(army["squads"], 1));
    EXPECT_EQ(Armies::hero_of(army, content()), &Val::at(army["squads"], 3));
    EXPECT_EQ(Armies::lord_of(army_of({squad("pike", 10)}), content()), nullptr);
    EXPECT_TRUE(Armies::has_lord(army, content()));
    // An army has room for one lord and one hero, counted separately: a second captain or scout is
    // turned away here, while a lone scout does not keep a captain out below.
    EXPECT_FALSE(Armies::has_room_for(army, "captain", content()));
    EXPECT_FALSE(Armies::has_room_for(army, "scout", content()));
    EXPECT_TRUE(Armies::has_room_for(army, "pike", content()));
    EXPECT_TRUE(Armies::has_room_for(army_of({squad("scout", 3)}), "captain", content()));

    EXPECT_TRUE(Armies::skill_matches(parse(R"({"kind":"both"})"), "hero"));
    EXPECT_TRUE(Armies::skill_matches(parse(R"({"kind":"lord"})"), "lord"));
    EXPECT_FALSE(Armies::skill_matches(parse(R"({"kind":"lord"})"), "hero"));
}

TEST(Armies, SkillPoints) {
    struct Case {
        const char* name;
        const char* squad;
        int64_t want;
    };
    // A character has rank minus 1 points, less one for each skill learned and never below 0. Rank
    // 3 with one skill gives 3 - 1 - 1 = 1; ordinary squads get none whatever their rank.
    const Case cases[] = {
        {"rank 3, one skill", R"({"unit":"captain","rank":3,"skills":["swift"]})", 1},
        {"rank 3, none learned", R"({"unit":"captain","rank":3})", 2},
        {"rank 0 is never negative", R"({"unit":"captain","rank":0})", 0},
        {"missing rank counts as 1", R"({"unit":"captain"})", 0},
        {"ordinary squad", R"({"unit":"pike","rank":5})", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Armies::skill_points(parse(c.squad), content()), c.want);
    }
    // Picks rows by position, so reordering the table changes the sum: 1 + 2 + 0 = 3.
    const Value army =
        army_of({parse(cases[0].squad), parse(cases[1].squad), parse(cases[4].squad)});
    EXPECT_EQ(Armies::army_skill_points(army, content()), 3);
}

TEST(Armies, ModelsPointsStrength) {
    struct Case {
        const char* name;
        Value squad;
        int64_t want_models;
    };
    // A partly wounded model still counts: a pool of 7 at 3 wounds each is two whole models and
    // one with a single wound left, so 3.
    const Case cases[] = {
        {"pool 7 of 3 wounds rounds up", squad("gun", 7), 3},
        {"pool 6 of 3 wounds", squad("gun", 6), 2},
        {"dead squad", squad("gun", 0), 0},
        {"unknown unit", squad("ghost", 5), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Armies::models(c.squad, content()), c.want_models);
    }
    // 95 points, 10 models, 7 left: 665 / 10 truncated.
    EXPECT_EQ(Armies::strength(army_of({squad("pike", 7)}), content()), 66);
    // Shares truncate before adding: 66 + 40 * 1 / 2.
    EXPECT_EQ(Armies::strength(army_of({squad("pike", 7), squad("gun", 2)}), content()), 86);
    // Points ignore losses, unlike strength: the damaged pike squad counts its full 95 and the
    // dead gun its full 40.
    EXPECT_EQ(Armies::points(army_of({squad("pike", 7), squad("gun", 0)}), content()), 135);
    EXPECT_EQ(Armies::points(army_of({}), content()), 0);
}

TEST(Armies, MoveAndArtillery) {
    Value lord = squad("captain", 4);
    // One known skill and one the content lacks, so the unknown name must be passed over without
    // spoiling the bonus of the other.
    lord["skills"] = parse(R"(["swift", "nowhere"])");
    Value dead_lord = lord;
    dead_lord["pool"] = 0;
    Value broken_lord = lord;
    broken_lord["broken"] = true;
    struct Case {
        const char* name;
        Value army;
        int64_t want_move;
        bool want_artillery;
    };
    // The slowest squad sets the pace, even when dead: a gun with pool 0 holds the army to 2. A
    // lord's skill is added on top, 4 + 1 = 5, but not when he is dead or broken.
    const Case cases[] = {
        {"empty army", army_of({}), 0, false},
        {"lowest move", army_of({squad("pike", 10), squad("captain", 4)}), 4, false},
        {"dead squad keeps the lowest move but is no artillery",
         army_of({squad("pike", 10), squad("gun", 0)}), 2, false},
        {"indirect keyword is artillery", army_of({squad("gun", 6)}), 2, true},
        {"standing lord adds known skills", army_of({squad("pike", 10), lord}), 5, false},
        {"dead lord adds no skill move", army_of({squad("pike", 10), dead_lord}), 4, false},
        {"broken lord adds no skill move", army_of({squad("pike", 10), broken_lord}), 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Armies::move_of(c.army, content()), c.want_move);
        EXPECT_EQ(Armies::has_artillery(c.army, content()), c.want_artillery);
    }
    // The role alone makes a squad artillery, without the indirect keyword. The change is made on
    // a copy, so the same pike is still no artillery under the shared content.
    Value art = content();
    art["units"]["pike"]["role"] = "artillery";
    EXPECT_TRUE(Armies::is_artillery_squad(squad("pike", 10), art));
    EXPECT_FALSE(Armies::is_artillery_squad(squad("pike", 10), content()));
}

}  // namespace
