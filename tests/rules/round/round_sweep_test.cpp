// Whole matches of random orders, some malformed, through the real pipeline: every preset, two to
// eight seats, many seeds. After every round the state keeps its invariants, every field army
// has one lord, views hide what they must and each seat's events are its own.
#include <gtest/gtest.h>

#include "rules/base/canon.h"
#include "rules/base/seed_plan.h"
#include "rules/diplomacy/diplomacy.h"
#include "rules/diplomacy/intrigue.h"
#include "rules/match/game_setup.h"
#include "rules/match/invariants.h"
#include "rules/military/armies.h"
#include "rules/rules.h"
#include "tests/rules/round/order_driver.h"
#include "tests/support/test_data.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
// Under the address sanitizer, seeds 1 to 8 are played, otherwise 1 to 64, because instrumented
// rounds run much slower.
constexpr int64_t SEEDS = 8;
#else
constexpr int64_t SEEDS = 64;
#endif
// An upper bound: play() stops sooner once the phase is no longer "planning" or problems pile up.
constexpr int64_t ROUNDS = 24;

const Value& content() {
    return TestData::shipped_content();
}

// The seed alone decides the match, so a failing seed can be replayed as it was. Seed 10 gives 2 +
// 10 % 7 = 5 seats and, as 10 % 7 is 3, the preset at 10 % names.size(). Seed 5 gives 7 seats and
// names[1].
Value config_for(int64_t seed) {
    const Value& presets = Val::get_map(Val::get_map(content(), "rules"), "presets");
    std::vector<std::string> names;
    for (const auto& [name, p] : presets.items()) names.push_back(name);
    const int64_t seats = 2 + seed % 7;
    const Value& ids = Val::get_list(content(), "faction_ids");
    Value factions = Value::array();
    // Takes consecutive factions from the seed's position and wraps at the end of the list, so no
    // faction repeats while there are at least as many ids as seats.
    for (int64_t s = 0; s < seats; ++s)
        factions.push_back(ids[static_cast<size_t>((seed + s) % ids.size())]);
    // The largest maps are slow to play many rounds of; they come up on every seventh seed.
    const std::string preset =
        names[static_cast<size_t>(seed % 7 == 3 ? seed % names.size() : seed % 2)];
    return {{"seed", seed}, {"preset", preset}, {"factions", factions}};
}

// Unowned armies (owner below 0) and garrisons are exempt. Both a missing lord and a second one
// are reported, as text that play() prefixes with the round.
std::vector<std::string> field_army_problems(const Value& state) {
    std::vector<std::string> out;
    for (const Value& army : Val::get_list(state, "armies")) {
        if (Val::get_int(army, "owner", -1) < 0 || Val::get_bool(army, "garrison")) continue;
        const int64_t lords = Armies::characters_in(army, "lord", content());
        if (lords != 1)
            out.push_back("army " + std::to_string(Val::get_int(army, "id")) + " has " +
                          std::to_string(lords) + " lords");
    }
    return out;
}

// Events that belong to one seat only never reach another.
std::vector<std::string> foreign_events(const Value& events, int64_t seats) {
    std::vector<std::string> out;
    for (int64_t s = 0; s < seats; ++s)
        for (const Value* e : Rules::events_for(events, s)) {
            // An event of these four kinds with no "player" reads as -1, which equals no seat, so
            // it is reported too.
            const std::string t = Val::get_text(*e, "t");
            if ((t == "moved" || t == "stopped" || t == "order_rejected" || t == "income") &&
                Val::get_int(*e, "player", -1) != s)
                out.push_back("seat " + std::to_string(s) + " sees " + Canon::to_text(*e));
        }
    return out;
}

bool _seen(const Value& view, int64_t cell) {
    for (const Value& c : Val::get_list(view, "visible"))
        if (Val::as_int(c) == cell) return true;
    return false;
}

// A copy of the state in which everything the seat may not know is changed.
Value hide_changes(const Value& state, int64_t seat, const Value& view) {
    // Edits go into the copy, while alliances and whispers are read from the untouched `state`, so
    // no edit can change what the seat is entitled to know.
    Value s = state;
    const int64_t seats = Val::size(Val::get_list(state, "players"));
    auto stranger = [&](int64_t other) {
        return other != seat && !Diplomacy::allied(state, seat, other);
    };
    for (int64_t o = 0; o < seats; ++o) {
        if (!stranger(o)) continue;
        Value& p = s["players"][static_cast<size_t>(o)];
        p["grief"] = 77;
        p["wounded"] = Value::array();
        p["characters_made"] = 99;
        if (!Intrigue::has_whisper(state, seat, o, "stockpiles")) p["materiel"] = 12345;
        if (!Intrigue::has_whisper(state, seat, o, "agendas"))
            p["agendas"] = Value::array({"sage"});
    }
    // Queue and progress are private even between allies, so they change on each army the seat
    // does not own. Squad ranks change only where the army is neither on a visible cell nor
    // covered by an "armies" whisper, since either one shows the squads.
    for (Value& army : s["armies"]) {
        const int64_t owner = Val::get_int(army, "owner", -1);
        if (owner == seat) continue;
        army["queue"] = Value::array({"x"});
        army["progress"] = 5;
        if (owner < 0 || stranger(owner)) army["order"]["stance"] = "skirmish";
        const bool whispered = owner >= 0 && Intrigue::has_whisper(state, seat, owner, "armies");
        if (!whispered && !_seen(view, Val::get_int(army, "cell")))
            for (Value& squad : army["squads"]) squad["rank"] = 3;
    }
    for (Value& hold : s["strongholds"]) {
        if (Val::get_int(hold, "owner", -1) == seat) continue;
        hold["work"] = {{"id", "settlement"}, {"left", 3}};
        if (!_seen(view, Val::get_int(hold, "cell")) && stranger(Val::get_int(hold, "owner", -1)))
            hold["level"] = 3;
    }
    // The new holder is never the viewing seat: seat 0 gets 1 and the others get 0. A seat may see
    // its own relics, so handing it one would rightly change the view.
    for (Value& relic : s["relics"])
        if (Val::get_int(relic, "holder", -1) != seat && !_seen(view, Val::get_int(relic, "cell")))
            relic["holder"] = seat == 0 ? 1 : 0;
    for (Value& wreck : s["wrecks"])
        if (Val::get_int(wreck, "owner", -1) != seat && !_seen(view, Val::get_int(wreck, "cell")))
            wreck["unit"] = "y";
    // Offers between two other seats are dropped altogether, so a view that leaked even their
    // number would differ.
    Value offers = Value::array();
    for (const Value& o : s["offers"])
        if (Val::get_int(o, "from", -1) == seat || Val::get_int(o, "to", -1) == seat)
            offers.push_back(o);
    s["offers"] = offers;
    Value whispers = Value::array();
    for (const Value& w : s["whispers"])
        if (Val::get_int(w, "by", -1) == seat) whispers.push_back(w);
    s["whispers"] = whispers;
    s["next_id"] = Val::get_int(s, "next_id") + 1000;
    return s;
}

struct Played {
    std::vector<std::string> hashes;  // after every round
    std::vector<std::string> problems;
};

// Plays one match and collects problems instead of asserting, so the caller can compare the whole
// list at once. Each round builds all seats' orders from the same state before resolving them
// together.
Played play(int64_t seed, int64_t rounds, bool check_views) {
    Played out;
    std::string why;
    Value state = GameSetup::new_match(config_for(seed), content(), &why);
    if (!why.empty()) {
        out.problems.push_back("setup: " + why);
        return out;
    }
    const int64_t seats = Val::size(state["players"]);
    for (int64_t r = 0; r < rounds && Val::get_text(state, "phase") == "planning"; ++r) {
        const int64_t round = Val::get_int(state, "round");
        std::map<int64_t, Value> orders;
        for (int64_t s = 0; s < seats; ++s) {
            const Value view = Rules::view_for(state, s, content());
            // The view of the altered state must match the real view character for character; any
            // difference means that a hidden value came through.
            if (check_views && Canon::to_text(Rules::view_for(hide_changes(state, s, view), s,
                                                              content())) != Canon::to_text(view))
                out.problems.push_back("round " + std::to_string(round) + ": the view of seat " +
                                       std::to_string(s) + " shows hidden things");
            // The generator depends on seed, round and seat, so one seat's draws do not shift
            // another's.
            RulesRng rng = SeedPlan::bot_rng(seed, round, s);
            orders[s] = OrderDriver::orders_for(view, s, content(), rng, true);
            // The answer is not used: it does not hold any orders back from resolve, which has to
            // cope with malformed ones itself.
            Rules::validate(state, s, orders[s], content());
        }
        // The last argument alternates, true in the first round, so both settings are exercised
        // within one match.
        const Value result =
            Rules::resolve(state, orders, SeedPlan::round_seed(seed, round), content(), r % 2 == 0);
        state = result["state"];
        const std::string at = "round " + std::to_string(round) + ": ";
        // `round` was read before resolve replaced the state, so messages name the round that was
        // played.
        for (const std::string& p : Invariants::check(state, content()))
            out.problems.push_back(at + p);
        for (const std::string& p : field_army_problems(state)) out.problems.push_back(at + p);
        for (const std::string& p : foreign_events(result["events"], seats))
            out.problems.push_back(at + p);
        out.hashes.push_back(Canon::hash_of(state));
        // Once broken, a state tends to fail again each round. The check comes after a full round,
        // so the list can hold more than six entries.
        if (out.problems.size() > 5) break;
    }
    return out;
}

class RoundSweep : public ::testing::TestWithParam<int64_t> {};

TEST_P(RoundSweep, RandomOrdersKeepMatchesSound) {
    // Views are checked on seeds divisible by 3, because that builds a second view per seat and
    // round.
    const Played p = play(GetParam(), ROUNDS, GetParam() % 3 == 0);
    EXPECT_EQ(p.problems, std::vector<std::string>{});
    // Catches a match that never entered its first round and so had nothing to report.
    EXPECT_FALSE(p.hashes.empty());
}

// Range leaves out its end, hence SEEDS + 1 to include the last seed.
INSTANTIATE_TEST_SUITE_P(Seeds, RoundSweep, ::testing::Range<int64_t>(1, SEEDS + 1));

// One fixed run, hashed; the same in every build type.
TEST(RoundSweep, AFixedRunKeepsItsDigest) {
    const Played p = play(5, 10, false);
    ASSERT_EQ(p.problems, std::vector<std::string>{});
    // back() on an empty vector is undefined, so this has to stop the test.
    ASSERT_FALSE(p.hashes.empty());
    EXPECT_EQ(p.hashes.back(), "2f2fd4b24dcad3117af8494be959e27e841d9f4e5148c782cda2f0b3ede1c1ca");
}

}  // namespace
