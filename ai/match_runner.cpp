// Headless bot matches: the config of a numbered match, the round loop and its checks, and the
// summary of the run.
#include "ai/match_runner.h"

#include <map>

#include "ai/simple_bot.h"
#include "rules/base/canon.h"
#include "rules/base/seed_plan.h"
#include "rules/match/game_setup.h"
#include "rules/match/invariants.h"
#include "rules/military/armies.h"
#include "rules/rules.h"

namespace MatchRunner {

namespace {

// Used by _level_of for a seat past the end of the caller's list, so an empty list plays the whole
// match at level 2.
constexpr int64_t DEFAULT_LEVEL = 2;
constexpr std::string_view DEFAULT_STYLE = "balanced";

std::string _round_line(int64_t round, std::string_view text) {
    return "round " + std::to_string(round) + ": " + std::string(text);
}

// Works from a partial run too: a failed setup passes an empty state, which gives an empty "vp"
// list and no living players, while the errors still reach the caller.
Value _summary(int64_t number, const Value& config, const Value& state, const Value& errors,
               const Value& hashes, const RunCounts& counts,
               const std::vector<std::string>& styles) {
    Value vp = Value::array();
    int64_t alive = 0;
    for (const Value& player : Val::get_list(state, "players")) {
        vp.push_back(Val::get_int(player, "vp"));
        if (Val::get_bool(player, "alive")) ++alive;
    }
    const Value& factions = Val::get_list(config, "factions");
    Value summary = {{"number", number},
                     {"seats", Val::size(factions)},
                     {"factions", factions},
                     {"winners", Val::get_list(state, "winners")},
                     {"rounds", Val::get_int(state, "round")},
                     {"reason", counts.reason},
                     {"vp", vp},
                     {"alive", alive},
                     {"battles", counts.battles},
                     {"captures", counts.captures},
                     {"strongholds", Val::size(Val::get_list(state, "strongholds"))},
                     {"armies", Val::size(Val::get_list(state, "armies"))},
                     {"errors", errors},
                     {"hashes", hashes}};
    // The "styles" key exists only when the caller passed styles. A short list is filled up to one
    // entry per faction with the default style, so the summary shows what each seat really played.
    if (!styles.empty()) {
        Value list = Value::array();
        for (int64_t s = 0; s < Val::size(factions); ++s) list.push_back(_style_of(styles, s));
        summary["styles"] = std::move(list);
    }
    return summary;
}

}  // namespace

int64_t seed_for(int64_t number) {
    // The product is taken in unsigned arithmetic because signed overflow is undefined behaviour,
    // while unsigned wraps the same way everywhere. Match 30 gets 40503 * 30 + 12345 = 1227435.
    return static_cast<int64_t>(static_cast<uint64_t>(SEED_MUL) * static_cast<uint64_t>(number) +
                                static_cast<uint64_t>(SEED_ADD));
}

int64_t _level_of(const std::vector<int64_t>& levels, int64_t seat) {
    if (seat < 0 || seat >= static_cast<int64_t>(levels.size())) return DEFAULT_LEVEL;
    return levels[static_cast<std::size_t>(seat)];
}

std::string _style_of(const std::vector<std::string>& styles, int64_t seat) {
    if (seat < 0 || seat >= static_cast<int64_t>(styles.size())) return std::string(DEFAULT_STYLE);
    return styles[static_cast<std::size_t>(seat)];
}

Value config_for(int64_t number, std::string_view preset, const Value& content,
                 const std::vector<int64_t>& levels) {
    // A negative number would make number % 7 negative and index SEATS out of bounds, so it leaves
    // before the lookup.
    if (number < 0) return Value::object();
    const int64_t seats = SEATS[static_cast<std::size_t>(number % 7)];
    const Value& ids = Val::get_list(content, "faction_ids");
    const int64_t count = Val::size(ids);
    Value factions = Value::array(), handicaps = Value::array();
    for (int64_t s = 0; s < seats; ++s) {
        // Rotates the faction list by match number, so consecutive matches start at different
        // factions. With 5 factions, match 8 has 3 seats and starts at 8 % 5 = 3, giving entries
        // 3, 4 and 0. With more seats than factions, entries repeat; with no factions the list
        // stays empty.
        if (count > 0) factions.push_back(Val::at(ids, (number % count + s) % count));
        // Goes through _level_of just as _play_round does, so a seat's income handicap and its
        // planning level agree.
        handicaps.push_back(SimpleBot::income_pct(content, _level_of(levels, s)));
    }
    return Value{{"seed", seed_for(number)},
                 {"preset", std::string(preset)},
                 {"factions", std::move(factions)},
                 {"handicaps", std::move(handicaps)}};
}

void _play_round(Value& state, int64_t seed, const Value& content,
                 const std::vector<int64_t>& levels, const std::vector<std::string>& styles,
                 Value& errors, RunCounts& counts) {
    const int64_t round = Val::get_int(state, "round");
    // Orders are collected for the living seats first and resolved together, so no seat plans on a
    // state already changed by another seat's orders.
    std::map<int64_t, Value> orders_by_seat;
    for (const Value& player : Val::get_list(state, "players")) {
        if (!Val::get_bool(player, "alive")) continue;
        const int64_t seat = Val::get_int(player, "id");
        const Value view = Rules::view_for(state, seat, content);
        // The generator is derived from seed, round and seat, so the number of draws one bot makes
        // does not shift the draws of the next.
        RulesRng rng = SeedPlan::bot_rng(seed, round, seat);
        Value orders =
            SimpleBot::plan(view, content, rng, _level_of(levels, seat), _style_of(styles, seat));
        // A line from validation is only recorded; the orders still go to the resolution as
        // planned. They must be checked before the move into the map below empties them.
        for (const std::string& line : Rules::validate(state, seat, orders, content)) {
            errors.push_back("round " + std::to_string(round) + ", seat " + std::to_string(seat) +
                             " order: " + line);
        }
        orders_by_seat[seat] = std::move(orders);
    }

    Value result =
        Rules::resolve(state, orders_by_seat, SeedPlan::round_seed(seed, round), content, false);
    // Only the "state" member is moved out, so the events in result can still be read below.
    // Without a state, the match continues as an empty object, whose phase is not "planning", and
    // that ends the loop in _play_config.
    Value* next = Val::find_mut(result, "state");
    state = next ? std::move(*next) : Value::object();
    for (const Value& event : Val::get_list(result, "events")) {
        const std::string t = Val::get_text(event, "t");
        if (t == "engaged") {
            ++counts.battles;
        } else if (t == "captured") {
            ++counts.captures;
        } else if (t == "match_finished") {
            counts.reason = Val::get_text(event, "reason");
        } else if (t == "order_rejected") {
            // The reason may be text or a structured value; the latter is dumped so that the error
            // line keeps its content.
            const Value& why = Val::get(event, "why");
            errors.push_back(_round_line(
                round, "order rejected: " + (Val::is_text(why) ? Val::to_text(why) : why.dump())));
        }
    }
    for (const std::string& line : Invariants::check(state, content)) {
        errors.push_back(_round_line(round, line));
    }
    // Each owned field army must have exactly one lord, so both 0 and 2 are reported. Garrisons
    // and armies without an owner are exempt.
    for (const Value& army : Val::get_list(state, "armies")) {
        if (Val::get_int(army, "owner", -1) < 0 || Val::get_bool(army, "garrison")) continue;
        const int64_t lords = Armies::characters_in(army, "lord", content);
        if (lords == 1) continue;
        errors.push_back(_round_line(round, "army " + std::to_string(Val::get_int(army, "id")) +
                                                " has " + std::to_string(lords) + " lords"));
    }
}

Value _play_config(int64_t number, const Value& config, const Value& content,
                   const std::vector<int64_t>& levels, const std::vector<std::string>& styles) {
    Value errors = Value::array(), hashes = Value::array();
    RunCounts counts;
    std::string problem;
    Value state = GameSetup::new_match(config, content, &problem);
    if (!problem.empty() || state.empty()) {
        errors.push_back("setup: " + problem);
        return _summary(number, config, Value::object(), errors, hashes, counts, styles);
    }
    // These lines count towards MAX_ERRORS, so a start state with five of them ends the run before
    // any round is played.
    for (const std::string& line : Invariants::check(state, content)) {
        errors.push_back("setup: " + line);
    }
    const int64_t seed = Val::get_int(config, "seed");
    // The sign test matters because this function can be called directly, and -10 % 10 is 0 as
    // well.
    const bool hashed = number >= 0 && number % HASH_EVERY == 0;
    // A resolution that never finishes the match must not hold the runner forever.
    const int64_t most_rounds = Val::get_int(state, "round_cap") + 1;
    int64_t played = 0, last_round = Val::get_int(state, "round");
    // The error count is tested only between rounds, so a single bad round can still push the list
    // past MAX_ERRORS.
    while (Val::get_text(state, "phase") == "planning" && Val::size(errors) < MAX_ERRORS) {
        if (played >= most_rounds) {
            errors.push_back(_round_line(last_round, "the match did not end by its round cap"));
            break;
        }
        // Read before the round is played, because _play_round replaces the state.
        last_round = Val::get_int(state, "round");
        _play_round(state, seed, content, levels, styles, errors, counts);
        ++played;
        // Taken after the round, so the first hash belongs to the state after the first round
        // played and the start state has none.
        if (hashed) hashes.push_back(Canon::hash_of(state));
    }
    return _summary(number, config, state, errors, hashes, counts, styles);
}

Value play(int64_t number, std::string_view preset, const Value& content,
           const std::vector<int64_t>& levels, const std::vector<std::string>& styles) {
    if (number < 0) {
        Value errors = Value::array({"setup: the match number must be 0 or more"});
        return _summary(number, Value::object(), Value::object(), errors, Value::array(), {},
                        styles);
    }
    return _play_config(number, config_for(number, preset, content, levels), content, levels,
                        styles);
}

}  // namespace MatchRunner
