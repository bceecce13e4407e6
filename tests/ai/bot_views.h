// Small hand-made PlayerViews on the shipped content for the computer player's tests: the rules
// tests' open grass state seen by seat 0 ("assize", in full), other seats as summaries.
#pragma once

#include <string>

#include "rules/base/rules_rng.h"
#include "tests/rules/round/round_fixture.h"

namespace BotViews {

using RoundFixture::add_army;
using RoundFixture::add_hold;
using RoundFixture::army;
using RoundFixture::content;

// The view of seat 0 in round `round` on a width x height grass map; `seats` living seats.
inline Value open_view(int64_t round = 5, int64_t seats = 2, int64_t width = 12,
                       int64_t height = 12) {
    const char* const others[] = {"host", "kiln", "gale"};
    std::vector<std::string> factions = {"assize"};
    for (int64_t s = 1; s < seats; ++s) factions.push_back(others[(s - 1) % 3]);
    Value view = RoundFixture::state(factions, width, height);
    view["me"] = 0;
    view["round"] = round;
    Value& me = RoundFixture::player(view, 0);
    me["materiel"] = 200;
    me["energy"] = 50;
    me["command"] = 5;
    for (int64_t s = 1; s < seats; ++s) {
        RoundFixture::player(view, s) = {{"id", s},
                                         {"faction", factions[static_cast<size_t>(s)]},
                                         {"alive", true},
                                         {"vp", 0},
                                         {"oathbreaker_until", 0}};
    }
    return view;
}

inline Value& me(Value& view) {
    return RoundFixture::player(view, 0);
}

inline Value empty_orders() {
    return {{"armies", Value::object()},
            {"recruit", Value::object()},
            {"raise_lords", Value::object()},
            {"works", Value::object()}};
}

// How many outputs the generator has given (its counter word).
inline int64_t draws(const RulesRng& rng) {
    return rng.get_state()[3];
}

}  // namespace BotViews
