// Real rounds for the match's card and report tests: a new match on the shipped content played
// by bots through the rules, so views and events are what a player would be shown.
#pragma once

#include <functional>
#include <map>

#include "ai/simple_bot.h"
#include "rules/base/seed_plan.h"
#include "rules/match/game_setup.h"
#include "rules/rules.h"
#include "tests/support/test_data.h"

namespace BotRounds {

struct Round {
    Value state;   // after the round
    Value events;  // every seat's events of the round, the dice log included
    int64_t round = 0;
};

inline Value config(int64_t seed, int64_t seats, const char* preset = "skirmish") {
    const Value& content = TestData::shipped_content();
    Value c = {{"seed", seed}, {"preset", preset}, {"factions", Value::array()}};
    const Value& ids = Val::get_list(content, "faction_ids");
    for (int64_t s = 0; s < seats; ++s) c["factions"].push_back(Val::at(ids, s % Val::size(ids)));
    return c;
}

// Plays bot rounds from a new match until `stop` holds for a round (or the match ends, or
// `most` rounds pass) and returns that round.
inline Round play_until(const Value& match_config, const std::function<bool(const Round&)>& stop,
                        int64_t most = 40) {
    const Value& content = TestData::shipped_content();
    const int64_t master = Val::get_int(match_config, "seed");
    Round r;
    r.state = GameSetup::new_match(match_config, content);
    r.events = Value::array();
    const int64_t seats = Val::size(Val::get_list(r.state, "players"));
    for (int64_t i = 0; i < most && Val::get_text(r.state, "phase") != "finished"; ++i) {
        const int64_t round = Val::get_int(r.state, "round");
        std::map<int64_t, Value> orders;
        for (int64_t seat = 0; seat < seats; ++seat) {
            if (!Val::get_bool(Val::at(Val::get_list(r.state, "players"), seat), "alive")) continue;
            RulesRng rng = SeedPlan::bot_rng(master, round, seat);
            orders[seat] = SimpleBot::plan(Rules::view_for(r.state, seat, content), content, rng);
        }
        Value next = Rules::resolve(r.state, orders, SeedPlan::round_seed(master, round), content);
        r.state = std::move(next["state"]);
        r.events = std::move(next["events"]);
        r.round = round;
        if (stop(r)) break;
    }
    return r;
}

inline Value view_of(const Round& r, int64_t seat) {
    return Rules::view_for(r.state, seat, TestData::shipped_content());
}
inline Value events_of(const Round& r, int64_t seat) {
    return Rules::events_list_for(r.events, seat);
}

}  // namespace BotRounds
