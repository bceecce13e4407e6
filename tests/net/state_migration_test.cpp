/*
 * Checks how StateMigration::upgrade brings a saved envelope and the state inside it to the
 * current versions. The envelope is checked first, and a problem there ends the work before the
 * state is looked at. After that the state is lifted step by step, missing keys get their
 * defaults, and the records are checked one by one. The answer holds "ok", "changed", "data" and
 * "problems", and the tests compare the problem lines word for word. The helpers build a small
 * state and envelope that each test then alters.
 */
#include "net/state_migration.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rules/base/canon.h"
#include "tests/support/test_data.h"

namespace {

using TestData::parse;

// The list is compared whole, so an extra line, a missing one or a different order fails a test.
std::vector<std::string> lines(const Value& result) {
    return Val::text_list(Val::get(result, "problems"));
}

// A small sound state of the given version, written as that version's build wrote it.
Value small_state(int v) {
    // Player 0 has a grief of 3 and player 1 has none; stronghold 1 is the capital of seat 0,
    // while -1 marks stronghold 2 as nobody's capital. The lifting test relies on these
    // differences.
    Value s = parse(R"({"ruleset": "sealed-orders-1", "round": 1, "round_cap": 30,
        "vp_target": 60, "phase": "planning", "winners": [],
        "map": {"width": 2, "height": 1, "terrain": [0, 0]},
        "players": [{"id": 0, "faction": "assize", "alive": true, "materiel": 1, "energy": 1,
                     "command": 1, "vp": 0, "grief": 3},
                    {"id": 1, "faction": "host", "alive": true, "materiel": 1, "energy": 1,
                     "command": 1, "vp": 0}],
        "strongholds": [{"id": 1, "owner": 0, "cell": 0, "capital_of": 0},
                        {"id": 2, "owner": 1, "cell": 1, "capital_of": -1}],
        "armies": [], "relics": [], "battles": [], "next_id": 3})");
    // The version is only stamped on, so a caller can also ask for 0 or 6, which upgrade refuses.
    s["v"] = v;
    // From version 2 on a stronghold carries these three fields itself. Keys such as whispers or
    // treaties are left out at every version, so even a version 5 state from here still has
    // defaults to be filled.
    if (v >= 2)
        for (Value& h : s["strongholds"]) {
            h["level"] = 1;
            h["buildings"] = Value::array();
            h["work"] = {{"id", ""}, {"left", 0}};
        }
    return s;
}

Value envelope_of(Value state) {
    // The envelope has no bot_level, tutorial or drafts, which leaves those for upgrade to fill.
    Value e = {{"v", 1},        {"id", "1700000000-7"},     {"humans", {0}}, {"master_seed", 12},
               {"updated", 99}, {"state", std::move(state)}};
    return e;
}

// An envelope that holds every field and default, so nothing needs filling.
Value complete_envelope() {
    Value e = envelope_of(small_state(5));
    // The complete form is made by upgrade itself, so it follows the defaults when they change.
    Value filled = Val::get(StateMigration::upgrade(e), "data");
    return filled;
}

}  // namespace

TEST(StateMigration, EnvelopeVersionLines) {
    struct Case {
        const char* name;
        Value v;  // null: no "v" at all
        std::vector<std::string> want;
        bool newer;
    };
    const Case cases[] = {
        {"missing", nullptr, {"save: no version number"}, false},
        {"text", "1", {"save: no version number"}, false},
        {"zero", 0, {"save: no step from version 0 to 1"}, false},
        {"negative", -4, {"save: no step from version -4 to -3"}, false},
        {"newer", 2, {"save: version 2 is newer than this build reads (1)"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Value e = envelope_of(small_state(5));
        // A null in the table means that the key is taken out, not that it is set to null.
        if (c.v.is_null())
            e.erase("v");
        else
            e["v"] = c.v;
        const Value r = StateMigration::upgrade(e);
        // The fallback is true, so an answer without "ok" fails this check as well.
        EXPECT_FALSE(Val::get_bool(r, "ok", true));
        EXPECT_EQ(lines(r), c.want);
        // is_newer judges by the problem lines alone, and must tell a save from a newer build
        // apart from one that is merely bad.
        EXPECT_EQ(StateMigration::is_newer(lines(r)), c.newer);
    }
}

TEST(StateMigration, StateVersionLines) {
    struct Case {
        int v;
        const char* want;
    };
    // The accepted state versions run from 1 to 5, and these two lie just outside at either end.
    const Case cases[] = {{0, "state: no step from version 0 to 1"},
                          {6, "state: version 6 is newer than this build reads (5)"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v);
        const Value r = StateMigration::upgrade(envelope_of(small_state(c.v)));
        EXPECT_EQ(lines(r), std::vector<std::string>{c.want});
    }
}

// The envelope's problems are gathered together instead of ending at the first. The state is plain
// text here, and the only line about it is the envelope's own.
TEST(StateMigration, MissingEnvelopeFieldsStopBeforeTheState) {
    Value e = envelope_of(Value("not a state"));
    e.erase("id");
    e.erase("updated");
    const Value r = StateMigration::upgrade(e);
    EXPECT_EQ(lines(r), (std::vector<std::string>{"save: id is missing", "save: updated is missing",
                                                  "save: state has the wrong type"}));
}

TEST(StateMigration, LiftsAVersionOneStateToTheCurrentVersion) {
    const Value input = envelope_of(small_state(1));
    // Text taken before the call, to show that upgrade works on a copy.
    const std::string before = Canon::to_text(input);
    const Value r = StateMigration::upgrade(input);
    EXPECT_EQ(Canon::to_text(input), before);  // the input is not changed
    ASSERT_TRUE(Val::get_bool(r, "ok")) << Val::get(r, "problems").dump();
    EXPECT_TRUE(Val::get_bool(r, "changed"));
    const Value& state = r["data"]["state"];
    EXPECT_EQ(state["v"], 5);
    // Being a capital decides the result: stronghold 1 rises to level 2 with two buildings, while
    // stronghold 2 gets level 1 and an empty list.
    EXPECT_EQ(state["strongholds"][0]["level"], 2);
    EXPECT_EQ(state["strongholds"][0]["buildings"],
              parse(R"([{"id": "muster_hall", "level": 1}, {"id": "court", "level": 1}])"));
    EXPECT_EQ(state["strongholds"][1]["level"], 1);
    EXPECT_EQ(state["strongholds"][1]["buildings"], Value::array());
    for (const Value& s : state["strongholds"])
        EXPECT_EQ(s["work"], parse(R"({"id":"","left":0})"));
    // The total starts from the grief already there, 3 for player 0, and from 0 where the player
    // has none.
    EXPECT_EQ(state["players"][0]["grief_total"], 3);
    EXPECT_EQ(state["players"][1]["grief_total"], 0);
    for (const Value& p : state["players"]) {
        EXPECT_EQ(p["ready_lords"], Value::array());
        EXPECT_EQ(p["research"], "");
        EXPECT_EQ(p["handicap_pct"], 0);
    }
    for (const char* key : {"whispers", "verdicts", "wrecks", "treaties", "offers"})
        EXPECT_EQ(state[key], Value::array()) << key;
    EXPECT_EQ(state["preset"], "");
    EXPECT_EQ(r["data"]["bot_level"], 2);
    EXPECT_EQ(r["data"]["tutorial"], false);
    EXPECT_EQ(r["data"]["drafts"], Value::object());
}

// The step from version 2 takes queue, repeat and progress off the strongholds and gives each army
// a progress. The stronghold's 4 is not carried over: army 3 stands on the same cell and still
// starts at 0, while army 4 keeps the 2 it came with.
TEST(StateMigration, SecondStepMovesQueuesToArmies) {
    Value state = small_state(2);
    state["strongholds"][0]["queue"] = {"pikes"};
    state["strongholds"][0]["repeat"] = true;
    state["strongholds"][0]["progress"] = 4;
    state["armies"] = parse(R"([{"id": 3, "owner": 0, "cell": 0, "squads": []},
                                {"id": 4, "owner": 1, "cell": 1, "squads": [], "progress": 2}])");
    // A list that is already filled must survive; the empty default is only for a player without
    // the key.
    state["players"][0]["ready_lords"] = parse(R"([{"unit": "x", "name": "n", "rank": 1}])");
    const Value r = StateMigration::upgrade(envelope_of(state));
    ASSERT_TRUE(Val::get_bool(r, "ok")) << Val::get(r, "problems").dump();
    const Value& s = r["data"]["state"];
    for (const char* key : {"queue", "repeat", "progress"})
        EXPECT_FALSE(s["strongholds"][0].contains(key)) << key;
    EXPECT_EQ(s["armies"][0]["progress"], 0);
    EXPECT_EQ(s["armies"][1]["progress"], 2);
    EXPECT_EQ(s["players"][0]["ready_lords"].size(), 1u);
}

TEST(StateMigration, ChangedOnlyWhenSomethingWasFilledOrLifted) {
    const Value complete = complete_envelope();
    // Upgrading a complete envelope must change nothing. Here too the fallback for "changed" is
    // true, so a missing key cannot pass for false.
    const Value same = StateMigration::upgrade(complete);
    EXPECT_TRUE(Val::get_bool(same, "ok"));
    EXPECT_FALSE(Val::get_bool(same, "changed", true));
    EXPECT_EQ(Canon::to_text(same["data"]), Canon::to_text(complete));

    // A single missing key is enough to set "changed", although no version was lifted.
    Value lacking = complete;
    lacking["state"].erase("whispers");
    const Value filled = StateMigration::upgrade(lacking);
    EXPECT_TRUE(Val::get_bool(filled, "ok"));
    EXPECT_TRUE(Val::get_bool(filled, "changed"));

    Value kept = complete;
    kept["state"]["whispers"] = "odd";  // a present key is never replaced by its default
    EXPECT_EQ(StateMigration::upgrade(kept)["data"]["state"]["whispers"], "odd");
}

TEST(StateMigration, RecordLines) {
    struct Case {
        const char* name;
        const char* patch;  // a JSON merge patch applied to the complete envelope
        std::vector<std::string> want;
    };
    // Some rows hold more than one rule. With two players, seat 2 is already out of range. The
    // draft key "-1" draws no line, "2" is refused for its value, a list, and the twenty-digit key
    // does not fit in 64 bits. Two bad events give one line between them.
    const Case cases[] = {
        {"player id",
         R"({"state": {"players": [{"id": 1, "faction": "assize", "alive": true,
             "materiel": 1, "energy": 1, "command": 1, "vp": 0}]}})",
         {"state.players[0]: id is not its seat"}},
        {"squad",
         R"({"state": {"armies": [
             {"id": 3, "owner": 0, "cell": 0, "squads": []},
             {"id": 4, "owner": 0, "cell": 0, "squads": []},
             {"id": 5, "owner": 0, "cell": 0, "squads": [{"unit": "pikes", "slot": 0}]}]}})",
         {"state.armies[2].squads[0]: pool is missing"}},
        {"not a dictionary",
         R"({"state": {"strongholds": [7]}})",
         {"state.strongholds[0]: not a dictionary"}},
        {"wrong type",
         R"({"state": {"round": "one", "map": null}})",
         {"state: round has the wrong type", "state: map is missing"}},
        {"events",
         R"({"events": [{"t": "scored"}, 1, 2]})",
         {"save.events: an entry is not an event"}},
        {"draft keys",
         R"({"drafts": {"-1": {}, "x": {}, "99999999999999999999": {}, "2": []}})",
         {"save.drafts: entry x is not a seat's orders",
          "save.drafts: entry 99999999999999999999 is not a seat's orders",
          "save.drafts: entry 2 is not a seat's orders"}},
        {"drafts", R"({"drafts": []})", {"save.drafts: not a dictionary"}},
        {"humans",
         R"({"humans": [0, 2, "a", -1]})",
         {"save.humans: 2 is not a seat", "save.humans: a is not a seat",
          "save.humans: -1 is not a seat"}},
        {"lists",
         R"({"committed": {}, "events": 3})",
         {"save.committed: not a list", "save.events: not a list"}},
        {"flags", R"({"tutorial": 1})", {"save: bot_level or tutorial has the wrong type"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Value e = complete_envelope();
        // A merge patch joins maps key by key but replaces a list whole, and a null removes its
        // key. That is why "map": null is reported as missing, and why the patched player list has
        // one entry, with id 1 at seat 0.
        e.merge_patch(parse(c.patch));
        EXPECT_EQ(lines(StateMigration::upgrade(e)), c.want);
    }
}
