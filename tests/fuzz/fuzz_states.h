// The eight-seat match the orders fuzzer also plays on. Its seeds bot_8_seats_seat<n> are the
// bytes 129 + n and the dump of `bot_orders` for seat n of this state, so that they name the
// armies and strongholds it holds; write them again from here when the bot or the rules change.
#pragma once

#include <cstdint>
#include <map>

#include "ai/simple_bot.h"
#include "rules/base/seed_plan.h"
#include "rules/match/game_setup.h"
#include "rules/rules.h"

namespace FuzzStates {

inline constexpr int64_t EIGHT_SEAT_SEED = 23;
inline constexpr int64_t EIGHT_SEAT_ROUNDS = 20;

// Every seat's bot orders for the state's round.
inline std::map<int64_t, Value> bot_orders(const Value& state, const Value& content) {
    std::map<int64_t, Value> out;
    const int64_t round = Val::get_int(state, "round");
    for (int64_t seat = 0; seat < Val::size(Val::get(state, "players")); ++seat) {
        RulesRng rng = SeedPlan::bot_rng(EIGHT_SEAT_SEED, round, seat);
        out[seat] = SimpleBot::plan(Rules::view_for(state, seat, content), content, rng);
    }
    return out;
}

// Eight seats of a standard match after some rounds of bot play, so that armies are many.
inline Value eight_seats(const Value& content) {
    Value config = {
        {"seed", EIGHT_SEAT_SEED}, {"preset", "standard"}, {"factions", Value::array()}};
    const Value& ids = Val::get_list(content, "faction_ids");
    for (int64_t s = 0; s < 8; ++s) config["factions"].push_back(Val::at(ids, s % Val::size(ids)));
    Value state = GameSetup::new_match(config, content);
    for (int64_t r = 0; r < EIGHT_SEAT_ROUNDS; ++r) {
        const int64_t round = Val::get_int(state, "round");
        state = Val::get(Rules::resolve(state, bot_orders(state, content),
                                        SeedPlan::round_seed(EIGHT_SEAT_SEED, round), content),
                         "state");
    }
    return state;
}

}  // namespace FuzzStates
