// Scripted matches: a match config and each round's Orders by seat, replayed through the real
// pipeline. The test compares every round's hash with its pin; tools/round_pins rewrites them.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "rules/base/canon.h"
#include "rules/base/seed_plan.h"
#include "rules/match/game_setup.h"
#include "rules/match/invariants.h"
#include "rules/rules.h"

namespace ScriptedMatches {

inline constexpr const char* SCRIPTS = "round/scripted.json";         // under the fixtures
inline constexpr const char* PINS = "tests/support/round_pins.json";  // under the source root

struct Replay {
    std::vector<std::string> hashes;    // the state's hash after every round
    std::vector<std::string> problems;  // invariant lines, by round
    std::set<std::string> kinds;        // every event kind seen
};

// One match of the scripts file: {"name", "config", "rounds": [{seat as text: Orders}]}.
inline Replay replay(const Value& match, const Value& content) {
    Replay out;
    const Value& config = Val::get_map(match, "config");
    std::string why;
    Value state = GameSetup::new_match(config, content, &why);
    if (!why.empty()) {
        out.problems.push_back("setup: " + why);
        return out;
    }
    const int64_t seed = Val::get_int(config, "seed");
    for (const Value& round_orders : Val::get_list(match, "rounds")) {
        std::map<int64_t, Value> orders;
        for (const auto& [key, o] : Val::get_map(round_orders, "orders").items())
            if (std::optional<int64_t> seat = Val::parse_id(key)) orders[*seat] = o;
        const int64_t round = Val::get_int(state, "round");
        Value result = Rules::resolve(state, orders, SeedPlan::round_seed(seed, round), content);
        state = std::move(result["state"]);
        for (const Value& e : Val::get_list(result, "events"))
            out.kinds.insert(Val::get_text(e, "t"));
        for (const std::string& p : Invariants::check(state, content))
            out.problems.push_back("round " + std::to_string(round) + ": " + p);
        out.hashes.push_back(Canon::hash_of(state));
    }
    return out;
}

}  // namespace ScriptedMatches
