// Eight bots playing the largest map, every die logged, for the benchmarks that need a match
// late in play: the state after the rounds asked, the state before the last one with its
// events, and the busiest round (the most events) with the state it left.
#pragma once

#include <cstdint>

#include "bench/bench_data.h"
#include "tests/support/bot_rounds.h"

namespace LateMatch {

struct Played {
    Value state = Value::object();
    Value before_last = Value::object();
    Value last_events = Value::array();
    Value busiest_events = Value::array();
    Value after_busiest = Value::object();
};

inline Played play(const Value& content, int64_t master, int64_t rounds) {
    Played out;
    BotRounds::play(BenchData::eight_seat_config(content, master), content, rounds,
                    [&](const BotRounds::Round& r) {
                        out.before_last = r.before;
                        out.last_events = r.events;
                        out.state = r.after;
                        if (Val::size(r.events) > Val::size(out.busiest_events)) {
                            out.busiest_events = r.events;
                            out.after_busiest = r.after;
                        }
                    });
    return out;
}

// The first seat still alive.
inline int64_t first_alive(const Value& state) {
    int64_t seat = 0;
    while (seat < 7 && !Val::get_bool(Val::at(Val::get_list(state, "players"), seat), "alive"))
        ++seat;
    return seat;
}

// What the bot of `seat` would draft in the round after the match's `rounds`.
inline Value bot_draft(const Value& view, const Value& content, int64_t master, int64_t round,
                       int64_t seat) {
    RulesRng rng = SeedPlan::bot_rng(master, round, seat);
    return SimpleBot::plan(view, content, rng);
}

}  // namespace LateMatch
