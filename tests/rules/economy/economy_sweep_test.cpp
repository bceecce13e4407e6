// New matches of every preset and seat count played for ten rounds through the whisper, verdict,
// economy, research, wreck, verdict-end and pact stages, with orders picked from the rules' own
// legal options; the state must stay consistent after every stage.
#include <gtest/gtest.h>

#include "rules/base/canon.h"
#include "rules/diplomacy/intrigue.h"
#include "rules/diplomacy/signatures.h"
#include "rules/economy/economy.h"
#include "rules/economy/research.h"
#include "rules/economy/settlements.h"
#include "rules/map/map_index.h"
#include "rules/match/game_setup.h"
#include "rules/match/invariants.h"
#include "rules/match/state_query.h"
#include "rules/military/armies.h"
#include "tests/support/test_data.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
// Address sanitizer makes each match much slower, so such builds play fewer seeds.
constexpr int SEEDS = 3;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The feature test needs its own nested condition: a compiler that does not know __has_feature
// could not parse it in the same line as the defined check.
constexpr int SEEDS = 3;
#else
constexpr int SEEDS = 20;
#endif
#else
constexpr int SEEDS = 20;
#endif

constexpr int ROUNDS = 10;

const Value& content() {
    return TestData::shipped_content();
}

// Builds a match whose factions start at a place in the list given by the seed and wrap around at
// its end. With three ids and seed 2, seats 0, 1 and 2 get entries 2, 0 and 1, so different seeds
// try different line-ups. With more seats than ids, factions repeat.
Value new_match(int64_t seed, const std::string& preset, int64_t seats) {
    Value config{{"seed", seed}, {"preset", preset}, {"factions", Value::array()}};
    const Value& ids = content()["faction_ids"];
    for (int64_t s = 0; s < seats; ++s)
        config["factions"].push_back(ids[static_cast<size_t>((s + seed) % Val::size(ids))]);
    return GameSetup::new_match(config, content());
}

std::vector<int64_t> living(const Value& state) {
    std::vector<int64_t> out;
    for (const Value& p : state["players"])
        if (Val::get_bool(p, "alive")) out.push_back(Val::get_int(p, "id"));
    return out;
}

// Serves as the set of armies a seat can see, so verdicts are not refused for lack of sight.
std::set<int64_t> every_army(const Value& state) {
    std::set<int64_t> out;
    for (const Value& a : state["armies"]) out.insert(Val::get_int(a, "id"));
    return out;
}

// One whisper per seat at the next living seat, of a kind that turns with the round.
std::map<int64_t, Value> whisper_orders(const Value& state, int64_t round) {
    std::map<int64_t, Value> orders;
    const std::vector<int64_t> seats = living(state);
    for (size_t i = 0; i < seats.size(); ++i) {
        // The last living seat wraps round to the first, and the kind is picked by round plus
        // position: in round 2 the seat at position 1 gets (2 + 1) % 3 = 0. A lone survivor would
        // target itself, which the problem check below filters out.
        const Value list = Value::array(
            {Value{{"to", seats[(i + 1) % seats.size()]},
                   {"kind", Intrigue::WHISPER_KINDS[static_cast<size_t>(round + i) % 3]}}});
        if (Intrigue::problems(state, seats[i], list, content()).empty())
            orders[seats[i]] = Value{{"whispers", list}};
    }
    return orders;
}

// The order step of the sweep: verdicts, research, doctrines, works and recruitment, each set
// from the rules' own answers; returns the round's lord requests.
Value order_step(Value& state, Value& events, const std::string& where) {
    // Taken once for the whole step. The set also gives the targets in rising id order, so the
    // choice of a verdict is the same in each run.
    const std::set<int64_t> seen = every_army(state);
    for (int64_t seat : living(state)) {
        for (int64_t target : seen) {
            // Asks the rule first and then applies the order, stopping at the first army it
            // accepts. The pinned hash depends on this order of search.
            if (Signatures::verdict_problem(state, seat, Value(target), seen, content()).empty()) {
                Signatures::apply_verdict(state, seat, target, seen, content(), events);
                break;
            }
        }
        Value& player = *StateQuery::player_of(state, seat);
        // A project already under way is left alone. Otherwise the seat number picks among the
        // techs on offer, so seats spread out: seat 5 with three techs takes index 2.
        if (Val::get_text(player, "research").empty()) {
            const std::vector<std::string> techs = Research::available(player, content());
            if (!techs.empty())
                player["research"] = techs[static_cast<size_t>(seat) % techs.size()];
        }
        // The first open doctrine is written straight into the player, without an order function,
        // so the consistency check below covers it.
        const std::vector<std::string> open = Research::open_doctrines(state, player, content());
        if (!open.empty()) player["doctrines"].push_back(open.front());
        // A seat without a home stronghold gets a null pointer here and builds nothing.
        if (const Value* home = StateQuery::home_of(state, seat)) {
            const int64_t materiel = Val::get_int(player, "materiel");
            for (const Value& id : content()["building_order"]) {
                // Walks the buildings in their content order and orders the first that the
                // materiel can pay for and the rules allow.
                if (!Settlements::build_problem(state, *home, Val::to_text(id), content(), materiel)
                         .empty())
                    continue;
                Value works{
                    {Val::id_key(Val::get_int(*home, "id")), Value{{"build", Val::to_text(id)}}}};
                Settlements::apply_orders(state, content(), seat, works, events);
                break;
            }
        }
        // Checked after each seat, not once at the end, so that a failure names the seat whose
        // orders caused it.
        EXPECT_EQ(Invariants::check(state, content()), std::vector<std::string>{})
            << where << " orders of seat " << seat;
    }
    const int64_t queue_max = Val::get_int(content()["rules"]["army"], "queue_max");
    for (Value& army : state["armies"]) {
        const int64_t owner = Val::get_int(army, "owner", -1);
        // Neutral armies have no player to look up, and a full queue must not grow past the limit
        // that the content sets.
        if (owner < 0 || Val::size(army["queue"]) >= queue_max) continue;
        const Value& player = *StateQuery::player_of(state, owner);
        for (const Value& unit :
             content()["factions"][Val::get_text(player, "faction")]["buildable"])
            if (Economy::army_recruit_problem(state, army, Val::to_text(unit), content()).empty()) {
                // Adds at most one unit for each army in a round.
                army["queue"].push_back(unit);
                break;
            }
    }
    Value requests = Value::array();
    for (int64_t seat : living(state)) {
        const Value& player = *StateQuery::player_of(state, seat);
        const Value& faction = content()["factions"][Val::get_text(player, "faction")];
        // Counts the lords this seat has requested so far in this round. The state does not know
        // of them yet, so the rule check is told the number separately.
        int64_t planned = 0;
        for (const Value& hold : state["strongholds"]) {
            if (Val::get_int(hold, "owner") != seat) continue;
            // Ready lords are used up first, by index. With two of them, the first two accepted
            // holds get ready:0 and ready:1, and a third asks for the second lord of the faction's
            // list. A refused hold does not raise the count, so the next one tries the same key.
            std::string key = Val::size(player["ready_lords"]) > planned
                                  ? "ready:" + std::to_string(planned)
                                  : Val::get_text(Val::at(faction["lords"], 1), "id");
            if (!Economy::raise_lord_problem(state, hold, key, content(), planned).empty())
                continue;
            // Nothing is raised here. The requests are collected and handed to the economy stage
            // of the same round.
            requests.push_back(Value{{"player", seat}, {"hold_id", hold["id"]}, {"lord", key}});
            ++planned;
        }
    }
    return requests;
}

// What the battles of a round would leave, set directly: each seat's first lord that has troops
// beside it is wounded for two rounds, and grieving factions gather grief.
void battle_leftovers(Value& state, int round) {
    const Value& factions = content()["factions"];
    for (Value& player : state["players"]) {
        const int64_t seat = Val::get_int(player, "id");
        const Value& faction = factions[Val::get_text(player, "faction")];
        // Both counters rise by the same 30, so the current grief cannot overtake the total
        // through this step.
        if (Val::get_int(faction, "grief_per_squad") > 0) {
            player["grief"] = Val::get_int(player, "grief") + 30;
            player["grief_total"] = Val::get_int(player, "grief_total") + 30;
        }
        // With ten rounds this lets rounds 2, 6 and 10 through.
        if (round % 4 != 2) continue;
        for (Value& army : state["armies"]) {
            // At least two squads are needed so that removing the lord does not leave an empty
            // army. The search ends with the first army that qualifies, even when no lord is found
            // in it.
            if (Val::get_int(army, "owner") != seat || Val::size(army["squads"]) < 2) continue;
            Value& squads = army["squads"];
            for (size_t i = 0; i < squads.size(); ++i) {
                if (StateQuery::character_kind(Val::get_text(squads[i], "unit"), content()) !=
                    "lord")
                    continue;
                // The entry must be filled before the squad is erased, because it copies the unit,
                // name and rank from it. A lord wounded in round 2 is marked to be back in round
                // 4.
                Value entry{{"unit", squads[i]["unit"]},
                            {"name", squads[i]["name"]},
                            {"rank", squads[i]["rank"]},
                            {"back", round + 2}};
                player["wounded"].push_back(std::move(entry));
                squads.erase(i);
                // The queue is cleared together with its progress, so no half-finished recruitment
                // is left in an army that has just lost its lord.
                army["queue"] = Value::array();
                army["progress"] = 0;
                break;
            }
            break;
        }
    }
}

// Ten rounds of one match; the final state.
Value play(Value state, const std::string& name) {
    // Gives the pact stage something to judge, since the sweep makes no other treaty itself.
    if (Val::size(state["players"]) >= 2)
        state["treaties"].push_back(
            Value{{"a", 0}, {"b", 1}, {"type", "ceasefire"}, {"term", "no_near_capital"}});
    // Built once and used in all ten rounds, which holds as long as no stage changes the map.
    const auto index = MapIndex::of(state["map"], content());
    // Captures the state by reference, so each call looks at it as the stage just left it.
    auto check = [&](const std::string& stage) {
        EXPECT_EQ(Invariants::check(state, content()), std::vector<std::string>{})
            << name << " round " << Val::get_int(state, "round") << " after " << stage;
    };
    for (int round = 1; round <= ROUNDS; ++round) {
        // A fresh list each round. The pact check reads events as well as adding to them, so
        // entries from earlier rounds would be judged again.
        Value events = Value::array();
        Intrigue::run(state, whisper_orders(state, round), content(), events);
        check("whispers");
        // The requests must go to the economy stage of this same round, because their ready
        // indexes refer to the player's current list of ready lords.
        const Value requests = order_step(state, events, name);
        check("orders");
        Economy::run(state, content(), events, requests);
        check("economy");
        Research::run(state, content(), events);
        check("research");
        battle_leftovers(state, round);
        check("battles");
        // Armour of salvaging factions leaves wrecks as if it had fallen where it stands.
        const Value armies = state["armies"];
        // Walks a copy of the armies, so the loop does not depend on the state it passes on for
        // change. All squads are offered, and drop_wreck itself turns away those that leave
        // nothing.
        for (const Value& army : armies)
            for (const Value& squad : army["squads"])
                Signatures::drop_wreck(state, army, squad, content(), events);
        Signatures::resolve_wrecks(state, content(), events);
        check("wrecks");
        Signatures::resolve_verdicts(state, content(), events);
        check("verdicts");
        Intrigue::check_pacts(state, *index, content(), events);
        check("pacts");
        // The round moves on after the last stage, so all stages of one pass compare their end
        // rounds with the same number.
        state["round"] = Val::get_int(state, "round") + 1;
    }
    return state;
}

// The parameter is the seed. Parameterised runs are listed under the Seeds prefix, apart from the
// plain test with the same suite name below.
class EconomySweep : public ::testing::TestWithParam<int> {};

TEST_P(EconomySweep, StagesKeepNewMatchesConsistent) {
    const int64_t seed = GetParam();
    for (const auto& [preset, _] : content()["rules"]["presets"].items()) {
        for (int64_t seats = 2; seats <= 8; ++seats) {
            const std::string name =
                preset + " seats " + std::to_string(seats) + " seed " + std::to_string(seed);
            const Value state = new_match(seed, preset, seats);
            // Ends this seed's run at once, since the stages cannot work on an empty state.
            ASSERT_FALSE(state.empty()) << name;
            play(state, name);
        }
    }
}

// The end of a range is not included, so SEEDS + 1 gives the seeds 1 to SEEDS.
INSTANTIATE_TEST_SUITE_P(Seeds, EconomySweep, ::testing::Range(1, SEEDS + 1));

// Every build type must reach the same state; a change of these rules or of the shipped content
// that moves it on purpose updates the hash here.
TEST(EconomySweep, OneRunsHashIsPinned) {
    // The helpers above choose the orders, so a change in how they pick a target, tech or building
    // moves the hash just as a rule change does.
    const Value state = play(new_match(7, "standard", 4), "pinned");
    EXPECT_EQ(Canon::hash_of(state),
              "0205d60b788cf83ba23e66932b64621e147964c63486299f28a7ec889dcf96e0");
}

}  // namespace
