// Every economy and intrigue stage on a state whose stocks, counters, round and pools stand at
// the int64 bounds, under content effects at plus and minus the largest integer: nothing may
// overflow (the sanitizer build traps it), stocks stay at 0 or more and Command within its cap.
#include <gtest/gtest.h>

#include <limits>

#include "rules/diplomacy/intrigue.h"
#include "rules/diplomacy/signatures.h"
#include "rules/economy/economy.h"
#include "rules/economy/research.h"
#include "rules/map/map_index.h"
#include "tests/rules/economy/economy_fixture.h"

namespace {

constexpr int64_t MAX = std::numeric_limits<int64_t>::max();

// The fixture content with every effect that one source feeds at `extreme` for seat 0's faction
// and its buildings, and at the opposite for seat 1's.
Value extreme_content(int64_t extreme) {
    Value c = EconomyFixture::content();
    for (const char* key : {"materiel_pct", "energy_flat", "upkeep_pct", "command_per_round",
                            "build_cost_pct", "research_flat"}) {
        c["factions"]["judge"]["effects"][key] = extreme;
        c["factions"]["forge"]["effects"][key] = -extreme;
    }
    auto set = [&](const char* building, std::initializer_list<const char*> keys) {
        Value& effects = c["buildings"][building]["levels"][0]["effects"];
        effects = Value::object();
        for (const char* k : keys) effects[k] = extreme;
    };
    set("yard", {"recruit_cost_pct", "recruit_rounds", "recruit_rank", "research"});
    set("market", {"materiel", "energy"});
    set("shrine", {"grief", "command"});
    return c;
}

void every_stage(Value& state, const Value& content) {
    Value events = Value::array();
    std::map<int64_t, Value> orders;
    orders[0] = TestData::parse(R"({"whispers": [{"to": 1, "kind": "stockpiles"}]})");
    orders[1] = TestData::parse(R"({"whispers": [{"to": 2, "kind": "armies"}]})");
    Intrigue::run(state, orders, content, events);
    for (int64_t seat = 0; seat < 3; ++seat)
        Signatures::apply_verdict(state, seat, 12, {10, 11, 12}, content, events);
    const Value requests = TestData::parse(R"([
        {"player": 0, "hold_id": 1, "lord": "ready:0"},
        {"player": 1, "hold_id": 2, "lord": "smith"},
        {"player": 2, "hold_id": 3, "lord": "keeper"}])");
    Economy::run(state, content, events, requests);
    Research::run(state, content, events);
    const Value armies = state["armies"];
    for (const Value& army : armies)
        for (const Value& squad : army["squads"])
            Signatures::drop_wreck(state, army, squad, content, events);
    Signatures::resolve_wrecks(state, content, events);
    Signatures::resolve_verdicts(state, content, events);
    Intrigue::check_pacts(state, *MapIndex::of(state["map"], content), content, events);
    EXPECT_FALSE(events.empty());
    for (int64_t seat = 0; seat < 3; ++seat) {
        Economy::income(state, content);
        Research::available(state["players"][seat], content);
        Research::open_doctrines(state, state["players"][seat], content);
        for (const Value& army : state["armies"])
            for (const char* unit : {"foot", "tank", "hero_j", "gun"})
                Economy::army_recruit_problem(state, army, unit, content);
        for (const Value& hold : state["strongholds"])
            for (const char* key : {"ready:0", "marshal", "smith", "keeper"})
                Economy::raise_lord_problem(state, hold, key, content, MAX);
    }
}

TEST(EconomySaturation, EveryStageRunsCleanAtTheBounds) {
    for (int64_t extreme : {MAX, -MAX}) {
        SCOPED_TRACE(extreme);
        const Value content = extreme_content(extreme);
        Value state = TestData::read_fixture("economy/saturated.json");
        ASSERT_TRUE(state.is_object());
        every_stage(state, content);
        every_stage(state, content);
        const int64_t cap = Val::get_int(content["rules"]["command"], "cap");
        for (const Value& p : state["players"]) {
            SCOPED_TRACE(Val::get_int(p, "id"));
            for (const char* stock :
                 {"materiel", "energy", "grief", "grief_total", "research_progress"})
                EXPECT_GE(Val::get_int(p, stock), 0) << stock;
            EXPECT_GE(Val::get_int(p, "command"), 0);
            EXPECT_LE(Val::get_int(p, "command"), cap);
        }
        // All grief ever gathered only grows.
        EXPECT_EQ(Val::get_int(state["players"][0], "grief_total"), MAX);
        for (const Value& army : state["armies"])
            for (const Value& squad : army["squads"]) EXPECT_GE(Val::get_int(squad, "pool"), 0);
    }
}

TEST(EconomySaturation, SeatRecordsOfTheWrongKindAreSkipped) {
    const Value content = EconomyFixture::content();
    Value state = TestData::read_fixture("economy/saturated.json");
    state["players"][1] = 7;  // the forge seat, partner of a pact, owner of wrecks and a target
    state["players"][2] = Value::array();
    every_stage(state, content);
    EXPECT_EQ(state["players"][1], 7);
    EXPECT_EQ(state["players"][2], Value::array());
}

}  // namespace
