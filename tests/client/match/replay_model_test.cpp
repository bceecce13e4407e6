// The battle replay's model: hand-made logs for each kind of step and each bad input, then every
// battle of a sweep of bot matches with logged dice, per seat, against the engine's own states.
#include "client/match/replay_model.h"

#include <gtest/gtest.h>

#include "ai/match_runner.h"
#include "rules/base/canon.h"
#include "rules/match/round_events.h"
#include "rules/military/armies.h"
#include "tests/support/bot_rounds.h"
#include "tests/support/test_data.h"

namespace {

using namespace RoundEvents;

// The cell all hand-made events carry. The model picks its steps by cell, so events with another
// number are left out.
constexpr int64_t CELL = 12;

// One squad per pool, of the same unit and with the slot equal to its position, so a test can name
// squads by index.
Value squads(std::initializer_list<int64_t> pools) {
    Value out = Value::array();
    int64_t slot = 0;
    for (int64_t p : pools)
        out.push_back({{"unit", "writ_bearers"}, {"pool", p}, {"slot", slot++}, {"rank", 0}});
    return out;
}

// A state of seat 0 ("a") against seat 1 with the given pools and locks.
Value state(int64_t round, std::initializer_list<int64_t> a, std::initializer_list<int64_t> d,
            Value locks = Value::array(), int64_t owner_d = 1) {
    return battle_state(CELL, round, 0, false, 1, locks,
                        battle_side(1, 0, false, "assault", squads(a)),
                        battle_side(2, owner_d, false, "hold", squads(d)));
}

// Just the damage varies. The dice are fixed and do not add up to it, so a model that worked from
// them would fail.
Value shot(const char* side, int64_t squad, int64_t target, int64_t damage) {
    return attack(CELL, 1, "shoot", side, squad, target, 4, Value::array({4, 5}), 4,
                  Value::array({5}), 5, Value::array({2}), damage);
}

// Differs from `shot` in the kind "fight", which decides when the damage lands.
Value blow(const char* side, int64_t squad, int64_t target, int64_t damage) {
    return attack(CELL, 1, "fight", side, squad, target, 4, Value::array({6}), 4, Value::array({6}),
                  5, Value::array({1}), damage);
}

// The same roll goes with "pass", "shaken" and "broken", so the flags have to follow the result
// text and not the dice.
Value test(const char* side, int64_t squad, const char* result) {
    return morale(CELL, 1, side, squad, Value::array({3, 5}), 8, 7, result);
}

// The pools as shown, without the damage still waiting in `pending()`.
std::vector<int64_t> pools(const ReplayModel& m, int side) {
    std::vector<int64_t> out;
    for (const auto& s : m.side(side).squads) out.push_back(s.pool);
    return out;
}

void step(ReplayModel& m, int n) {
    for (int i = 0; i < n; ++i) m.show_next();
}

TEST(ReplayModel, ShotsLandTogetherBlowsAtOnce) {
    const Value log = Value::array({state(0, {10, 10}, {10, 10}), shot("a", 0, 1, 3),
                                    shot("d", 0, 1, 2), shot("a", 1, 1, 4), blow("d", 1, 0, 5),
                                    state(1, {10, 8}, {10, 3}), shot("a", 0, 0, 6)});
    ReplayModel m(log, CELL, 0);
    ASSERT_EQ(m.steps().size(), 7U);
    step(m, 4);
    // The state and three shots are shown, but the hits are still pending and both pools are full.
    EXPECT_EQ(pools(m, 1), (std::vector<int64_t>{10, 10}));
    EXPECT_EQ(m.pending().size(), 3U);
    EXPECT_EQ(m.shown_damage(), 4);
    // A mark is a side and a squad, with side 0 for "a" and 1 for "d". This is the last shot, from
    // a's squad 1 at d's squad 1.
    EXPECT_EQ(m.acting(), (ReplayModel::Mark{0, 1}));
    EXPECT_EQ(m.targeted(), (ReplayModel::Mark{1, 1}));
    m.show_next();  // the blow: shots land first, then it at once
    // Squad 1 of "d" takes both shots at once: 10 - 3 - 4 = 3. On the other side the shot leaves
    // 10 - 2 = 8 and the blow 10 - 5 = 5.
    EXPECT_EQ(pools(m, 1), (std::vector<int64_t>{10, 3}));
    EXPECT_EQ(pools(m, 0), (std::vector<int64_t>{5, 8}));
    EXPECT_EQ(m.shown_damage(), 5);
    m.show_next();
    EXPECT_EQ(m.step_index(), 5);
    // A state is a step in which nobody acts, so the mark is cleared to side -1.
    EXPECT_EQ(m.acting().side, -1);
    step(m, 1);
    EXPECT_EQ(pools(m, 1)[0], 10);  // the last shot waits for the result
    // The call after the last step shows no step: it lands what is pending, 10 - 6 = 4, and
    // finishes the replay.
    m.show_next();
    EXPECT_TRUE(m.finished());
    EXPECT_EQ(pools(m, 1)[0], 4);
    EXPECT_EQ(m.shown_damage(), 0);
    EXPECT_EQ(m.shown(), nullptr);
    m.show_next();  // nothing more
    EXPECT_TRUE(m.finished());
}

TEST(ReplayModel, ChargesLockAndMoraleSetsFlags) {
    const Value log =
        Value::array({state(0, {10, 10}, {10, 10}, Value::parse("[[1, 1]]")),
                      charge(CELL, "d", 0, 0, Value::array({4, 4}), 11, 9, true),
                      charge(CELL, "a", 0, 0, Value::array({4, 4}), 11, 9, true),
                      charge(CELL, "a", 1, 0, Value::array({1, 1}), 4, 9, false),
                      test("a", 0, "shaken"), test("a", 0, "pass"), test("d", 1, "shaken"),
                      test("d", 1, "broken"), state(1, {10, 10}, {10, 10})});
    ReplayModel m(log, CELL, 0);
    step(m, 3);
    // A lock is a's squad followed by d's squad, whoever charged. The two charges meet in the same
    // pair {0, 0}, which is added once, behind the lock from the state.
    EXPECT_EQ(m.locks(), (std::vector<ReplayModel::Lock>{{1, 1}, {0, 0}}));  // one lock for both
    EXPECT_TRUE(m.charged(1, 0));
    EXPECT_TRUE(m.charged(0, 0));
    m.show_next();
    // A failed charge leaves neither a mark on the charger nor a new lock.
    EXPECT_FALSE(m.charged(0, 1));
    EXPECT_EQ(m.locks().size(), 2U);
    EXPECT_TRUE(m.locked(1, 1));
    m.show_next();
    EXPECT_TRUE(m.side(0).squads[0].shaken);
    // A morale test concerns one squad, so nothing is marked as its target.
    EXPECT_EQ(m.targeted().side, -1);
    m.show_next();
    EXPECT_FALSE(m.side(0).squads[0].shaken);  // a pass clears it, as the engine does
    step(m, 2);
    // Breaking does not clear the earlier shaken flag; the squad carries both.
    EXPECT_TRUE(m.side(1).squads[1].shaken);
    EXPECT_TRUE(m.side(1).squads[1].broken);
    m.show_next();  // a state replaces all and clears the charges
    EXPECT_FALSE(m.charged(0, 0));
    EXPECT_TRUE(m.locks().empty());
    EXPECT_FALSE(m.side(1).squads[1].broken);
}

TEST(ReplayModel, SkipLoadsTheLastStateAsItsStepWould) {
    const Value log = Value::array(
        {state(0, {10}, {10}), shot("a", 0, 0, 3), state(1, {9}, {7}, Value::parse("[[0, 0]]")),
         charge(CELL, "a", 0, 0, Value::array({6, 6}), 12, 9, true), shot("a", 0, 0, 5)});
    ReplayModel m(log, CELL, 0);
    m.show_next();
    // Jumps to the last state in the log, not to the result of playing on: the charge and the shot
    // after that state are left out, so the pool is 7 and not 7 - 5 = 2.
    m.skip();
    EXPECT_TRUE(m.finished());
    // The index of the last of the five steps, although the picture is that of step 2.
    EXPECT_EQ(m.step_index(), 4);
    EXPECT_EQ(pools(m, 1), (std::vector<int64_t>{7}));
    EXPECT_TRUE(m.pending().empty());
    EXPECT_FALSE(m.charged(0, 0));
    // This lock comes from the state itself, not from the charge that follows it.
    EXPECT_EQ(m.locks(), (std::vector<ReplayModel::Lock>{{0, 0}}));
}

TEST(ReplayModel, BadLogsAreShownNotApplied) {
    // `me` is the watching seat, `steps` how many entries the model keeps, and `side` the side it
    // takes for that seat.
    struct Case {
        const char* name;
        Value log;
        int64_t me;
        size_t steps;
        std::vector<int64_t> a, d;  // pools once every step is shown
        const char* side;
    };
    // Entries before the first state are dropped, so the first log keeps 2 of 4 and ends at 10 - 2
    // = 8. The third keeps all 7 without effect; damage of -6 must not heal a pool to 16. In the
    // last, a side that is no map has no squads, and a squad that is no map or has a negative pool
    // gets pool 0.
    const Case cases[] = {
        {"a log opening on shots starts at the first state",
         Value::array(
             {shot("a", 0, 0, 3), blow("a", 0, 0, 4), state(0, {10}, {10}), blow("a", 0, 0, 2)}),
         0,
         2,
         {10},
         {8},
         "a"},
        {"no state: nothing to replay",
         Value::array({shot("a", 0, 0, 3), blow("a", 0, 0, 4)}),
         0,
         0,
         {},
         {},
         "a"},
        {"squads outside the lists, a side that is neither, negative damage",
         Value::array({state(0, {10}, {10}), blow("a", 4, 0, 3), blow("a", 0, 9, 3),
                       blow("x", 0, 0, 3), charge(CELL, "a", 0, 7, Value::array(), 0, 0, true),
                       test("d", -1, "broken"), blow("d", 0, 0, -6)}),
         1,
         7,
         {10},
         {10},
         "d"},
        {"other cells, kinds and values are not steps",
         Value::parse(R"([{"t": "battle_state", "cell": 3}, 7, "x", {"t": "moved", "cell": 12},
                          {"t": "battle_state", "cell": 12, "a": 5, "locks": {"x": 1},
                           "d": {"squads": [3, {"pool": -4}]}},
                          {"t": "attack", "cell": 12, "side": "d", "squad": 1, "target": 0}])"),
         0,
         2,
         {},
         {0, 0},
         "d"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReplayModel m(c.log, CELL, c.me);
        EXPECT_EQ(m.steps().size(), c.steps);
        // The last log names no owner for either side and seat 0 is given "d"; with no state at
        // all the answer is "a".
        EXPECT_STREQ(m.my_side(), c.side);
        // Runs one time more than there are steps, as the extra call is what finishes the replay.
        // With no steps it does nothing and `finished` stays false.
        for (size_t i = 0; i <= c.steps; ++i) m.show_next();
        EXPECT_EQ(m.finished(), c.steps > 0);
        EXPECT_EQ(pools(m, 0), c.a);
        EXPECT_EQ(pools(m, 1), c.d);
        EXPECT_EQ(m.locks().size(), 0U);
    }
    // The negative blow shows no damage; the out-of-list charge marks only the charger.
    ReplayModel m(cases[2].log, CELL, 1);
    step(m, 7);
    EXPECT_EQ(m.shown_damage(), 0);
    // The last of the seven steps is the blow by d's squad 0, which is still marked as acting.
    EXPECT_EQ(m.acting(), (ReplayModel::Mark{1, 0}));
}

TEST(ReplayModel, TheResultHeadingFollowsMySide) {
    struct Case {
        Value result;
        int64_t me;
        const char* want;
    };
    // One ending is read from both seats: "a" as winner is won for seat 0 and lost for seat 1. A
    // battle that goes on has no winner, and an empty map is not a result; both give the neutral
    // heading.
    const Case cases[] = {
        {battle_ended(CELL, 1, 2, 0, 1, "a", 1, 2, false, ""), 0, "REPLAY_RESULT_WON"},
        {battle_ended(CELL, 1, 2, 0, 1, "a", 1, 2, false, ""), 1, "REPLAY_RESULT_LOST"},
        {battle_ended(CELL, 1, 2, 0, 1, "d", 1, 2, false, ""), 1, "REPLAY_RESULT_WON"},
        {battle_continues(CELL, 1, 2, 0, 1, 1, 2), 0, "REPLAY_RESULT_ON"},
        {Value::object(), 0, "REPLAY_RESULT_ON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Canon::to_text(c.result));
        const Value log = Value::array({state(0, {5}, {5}), c.result});
        ReplayModel m(log, CELL, c.me);
        EXPECT_STREQ(m.result_key(), c.want);
    }
}

// The sweep: every battle a seat sees in bot matches, stepped through against the engine.
int64_t models_of(const Value& state, const char* side, const Value& content) {
    int64_t n = 0;
    // Counts models, not pool points, because the losses in a battle's result are given in models.
    for (const Value& s : Val::get_list(Val::get_map(state, side), "squads"))
        n += Armies::models(s, content);
    return n;
}

// Before a state step: what the model knows equals the state, once the pending shots land.
void expect_matches_state(const ReplayModel& m, const Value& st,
                          const std::set<std::pair<int, int64_t>>& tested, const Value& content) {
    // Copies of the pools, so the waiting hits can be landed here without moving the model on.
    std::array<std::vector<int64_t>, 2> pool;
    for (int side = 0; side < 2; ++side)
        for (const auto& s : m.side(side).squads) pool[size_t(side)].push_back(s.pool);
    for (const auto& hit : m.pending()) {
        int64_t& p = pool[size_t(hit.side)][size_t(hit.squad)];
        // Each hit stops at 0: a pool of 5 hit for 8 is empty, not -3.
        p = std::max<int64_t>(0, p - hit.damage);
    }
    // Judged on the pools after the pending hits, so a squad those hits wipe out no longer counts
    // as active.
    auto active = [&](int side, int64_t i) {
        const auto& s = m.side(side).squads[size_t(i)];
        return pool[size_t(side)][size_t(i)] > 0 && !s.broken;
    };
    for (int side = 0; side < 2; ++side) {
        const Value& want = Val::get_list(Val::get_map(st, side == 0 ? "a" : "d"), "squads");
        // The loop below indexes both lists with one counter, so different sizes must end this
        // function.
        ASSERT_EQ(Val::size(want), int64_t(pool[size_t(side)].size()));
        for (size_t i = 0; i < want.size(); ++i) {
            SCOPED_TRACE(std::to_string(side) + "/" + std::to_string(i));
            const auto& s = m.side(side).squads[i];
            EXPECT_EQ(pool[size_t(side)][i], Val::get_int(want[i], "pool"));
            EXPECT_EQ(s.broken, Val::get_bool(want[i], "broken"));
            const bool lost = Armies::models(want[i], content) <
                              Armies::models(Value{{"unit", Val::get(*s.record, "unit")},
                                                   {"pool", Val::get(*s.record, "pool")}},
                                             content);
            // The shaken flag is compared for squads that had a morale step since the last state,
            // or that have fewer models now than their record gives. For other squads nothing is
            // claimed here.
            if (tested.count({side, int64_t(i)}) || lost) {
                EXPECT_EQ(s.shaken, Val::get_bool(want[i], "shaken"));
            }
        }
    }
    std::vector<ReplayModel::Lock> live, want_live;
    // The model may still hold a lock whose squad has been emptied or broken. Those are left out
    // before the comparison with the state's list, which must then match in order too.
    for (const auto& l : m.locks())
        if (active(0, l[0]) && active(1, l[1])) live.push_back(l);
    for (const Value& l : Val::get_list(st, "locks"))
        want_live.push_back({Val::to_int(Val::at(l, 0)), Val::to_int(Val::at(l, 1))});
    EXPECT_EQ(live, want_live);
}

TEST(ReplayModelSweep, EveryBattleOfBotMatchesFollowsTheEngine) {
    const Value& content = TestData::shipped_content();
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer slows the run a good deal, so that build plays fewer matches.
    const std::vector<int64_t> matches = {2, 5};
#else
    const std::vector<int64_t> matches = {2, 4, 5, 6, 9, 12};
#endif
    // Counted so that the test cannot pass by finding nothing to compare.
    int64_t battles = 0, states = 0;
    for (int64_t number : matches) {
        const Value config = MatchRunner::config_for(number, "skirmish", content);
        BotRounds::play(config, content, 40, [&](const BotRounds::Round& r) {
            const int64_t seats = Val::size(Val::get_list(r.before, "players"));
            for (int64_t seat = 0; seat < seats; ++seat) {
                // The events as this seat receives them, so the replay is tested on what each
                // player can really see.
                const Value events = Rules::events_list_for(r.events, seat);
                // `cells` are those with a battle result in this round, `begun` those where an
                // engagement is logged among the same events.
                std::set<int64_t> cells, begun;
                for (const Value& e : events) {
                    const std::string t = Val::get_text(e, "t");
                    if (t == "battle_ended" || t == "battle_continues")
                        cells.insert(Val::get_int(e, "cell"));
                    if (t == "engaged") begun.insert(Val::get_int(e, "cell"));
                }
                for (int64_t cell : cells) {
                    SCOPED_TRACE("match " + std::to_string(number) + " round " +
                                 std::to_string(r.round) + " seat " + std::to_string(seat) +
                                 " cell " + std::to_string(cell));
                    ReplayModel m(events, cell, seat);
                    // A result can reach a seat without a state to start from; then there is
                    // nothing to replay.
                    if (m.steps().empty()) continue;
                    ++battles;
                    // Both ends must be states: the first is the base for the losses, the last the
                    // picture the finished replay is compared with.
                    ASSERT_EQ(Val::get_text(*m.steps().front(), "t"), "battle_state");
                    ASSERT_EQ(Val::get_text(*m.steps().back(), "t"), "battle_state");
                    std::set<std::pair<int, int64_t>> tested;
                    const Value* first = m.steps().front();
                    for (size_t i = 0; i < m.steps().size(); ++i) {
                        const Value& st = *m.steps()[i];
                        // Compared before `show_next`, while the model still rests on its own
                        // steps; afterwards it would just have loaded the state. The first state
                        // is skipped, as nothing comes before it.
                        if (i > 0 && Val::get_text(st, "t") == "battle_state") {
                            ++states;
                            expect_matches_state(m, st, tested, content);
                            // Morale steps count from one state to the next, so the set starts
                            // empty again.
                            tested.clear();
                        }
                        if (Val::get_text(st, "t") == "morale")
                            tested.insert({ReplayModel::side_index(Val::get_text(st, "side")),
                                           Val::get_int(st, "squad")});
                        m.show_next();
                    }
                    // The one call past the last step, which finishes the replay.
                    m.show_next();
                    ASSERT_TRUE(m.finished());
                    const Value& last = *m.steps().back();
                    // A second model shows one step and then skips. It must end with the same
                    // squad records and locks as the one stepped through.
                    ReplayModel skipped(events, cell, seat);
                    skipped.show_next();
                    skipped.skip();
                    for (int side = 0; side < 2; ++side) {
                        const Value& want =
                            Val::get_list(Val::get_map(last, side == 0 ? "a" : "d"), "squads");
                        for (size_t i = 0; i < want.size(); ++i) {
                            const auto& s = m.side(side).squads[i];
                            EXPECT_EQ(s.pool, Val::get_int(want[i], "pool"));
                            EXPECT_EQ(s.shaken, Val::get_bool(want[i], "shaken"));
                            EXPECT_EQ(s.broken, Val::get_bool(want[i], "broken"));
                            EXPECT_EQ(Canon::to_text(skipped.squad_record(side, int64_t(i))),
                                      Canon::to_text(m.squad_record(side, int64_t(i))));
                        }
                    }
                    EXPECT_EQ(m.locks(), skipped.locks());
                    // The result is dereferenced from here on.
                    ASSERT_NE(m.result(), nullptr);
                    const std::string winner = Val::get_text(*m.result(), "winner");
                    const bool ended = Val::get_text(*m.result(), "t") == "battle_ended";
                    EXPECT_STREQ(m.result_key(), !ended                  ? "REPLAY_RESULT_ON"
                                                 : winner == m.my_side() ? "REPLAY_RESULT_WON"
                                                                         : "REPLAY_RESULT_LOST");
                    // The losses are compared for battles engaged in these same events, as the
                    // difference in models between the first state and the last.
                    if (begun.count(cell)) {
                        EXPECT_EQ(Val::get_int(*m.result(), "lost_a"),
                                  models_of(*first, "a", content) - models_of(last, "a", content));
                        EXPECT_EQ(Val::get_int(*m.result(), "lost_d"),
                                  models_of(*first, "d", content) - models_of(last, "d", content));
                    }
                }
            }
        });
    }
    EXPECT_GT(battles, 10);
    // The first state of a battle is not counted, so this asks for more than one compared state
    // per battle on average.
    EXPECT_GT(states, battles);
}

}  // namespace
