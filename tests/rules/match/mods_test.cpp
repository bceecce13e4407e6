/*
 * Checks how modifiers are gathered and applied. Mods::of sums what a seat's faction, techs,
 * doctrines and count bonus give, Mods::for_army adds what the army's squads and stratagem give,
 * and Mods::scaled applies a summed percentage to a base number. The tests run tables of cases
 * over a small parsed state and the shared content. That content is handed out by const reference,
 * so a test that needs different rules edits a copy.
 */
#include "rules/match/mods.h"

#include <gtest/gtest.h>

#include "tests/support/test_data.h"

#include <cstdint>
#include <limits>

namespace {

const Value& content() {
    return TestData::state_content();
}

using TestData::parse;

// Seat 0 (alpha) knows "drill" and chose "steady"; seat 1 (alpha too) is a view's summary.
Value state() {
    return parse(R"({"players": [
        {"id": 0, "faction": "alpha", "techs": ["drill", "lost_tech"], "doctrines": ["steady"],
         "grief_total": 25},
        {"id": 1, "faction": "alpha", "alive": true, "vp": 0}]})");
}

TEST(Mods, OfSumsFactionTechsDoctrinesAndCountBonus) {
    struct Case {
        const char* name;
        int64_t seat;
        Modifiers want;
    };
    // Seats 0 and 1 share a faction, but seat 1 has no techs, doctrines or grief_total keys. The
    // gap between the first two rows (3 leadership, melee_hit and vision) is therefore what those
    // keys bring, and their absence must count as nothing.
    const Case cases[] = {
        // leadership: faction 1 + doctrine 1 + count bonus min(25 / 10, 2) = 2.
        {"full seat",
         0,
         {{"leadership", 4}, {"materiel_pct", 10}, {"melee_hit", 1}, {"vision", 1}}},
        {"summary: faction effects only", 1, {{"leadership", 1}, {"materiel_pct", 10}}},
        {"neutral seat", -1, {}},
        {"seat past the last", 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Mods::of(state(), c.seat, content()), c.want);
    }
}

TEST(Mods, CountBonus) {
    struct Case {
        const char* name;
        const char* faction;
        int64_t step;
        int64_t max;
        int64_t grief_total;  // -1: the key is absent
        int64_t want;
    };
    // Whole steps count: 9 / 10 gives 0, while 100 / 10 gives 10 and is cut to the maximum of 2. A
    // step of 0 has to be ruled out before dividing by it.
    const Case cases[] = {
        {"below one step", "alpha", 10, 2, 9, 0},
        {"one step", "alpha", 10, 2, 10, 1},
        {"capped", "alpha", 10, 2, 100, 2},
        {"absent total", "alpha", 10, 2, -1, 0},
        {"step 0 switches it off", "alpha", 0, 2, 100, 0},
        {"max 0 switches it off", "alpha", 10, 0, 100, 0},
        {"unknown faction", "gamma", 10, 2, 100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Value local = content();
        local["factions"]["alpha"]["count_step"] = c.step;
        local["factions"]["alpha"]["count_max"] = c.max;
        // With the faction effects, doctrines and techs emptied, the count bonus is the one source
        // of leadership left. Otherwise alpha's own leadership 1 would create the key even in the
        // rows that want no bonus.
        local["factions"]["alpha"]["effects"] = Value::object();
        local["doctrines"] = Value::object();
        local["techs"] = Value::object();
        Value s = state();
        s["players"][0]["faction"] = c.faction;
        if (c.grief_total < 0)
            s["players"][0].erase("grief_total");
        else
            s["players"][0]["grief_total"] = c.grief_total;
        EXPECT_EQ(Mods::count_bonus(s, 0, local), c.want);
        // No bonus creates no "leadership" key.
        EXPECT_EQ(Mods::of(s, 0, local).count("leadership"), c.want > 0 ? 1u : 0u);
    }
    EXPECT_EQ(Mods::count_bonus(state(), 5, content()), 0);
}

TEST(Mods, ForArmyAddsStandingCharactersAndStratagem) {
    const char* lord =
        R"({"unit": "captain", "pool": 4, "broken": false, "skills": ["swift", "nowhere"]})";
    struct Case {
        const char* name;
        int64_t owner;
        const char* squad_patch;  // merged into the lord squad
        const char* stratagem;    // nullptr: no key
        Modifiers want;
    };
    const Case cases[] = {
        {"standing lord: aura and known skills",
         1,
         "{}",
         nullptr,
         {{"charge", 3}, {"leadership", 1}, {"move", 1}}},
        {"dead lord gives nothing", 1, R"({"pool": 0})", nullptr, {}},
        {"broken lord gives nothing", 1, R"({"broken": true})", nullptr, {}},
        {"empty stratagem adds nothing", 1, R"({"pool": 0})", "", {}},
        {"stratagem effects", 1, R"({"pool": 0})", "bulwark", {{"save_cover", 1}}},
        {"neutral army: auras only",
         -1,
         "{}",
         nullptr,
         {{"charge", 3}, {"leadership", 1}, {"move", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Value beta_seat = state();  // beta has no effects of its own
        beta_seat["players"][1]["faction"] = "beta";
        Value squad = parse(lord);
        // The patch replaces just the keys it names, so "{}" leaves the lord standing and a pool
        // of 0 keeps his skills in place.
        squad.merge_patch(parse(c.squad_patch));
        Value army = {{"id", 3},
                      {"owner", c.owner},
                      {"squads", Value::array({squad})},
                      {"order", {{"type", "hold"}}}};
        // This tests the pointer, not the text: nullptr leaves the key out, while "" stores an
        // empty stratagem. Both must add nothing.
        if (c.stratagem) army["order"]["stratagem"] = c.stratagem;
        EXPECT_EQ(Mods::for_army(beta_seat, army, content()), c.want);
    }
}

TEST(Mods, ValueAndScaled) {
    struct Case {
        const char* name;
        int64_t base;
        int64_t pct;
        int64_t want;
    };
    constexpr int64_t MAX = std::numeric_limits<int64_t>::max();
    // The whole product is truncated, not the change alone: 7 * 50 / 100 is 3, whereas 7 plus a
    // truncated change of -3 would be 4. Results stay between 0 and MAX, so doubling MAX gives
    // MAX.
    const Case cases[] = {
        {"no modifier", 7, 0, 7},       {"-50 truncates", 7, -50, 3},
        {"-100 is zero", 7, -100, 0},   {"-150 never negative", 7, -150, 0},
        {"+25 truncates", 7, 25, 8},    {"base 0", 0, 300, 0},
        {"no overflow", MAX, 100, MAX}, {"negative base raised to 0", -7, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Modifiers mods = {{"upkeep_pct", c.pct}};
        EXPECT_EQ(Mods::scaled(c.base, mods, "upkeep_pct"), c.want);
    }
    EXPECT_EQ(Mods::value({}, "vision"), 0);
    EXPECT_EQ(Mods::scaled(7, {}, "vision"), 7);
}

}  // namespace
