/*
 * Checks the read-only questions asked of a match state: which stronghold claims a cell, which
 * record belongs to a seat, an id or a cell, what ground a defender stands on, and what kind and
 * pool a unit has. Small states are parsed from JSON, and the results are compared with
 * hand-worked values. The record lookups return pointers into the state they were given, so the
 * tests compare addresses and keep that state alive while they use the result.
 */
#include "rules/match/state_query.h"

#include <gtest/gtest.h>

#include "tests/support/test_data.h"

namespace {

const Value& content() {
    return TestData::state_content();
}

using TestData::parse;

// A 6 x 6 map; claim radius is 1 at level 1 and 2 at level 2.
Value state_with(const char* holds) {
    Value state = parse(R"({"map": {"width": 6, "height": 6}, "players": [
        {"id": 0, "faction": "alpha"}, {"id": 1, "faction": "beta"}]})");
    state["strongholds"] = parse(holds);
    return state;
}

TEST(StateQuery, Claims) {
    // Cells 14 and 16 are two steps apart on row 2; cell 15 lies between them.
    const Value tie = state_with(R"([{"id": 5, "owner": 1, "cell": 16, "level": 1},
                                     {"id": 3, "owner": 0, "cell": 14, "level": 1}])");
    // Maps a cell to a stronghold id, while claim_owners maps the same cell to that stronghold's
    // owner, so cell 15 gives 5 here and 1 there. List order settles the tie, not the id: 5 is
    // listed before 3 and wins.
    const auto claims = StateQuery::claims(tie, content());
    EXPECT_EQ(claims.at(15), 5);  // equal distance: the earlier stronghold keeps it
    EXPECT_EQ(claims.at(14), 3);
    EXPECT_EQ(claims.at(16), 5);
    EXPECT_EQ(claims.size(), 13u);  // two discs of 7 that share only cell 15
    // An unclaimed cell has no entry at all, so a caller must look for the key before reading it.
    EXPECT_EQ(claims.count(0), 0u);
    EXPECT_EQ(StateQuery::claim_owners(tie, content()).at(15), 1);

    // A nearer stronghold later in the list wins the cells it is strictly closer to.
    const Value nearer = state_with(R"([{"id": 1, "owner": 0, "cell": 14, "level": 2},
                                        {"id": 2, "owner": 1, "cell": 16, "level": 1}])");
    // Cell 17 is three steps from cell 14, outside that stronghold's radius of 2, so the second
    // one is alone in claiming it. Cell 16 is within reach of both and goes to the nearer.
    const auto c2 = StateQuery::claims(nearer, content());
    EXPECT_EQ(c2.at(15), 1);  // 1 vs 1: earlier
    EXPECT_EQ(c2.at(16), 2);  // 2 vs 0
    EXPECT_EQ(c2.at(17), 2);  // 3 vs 1

    // A corner stronghold claims only on-map cells: itself and its three neighbours.
    const Value corner = state_with(R"([{"id": 1, "owner": 0, "cell": 0, "level": 1}])");
    EXPECT_EQ(StateQuery::claims(corner, content()).size(), 3u);

    // Two on one cell: the earlier keeps the shared cell.
    const Value shared = state_with(R"([{"id": 1, "owner": 0, "cell": 14, "level": 1},
                                        {"id": 2, "owner": 1, "cell": 14, "level": 1}])");
    EXPECT_EQ(StateQuery::claims(shared, content()).at(14), 1);
    EXPECT_TRUE(StateQuery::claims(parse("{}"), content()).empty());
}

TEST(StateQuery, PlayerOf) {
    const Value state = state_with("[]");
    struct Case {
        const char* name;
        // Addresses are compared, so returning an equal copy of the record would fail.
        const Value* got;
        const Value* want;
    };
    const Case cases[] = {
        {"first seat", StateQuery::player_of(state, 0), &state["players"][0]},
        {"last seat", StateQuery::player_of(state, 1), &state["players"][1]},
        {"past the list", StateQuery::player_of(state, 2), nullptr},
        {"neutral owner", StateQuery::player_of(state, -1), nullptr},
        {"not a state", StateQuery::player_of(parse("[]"), 0), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.got, c.want);
    }
    // A non-const copy is needed to get a pointer that can be written through; the state above is
    // const.
    Value changed = state;
    Value* player = StateQuery::player_of(changed, 1);
    ASSERT_NE(player, nullptr);
    (*player)["vp"] = 3;  // the record itself
    EXPECT_EQ(Val::get_int(Val::at(Val::get_list(changed, "players"), 1), "vp"), 3);
}

TEST(StateQuery, HomeOf) {
    struct Case {
        const char* name;
        const char* holds;
        int64_t seat;
        int64_t want_id;  // 0: none
    };
    // A seat's own capital wins wherever it stands in the list, provided the seat still owns it.
    // Failing that, the first owned stronghold is taken, even if it was another seat's capital.
    // The ids in these rows start at 1, so 0 can stand for a null result.
    const Case cases[] = {
        {"own capital after two settlements",
         R"([{"id": 4, "owner": 0, "capital_of": -1}, {"id": 6, "owner": 0, "capital_of": -1},
             {"id": 1, "owner": 0, "capital_of": 0}])",
         0, 1},
        {"capital lost: first owned settlement",
         R"([{"id": 1, "owner": 1, "capital_of": 0}, {"id": 4, "owner": 0, "capital_of": -1},
             {"id": 6, "owner": 0, "capital_of": -1}])",
         0, 4},
        {"a captured capital is an ordinary stronghold",
         R"([{"id": 3, "owner": 0, "capital_of": 1}, {"id": 4, "owner": 0, "capital_of": -1}])", 0,
         3},
        {"nothing owned", R"([{"id": 3, "owner": 1, "capital_of": 1}])", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Kept in a named variable because home points into it.
        const Value state = state_with(c.holds);
        const Value* home = StateQuery::home_of(state, c.seat);
        EXPECT_EQ(home ? Val::get_int(*home, "id") : 0, c.want_id);
    }
    Value state = state_with(R"([{"id": 3, "owner": 0, "capital_of": 0, "cell": 7}])");
    Value* home = StateQuery::home_of(state, 0);
    ASSERT_NE(home, nullptr);
    (*home)["owner"] = 1;  // the record itself
    EXPECT_EQ(Val::get_int(state["strongholds"][0], "owner"), 1);
}

TEST(StateQuery, StrongholdLookups) {
    // Duplicate ids and cells show that the two lookups settle them in opposite ways: by id the
    // first match is returned, by cell the last. Entries 0 and 2 share id 3, so the address alone
    // tells them apart.
    const Value state =
        state_with(R"([{"id": 3, "cell": 7}, {"id": 5, "cell": 7}, {"id": 3, "cell": 9}])");
    struct Case {
        const char* name;
        const Value* got;
        const Value* want;
    };
    const Case cases[] = {
        {"by id: the first", StateQuery::stronghold_by_id(state, 3), &state["strongholds"][0]},
        {"by id: absent", StateQuery::stronghold_by_id(state, 4), nullptr},
        {"at cell: the last", StateQuery::stronghold_at(state, 7), &state["strongholds"][1]},
        {"at cell: none", StateQuery::stronghold_at(state, 8), nullptr},
        {"not a state", StateQuery::stronghold_at(parse("[]"), 7), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.got, c.want);
    }
}

TEST(StateQuery, DefenderGround) {
    CellIndex index;
    index.width = 6;
    index.height = 6;
    index.count = 36;
    // One entry per cell, 6 * 6 = 36. Cell 99 in the table lies past the end and must give cover 0
    // instead of being read.
    index.cover.assign(36, 0);
    index.cover[14] = 2;
    // Seat 0's stronghold on 14 with ramparts 1 (walls 1), level 2 (walls 1); seat 1's on 20, bare.
    const Value state = state_with(R"([
        {"id": 1, "owner": 0, "cell": 14, "level": 2, "buildings": [{"id": "ramparts", "level": 1}]},
        {"id": 2, "owner": 1, "cell": 20, "level": 1, "buildings": []}])");
    struct Case {
        const char* name;
        int64_t cell;
        int64_t owner;
        const char* order_type;
        int64_t want_cover;
        bool want_dug_in;
    };
    const Case cases[] = {
        // terrain 2 + walls_cover 1 + level walls 1 + ramparts walls 1
        {"own stronghold, a garrison with no order", 14, 0, "none", 5, false},
        {"another seat's stronghold gives no walls", 14, 1, "hold", 2, true},
        {"neutral defender never has walls", 14, -1, "overwatch", 2, true},
        {"own bare stronghold: walls_cover only", 20, 1, "move", 1, false},
        {"open ground", 15, 0, "assault", 0, false},
        {"off the map", 99, 0, "hold", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The defender's own cell is 3, unlike the cell asked about. Cover must come from the cell
        // argument: cell 3 has neither terrain cover nor a stronghold, so using it would give 0 in
        // the first row instead of 5.
        const Value defender = {
            {"owner", c.owner}, {"cell", 3}, {"order", {{"type", c.order_type}}}};
        const DefenderGround ground =
            StateQuery::defender_ground(state, index, content(), c.cell, defender);
        EXPECT_EQ(ground.cover, c.want_cover);
        // Being dug in follows from the order alone: hold and overwatch set it, and the other
        // types here do not. The off-map row is thus dug in with no cover.
        EXPECT_EQ(ground.dug_in, c.want_dug_in);
    }
}

TEST(StateQuery, UnitQueries) {
    struct Case {
        const char* name;
        const char* unit;
        const char* want_kind;
        int64_t want_pool;
    };
    // Works on a copy because the shared content is const. With the key erased, pike must read as
    // a plain unit with its full pool, while an unknown unit yields an empty kind and a pool of 0.
    Value local = content();
    local["units"]["pike"].erase("character");
    const Case cases[] = {
        {"lord", "captain", "lord", 4},       {"hero", "scout", "hero", 3},
        {"no character key", "pike", "", 10}, {"models times wounds", "warden", "", 10},
        {"unknown unit", "ghost", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StateQuery::character_kind(c.unit, local), c.want_kind);
        EXPECT_EQ(StateQuery::full_pool(c.unit, local), c.want_pool);
    }
}

}  // namespace
