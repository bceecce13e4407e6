// Rounds of bot matches with every die logged, as a session on the device plays them: the state
// before and after each round and all its events, for the tests of what the screens read.
#pragma once

#include <cstdint>
#include <functional>
#include <map>

#include "ai/simple_bot.h"
#include "rules/base/seed_plan.h"
#include "rules/match/game_setup.h"
#include "rules/rules.h"

namespace BotRounds {

struct Round {
    int64_t round = 0;
    const Value& before;
    const Value& after;
    const Value& events;
};

// Plays up to `rounds` rounds of the config's match between bots and shows each to `visit`.
inline void play(const Value& config, const Value& content, int64_t rounds,
                 const std::function<void(const Round&)>& visit) {
    Value state = GameSetup::new_match(config, content);
    const int64_t seed = Val::get_int(config, "seed");
    for (int64_t n = 0; n < rounds && Val::get_text(state, "phase") == "planning"; ++n) {
        const int64_t round = Val::get_int(state, "round");
        std::map<int64_t, Value> orders;
        for (const Value& player : Val::get_list(state, "players")) {
            if (!Val::get_bool(player, "alive")) continue;
            const int64_t seat = Val::get_int(player, "id");
            RulesRng rng = SeedPlan::bot_rng(seed, round, seat);
            orders[seat] = SimpleBot::plan(Rules::view_for(state, seat, content), content, rng);
        }
        Value result =
            Rules::resolve(state, orders, SeedPlan::round_seed(seed, round), content, true);
        visit(Round{round, state, Val::get(result, "state"), Val::get(result, "events")});
        state = std::move(result["state"]);
    }
}

}  // namespace BotRounds
