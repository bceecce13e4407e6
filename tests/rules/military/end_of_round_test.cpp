/*
 * Drives the end-of-round step, Aftermath::run, on small hand-built matches and checks both the
 * events it emits and the state it leaves behind. A typical test builds an EndOfRound, edits its
 * state directly, calls run, filters the returned events to the kinds under test and compares them
 * in order. The run changes the state in place, so whatever should be in force has to be set
 * before the call and is read back after it. Two tests skip the run and question Aftermath
 * directly, one about founding problems and one about agendas.
 */
#include <gtest/gtest.h>

#include "rules/map/map_index.h"
#include "rules/match/round_events.h"
#include "rules/military/aftermath.h"
#include "tests/rules/round/round_fixture.h"

namespace {

using RoundFixture::add_army;
using RoundFixture::add_hold;
using RoundFixture::army;
using RoundFixture::content;
using RoundFixture::player;
using TestData::parse;
namespace E = RoundEvents;

// A 12 x 12 open map; seat 0 (assize) has its capital 1 at 13, seat 1 (host) capital 2 at 130;
// a third seat (kiln) when asked, capital 3 at 22.
struct EndOfRound {
    Value state;
    // The list of factions sets the number of seats and needs at least two, since the first two
    // capitals are added without a check. Capitals draw their ids from the same counter as armies,
    // so the first thing a test adds gets id 3 in a two-seat match and 4 in a three-seat one.
    // Expected events rely on this.
    explicit EndOfRound(std::vector<std::string> factions = {"assize", "host"}) {
        state = RoundFixture::state(factions, 12, 12);
        add_hold(state, 0, 13, true);
        add_hold(state, 1, 130, true);
        if (factions.size() > 2) add_hold(state, 2, 22, true);
    }
    // The index is built anew for each run, from the same rules that the run gets, so edits a test
    // made to the map or the rules are seen by both.
    Value run(const Value& with = content()) {
        Value events = Value::array();
        const auto index = MapIndex::of(state["map"], with);
        Aftermath::run(state, *index, with, events);
        return events;
    }
    std::string found_problem(int64_t seat, int64_t cell) const {
        const auto index = MapIndex::of(state["map"], content());
        return Aftermath::found_problem(state, *index, content(), seat, cell);
    }
};

// Keeps the events in the order they were emitted, so a comparison also checks sequence. Naming a
// kind twice would copy its events twice.
Value only(const Value& events, std::initializer_list<const char*> kinds) {
    Value out = Value::array();
    for (const Value& e : events)
        for (const char* k : kinds)
            if (e["t"] == k) out.push_back(e);
    return out;
}

// Changes the type alone. The path, stance and march flag stay as the army was created with them,
// which AFightingFounderWaits relies on when it compares the whole order.
void give_order(Value& state, int64_t id, const char* type) {
    army(state, id)["order"]["type"] = type;
}

TEST(EndOfRound, FoundProblemCodes) {
    EndOfRound t;
    t.state["map"]["rivers"] = parse("[[60, 61]]");
    t.state["relics"] = parse(R"([{"cell": 80, "holder": -1}])");
    player(t.state, 0)["materiel"] = 200;
    struct Case {
        const char* name;
        int64_t command;
        int64_t materiel;
        int64_t cell;
        const char* want;
    };
    // The first and third to fourth rows bracket the price: 3 Command and 90 materiel are enough,
    // while 2 or 89 fall short. Rows that test terrain or distance have a full purse, so the code
    // can only come from the cell. The river row has an empty one, to show that the river is
    // reported before the shortages.
    const Case cases[] = {
        {"open ground", 3, 90, 70, ""},
        {"river first, whatever the purse", 0, 0, 60, "river"},
        {"command", 2, 200, 70, "command"},
        {"materiel", 3, 89, 70, "materiel"},
        {"relic", 3, 200, 80, "relic"},
        {"near a stronghold", 3, 200, 16, "too_close"},  // three steps from 13
        {"four steps away", 3, 200, 17, ""},
        {"on a stronghold", 3, 200, 130, "too_close"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        player(t.state, 0)["command"] = c.command;
        player(t.state, 0)["materiel"] = c.materiel;
        EXPECT_EQ(t.found_problem(0, c.cell), c.want);
    }
}

TEST(EndOfRound, AgendaCounts) {
    EndOfRound t({"assize", "host", "kiln"});
    t.state["relics"] = parse(R"([{"cell": 80, "holder": 0}, {"cell": 81, "holder": 1},
                                  {"cell": 82, "holder": 0}])");
    // Index 1 is the position in the list, not the stronghold's id, which is 2. Only the owner
    // changes; the record still counts as seat 1's capital, and that is what crown_breaker looks
    // for.
    t.state["strongholds"][1]["owner"] = 0;  // seat 1's capital taken by seat 0
    add_hold(t.state, 0, 100);
    const int64_t a = add_army(t.state, 0, 50, {"writ_bearers", "seal_halberdiers"});
    // Ranks 3, 2 and 4 over two armies give a veterans count of 2, so rank 3 counts, rank 2 does
    // not, and squads are added up across all of a seat's armies.
    army(t.state, a)["squads"][0]["rank"] = 3;
    army(t.state, a)["squads"][1]["rank"] = 2;
    const int64_t b = add_army(t.state, 0, 52, {"writ_bearers"});
    army(t.state, b)["squads"][0]["rank"] = 4;
    player(t.state, 0)["techs"] = parse(R"(["drill", "siegecraft"])");
    struct Case {
        const char* agenda;
        int64_t count;
        bool met;
    };
    // Agendas that share a count differ in their threshold: two relics meet relic_keeper but not
    // relic_hoard, and three strongholds meet settler but not dominion. The three are seat 0's own
    // capital, the one it took and the hold at 100. An unknown agenda counts 0 and is not met.
    const Case cases[] = {
        {"relic_keeper", 2, true}, {"relic_hoard", 2, false}, {"crown_breaker", 1, true},
        {"settler", 3, true},      {"dominion", 3, false},    {"veterans", 2, false},
        {"scholar", 2, false},     {"nope", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.agenda);
        EXPECT_EQ(Aftermath::agenda_count(t.state, 0, c.agenda, content()), c.count);
        EXPECT_EQ(Aftermath::agenda_met(t.state, 0, c.agenda, content()), c.met);
    }
    EXPECT_EQ(Aftermath::agenda_count(t.state, 1, "crown_breaker", content()), 0);
    // Seat 2 has nothing but its own capital, so a seat's starting stronghold counts towards
    // settler.
    EXPECT_EQ(Aftermath::agenda_count(t.state, 2, "settler", content()), 1);
}

// Foundings are settled one after another, each against the state the earlier ones left. Cell 66
// fails only because the hold at 64 already stands when the second army's turn comes.
TEST(EndOfRound, FoundingsInArmyOrder) {
    EndOfRound t;
    player(t.state, 0)["command"] = 12;
    player(t.state, 0)["materiel"] = 500;
    const int64_t first = add_army(t.state, 0, 64, {"writ_bearers"});
    const int64_t second = add_army(t.state, 0, 66, {"writ_bearers"});  // two steps away
    give_order(t.state, first, "found");
    give_order(t.state, second, "found");
    const Value events = t.run();
    EXPECT_EQ(only(events, {"founded", "found_failed"}),
              Value::array({E::founded(0, 5, 64), E::found_failed(second, 0, "too_close")}));
    // One founding is paid for, 12 - 3 = 9 Command and 500 - 90 = 410 materiel. The failed attempt
    // costs nothing.
    EXPECT_EQ(player(t.state, 0)["command"], 9);
    EXPECT_EQ(player(t.state, 0)["materiel"], 410);
    // New strongholds go to the end of the list, after the two capitals. Capitals took ids 1 and 2
    // and the armies 3 and 4, so the hold gets 5 and the counter moves to 6.
    const Value& hold = t.state["strongholds"][2];
    EXPECT_EQ(hold["id"], 5);
    EXPECT_EQ(hold["cell"], 64);
    EXPECT_EQ(hold["capital_of"], -1);
    EXPECT_EQ(hold["level"], 1);
    EXPECT_EQ(t.state["next_id"], 6);
    EXPECT_EQ(army(t.state, first)["order"]["type"], "none");
    // A failed founding clears the order as well, so the army does not try again next round by
    // itself.
    EXPECT_EQ(army(t.state, second)["order"]["type"], "none");

    // The first founding leaves too little Command for the second.
    EndOfRound u;
    player(u.state, 0)["materiel"] = 500;
    const int64_t a = add_army(u.state, 0, 64, {"writ_bearers"});
    // Cell 68 is four steps from 64, far enough apart that distance cannot be the reason for
    // refusal. Command is left at the fixture's default, which has to be 3 to 5 for the first
    // founding to pass and the second to fail.
    const int64_t b = add_army(u.state, 0, 68, {"writ_bearers"});
    give_order(u.state, a, "found");
    give_order(u.state, b, "found");
    EXPECT_EQ(only(u.run(), {"founded", "found_failed"}),
              Value::array({E::founded(0, 5, 64), E::found_failed(b, 0, "command")}));
}

TEST(EndOfRound, AFightingFounderWaits) {
    EndOfRound t;
    const int64_t founder = add_army(t.state, 0, 50, {"writ_bearers"});
    const int64_t foe = add_army(t.state, 1, 51, {"pall_levy"});
    give_order(t.state, founder, "found");
    army(t.state, founder)["order"]["stratagem"] = "bulwark";
    // The battle record names the armies by id. Being named in it is what makes the founder wait,
    // so neither a success nor a failure is reported.
    t.state["battles"].push_back({{"cell", 50},
                                  {"a", foe},
                                  {"d", founder},
                                  {"meeting", false},
                                  {"age", 1},
                                  {"locks", Value::array()}});
    EXPECT_EQ(only(t.run(), {"founded", "found_failed"}), Value::array());
    // The found order survives for a later round while the stratagem is stripped from it.
    // Comparing the whole object also proves that no other key was left behind.
    EXPECT_EQ(army(t.state, founder)["order"], parse(R"({"type": "found", "path": [],
                                                         "stance": "hold", "march": false})"));
}

TEST(EndOfRound, RaidsAndPlunder) {
    struct Case {
        const char* name;
        int64_t victim_materiel;
        const char* treaty;
        Value want;
    };
    // The raid is taken before the plunder, and both come out of the same purse. With 120 the
    // victim loses 8 + 5 = 13; with 3 the raid takes all 3, and plunder is still reported, with 0.
    // A ceasefire stops both, so no event appears.
    const Case cases[] = {
        {"both take", 120, "", Value::array({E::raided(0, 1, 128, 8), E::plundered(0, 1, 5, 128)})},
        {"a short purse", 3, "",
         Value::array({E::raided(0, 1, 128, 3), E::plundered(0, 1, 0, 128)})},
        {"a partner's land", 120, "ceasefire", Value::array()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EndOfRound t({"gale", "host"});  // gale plunders 5 a round
        player(t.state, 1)["materiel"] = c.victim_materiel;
        // Tests the first character, so the row without a treaty leaves the state's treaties
        // untouched.
        if (*c.treaty)
            t.state["treaties"] = Value::array({{{"a", 0}, {"b", 1}, {"type", c.treaty}}});
        const int64_t raider = add_army(t.state, 0, 128, {"reef_runners"});  // 2 from 130
        give_order(t.state, raider, "raid");
        EXPECT_EQ(only(t.run(), {"raided", "plundered"}), c.want);
        // Both kinds of event carry their amount under "materiel", so one sum covers them. In the
        // first row the victim ends at 107 and the raider at 133, which shows that materiel is
        // moved between the seats and not created.
        int64_t taken = 0;
        for (const Value& e : c.want) taken += Val::get_int(e, "materiel");
        EXPECT_EQ(player(t.state, 1)["materiel"], c.victim_materiel - taken);
        EXPECT_EQ(player(t.state, 0)["materiel"], 120 + taken);
        // Raiding is a standing order: unlike a founding, it is not cleared once carried out.
        EXPECT_EQ(army(t.state, raider)["order"]["type"], "raid");
    }
}

TEST(EndOfRound, CapturesAndEliminations) {
    EndOfRound t({"assize", "host", "kiln"});
    // Treaty, offer and whisper each name seat 1 in a different role, so that its fall has to
    // clear records whichever side it is on.
    t.state["treaties"] = parse(R"([{"a": 1, "b": 2, "type": "alliance"}])");
    t.state["offers"] = parse(R"([{"from": 2, "to": 1, "type": "ceasefire", "round": 1}])");
    t.state["whispers"] = parse(R"([{"by": 1, "to": 0, "kind": "armies", "round": 1}])");
    t.state["relics"] = parse(R"([{"cell": 90, "holder": 1}])");
    const int64_t taker = add_army(t.state, 0, 130, {"writ_bearers"});
    const int64_t fighter = add_army(t.state, 0, 100, {"writ_bearers"});
    const int64_t doomed = add_army(t.state, 1, 101, {"pall_levy"});
    const int64_t ally_army = add_army(t.state, 2, 13, {"kiln_stokers"});  // an ally of the loser
    // This battle has to vanish because one of its armies is removed with its seat, not because it
    // was fought to an end. The filter below includes battle_ended to show that no such event is
    // sent.
    t.state["battles"].push_back({{"cell", 101},
                                  {"a", fighter},
                                  {"d", doomed},
                                  {"meeting", false},
                                  {"age", 0},
                                  {"locks", Value::array()}});
    const Value events = t.run();
    // Kiln is allied to host, not to assize, so it takes assize's capital as host falls.
    EXPECT_EQ(only(events, {"captured", "eliminated", "battle_ended"}),
              Value::array({E::captured(1, 13, 0, 2, true), E::captured(2, 130, 1, 0, true),
                            E::eliminated(1)}));
    (void)ally_army;
    EXPECT_FALSE(player(t.state, 1)["alive"].get<bool>());
    EXPECT_EQ(player(t.state, 1)["ready_lords"], Value::array());
    // The fallen seat's army is removed, while its opponent in the battle stays on the map.
    EXPECT_EQ(Armies::by_id(t.state, doomed), nullptr);
    EXPECT_NE(Armies::by_id(t.state, fighter), nullptr);
    EXPECT_NE(Armies::by_id(t.state, taker), nullptr);
    EXPECT_EQ(t.state["battles"], Value::array());
    // The relic remains in play at its cell and becomes unheld, with holder -1.
    EXPECT_EQ(t.state["relics"], parse(R"([{"cell": 90, "holder": -1}])"));
    EXPECT_EQ(t.state["treaties"], Value::array());
    EXPECT_EQ(t.state["offers"], Value::array());
    EXPECT_EQ(t.state["whispers"], Value::array());
    EXPECT_EQ(t.state["strongholds"][1]["work"], parse(R"({"id": "", "left": 0})"));
}

// Both capitals have a foreign army on them, and each is kept for a different reason: a ceasefire
// protects 130, and an unfinished battle protects 13.
TEST(EndOfRound, NoCaptureByAPartnerOrAFighter) {
    EndOfRound t({"assize", "host", "kiln"});
    t.state["treaties"] = parse(R"([{"a": 0, "b": 1, "type": "ceasefire"}])");
    add_army(t.state, 0, 130, {"writ_bearers"});  // a partner on the capital
    const int64_t attacker = add_army(t.state, 2, 13, {"kiln_stokers"});
    const int64_t garrison = add_army(t.state, 0, 13, {"lantern_wardens"});
    army(t.state, garrison)["garrison"] = true;
    // Attacker and garrison share cell 13. Without this record nothing would mark the attacker as
    // still fighting for the cell.
    t.state["battles"].push_back({{"cell", 13},
                                  {"a", attacker},
                                  {"d", garrison},
                                  {"meeting", false},
                                  {"age", 0},
                                  {"locks", Value::array()}});
    EXPECT_EQ(only(t.run(), {"captured"}), Value::array());
}

TEST(EndOfRound, Scoring) {
    struct Case {
        const char* name;
        int64_t vp0, vp1;
        int64_t holder;        // of the relic at 60, which seat 1's army stands on
        int64_t oathbreaker0;  // seat 0's "oathbreaker_until"
        int64_t relic_vp, capital_vp;
        Value want;
    };
    // With relic_vp 2 and capital_vp 1, seat 1 earns 2 + 1 = 3, and a bounty adds 3 more to make
    // 6. The bounty needs the relic's former holder to be the leader, with ties going to the lower
    // seat. The lead is judged before seat 1's gain is added: 5 and 5 makes seat 0 the leader,
    // though seat 1 ends up ahead.
    const Case cases[] = {
        {"bounty from the lower of two leaders", 5, 5, 0, 0, 2, 1,
         Value::array({E::relic_taken(60, 1, 0), E::scored(0, 1), E::scored(1, 6)})},
        {"no bounty for an unheld relic", 5, 5, -1, 0, 2, 1,
         Value::array({E::relic_taken(60, 1, -1), E::scored(0, 1), E::scored(1, 3)})},
        {"no bounty from a non-leader", 5, 6, 0, 0, 2, 1,
         Value::array({E::relic_taken(60, 1, 0), E::scored(0, 1), E::scored(1, 3)})},
        {"no leader at 0 VP", 0, 0, 0, 0, 2, 1,
         Value::array({E::relic_taken(60, 1, 0), E::scored(0, 1), E::scored(1, 3)})},
        {"zero VP still scores", 5, 5, 1, 0, 0, 0,
         Value::array({E::scored(0, 0), E::scored(1, 0)})},
        // An oathbreaker denied its capital VP, earning nothing else, is not scored at all.
        {"oathbreaker", 5, 5, 1, 1, 2, 1, Value::array({E::scored(1, 3)})},
        {"oathbreaker mark passed", 5, 5, 1, 0, 2, 1,
         Value::array({E::scored(0, 1), E::scored(1, 3)})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy, so that the changed scoring values do not leak into the content the other tests
        // share.
        Value rules = content();
        rules["rules"]["scoring"]["relic_vp"] = c.relic_vp;
        rules["rules"]["scoring"]["capital_vp"] = c.capital_vp;
        EndOfRound t;
        player(t.state, 0)["vp"] = c.vp0;
        player(t.state, 1)["vp"] = c.vp1;
        player(t.state, 0)["oathbreaker_until"] = c.oathbreaker0;
        t.state["relics"] = Value::array({{{"cell", 60}, {"holder", c.holder}}});
        // Standing on the cell is enough to take the relic. If seat 1 already holds it, nothing
        // changes hands and no relic_taken event is expected.
        add_army(t.state, 1, 60, {"pall_levy"});
        const Value events = t.run(rules);
        EXPECT_EQ(only(events, {"relic_taken", "scored"}), c.want);
        EXPECT_EQ(t.state["relics"][0]["holder"], 1);
        // The expected total is built from the scored events, so the event and the stored VP are
        // held to the same number.
        int64_t vp1 = c.vp1;
        for (const Value& e : c.want)
            if (e["t"] == "scored" && e["player"] == 1) vp1 += Val::get_int(e, "vp");
        EXPECT_EQ(player(t.state, 1)["vp"], vp1);
    }
}

TEST(EndOfRound, Finishes) {
    struct Case {
        const char* name;
        int64_t round;
        int64_t vp0, vp1;
        bool take_capital;  // seat 0's army stands on seat 1's capital
        const char* agendas1;
        Value want_events;  // agenda_scored and match_finished
        Value winners;
        int64_t next_round;
    };
    // Seat 1 can meet "relic_keeper" (8 VP): it holds both relics.
    const Case cases[] = {
        {"plays on", 5, 10, 10, false, "[]", Value::array(), Value::array(), 6},
        {"round cap, a tie", 30, 14, 10, false, "[]",
         Value::array({E::match_finished("round_cap", Value::array({0, 1}))}), Value::array({0, 1}),
         30},
        {"round cap, agendas decide", 30, 18, 10, false, R"(["relic_keeper", "scholar"])",
         Value::array({E::agenda_scored(1, "relic_keeper", 8),
                       E::match_finished("round_cap", Value::array({1}))}),
         Value::array({1}), 30},
        {"VP target, won on agendas", 5, 59, 55, false, R"(["relic_keeper"])",
         Value::array({E::agenda_scored(1, "relic_keeper", 8),
                       E::match_finished("vp_target", Value::array({1}))}),
         Value::array({1}), 5},
        {"all capitals beat the VP target", 5, 10, 70, true, R"(["relic_keeper"])",
         Value::array({E::agenda_scored(1, "relic_keeper", 8),
                       E::match_finished("all_capitals", Value::array({0}))}),
         Value::array({0}), 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EndOfRound t;
        t.state["round"] = c.round;
        player(t.state, 0)["vp"] = c.vp0;
        player(t.state, 1)["vp"] = c.vp1;
        player(t.state, 1)["agendas"] = parse(c.agendas1);
        // Relics score 2 a round to seat 1; capitals 1 each.
        t.state["relics"] = parse(R"([{"cell": 80, "holder": 1}, {"cell": 81, "holder": 1}])");
        if (c.take_capital) {
            add_army(t.state, 0, 130, {"writ_bearers"});
            add_hold(t.state, 1, 100);  // keeps seat 1 in the match
        }
        const Value events = t.run();
        EXPECT_EQ(only(events, {"agenda_scored", "match_finished"}), c.want_events);
        EXPECT_EQ(t.state["winners"], c.winners);
        // The round number advances only when the match goes on; a finished match keeps the round
        // it ended in.
        EXPECT_EQ(t.state["round"], c.next_round);
        EXPECT_EQ(t.state["phase"], c.winners.empty() ? "planning" : "finished");
        if (!c.winners.empty()) {
            // The finish has to be the last event of all, after scoring and agendas.
            EXPECT_EQ(events.back()["t"], "match_finished");
        }
    }
}

TEST(EndOfRound, OneSeatLeft) {
    EndOfRound t;
    // The owner is changed before the run, so no capture takes place in it. Elimination therefore
    // depends on holding no stronghold, not on having just lost one.
    t.state["strongholds"][1]["owner"] = 0;  // host holds nothing now
    player(t.state, 0)["vp"] = 3;
    const Value events = t.run();
    EXPECT_EQ(
        only(events, {"eliminated", "match_finished"}),
        Value::array({E::eliminated(1), E::match_finished("all_capitals", Value::array({0}))}));
    EXPECT_EQ(t.state["round"], 1);
}

TEST(EndOfRound, StratagemsEnd) {
    EndOfRound t;
    const int64_t a = add_army(t.state, 0, 50, {"writ_bearers"});
    army(t.state, a)["order"] = parse(R"({"type": "hold", "path": [], "stance": "hold",
                                          "march": false, "stratagem": "bulwark"})");
    t.run();
    // The key itself has to be gone, not merely blanked. This is the plain case of an army outside
    // battle; AFightingFounderWaits covers one inside.
    EXPECT_FALSE(army(t.state, a)["order"].contains("stratagem"));
}

}  // namespace
