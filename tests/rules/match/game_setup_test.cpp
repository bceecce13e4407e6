/*
 * Checks how GameSetup turns a match config and a content database into the first state of a
 * match. Tests build a config with config() or parse(), pass it to new_match with shipped() or an
 * edited copy, and compare the result with values read from that content or with fixed text. A
 * seat's number indexes players, strongholds and the front of armies, while one counter, next_id,
 * supplies ids to both strongholds and armies. Refused input is recognised by a sentence and an
 * empty object. The last test pins a complete state by its hash.
 */
#include "rules/match/game_setup.h"

#include <gtest/gtest.h>

#include "tests/support/test_data.h"

#include <functional>
#include <string>
#include <vector>

#include "rules/base/canon.h"
#include "rules/content/content_db.h"
#include "rules/military/armies.h"
#include "rules/military/battle.h"

namespace {

// The reference is const and shared between tests, so a test that needs other rules copies it into
// its own Value and edits the copy. The tests that run later still see the shipped values.
const Value& shipped() {
    return TestData::shipped_content();
}

using TestData::parse;

// Sets a seed and the factions, one seat per entry in seat order. Preset, map size, lords,
// handicaps and neutrals are left out, so new_match uses its defaults (preset "skirmish", wardens
// present) unless a test adds the key.
Value config(std::vector<const char*> factions, int64_t seed = 7) {
    Value c = {{"seed", seed}, {"factions", Value::array()}};
    for (const char* f : factions) c["factions"].push_back(f);
    return c;
}

// List order is kept, so a comparison checks where each record sits as well as which ids were
// handed out.
std::vector<int64_t> ids(const Value& list) {
    std::vector<int64_t> out;
    for (const Value& item : list) out.push_back(Val::get_int(item, "id"));
    return out;
}

// Loads the content directory itself and prints the loader's errors on failure. When many tests
// here fail together, this one shows whether the content is the cause.
TEST(GameSetup, ShippedContentLoads) {
    const Value result = ContentDb::load_all(SO_CONTENT_DIR);
    EXPECT_TRUE(Val::get_bool(result, "ok")) << Val::get(result, "errors").dump();
}

// Strongholds and armies draw from one counter, seat by seat: seat 0 gets stronghold 1 and army 2,
// seat 1 gets stronghold 3 and army 4. Relics take no id. With four wardens the armies go on from
// 5 to 8 and next_id is 9; without them next_id is 5.
TEST(GameSetup, IdsInterleave) {
    Value content = shipped();
    content["mapgen"]["relics_extra"] = 2;  // four relics for two seats
    struct Case {
        const char* name;
        bool neutrals;
        std::vector<int64_t> want_armies;
        int64_t want_next_id;
    };
    const Case cases[] = {
        {"with wardens", true, {2, 4, 5, 6, 7, 8}, 9},
        {"without wardens", false, {2, 4}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Value cfg = config({"assize", "host"});
        // Set in both cases, so neither depends on the default for neutrals.
        cfg["neutrals"] = c.neutrals;
        const Value state = GameSetup::new_match(cfg, content);
        // Four relics are what the expected ids 5 to 8 rest on, and they keep the index 2 + r
        // below inside the army list, so a different count stops the test here.
        ASSERT_EQ(Val::size(Val::get_list(state, "relics")), 4);
        EXPECT_EQ(ids(state["strongholds"]), (std::vector<int64_t>{1, 3}));
        EXPECT_EQ(ids(state["armies"]), c.want_armies);
        EXPECT_EQ(Val::get_int(state, "next_id"), c.want_next_id);
        for (const Value& army : state["armies"]) {
            // Owner -1 marks a warden. Wardens start with a "hold" order, seat armies with "none".
            const bool warden = Val::get_int(army, "owner") == -1;
            EXPECT_EQ(Val::get_text(army["order"], "type"), warden ? "hold" : "none");
            if (!warden) {
                // The owner doubles as an index because strongholds are listed in seat order, so
                // this says that each seat's army starts on its own capital's cell.
                EXPECT_EQ(Val::get_int(army, "cell"),
                          Val::get_int(state["strongholds"][Val::get_int(army, "owner")], "cell"));
            }
        }
        // The state's relic records keep the order of the map's own relic list, and holder -1
        // means that nobody holds the relic yet.
        for (size_t r = 0; r < state["relics"].size(); ++r) {
            EXPECT_EQ(Val::get_int(state["relics"][r], "cell"),
                      Val::to_int(state["map"]["relics"][r]));
            EXPECT_EQ(Val::get_int(state["relics"][r], "holder"), -1);
            // Wardens follow the map's relic order, after every seat's army.
            if (c.neutrals) {
                // The offset 2 skips the two seat armies: relic 0 belongs to armies[2], which has
                // id 5, and relic 3 to armies[5], which has id 8.
                EXPECT_EQ(Val::get_int(state["armies"][2 + r], "cell"),
                          Val::to_int(state["map"]["relics"][r]));
            }
        }
    }
}

// The config names no preset, yet the expected values come from "skirmish", so this also pins the
// default. Expected numbers are read from the content and not written out, so rebalancing the
// rules does not break the test.
TEST(GameSetup, StateAndPlayers) {
    Value cfg = config({"assize", "host", "kiln"});
    // Two entries for three seats: the missing third one must read as 0, giving 0, 50, 0.
    cfg["handicaps"] = parse("[0, 50]");
    const Value state = GameSetup::new_match(cfg, shipped());
    const Value& rules = shipped()["rules"];
    const Value& preset = rules["presets"]["skirmish"];
    EXPECT_EQ(Val::get_int(state, "v"), GameSetup::STATE_VERSION);
    EXPECT_EQ(Val::get_text(state, "ruleset"), Val::get_text(rules, "ruleset"));
    EXPECT_EQ(Val::get_text(state, "preset"), "skirmish");
    EXPECT_EQ(Val::get_int(state, "round"), 1);
    EXPECT_EQ(Val::get_int(state, "round_cap"), Val::get_int(preset, "rounds"));
    EXPECT_EQ(Val::get_int(state, "vp_target"), Val::get_int(preset, "vp_target"));
    EXPECT_EQ(Val::get_text(state, "phase"), "planning");
    EXPECT_EQ(Val::get_text(state["map"], "size"), Val::get_text(preset, "map_size"));
    // These lists must be present and empty from the start. The is_list test comes first because
    // indexing a const Value with a key it lacks is undefined.
    for (const char* key :
         {"winners", "battles", "treaties", "offers", "whispers", "verdicts", "wrecks"}) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(Val::is_list(Val::get(state, key)) && state[key].empty());
    }
    ASSERT_EQ(Val::size(state["players"]), 3);
    const int64_t handicaps[] = {0, 50, 0};
    for (int64_t s = 0; s < 3; ++s) {
        const Value& p = state["players"][s];
        EXPECT_EQ(Val::get_int(p, "id"), s);
        EXPECT_EQ(Val::get_text(p, "faction"), Val::to_text(cfg["factions"][s]));
        EXPECT_EQ(Val::get_int(p, "materiel"), Val::get_int(rules["start"], "materiel"));
        EXPECT_EQ(Val::get_int(p, "handicap_pct"), handicaps[s]);
        // Seat s takes the map's start number s, and capital_of records the same seat.
        const Value& hold = state["strongholds"][s];
        EXPECT_EQ(Val::get_int(hold, "cell"), Val::to_int(state["map"]["starts"][s]));
        EXPECT_EQ(Val::get_int(hold, "capital_of"), s);
        EXPECT_EQ(Canon::to_text(hold["buildings"]),
                  Canon::to_text(shipped()["settlement"]["capital_buildings"]));
    }
}

// Compares whole records as canonical text, so a key that is added, dropped or renamed fails the
// test just as a wrong value does.
TEST(GameSetup, Records) {
    struct Case {
        const char* name;
        Value record;
        const char* want;
    };
    // A state with nothing but a counter is enough for new_stronghold, which takes id 12 from it
    // and leaves 13 behind. That is why the state is not const.
    Value state = parse(R"({"next_id": 12})");
    // The arguments after the state are owner 1, cell 40 and capital_of -1. A settlement that is
    // nobody's capital starts at level 1 with no buildings and idle work.
    const Value founded = GameSetup::new_stronghold(state, 1, 40, -1, shipped());
    // Keys appear in sorted order because the canonical text sorts them. The battle record has no
    // "lost" key at all, as opposed to an empty one.
    const Case cases[] = {
        {"player", GameSetup::new_player(2, "kiln", 120, 30, 3, 15),
         R"({"agendas":[],"alive":true,"characters_made":0,"command":3,"doctrines":[],"energy":30,"faction":"kiln","grief":0,"grief_total":0,"handicap_pct":15,"id":2,"materiel":120,"oathbreaker_until":0,"ready_lords":[],"research":"","research_progress":0,"techs":[],"vp":0,"wounded":[]})"},
        {"founded settlement", founded,
         R"({"buildings":[],"capital_of":-1,"cell":40,"id":12,"level":1,"owner":1,"work":{"id":"","left":0}})"},
        {"battle without lost", Battle::new_battle(33, 4, 9, true),
         R"({"a":4,"age":0,"cell":33,"d":9,"locks":[],"meeting":true})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Canon::to_text(c.record), c.want);
    }
    // Without the last argument the handicap is 0.
    EXPECT_EQ(Val::get_int(GameSetup::new_player(0, "kiln", 0, 0, 0), "handicap_pct"), 0);
    EXPECT_EQ(Val::get_int(state, "next_id"), 13);
    // Founding one settlement moved the counter from 12 to 13, and take_id hands out that stored
    // value as it stands. This call comes last because it draws from the same counter that the
    // line above reads.
    EXPECT_EQ(GameSetup::take_id(state), 13);
}

// Pins the order of fallbacks in lord_of: the lord asked for, then the first in the list, then a
// lord made from start_lord and leader_key with an empty id, and at last an empty object.
TEST(GameSetup, LordOf) {
    const Value faction = parse(R"({"leader_key": "LEAD", "start_lord": "boss",
        "lords": [{"id": "a", "name_key": "LEAD", "unit": "boss"}, {"id": "b", "name_key": "B", "unit": "b_unit"}]})");
    struct Case {
        const char* name;
        // Null means the shared two-lord faction above; otherwise this is JSON for a faction of
        // the case's own.
        const char* faction;
        const char* wanted;
        const char* want;
    };
    // In the fifth case a leader_key is present but start_lord is empty, and the result is still
    // {}: a name without a unit does not make a lord.
    const Case cases[] = {
        {"wanted lord", nullptr, "b", R"({"id":"b","name_key":"B","unit":"b_unit"})"},
        {"unknown falls back to the first", nullptr, "x",
         R"({"id":"a","name_key":"LEAD","unit":"boss"})"},
        {"empty falls back to the first", nullptr, "",
         R"({"id":"a","name_key":"LEAD","unit":"boss"})"},
        {"no lords, start lord", R"({"leader_key": "LEAD", "start_lord": "boss", "lords": []})", "",
         R"({"id":"","name_key":"LEAD","unit":"boss"})"},
        {"no lords, no start lord", R"({"leader_key": "LEAD", "start_lord": "", "lords": []})", "a",
         "{}"},
        {"nothing at all", "{}", "", "{}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(
            Canon::to_text(GameSetup::lord_of(c.faction ? parse(c.faction) : faction, c.wanted)),
            c.want);
    }
}

TEST(GameSetup, StartingArmies) {
    // These references point into the shared content, which outlives the test, so want_lords below
    // can safely hold plain pointers to them.
    const Value& assize = shipped()["factions"]["assize"];
    const Value& first = assize["lords"][0];
    const Value& second = assize["lords"][1];
    const std::string second_id = Val::get_text(second, "id");

    // The first seat asks for the second lord; seat 1 asks for one that does not exist.
    Value cfg = config({"assize", "assize", "assize"});
    // Two entries for three seats of one faction cover a known lord, an unknown one and a missing
    // one. The last two both fall back to the first lord.
    cfg["lords"] = Value::array({second_id, "x"});
    const Value state = GameSetup::new_match(cfg, shipped());
    // A refused config gives an empty object, and the indexing below needs the armies to be there.
    ASSERT_FALSE(state.empty());
    const Value* want_lords[] = {&second, &first, &first};
    for (int64_t s = 0; s < 3; ++s) {
        SCOPED_TRACE(s);
        const Value& squads = state["armies"][s]["squads"];
        // The extra squad is the lord, which is placed last, so back() finds it whatever the
        // length of the start army.
        ASSERT_EQ(Val::size(squads), Val::size(assize["start_army"]) + 1);
        // The start army in its own order, then the lord under its name key.
        for (size_t i = 0; i < assize["start_army"].size(); ++i)
            EXPECT_EQ(Val::get_text(squads[i], "unit"), Val::to_text(assize["start_army"][i]));
        EXPECT_EQ(Val::get_text(squads.back(), "unit"), Val::get_text(*want_lords[s], "unit"));
        EXPECT_EQ(Val::get_text(squads.back(), "name"), Val::get_text(*want_lords[s], "name_key"));
    }

    // Too many start units for max_squads: the extras and the lord are dropped.
    Value small = shipped();
    // A limit of 2 is filled by start units alone. The "assize" seat still has lords in this
    // content, so it is the one that shows a lord being dropped for lack of room.
    small["rules"]["army"]["max_squads"] = 2;
    // A faction with no lords and no start lord starts without a lord squad.
    small["factions"]["host"]["lords"] = Value::array();
    small["factions"]["host"]["start_lord"] = "";
    const Value capped = GameSetup::new_match(config({"assize", "host"}), small);
    ASSERT_FALSE(capped.empty());
    for (const Value& army : capped["armies"]) {
        // Wardens have owner -1 and are skipped, since the expected squad count concerns the
        // seats' start armies.
        if (Val::get_int(army, "owner") < 0) continue;
        EXPECT_EQ(Val::size(army["squads"]), 2);
        for (const Value& squad : army["squads"]) {
            // An empty name and no "skills" key together show that the squad is an ordinary unit
            // and not the lord.
            EXPECT_EQ(Val::get_text(squad, "name"), "");
            EXPECT_FALSE(Val::has(squad, "skills"));
        }
    }
    // A second copy with the usual max_squads, so here the lord is absent because the faction has
    // none and not because the army is full.
    Value host_only = shipped();
    host_only["factions"]["host"]["lords"] = Value::array();
    host_only["factions"]["host"]["start_lord"] = "";
    const Value lordless = GameSetup::new_match(config({"assize", "host"}), host_only);
    EXPECT_EQ(Val::size(lordless["armies"][1]["squads"]),
              Val::size(shipped()["factions"]["host"]["start_army"]));
    EXPECT_FALSE(Armies::has_lord(lordless["armies"][1], host_only));
}

// A map size that is text but not a known size is accepted and kept in the map as written. The
// refusal test below shows that a size which is not text is turned down.
TEST(GameSetup, UnknownMapSizeStillGenerates) {
    Value cfg = config({"assize", "host"});
    cfg["map_size"] = "vast";
    const Value state = GameSetup::new_match(cfg, shipped());
    ASSERT_FALSE(state.empty());
    EXPECT_EQ(Val::get_text(state["map"], "size"), "vast");
}

// config_problem and new_match must agree word for word on the reason, so a caller can test a
// config beforehand and get the same sentence.
TEST(GameSetup, RefusesConfigsItCannotHonour) {
    struct Case {
        const char* name;
        const char* config;
        const char* want;
    };
    // Each refused config has a single fault, so the order in which the settings are examined does
    // not matter here. The valid one carries the lords "" and 3, which shows that entries in that
    // list are not checked for type.
    const Case cases[] = {
        {"not a map", "[]", "the match settings must be an object"},
        {"no seed", R"({"factions": ["assize", "host"]})", "the match seed must be a whole number"},
        {"real seed", R"({"seed": 1.5, "factions": ["assize", "host"]})",
         "the match seed must be a whole number"},
        {"unknown preset", R"({"seed": 1, "preset": "marathon", "factions": ["assize", "host"]})",
         "unknown preset 'marathon'"},
        {"preset not text", R"({"seed": 1, "preset": 3, "factions": ["assize", "host"]})",
         "the preset must be text"},
        {"one seat", R"({"seed": 1, "factions": ["assize"]})", "a match needs 2 to 8 seats"},
        {"nine seats",
         R"({"seed": 1, "factions": ["assize","host","kiln","gale","assize","host","kiln","gale","assize"]})",
         "a match needs 2 to 8 seats"},
        {"no factions", R"({"seed": 1})", "a match needs 2 to 8 seats"},
        {"unknown faction", R"({"seed": 1, "factions": ["assize", "elves"]})",
         "unknown faction 'elves'"},
        {"faction not text", R"({"seed": 1, "factions": ["assize", 2]})",
         "every faction must be named by its id"},
        {"neutral is no seat's faction", R"({"seed": 1, "factions": ["assize", "neutral"]})",
         "unknown faction 'neutral'"},
        {"map size not text", R"({"seed": 1, "factions": ["assize", "host"], "map_size": 3})",
         "the map size must be text"},
        {"handicap not a number",
         R"({"seed": 1, "factions": ["assize", "host"], "handicaps": ["x"]})",
         "every handicap must be a whole number"},
        {"handicap out of range",
         R"({"seed": 1, "factions": ["assize", "host"], "handicaps": [0, 250]})",
         "handicap 250 is outside 0 to 200"},
        {"handicaps not a list", R"({"seed": 1, "factions": ["assize", "host"], "handicaps": 5})",
         "the handicaps must be a list"},
        {"lords not a list", R"({"seed": 1, "factions": ["assize", "host"], "lords": "x"})",
         "the lords must be a list"},
        {"neutrals not a flag", R"({"seed": 1, "factions": ["assize", "host"], "neutrals": 1})",
         "neutrals must be true or false"},
        {"a valid config",
         R"({"seed": 1, "preset": "standard", "factions": ["assize", "host"], "lords": ["", 3], "neutrals": false})",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Value cfg = parse(c.config);
        EXPECT_EQ(GameSetup::config_problem(cfg, shipped()), c.want);
        // Starts as "unset" so that the valid case also proves that new_match clears the string on
        // success.
        std::string why = "unset";
        const Value state = GameSetup::new_match(cfg, shipped(), &why);
        EXPECT_EQ(why, c.want);
        // The state is empty exactly when a reason is expected. Since a null Value would also
        // count as empty, the next line asks for an object.
        EXPECT_EQ(state.empty(), std::string(c.want) != "");
        EXPECT_TRUE(state.is_object());
    }
}

// The config itself is valid here; the failure appears only once the map has been generated, and
// it must be reported in the same way, with a sentence and {}.
TEST(GameSetup, RefusesAMapWithTooFewStarts) {
    Value content = shipped();
    content["mapgen"]["start_min_gap"] = 30;  // no map the size of a few seats can space them so
    std::string why;
    const Value state = GameSetup::new_match(config({"assize", "host"}), content, &why);
    EXPECT_EQ(why, "the map has fewer starts than seats");
    EXPECT_EQ(Canon::to_text(state), "{}");
}

// Runs 21 matches for each pair of preset and size: seven seat counts with three seeds each.
// Factions are reused in turn when there are more seats than factions.
TEST(GameSetup, EveryPresetSizeAndSeatCountSetsUp) {
    const Value& content = shipped();
    const std::vector<std::string> factions = Val::text_list(content["faction_ids"]);
    ASSERT_FALSE(factions.empty());
    std::vector<std::string> sizes;
    for (const auto& [size, v] : content["mapgen"]["sizes"].items()) sizes.push_back(size);
    for (const auto& [preset, v] : content["rules"]["presets"].items()) {
        for (const std::string& size : sizes) {
            for (int64_t seats = 2; seats <= 8; ++seats) {
                for (int64_t seed : {1, 2024, 99991}) {
                    SCOPED_TRACE(preset + " " + size + " " + std::to_string(seats) + " seed " +
                                 std::to_string(seed));
                    Value cfg = {{"seed", seed},
                                 {"preset", preset},
                                 {"map_size", size},
                                 {"factions", Value::array()}};
                    for (int64_t s = 0; s < seats; ++s)
                        cfg["factions"].push_back(factions[s % factions.size()]);
                    std::string why;
                    const Value state = GameSetup::new_match(cfg, content, &why);
                    // Stops at the first refusal, naming the reason, before the code below indexes
                    // into an empty state.
                    ASSERT_EQ(why, "");
                    EXPECT_TRUE(Canon::problems(state).empty());
                    const int64_t relics = Val::size(state["relics"]);
                    EXPECT_EQ(Val::size(state["players"]), seats);
                    EXPECT_EQ(Val::size(state["strongholds"]), seats);
                    // One army per seat and one warden per relic, as the config leaves neutrals at
                    // its default.
                    EXPECT_EQ(Val::size(state["armies"]), seats + relics);
                    // Each seat uses two ids and each relic's warden one, counting from 1. Three
                    // seats and four relics would use 1 to 10 and leave 11.
                    EXPECT_EQ(Val::get_int(state, "next_id"), 2 * seats + relics + 1);
                    for (int64_t s = 0; s < seats; ++s) {
                        // Seat 3, for example, has stronghold 7 and army 8.
                        EXPECT_EQ(Val::get_int(state["strongholds"][s], "id"), 2 * s + 1);
                        EXPECT_EQ(Val::get_int(state["armies"][s], "id"), 2 * s + 2);
                        EXPECT_GE(Val::size(state["armies"][s]["squads"]), 1);
                    }
                }
            }
        }
    }
}

// The hash must depend on content alone: two builds from equal configs agree, reordered keys
// change nothing, and reordered list items do.
TEST(GameSetup, HashIgnoresKeyOrderButNotListOrder) {
    const Value state = GameSetup::new_match(config({"assize", "host", "kiln"}), shipped());
    ASSERT_FALSE(state.empty());
    EXPECT_EQ(Canon::hash_of(state),
              Canon::hash_of(GameSetup::new_match(config({"assize", "host", "kiln"}), shipped())));

    // Rebuild every map with its keys in reverse order.
    std::function<Value(const Value&)> reversed = [&](const Value& v) -> Value {
        // Lists keep their order and only their items are rebuilt, because list order counts
        // towards the hash.
        if (v.is_array()) {
            Value out = Value::array();
            for (const Value& item : v) out.push_back(reversed(item));
            return out;
        }
        // Numbers, text, flags and null have no keys to reorder and end the recursion.
        if (!v.is_object()) return v;
        std::vector<std::string> keys;
        for (const auto& [k, x] : v.items()) keys.push_back(k);
        Value out = Value::object();
        for (auto it = keys.rbegin(); it != keys.rend(); ++it)
            out[*it] = reversed(*Val::find(v, *it));
        return out;
    };
    const Value flipped = reversed(state);
    // Proves that the rebuild really changed the key order. If Value sorted its keys, both dumps
    // would be equal and the hash comparison below would show nothing.
    ASSERT_NE(flipped.dump(), state.dump());
    EXPECT_EQ(Canon::hash_of(flipped), Canon::hash_of(state));

    // Trades the first two armies and alters no record, so position is the sole difference.
    Value swapped = state;
    std::swap(swapped["armies"][0], swapped["armies"][1]);
    EXPECT_NE(Canon::hash_of(swapped), Canon::hash_of(state));
}

}  // namespace

namespace {

// A drift in setup, map generation or the shipped content moves this hash; update it only on
// purpose, saying why in the commit.
TEST(GameSetup, FixedConfigKeepsItsHash) {
    // Four seats, a named preset and uneven handicaps bring several setup paths into one state.
    // The local name hides the config() helper inside this test.
    const Value config = parse(R"({"seed": 20240601, "preset": "standard",
        "factions": ["assize", "host", "kiln", "gale"], "handicaps": [0, 25, 0, 50]})");
    // The hash is taken over the canonical form, so a new key order leaves it alone, while a
    // changed value, an added key or a moved list item does not.
    EXPECT_EQ(Canon::hash_of(GameSetup::new_match(config, shipped())),
              "fa8338e26ef89c07433c476a6409514fe2d56cc217c6eee3494461d7f87796e7");
}

}  // namespace
