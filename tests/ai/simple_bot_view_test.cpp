// The computer player reads only its seat's view: along real bot matches, changing what a seat
// cannot see changes neither its view, its Orders nor its generator.
#include <gtest/gtest.h>

#include <set>

#include "ai/match_runner.h"
#include "ai/simple_bot.h"
#include "rules/base/canon.h"
#include "rules/base/seed_plan.h"
#include "rules/diplomacy/intrigue.h"
#include "rules/match/game_setup.h"
#include "rules/rules.h"
#include "tests/support/test_data.h"

namespace {

using TestData::shipped_content;

// What one planning run took in and left behind: the view as text, the orders, and the generator's
// state afterwards.
struct Planned {
    std::string view;
    Value orders;
    std::vector<int64_t> rng;
};

// Builds the generator from seed, round and seat alone, so two states of the same round start from
// the same random numbers, and a difference in the result can come only from the view.
Planned plan_for(const Value& state, int64_t seat, int64_t seed, const Value& content) {
    const Value view = Rules::view_for(state, seat, content);
    RulesRng rng = SeedPlan::bot_rng(seed, Val::get_int(state, "round"), seat);
    Value orders = SimpleBot::plan(view, content, rng, 1 + seat % 3);
    return {Canon::to_text(view), std::move(orders), rng.get_state()};
}

// A copy of the state in which everything the seat may not know is changed.
Value hide_more(const Value& state, int64_t seat, const Value& content) {
    // The real view decides what counts as seen, so the changes below stay outside what this seat
    // is shown.
    const Value view = Rules::view_for(state, seat, content);
    std::set<int64_t> seen_cells, seen_armies;
    for (const Value& c : Val::get_list(view, "visible")) seen_cells.insert(Val::to_int(c));
    for (const Value& a : Val::get_list(view, "armies")) seen_armies.insert(Val::get_int(a, "id"));

    Value copy = state;
    const int64_t seats = Val::size(Val::get_list(copy, "players"));
    for (Value& player : copy["players"]) {
        const int64_t id = Val::get_int(player, "id");
        if (id == seat) continue;
        player["techs"].push_back("drill");
        // A whisper about stockpiles lets this seat see these numbers, so changing them then would
        // rightly change its view.
        if (!Intrigue::has_whisper(state, seat, id, "stockpiles")) {
            player["materiel"] = Val::get_int(player, "materiel") + 7;
            player["energy"] = Val::get_int(player, "energy") + 5;
            player["research_progress"] = Val::get_int(player, "research_progress") + 3;
        }
        player["grief"] = Val::get_int(player, "grief") + 1;
    }
    for (Value& army : copy["armies"]) {
        if (Val::get_int(army, "owner", -1) == seat) continue;
        // Orders, queue and progress are changed on foreign armies in sight as well, because
        // seeing an army must not reveal what it is about to do.
        army["order"] = Value{
            {"type", "hold"}, {"path", Value::array()}, {"stance", "skirmish"}, {"march", true}};
        army["queue"] = Value::array({"pall_levy"});
        army["progress"] = 2;
        // Squads are touched only on armies out of sight, as the ranks of a visible army may show
        // in the view.
        if (!seen_armies.count(Val::get_int(army, "id"))) {
            for (Value& squad : army["squads"]) squad["rank"] = Val::get_int(squad, "rank") + 1;
        }
    }
    for (Value& hold : copy["strongholds"]) {
        if (Val::get_int(hold, "owner") != seat) hold["work"] = {{"id", "tithe_barn"}, {"left", 2}};
    }
    for (Value& relic : copy["relics"]) {
        const int64_t holder = Val::get_int(relic, "holder");
        if (seen_cells.count(Val::get_int(relic, "cell")) || holder == seat) continue;
        // A loose relic gets a holder and a held one is set loose, so the value changes in both
        // directions.
        relic["holder"] = holder == -1 ? (seat + 1) % seats : -1;
        // In a match of one seat the next seat is the seat itself, and it would see a relic of its
        // own.
        if (Val::get_int(relic, "holder") == seat) relic["holder"] = -1;
    }
    const int64_t a = (seat + 1) % seats, b = (seat + 2) % seats;
    // Needs two other seats. With two players the second index wraps round to the seat itself,
    // which would see an offer made to it, so nothing is added.
    if (a != seat && b != seat && a != b) {
        copy["offers"].push_back({{"from", a}, {"to", b}, {"type", "ceasefire"}, {"round", 1}});
        copy["whispers"].push_back({{"by", a}, {"to", b}, {"kind", "armies"}, {"round", 1}});
    }
    // A jump in the id counter stands for things created out of sight; the seat must not be able
    // to notice it.
    copy["next_id"] = Val::get_int(copy, "next_id") + 100;
    return copy;
}

#ifdef SO_SANITIZE
// Sanitized builds run much slower, so they play fewer matches.
constexpr int64_t MATCHES = 3;
#else
constexpr int64_t MATCHES = 7;
#endif

// The parameter is the match number from which the configuration is made.
class ViewOnly : public testing::TestWithParam<int64_t> {};

TEST_P(ViewOnly, HiddenChangesMoveNothingAndSeenOnesMoveTheView) {
    const Value& content = shipped_content();
    const int64_t number = GetParam();
    const Value config = MatchRunner::config_for(number, "skirmish", content);
    const int64_t seed = Val::get_int(config, "seed");
    Value state = GameSetup::new_match(config, content);
    Value errors = Value::array();
    MatchRunner::RunCounts counts;
    // Stops after the first round with a failure, since later rounds would mostly repeat it.
    while (Val::get_text(state, "phase") == "planning" && !HasFailure()) {
        for (const Value& player : Val::get_list(state, "players")) {
            if (!Val::get_bool(player, "alive")) continue;
            const int64_t seat = Val::get_int(player, "id");
            SCOPED_TRACE("round " + std::to_string(Val::get_int(state, "round")) + " seat " +
                         std::to_string(seat));
            const Planned before = plan_for(state, seat, seed, content);
            const Planned hidden = plan_for(hide_more(state, seat, content), seat, seed, content);
            EXPECT_EQ(hidden.view, before.view);
            EXPECT_EQ(hidden.orders, before.orders);
            EXPECT_EQ(hidden.rng, before.rng);

            Value seen = state;
            // The counter-check: a seat's own stock is in its view, so this change must show.
            // Without it, a view that ignored the state would pass all the comparisons above.
            seen["players"][seat]["materiel"] = Val::get_int(player, "materiel") + 1;
            EXPECT_NE(plan_for(seen, seat, seed, content).view, before.view);
        }
        // The real state moves on only after all living seats have been checked, so they all plan
        // from the same round.
        MatchRunner::_play_round(state, seed, content, {}, {}, errors, counts);
    }
}
INSTANTIATE_TEST_SUITE_P(Numbers, ViewOnly, testing::Range<int64_t>(0, MATCHES));

}  // namespace
