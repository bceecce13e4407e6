/*
 * Builds small states by hand and checks what Rules::view_for shows a single seat of them. Most
 * cases start from the same foggy position, change one thing such as a treaty, a whisper or a
 * relic, and compare the view with exact expected records, so a leaked extra key fails as surely
 * as a missing one. Sight comes from a seat's own armies and strongholds and from its allies,
 * while whispers add knowledge without adding sight. Hidden things are either left out or replaced
 * by a blank value, and the cases pin which of the two applies.
 */
#include <gtest/gtest.h>

#include <limits>

#include "rules/base/canon.h"
#include "rules/base/hex.h"
#include "rules/military/armies.h"
#include "rules/round/rules_detail.h"
#include "rules/rules.h"
#include "tests/rules/round/round_fixture.h"

namespace {

using RoundFixture::add_army;
using RoundFixture::add_hold;
using RoundFixture::content;
using TestData::parse;

// On the 8 x 8 map: seat 0 (assize) at the corner 0, seat 1 (host) with one army near and one far.
struct Fog {
    // Members initialize in the order they are declared, and the ones below add to `state`, so it
    // has to stay first. Seat 2 (kiln) starts with nothing on the map.
    Value state = RoundFixture::state({"assize", "host", "kiln"});
    int64_t mine = add_army(state, 0, 0, {"writ_bearers"});
    int64_t near = add_army(state, 1, 2, {"pall_levy"});  // two steps along row 0
    // Cell 63 is the corner opposite seat 0 (row 7, column 7) and cell 61 lies two steps along the
    // same row, so both are far out of its sight.
    int64_t far = add_army(state, 1, 63, {"pall_levy"});
    int64_t far_hold = add_hold(state, 1, 61, true);
    Fog() {
        // Each value set here differs from the blank that a view puts in its place, so the tests
        // can tell a hidden order from one that was empty anyway.
        Value& enemy = RoundFixture::army(state, near);
        enemy["order"] = parse(R"({"type": "move", "path": [3], "stance": "assault",
                                   "march": true, "stratagem": "onslaught"})");
        enemy["queue"] = parse(R"(["pall_levy"])");
        enemy["progress"] = 1;
    }
};

// Keeps the list's order, so comparing the result also pins the order in which a view lists its
// records.
Value ids_of(const Value& list) {
    Value out = Value::array();
    for (const Value& r : list) out.push_back(Val::get_int(r, "id"));
    return out;
}

// Sorted because a view lists its visible cells in ascending order. The size is fixed to the 8 x 8
// map of Fog.
Value disc_list(int64_t cell, int64_t radius) {
    std::vector<int64_t> cells = Hex::disc(cell, radius, 8, 8);
    std::sort(cells.begin(), cells.end());
    Value out = Value::array();
    for (int64_t c : cells) out.push_back(c);
    return out;
}

TEST(Views, ForeignArmiesShowOnlyOnSeenCellsWithTheirOrdersHidden) {
    Fog f;
    const Value view = Rules::view_for(f.state, 0, content());
    // An army sees two steps, so `near` on cell 2 stands at the very edge of sight.
    EXPECT_EQ(view["visible"], disc_list(0, 2));
    EXPECT_EQ(ids_of(view["armies"]), Value::array({f.mine, f.near}));
    EXPECT_EQ(view["armies"][0], RoundFixture::army(f.state, f.mine));  // own: whole
    const Value& enemy = view["armies"][1];
    EXPECT_EQ(enemy["order"], parse(R"({"type": "none", "path": [], "stance": "hold",
                                        "march": false})"));
    EXPECT_EQ(enemy["queue"], Value::array());
    EXPECT_EQ(enemy["progress"], 0);
    // Being seen reveals an army's squads in full; only its order, queue and progress are blanked.
    EXPECT_EQ(enemy["squads"], RoundFixture::army(f.state, f.near)["squads"]);
    EXPECT_TRUE(view["strongholds"].empty());  // the far capital is unseen
    EXPECT_FALSE(view.contains("next_id"));
    EXPECT_EQ(view["me"], 0);
    EXPECT_EQ(view["map"], f.state["map"]);
}

// Returns the keys in iteration order, which is what the next test is about: canonical content
// alone would not show a key that moved.
std::vector<std::string> keys_of(const Value& record) {
    std::vector<std::string> out;
    for (auto it = record.begin(); it != record.end(); ++it) out.push_back(it.key());
    return out;
}

TEST(Views, HiddenKeysARecordLacksComeAfterItsOwn) {
    Fog f;
    // A view fills in a blank order even where the record has none. The blank then goes to the
    // end, while the record's own keys keep their places.
    RoundFixture::army(f.state, f.near).erase("order");
    // Cell 1 is in sight and the far capital is not, so this stronghold is last in the state but
    // first in the view.
    add_hold(f.state, 1, 1);  // seen from the corner
    f.state["strongholds"].back().erase("work");
    const Value view = Rules::view_for(f.state, 0, content());
    struct Case {
        const char* name;
        // These are references into f.state and `view`, so neither may gain or lose records while
        // the cases are in use.
        const Value& record;
        const Value& shown;
        const char* key;
    };
    const Case cases[] = {
        {"army without an order", RoundFixture::army(f.state, f.near), view["armies"][1], "order"},
        {"stronghold without work", f.state["strongholds"].back(), view["strongholds"][0], "work"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> want = keys_of(c.record);
        want.push_back(c.key);
        EXPECT_EQ(keys_of(c.shown), want);
    }
    EXPECT_EQ(Val::get(view["armies"][1], "order"), Armies::no_order());
    EXPECT_EQ(Val::get(view["strongholds"][0], "work"), parse(R"({"id": "", "left": 0})"));
}

TEST(Views, RelicHoldersShowOnlyWhereSeenOrOwn) {
    Fog f;
    // Holder -2 means unknown, while -1 means that nobody holds the relic. Cell 40 is unseen and
    // turns from -1 into -2; cell 50 is unseen but held by the seat itself; cells 1 and 9 are
    // within two steps of the corner and show their true holders.
    f.state["relics"] = parse(R"([{"cell": 40, "holder": -1}, {"cell": 50, "holder": 0},
                                  {"cell": 1, "holder": 1}, {"cell": 9, "holder": -1}])");
    const Value view = Rules::view_for(f.state, 0, content());
    EXPECT_EQ(view["relics"], parse(R"([{"cell": 40, "holder": -2}, {"cell": 50, "holder": 0},
                                        {"cell": 1, "holder": 1}, {"cell": 9, "holder": -1}])"));
}

TEST(Views, ArmiesWhisperShowsEveryArmyButNoStronghold) {
    Fog f;
    // Only the first whisper belongs to seat 0. The second, made by seat 2 about seat 0, must not
    // appear in the view, or the seat would learn that it is being watched.
    f.state["whispers"] = parse(R"([{"by": 0, "to": 1, "kind": "armies", "round": 1},
                                    {"by": 2, "to": 0, "kind": "armies", "round": 1}])");
    // Cell 55 is right beside `far` on cell 63. The whisper shows that army but gives no sight
    // around it, so the warden stays hidden, as does seat 2's army on cell 47.
    const int64_t warden = add_army(f.state, -1, 55, {"relic_wardens"});
    const int64_t far_foe = add_army(f.state, 2, 47, {"kiln_stokers"});
    f.state["battles"] = parse("[]");
    f.state["battles"].push_back({{"cell", 55},
                                  {"a", f.far},
                                  {"d", warden},
                                  {"meeting", false},
                                  {"age", 0},
                                  {"locks", Value::array()}});
    // Both sides of this battle are in the view, and that is enough to show it although cell 47
    // itself is unseen.
    f.state["battles"].push_back({{"cell", 47},
                                  {"a", f.near},
                                  {"d", f.far},
                                  {"meeting", false},
                                  {"age", 0},
                                  {"locks", Value::array()}});
    (void)far_foe;
    const Value view = Rules::view_for(f.state, 0, content());
    EXPECT_EQ(ids_of(view["armies"]), Value::array({f.mine, f.near, f.far}));
    EXPECT_TRUE(view["strongholds"].empty());
    ASSERT_EQ(view["battles"].size(), 1u);  // the warden's battle is not shown
    // `far` is the attacker in the hidden battle and the defender in the shown one, so this tells
    // which of them was kept.
    EXPECT_EQ(view["battles"][0]["d"], f.far);
    EXPECT_EQ(view["whispers"], parse(R"([{"by": 0, "to": 1, "kind": "armies", "round": 1}])"));
    // The helper that picks the visible armies must agree with the list in the view.
    EXPECT_EQ(Rules::_visible_armies_for(f.state, 0, content()),
              (std::set<int64_t>{f.mine, f.near, f.far}));
}

TEST(Views, AlliesShareSightButNotOrders) {
    Fog f;
    // Cell 62 lies between `far` on 63 and the capital on 61, so the ally sees both and seat 0
    // sees neither by itself.
    const int64_t ally = add_army(f.state, 2, 62, {"kiln_stokers"});
    RoundFixture::army(f.state, ally)["order"] = parse(R"({"type": "hold", "path": [],
                                                           "stance": "hold", "march": false})");
    struct Case {
        const char* name;
        const char* type;
        bool shares;
    };
    const Case cases[] = {{"alliance", "alliance", true}, {"ceasefire", "ceasefire", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case works on a fresh copy, so the alliance cannot carry over into the ceasefire
        // case.
        Value state = f.state;
        state["treaties"] = Value::array({{{"a", 0}, {"b", 2}, {"type", c.type}}});
        const Value view = Rules::view_for(state, 0, content());
        const bool sees_far = std::find(view["visible"].begin(), view["visible"].end(),
                                        Value(63)) != view["visible"].end();
        // Only an alliance shares sight; under a ceasefire cell 63 and the army on it stay unseen.
        EXPECT_EQ(sees_far, c.shares);
        const Value ids = ids_of(view["armies"]);
        EXPECT_EQ(std::find(ids.begin(), ids.end(), Value(f.far)) != ids.end(), c.shares);
        if (c.shares) {
            // The ally's own army shows with its order hidden, and the enemy capital it sees.
            for (const Value& a : view["armies"])
                if (a["id"] == ally) {
                    EXPECT_EQ(a["order"]["type"], "none");
                }
            EXPECT_EQ(ids_of(view["strongholds"]), Value::array({f.far_hold}));
            // Seeing a stronghold through an ally does not reveal what is being built there.
            EXPECT_EQ(view["strongholds"][0]["work"], parse(R"({"id": "", "left": 0})"));
        }
    }
}

TEST(Views, SummariesCarryOnlyWhisperedKeys) {
    Fog f;
    f.state["whispers"] = parse(R"([{"by": 0, "to": 1, "kind": "agendas", "round": 1},
                                    {"by": 0, "to": 2, "kind": "stockpiles", "round": 1}])");
    // Gives seat 1 a known agenda, so the whisper has something definite to show.
    RoundFixture::player(f.state, 1)["agendas"] = parse(R"(["settler"])");
    const Value view = Rules::view_for(f.state, 0, content());
    // The seat's own record comes through whole, with none of the whisper flags.
    EXPECT_EQ(view["players"][0], f.state["players"][0]);
    // Whole records are compared, so seat 1 must show its agendas but no stocks, and seat 2 the
    // reverse. A "stockpiles" whisper also covers command and research.
    EXPECT_EQ(view["players"][1], parse(R"({"id": 1, "faction": "host", "alive": true, "vp": 0,
        "oathbreaker_until": 0, "agendas": ["settler"], "whisper_agendas": true})"));
    EXPECT_EQ(view["players"][2], parse(R"({"id": 2, "faction": "kiln", "alive": true, "vp": 0,
        "oathbreaker_until": 0, "materiel": 120, "energy": 30, "command": 3, "research": "",
        "research_progress": 0, "whisper_stockpiles": true})"));
}

TEST(Views, OffersWrecksAndVerdicts) {
    Fog f;
    f.state["offers"] = parse(R"([{"from": 1, "to": 2, "type": "ceasefire", "round": 1},
                                  {"from": 2, "to": 0, "type": "alliance", "round": 1}])");
    // One wreck for each case: cell 1 is seen, cell 30 is unseen but the seat's own, and cell 40
    // is neither and must vanish.
    f.state["wrecks"] = parse(R"([{"cell": 1, "owner": 1, "unit": "x"},
                                  {"cell": 30, "owner": 0, "unit": "y"},
                                  {"cell": 40, "owner": 1, "unit": "z"}])");
    f.state.erase("verdicts");  // an older state without the list
    const Value view = Rules::view_for(f.state, 0, content());
    EXPECT_EQ(view["offers"], parse(R"([{"from": 2, "to": 0, "type": "alliance", "round": 1}])"));
    EXPECT_EQ(view["wrecks"], parse(R"([{"cell": 1, "owner": 1, "unit": "x"},
                                        {"cell": 30, "owner": 0, "unit": "y"}])"));
    // The view still carries the key, as an empty list, so its readers need no special case.
    EXPECT_EQ(view["verdicts"], Value::array());
}

TEST(Views, SightRadii) {
    struct Case {
        const char* name;
        const char* faction;
        const char* order;
        int64_t radius;
    };
    // Army vision 2, +1 on a scout order, +1 for gale's faction "vision".
    const Case cases[] = {
        {"plain", "assize", "hold", 2},
        {"scout", "assize", "scout", 3},
        {"faction bonus", "gale", "hold", 3},
        {"both", "gale", "scout", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Value state = RoundFixture::state({c.faction, "host"}, 16, 16);
        // Cell 136 is row 8, column 8 of the 16 x 16 map, far enough from the edges that even
        // radius 4 is not cut off and each radius gives a different disc.
        const int64_t id = add_army(state, 0, 136, {"writ_bearers"});
        RoundFixture::army(state, id)["order"]["type"] = c.order;
        std::vector<int64_t> want = Hex::disc(136, c.radius, 16, 16);
        std::sort(want.begin(), want.end());
        EXPECT_EQ(Rules::view_for(state, 0, content())["visible"].get<std::vector<int64_t>>(),
                  want);
    }
    // A stronghold sees 3 around it.
    Value state = RoundFixture::state({"assize", "host"}, 16, 16);
    // There is no army in this state, so all the sight comes from the stronghold.
    add_hold(state, 0, 136, true);
    EXPECT_EQ(Rules::view_for(state, 0, content())["visible"].size(),
              Hex::disc(136, 3, 16, 16).size());
}

TEST(Views, HugeVisionEffectsSeeTheWholeMapAndNoMore) {
    for (int64_t vision :
         {std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min()}) {
        SCOPED_TRACE(vision);
        // A copy, because the shipped content is shared with the other tests and must not change.
        Value wide = content();
        wide["factions"]["assize"]["effects"]["vision"] = vision;
        Value state = RoundFixture::state({"assize", "host"}, 20, 10);
        add_army(state, 0, 0, {"writ_bearers"});
        // Cell 199 is the last one on the 20 x 10 map, in the corner opposite the army, so both
        // kinds of viewer are tried with the extreme bonus.
        add_hold(state, 0, 199, true);
        const Value view = Rules::view_for(state, 0, wide);
        // Adding the base vision of 2 to the largest int64_t would overflow, which is undefined
        // for signed numbers, so the radius has to be bounded. The largest bonus sees all 20 * 10
        // = 200 cells; the smallest leaves not even the viewer's own cell.
        EXPECT_EQ(view["visible"].size(), vision > 0 ? 200u : 0u);
    }
}

TEST(Views, SeatsWithoutEyesSeeNothing) {
    Fog f;
    f.state["relics"] = parse(R"([{"cell": 40, "holder": -1}, {"cell": 1, "holder": 0}])");
    // The wardens' owner is -1, the same number as the first seat tried below, so a bare
    // comparison of owner and seat would lend that seat their eyes.
    add_army(f.state, -1, 40, {"relic_wardens"});
    // Seat 2 owns nothing: an eliminated seat sees nothing.
    EXPECT_EQ(Rules::view_for(f.state, 2, content())["visible"], Value::array());
    // None of these is a seat of this three-player state. Cut down to 32 bits, 1 << 40 would
    // become 0 and pass for the first player.
    for (int64_t seat : {int64_t{-1}, int64_t{3}, int64_t{1} << 40}) {
        SCOPED_TRACE(seat);
        const Value view = Rules::view_for(f.state, seat, content());
        EXPECT_EQ(view["visible"], Value::array());
        EXPECT_EQ(view["armies"], Value::array());  // not even the wardens of seat -1
        EXPECT_EQ(view["strongholds"], Value::array());
        // Both holders read as unknown, even on cell 1, where seat 0 holds the relic.
        EXPECT_EQ(view["relics"],
                  parse(R"([{"cell": 40, "holder": -2}, {"cell": 1, "holder": -2}])"));
        for (const Value& p : view["players"]) EXPECT_FALSE(p.contains("materiel"));
        EXPECT_EQ(view["whispers"], Value::array());
    }
}

TEST(Views, LeaveTheStateAloneAndRepeat) {
    Fog f;
    // With a whisper in place, the whispered part of the summaries is covered by the comparison as
    // well.
    f.state["whispers"] = parse(R"([{"by": 0, "to": 1, "kind": "stockpiles", "round": 1}])");
    const std::string before = Canon::hash_of(f.state);
    Value first = Rules::view_for(f.state, 0, content());
    const Value second = Rules::view_for(f.state, 0, content());
    // Compared as canonical text, so two calls on the same state must give the same view.
    EXPECT_EQ(Canon::to_text(first), Canon::to_text(second));
    EXPECT_EQ(Canon::hash_of(f.state), before);
    // Emptying a list in the view must not reach back into the state, which would break the match
    // for the other seats.
    first["armies"].clear();  // the view's lists are its own
    EXPECT_EQ(Canon::hash_of(f.state), before);
}

}  // namespace
