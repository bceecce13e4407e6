/*
 * Feeds states to Invariants::check and compares the lines it returns, one per broken rule, with
 * the exact text expected. The first test sweeps freshly generated matches, which must give no
 * lines. The table tests start from one consistent two-seat match in Fixture, and run_cases
 * applies each case's edit to a separate copy before checking it. Expected lines depend on that
 * match's ids, on the order of the checker's rules and on the shipped content. The last test
 * passes malformed states and asks that check copes with them and leaves them unchanged.
 */
#include "rules/match/invariants.h"

#include <gtest/gtest.h>

#include "tests/support/test_data.h"

#include <functional>
#include <string>
#include <vector>

#include "rules/map/map_index.h"
#include "rules/match/game_setup.h"

namespace {

// New matches swept by the setup test, per preset, map size and seat count. Sanitizer builds run
// the same sweep over fewer seeds.
#ifndef SO_INVARIANT_SEEDS
#if defined(__SANITIZE_ADDRESS__)
#define SO_INVARIANT_SEEDS 5
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The feature test sits in its own nested #if because a compiler without __has_feature could not
// parse it in the same condition as defined().
#define SO_INVARIANT_SEEDS 5
#endif
#endif
#endif
#ifndef SO_INVARIANT_SEEDS
// A second #ifndef is needed because a compiler can have __has_feature and yet build without the
// sanitizer, which leaves the macro undefined after the block above. A value given on the command
// line wins over both defaults.
#define SO_INVARIANT_SEEDS 50
#endif

using Lines = std::vector<std::string>;

using TestData::parse;

// The cases below edit states and never this content, so one shared const copy serves the whole
// file.
const Value& content() {
    return TestData::shipped_content();
}

// A null size leaves map_size out of the config, so the preset decides it. The reason for a
// refusal is not requested, so a refused config shows up merely as an empty state.
Value new_match(int64_t seed, const Value& factions, const char* preset = "skirmish",
                const char* size = nullptr) {
    Value config = {{"seed", seed}, {"preset", preset}, {"factions", factions}};
    if (size) config["map_size"] = size;
    return GameSetup::new_match(config, content());
}

// Two seats: capital 1 and army 2 of seat 0, capital 3 and army 4 of seat 1, wardens 5 upward;
// `water` is an impassable cell and `open` a passable one where nothing stands.
struct Fixture {
    // Member initialisers run before the constructor body, so the match exists by the time the
    // cells below are looked up in it.
    Value state = new_match(7, parse(R"(["assize", "host"])"));
    // This and the fields below stay -1 when nothing suitable is found.
    int64_t water = -1;
    int64_t open = -1;
    int64_t army_cell = -1;   // where army 2 stands
    int64_t hold_cell = -1;   // where stronghold 1 stands
    int64_t relic_cell = -1;  // the first relic

    // Finds the cells by searching the generated map instead of writing numbers down, so the cases
    // keep working when map generation changes.
    Fixture() {
        const Value& armies = Val::get_list(state, "armies");
        const Value& holds = Val::get_list(state, "strongholds");
        army_cell = Val::get_int(Val::at(armies, 0), "cell", -1);
        hold_cell = Val::get_int(Val::at(holds, 0), "cell", -1);
        relic_cell = Val::get_int(Val::at(Val::get_list(state, "relics"), 0), "cell", -1);
        auto index = MapIndex::of(Val::get_map(state, "map"), content());
        for (int64_t c = 0; c < index->count; ++c) {
            bool taken = false;
            // Wardens are in the army list too, so a cell with a warden on it counts as taken.
            for (const Value& a : armies) taken = taken || Val::get_int(a, "cell") == c;
            for (const Value& h : holds) taken = taken || Val::get_int(h, "cell") == c;
            // The test for a negative value keeps the first match, so water and open are the
            // lowest cells of their kind.
            if (!index->is_passable(c) && water < 0) water = c;
            if (index->is_passable(c) && !taken && open < 0) open = c;
        }
    }
};

std::string d(int64_t n) {
    return std::to_string(n);
}

// One edit and the complete list of lines it must cause. An empty list says that the edited state
// is still consistent.
struct Case {
    const char* name;
    // Receives a private copy of the fixture's state, so it may change or erase whatever it likes.
    std::function<void(Value&)> change;
    Lines want;
};

// Checks first that the untouched fixture gives no lines; otherwise its own faults would be mixed
// into the result of each case. A failed ASSERT leaves only this function, so tests call it as
// their last step.
void run_cases(const Fixture& f, const std::vector<Case>& cases) {
    ASSERT_TRUE(Invariants::check(f.state, content()).empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Value state = f.state;
        c.change(state);
        // Compares text, number and order of the lines, so an unexpected extra line fails the case
        // as well.
        EXPECT_EQ(Invariants::check(state, content()), c.want);
    }
}

// Takes a position and not an id: 0 is army 2, 1 is army 4, and 2 is army 5, the first warden. The
// result is a reference, so assigning through it edits the case's state.
Value& army(Value& s, size_t position) {
    return s["armies"][position];
}

// Covers each preset with each map size, from 2 to 8 seats, so a setup change that breaks a rule
// on a rare map has many chances to show.
TEST(Invariants, NewMatchesAreConsistent) {
    const Value& presets = content()["rules"]["presets"];
    const Value& sizes = content()["mapgen"]["sizes"];
    const Value& factions = content()["faction_ids"];
    ASSERT_FALSE(factions.empty());
    for (auto p = presets.begin(); p != presets.end(); ++p) {
        for (auto s = sizes.begin(); s != sizes.end(); ++s) {
            for (int seats = 2; seats <= 8; ++seats) {
                Value chosen = Value::array();
                // The remainder reuses factions from the start once there are more seats than
                // factions.
                for (int i = 0; i < seats; ++i) chosen.push_back(factions[i % factions.size()]);
                for (int64_t seed = 1; seed <= SO_INVARIANT_SEEDS; ++seed) {
                    Value state = new_match(seed, chosen, p.key().c_str(), s.key().c_str());
                    // An empty state means that setup refused the config. Without this stop, check
                    // would be judging an empty object instead of a match.
                    ASSERT_FALSE(state.empty()) << p.key() << " " << s.key() << " " << seats;
                    // Compared with an empty list rather than tested with empty(), so that a
                    // failure prints the offending lines.
                    EXPECT_EQ(Invariants::check(state, content()), Lines{})
                        << p.key() << " " << s.key() << " seats " << seats << " seed " << seed;
                }
            }
        }
    }
}

// Covers values that may not appear in a state at all, then stockpiles that may not be negative,
// and the limit on command.
TEST(Invariants, PlainDataAndStockpiles) {
    Fixture f;
    run_cases(
        f, {
               {"a real number comes first",
                [](Value& s) {
                    // The line about the value's type carries a path and comes before the rule
                    // lines. The other rules still run afterwards, as the vp line for player 1
                    // shows.
                    s["players"][0]["materiel"] = 1.5;
                    s["players"][1]["vp"] = -1;
                },
                {"$.players[0].materiel: type float is not allowed", "player 1 has negative vp"}},
               {"negatives in key order",
                [](Value& s) {
                    // Edited in a different order from the expected lines, which shows that the
                    // order comes from the checker's list of keys and not from the state.
                    s["players"][0]["grief"] = -2;
                    s["players"][0]["materiel"] = -1;
                    s["players"][0]["command"] = -1;
                },
                {"player 0 has negative materiel", "player 0 has negative command",
                 "player 0 has negative grief"}},
               {"negative energy",
                [](Value& s) { s["players"][1]["energy"] = -5; },
                {"player 1 has negative energy"}},
               {"negative grief_total",
                [](Value& s) { s["players"][1]["grief_total"] = -1; },
                {"player 1 has negative grief_total"}},
               {"absent grief_total", [](Value& s) { s["players"][1].erase("grief_total"); }, {}},
               {"command at the cap",
                [](Value& s) { s["players"][0]["command"] = content()["rules"]["command"]["cap"]; },
                {}},
               {"command over the cap",
                [](Value& s) {
                    // One above the cap is the smallest value that breaks the rule; the case
                    // before it shows that the cap itself is allowed. Reading the cap from the
                    // content keeps both cases at the edge if it is rebalanced.
                    s["players"][0]["command"] =
                        Val::get_int(Val::get_map(Val::get_map(content(), "rules"), "command"),
                                     "cap") +
                        1;
                },
                {"player 0 is over the Command cap"}},
           });
}

// Goes through the rules for battles and armies, many of which are relaxed for an army that is
// fighting, so several edits appear once outside a battle and once inside one.
TEST(Invariants, BattlesAndArmies) {
    Fixture f;
    // Army 2's cell as text, taken before the edits, for the lines that name a shared hex.
    const std::string c2 = d(f.army_cell);
    const int64_t open = f.open;
    const int64_t water = f.water;
    // Adds a battle between two armies given by id. The cell is 0 wherever they stand, and the
    // cases that expect no lines show that check does not compare the two. The parameter d hides
    // the d() helper inside this lambda.
    const auto fight = [](Value& s, int64_t a, int64_t d) {
        s["battles"].push_back({{"cell", 0},
                                {"a", a},
                                {"d", d},
                                {"meeting", false},
                                {"age", 0},
                                {"locks", Value::array()}});
    };
    // The fixture's armies are 2, 4, 5, 6 and 7, so next_id 7 flags army 7 alone: an id must lie
    // below the counter. Owner -1 is valid for the wardens, whereas owner 2, one past the last
    // seat, is treated like an eliminated player.
    run_cases(f,
              {
                  {"battle names a missing army",
                   [&](Value& s) { fight(s, 2, 99); },
                   {"battle at 0 names missing army 99"}},
                  {"army in two battles",
                   [&](Value& s) {
                       // Army 2 is named under different keys in the two battles, so both sides
                       // must count towards the same tally. It is reported once.
                       fight(s, 2, 4);
                       fight(s, 5, 2);
                   },
                   {"army 2 is in two battles"}},
                  {"not sorted",
                   [](Value& s) { std::swap(army(s, 0), army(s, 1)); },
                   {"armies are not sorted by id at 2"}},
                  {"same id twice",
                   [](Value& s) {
                       // Ids must rise strictly, so a repeated 2 counts as unsorted. The change
                       // also removes id 4 from the list, which leaves the verdict below pointing
                       // at no army.
                       army(s, 1)["id"] = 2;
                       s["verdicts"] = parse(R"([{"by": 0, "target": 4, "until": 3}])");
                   },
                   {"armies are not sorted by id at 2", "verdict by 0 names missing army 4"}},
                  {"id never issued",
                   [](Value& s) { s["next_id"] = 7; },
                   {"army 7 has an id that was never issued"}},
                  {"impassable hex ends the army's tests",
                   [&](Value& s) {
                       // Army 2 has no squads and shares its cell with army 4, yet neither fact is
                       // reported: after the impassable line an army gets no further tests.
                       army(s, 0)["cell"] = water;
                       army(s, 0)["squads"] = Value::array();
                       army(s, 1)["cell"] = water;
                   },
                   {"army 2 stands on an impassable hex", "army 4 stands on an impassable hex"}},
                  {"off the map",
                   [](Value& s) { army(s, 0)["cell"] = 1000000; },
                   {"army 2 stands on an impassable hex"}},
                  {"eliminated owner",
                   [](Value& s) { s["players"][1]["alive"] = false; },
                   {"army 4 belongs to an eliminated player",
                    "stronghold 3 belongs to an eliminated player"}},
                  {"owner beyond the seats",
                   [](Value& s) { army(s, 0)["owner"] = 2; },
                   {"army 2 belongs to an eliminated player"}},
                  {"no squads",
                   [](Value& s) { army(s, 0)["squads"] = Value::array(); },
                   {"army 2 has 0 squads"}},
                  {"too many squads",
                   [](Value& s) { army(s, 1)["squads"].push_back(army(s, 1)["squads"][0]); },
                   {"army 4 has 7 squads", "army 4 has two squads in slot 1"}},
                  {"pool over the full pool",
                   [](Value& s) { army(s, 0)["squads"][0]["pool"] = 11; },
                   {"army 2 has a squad with pool 11"}},
                  {"negative pool",
                   [](Value& s) { army(s, 0)["squads"][0]["pool"] = -1; },
                   {"army 2 has a squad with pool -1"}},
                  {"dead squad outside a battle",
                   [](Value& s) { army(s, 0)["squads"][0]["pool"] = 0; },
                   {"army 2 carries a dead squad outside a battle"}},
                  {"two living squads in a slot",
                   [](Value& s) { army(s, 0)["squads"][2]["slot"] = 1; },
                   {"army 2 has two squads in slot 1"}},
                  {"shaken outside a battle",
                   [](Value& s) { army(s, 0)["squads"][1]["shaken"] = true; },
                   {"army 2 has a shaken or broken squad outside a battle"}},
                  {"broken outside a battle",
                   [](Value& s) { army(s, 0)["squads"][1]["broken"] = true; },
                   {"army 2 has a shaken or broken squad outside a battle"}},
                  {"a fighting army may carry dead, shaken and broken squads",
                   [&](Value& s) {
                       // Most of these edits earn a line in the cases above. Here armies 2 and 4
                       // fight each other, so dead, shaken and broken squads are accepted, and the
                       // move into slot 1 passes alongside a dead squad 0.
                       army(s, 0)["squads"][0]["pool"] = 0;
                       army(s, 0)["squads"][2]["slot"] = 1;
                       army(s, 0)["squads"][1]["broken"] = true;
                       army(s, 1)["squads"][0]["shaken"] = true;
                       fight(s, 2, 4);
                   },
                   {}},
                  {"two lords",
                   [](Value& s) {
                       // The army already has its own lord as the last squad, so turning one
                       // ordinary squad into a lord makes two. The pool is changed along with the
                       // unit so that the lord line stays the only one.
                       army(s, 0)["squads"][0]["unit"] = "assize_marshal";
                       army(s, 0)["squads"][0]["pool"] = 6;
                   },
                   {"army 2 has more than 1 lords"}},
                  {"two heroes",
                   [](Value& s) {
                       // Two squads have to change here, since one hero is within the limit.
                       // Heroes are counted apart from lords: the army keeps its lord and gets no
                       // line for it.
                       army(s, 0)["squads"][0]["unit"] = "assize_lector";
                       army(s, 0)["squads"][0]["pool"] = 4;
                       army(s, 0)["squads"][1]["unit"] = "assize_lector";
                       army(s, 0)["squads"][1]["pool"] = 4;
                   },
                   {"army 2 has more than 1 heros"}},
                  {"overlong queue",
                   [](Value& s) {
                       // Army 2 has a lord, so it may recruit and the length of the queue is the
                       // only complaint. The case after this one gives a queue to a warden army,
                       // which has no lord.
                       army(s, 0)["queue"] = {"writ_bearers", "writ_bearers", "writ_bearers",
                                              "writ_bearers"};
                   },
                   {"army 2 has an overlong recruitment queue"}},
                  {"recruiting without a lord",
                   [](Value& s) { army(s, 2)["queue"] = {"relic_wardens"}; },
                   {"army 5 is recruiting without a lord"}},
                  {"negative progress",
                   [](Value& s) { army(s, 0)["progress"] = -1; },
                   {"army 2 has negative recruitment progress"}},
                  {"garrison outside a battle",
                   [](Value& s) { army(s, 0)["garrison"] = true; },
                   {"garrison 2 is in the field outside a battle"}},
                  {"head-on meeting shares the hex",
                   [&](Value& s) {
                       // Two armies may share a hex when they are the two sides of one battle. The
                       // battle names them as 4 and 2, the reverse of their list order, so the
                       // match must work both ways round.
                       army(s, 1)["cell"] = army(s, 0)["cell"];
                       fight(s, 4, 2);
                   },
                   {}},
                  {"two armies of one seat on one hex",
                   [&](Value& s) {
                       // Having the same owner does not excuse sharing a hex.
                       army(s, 1)["owner"] = 0;
                       army(s, 1)["cell"] = army(s, 0)["cell"];
                   },
                   {"armies 2 and 4 share hex " + c2}},
                  {"both fighting, in different battles",
                   [&](Value& s) {
                       // Each army is in a battle, but against a warden and not against the other,
                       // so sharing the hex is still reported.
                       army(s, 1)["cell"] = army(s, 0)["cell"];
                       fight(s, 2, 5);
                       fight(s, 4, 6);
                   },
                   {"armies 2 and 4 share hex " + c2}},
                  {"three armies on one hex",
                   [&](Value& s) {
                       // Three armies give two lines, 2 with 4 and 4 with 5, and none for 2 with
                       // 5: each newcomer is paired with the army seen before it on that hex.
                       for (size_t i : {0, 1, 2}) army(s, i)["cell"] = open;
                   },
                   {"armies 2 and 4 share hex " + d(open), "armies 4 and 5 share hex " + d(open)}},
              });
}

// Edits the two capitals, strongholds 1 and 3, one rule at a time: place, owner, level, buildings
// and the work under way.
TEST(Invariants, StrongholdsAndSettlements) {
    Fixture f;
    // Goes by position, so 0 is stronghold 1 and 1 is stronghold 3.
    const auto hold = [](Value& s, size_t i) -> Value& { return s["strongholds"][i]; };
    // Ownership is stricter than for armies: a stronghold with owner -1 is reported, while a
    // warden army with owner -1 is not. The INT64_MAX case makes sure that a huge owner is
    // rejected and not used as an index.
    run_cases(f, {
                     {"two strongholds on a hex",
                      [&](Value& s) { hold(s, 1)["cell"] = hold(s, 0)["cell"]; },
                      {"two strongholds on hex " + d(f.hold_cell)}},
                     {"owner beyond the seats",
                      [&](Value& s) { hold(s, 0)["owner"] = INT64_MAX; },
                      {"stronghold 1 belongs to an eliminated player"}},
                     {"neutral owner",
                      [&](Value& s) { hold(s, 0)["owner"] = -1; },
                      {"stronghold 1 belongs to an eliminated player"}},
                     {"level 0 ends the stronghold's tests",
                      [&](Value& s) {
                          // The work is broken too, with rounds left and no id, but only the level
                          // is reported, because a bad level ends the tests for that stronghold.
                          hold(s, 0)["level"] = 0;
                          hold(s, 0)["work"]["left"] = 3;
                      },
                      {"stronghold 1 has settlement level 0"}},
                     {"level past the last",
                      [&](Value& s) { hold(s, 1)["level"] = 4; },
                      {"stronghold 3 has settlement level 4"}},
                     {"building twice",
                      [&](Value& s) { hold(s, 0)["buildings"][1]["id"] = "muster_hall"; },
                      {"stronghold 1 has a bad building 'muster_hall'"}},
                     {"building level 0",
                      [&](Value& s) { hold(s, 0)["buildings"][1]["level"] = 0; },
                      {"stronghold 1 has a bad building 'court'"}},
                     {"building past its last level",
                      [&](Value& s) { hold(s, 0)["buildings"][1]["level"] = 3; },
                      {"stronghold 1 has a bad building 'court'"}},
                     {"building at its last level",
                      [&](Value& s) { hold(s, 0)["buildings"][1]["level"] = 2; },
                      {}},
                     {"unknown building",
                      [&](Value& s) { hold(s, 0)["buildings"][0]["id"] = "moat"; },
                      {"stronghold 1 has a bad building 'moat'"}},
                     {"more buildings than slots",
                      [&](Value& s) {
                          // A new capital already has muster_hall and court, so four more make
                          // six, one above its slots. The buildings are known and different, so
                          // the slot line stands alone.
                          for (const char* b : {"ramparts", "war_yard", "tithe_barn", "ley_well"}) {
                              hold(s, 0)["buildings"].push_back({{"id", b}, {"level", 1}});
                          }
                      },
                      {"stronghold 1 has more buildings than slots"}},
                     {"every slot used",
                      [&](Value& s) {
                          // Two plus three makes five, which fills the capital's slots exactly and
                          // is allowed.
                          for (const char* b : {"ramparts", "war_yard", "tithe_barn"}) {
                              hold(s, 0)["buildings"].push_back({{"id", b}, {"level", 1}});
                          }
                      },
                      {}},
                     {"idle work with rounds left",
                      [&](Value& s) { hold(s, 0)["work"]["left"] = 1; },
                      {"stronghold 1 has broken work under way"}},
                     {"work on an unknown building",
                      [&](Value& s) {
                          // Idle work is an empty id with 0 rounds left, and running work needs a
                          // known id with at least one round. The cases around this one break each
                          // half of that rule in turn.
                          hold(s, 0)["work"] = {{"id", "moat"}, {"left", 2}};
                      },
                      {"stronghold 1 has broken work under way"}},
                     {"work with no rounds left",
                      [&](Value& s) {
                          // The id is valid here, so 0 rounds left is the sole fault.
                          hold(s, 0)["work"] = {{"id", "ramparts"}, {"left", 0}};
                      },
                      {"stronghold 1 has broken work under way"}},
                     {"raising the settlement",
                      [&](Value& s) {
                          // "settlement" is accepted as a work id although it is not a building;
                          // it stands for raising the settlement's own level. The second
                          // stronghold shows ordinary building work beside it.
                          hold(s, 0)["work"] = {{"id", "settlement"}, {"left", 1}};
                          hold(s, 1)["work"] = {{"id", "ramparts"}, {"left", 2}};
                      },
                      {}},
                 });
}

// Covers the lists that refer to players, armies or cells by number, where a stale or missing
// number has to be reported and not followed.
TEST(Invariants, DiplomacyIntrigueAndSignatures) {
    Fixture f;
    const int64_t water = f.water;
    const int64_t open = f.open;
    const std::string w = d(water);
    const std::string o = d(open);
    run_cases(
        f,
        {
            {"treaty out of order",
             [](Value& s) { s["treaties"] = parse(R"([{"a": 1, "b": 0, "type": "ceasefire"}])"); },
             {"a treaty has its players out of order"}},
            {"treaty of a seat with itself",
             [](Value& s) { s["treaties"] = parse(R"([{"a": 1, "b": 1, "type": "ceasefire"}])"); },
             {"a treaty has its players out of order"}},
            {"terms",
             [](Value& s) {
                 // An empty term and a known term both pass, so only the third treaty is reported.
                 // Repeating the same pair and type earns no line.
                 s["treaties"] = parse(R"([{"a": 0, "b": 1, "type": "alliance", "term": ""},
                 {"a": 0, "b": 1, "type": "alliance", "term": "no_relic_poach"},
                 {"a": 0, "b": 1, "type": "alliance", "term": "no_raids"}])");
             },
             {"a treaty has an unknown term 'no_raids'"}},
            {"treaty sides not alive",
             [](Value& s) {
                 // Army 4 is removed and stronghold 3 handed to seat 0, because seat 1's leftovers
                 // would otherwise add lines of their own. Player 5 does not exist and gets the
                 // same wording as an eliminated one.
                 s["players"][1]["alive"] = false;
                 s["armies"].erase(1);
                 s["strongholds"][1]["owner"] = 0;
                 s["treaties"] = parse(R"([{"a": 1, "b": 5, "type": "ceasefire"}])");
             },
             {"a treaty names eliminated player 1", "a treaty names eliminated player 5"}},
            {"whispers",
             [](Value& s) {
                 // The first whisper is valid. Then come a caster beyond the seats, a target equal
                 // to the caster, and a bad target with an unknown kind. The last record has only
                 // a round: absent numbers read as -1 and absent text as '', giving three lines in
                 // the order caster, target, kind.
                 s["whispers"] = parse(R"([{"by": 0, "to": 1, "kind": "armies", "round": 1},
                 {"by": 2, "to": 0, "kind": "agendas", "round": 1},
                 {"by": 1, "to": 1, "kind": "stockpiles", "round": 1},
                 {"by": 0, "to": -1, "kind": "gossip", "round": 1},
                 {"round": 1}])");
             },
             {"a whisper has an invalid caster 2", "a whisper has an invalid target 1",
              "a whisper has an invalid target -1", "a whisper has an unknown kind 'gossip'",
              "a whisper has an invalid caster -1", "a whisper has an invalid target -1",
              "a whisper has an unknown kind ''"}},
            {"values of other kinds show in canonical form",
             [&](Value& s) {
                 // Values that are not text are printed in canonical form inside the quotes, so
                 // the number 1 shows as '1' and the list as '["x"]'.
                 s["treaties"] = parse(R"([{"a": 0, "b": 1, "type": "ceasefire", "term": 1}])");
                 s["whispers"] = parse(R"([{"by": 0, "to": 1, "kind": ["x"], "round": 1}])");
                 s["wrecks"] = {{{"cell", open}, {"owner", 0}, {"unit", 5}}};
             },
             {"a treaty has an unknown term '1'", R"(a whisper has an unknown kind '["x"]')",
              "wreck at " + o + " names unknown unit '5'"}},
            {"absent lists are empty",
             [](Value& s) {
                 // A missing list is treated like an empty one, so a state without these keys is
                 // still consistent.
                 s.erase("whispers");
                 s.erase("verdicts");
                 s.erase("wrecks");
             },
             {}},
            {"verdicts",
             [](Value& s) {
                 // Player 0 has two verdicts and gets one line for it. Caster 7 also appears twice
                 // but is reported as invalid each time, never as having too many. The empty
                 // record reads as caster -1 and target -1 and breaks both rules.
                 s["verdicts"] = parse(R"([{"by": 0, "target": 4, "until": 3},
                 {"by": 0, "target": 5, "until": 3},
                 {"by": 7, "target": 4, "until": 3},
                 {"by": 7, "target": 4, "until": 3},
                 {"by": 1, "target": 40, "until": 3},
                 {}])");
             },
             {"player 0 has more than one active verdict", "a verdict has an invalid caster 7",
              "a verdict has an invalid caster 7", "verdict by 1 names missing army 40",
              "a verdict has an invalid caster -1", "verdict by -1 names missing army -1"}},
            {"wrecks",
             [&](Value& s) {
                 // The second wreck on the open cell is reported as a duplicate. The two on water
                 // are reported as invalid cells and not as duplicates, so only valid cells are
                 // remembered. A bad cell does not end the tests: the fourth wreck gets lines for
                 // its owner and unit as well.
                 s["wrecks"] = {{{"cell", open}, {"owner", 0}, {"unit", "oath_riders"}},
                                {{"cell", open}, {"owner", 1}, {"unit", "pall_levy"}},
                                {{"cell", water}, {"owner", 0}, {"unit", "oath_riders"}},
                                {{"cell", water}, {"owner", 2}, {"unit", "moat"}},
                                Value::object()};
             },
             {"two wrecks on cell " + o, "wreck at invalid cell " + w, "wreck at invalid cell " + w,
              "wreck at " + w + " has invalid owner 2",
              "wreck at " + w + " names unknown unit 'moat'", "wreck at invalid cell -1",
              "wreck at -1 has invalid owner -1", "wreck at -1 names unknown unit ''"}},
        });
}

// Covers what players know and hold, and how the phase relates to winners and the round cap.
TEST(Invariants, KnowledgeRelicsAndPhase) {
    Fixture f;
    run_cases(f, {
                     {"a tech listed twice gives two lines",
                      [](Value& s) {
                          // Both copies of "drill" get a line, since each entry is judged by how
                          // often its tech occurs in the list; "forge" occurs once and gets none.
                          s["players"][0]["techs"] = {"drill", "forge", "drill"};
                      },
                      {"player 0 knows drill twice", "player 0 knows drill twice"}},
                     {"too many agendas",
                      [](Value& s) {
                          // The names mean nothing to the content, and still only the number of
                          // agendas is reported.
                          s["players"][1]["agendas"] = {"a", "b", "c"};
                      },
                      {"player 1 has too many agendas"}},
                     {"relic held by an eliminated player",
                      [](Value& s) {
                          // Holder 5 is beyond the two seats and is reported; holder 1 is a living
                          // player and is not.
                          s["relics"][0]["holder"] = 5;
                          s["relics"][1]["holder"] = 1;
                      },
                      {"relic at " + d(f.relic_cell) + " is held by an eliminated player"}},
                     {"finished with no winner",
                      [](Value& s) { s["phase"] = "finished"; },
                      {"the match finished with no winner"}},
                     {"past the round cap",
                      [](Value& s) { s["round"] = Val::get_int(s, "round_cap") + 1; },
                      {"the match ran past its round cap"}},
                     {"a finished match is exempt from the cap",
                      [](Value& s) {
                          // A winner is set so that the line for a finished match without one does
                          // not appear and the round alone is under test.
                          s["phase"] = "finished";
                          s["winners"] = {0};
                          s["round"] = Val::get_int(s, "round_cap") + 1;
                      },
                      {}},
                 });
}

// Requires check to get through wrong types, missing fields and extreme numbers without throwing
// or changing its input. The wording of the lines is left open for these cases.
TEST(Invariants, MalformedStatesGiveLinesNotFaults) {
    struct Bad {
        const char* name;
        const char* state;
        // Whether check must return at least one line.
        bool lines;
    };
    // Nothing in a state that is not a map breaks a rule; the store rejects it earlier.
    const Bad cases[] = {
        {"not a map", "[1, 2]", false},
        {"lists of the wrong kind", R"({"players": 1, "armies": {"x": 1}, "battles": "b",
             "strongholds": [3, null], "treaties": [[]], "whispers": 4, "wrecks": [1]})",
         true},
        {"records of the wrong kinds", R"({"players": [{"id": "0", "techs": [1, [2], 1]}],
             "armies": [{"id": "x", "cell": "y", "squads": [1, {"pool": "z", "slot": []}],
                         "queue": 5}],
             "strongholds": [{"level": 1, "buildings": [7], "work": 3}],
             "battles": [{"a": [], "d": {}}], "verdicts": [{"by": "0"}]})",
         true},
        {"huge numbers", R"({"round": 9223372036854775807, "round_cap": -9223372036854775808,
             "next_id": -9223372036854775808,
             "players": [{"id": 9223372036854775807, "alive": true, "materiel": -9223372036854775808}],
             "armies": [{"id": 9223372036854775807, "owner": 9223372036854775807,
                         "cell": 9223372036854775807},
                        {"id": -9223372036854775808, "owner": -9223372036854775808, "cell": -5}],
             "relics": [{"cell": 1, "holder": 9223372036854775807}],
             "strongholds": [{"id": 1, "owner": 18446744073709551615, "level": 9223372036854775807}],
             "wrecks": [{"cell": 9223372036854775807, "owner": -9223372036854775808}]})",
         true},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.name);
        const Value state = parse(c.state);
        // A discarded value means that the JSON text did not parse, so a slip in the literals
        // above fails here instead of passing as an odd state.
        ASSERT_FALSE(state.is_discarded());
        // Kept so that the last comparison can show that check leaves the state as it was.
        const Value before = state;
        EXPECT_EQ(!Invariants::check(state, content()).empty(), c.lines);
        EXPECT_EQ(state, before);
    }
    // A malformed map still lets every test run: no army stands anywhere.
    Fixture f;
    // With no terrain no cell is passable, so army 2, though otherwise sound, becomes the first
    // line. Only that line is compared, as the others depend on the rest of the match.
    f.state["map"]["terrain"] = Value::array();
    Lines lines = Invariants::check(f.state, content());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "army 2 stands on an impassable hex");
}

}  // namespace
