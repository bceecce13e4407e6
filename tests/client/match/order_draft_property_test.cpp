// Random drafts over bot-played matches: every edit the controls would offer, behind the check
// that control makes, leaves Orders the rules accept.
// Before any Qt header: Qt's `slots` keyword macro would rewrite a rules query of that name.
#include "rules/economy/settlements.h"

#include <functional>
#include <random>

#include <gtest/gtest.h>

#include "ai/simple_bot.h"
#include "client/match/order_draft.h"
#include "rules/base/hex.h"
#include "rules/base/seed_plan.h"
#include "rules/diplomacy/diplomacy.h"
#include "rules/diplomacy/intrigue.h"
#include "rules/diplomacy/signatures.h"
#include "rules/economy/economy.h"
#include "rules/map/map_index.h"
#include "rules/match/game_setup.h"
#include "rules/match/state_query.h"
#include "rules/military/armies.h"
#include "rules/rules.h"
#include "tests/support/test_data.h"

namespace {

#ifdef SO_SANITIZE
// The sanitized build runs a smaller set of seeds; the test itself is the same.
constexpr int SEEDS = 6;
#else
constexpr int SEEDS = 48;
#endif
constexpr int64_t LAST_ROUND = 20;
// Tries per seat in each sampled round, including those that turn out not to be offered. A match
// that lasts to round 20 is sampled in rounds 1, 4, 8, 12, 16 and 20, so a seat that survives gets
// 6 * 60 = 360 tries.
constexpr int64_t EDITS = 60;

const Value& content() {
    return TestData::shipped_content();
}

int64_t rule(std::string_view group, std::string_view key) {
    return Val::get_int(Val::get_map(Val::get_map(content(), "rules"), group), key);
}

// One seat's drafting session over its view, with the checks the controls make.
struct Drafter {
    // The drafter borrows the state, view, index and generator, so all of them must outlive it.
    // The generator is shared between seats and rounds, which makes each draw depend on all those
    // before it.
    const Value& state;
    const Value& view;
    const CellIndex& index;
    int64_t seat;
    std::mt19937_64& rng;
    OrderDraft draft{std::make_shared<Value>(Value::object()), content()};

    // Gives 0 to n - 1, so a raw draw of 13 with n = 5 yields 3. For n of zero or less it returns
    // 0 without drawing, which also avoids a division by zero.
    int64_t pick(int64_t n) { return n <= 0 ? 0 : static_cast<int64_t>(rng() % n); }
    template <class T>
    const T* pick_of(const std::vector<T>& items) {
        // The result points into the caller's vector, which must stay alive and unchanged while it
        // is used. An empty vector gives null.
        return items.empty()
                   ? nullptr
                   : &items[static_cast<size_t>(pick(static_cast<int64_t>(items.size())))];
    }
    const Value& me() const { return Val::at(Val::get_list(view, "players"), seat); }
    // The view is not changed by drafting, so the command already spent in the draft has to be
    // taken off here.
    int64_t command_left() const { return Val::get_int(me(), "command") - draft.command_spent(); }
    // The pointers lead into the view, not into copies. The default owner of -1 keeps a record
    // without an owner from passing as seat 0's.
    std::vector<const Value*> field_armies() const {
        std::vector<const Value*> out;
        for (const Value& a : Val::get_list(view, "armies"))
            if (Val::get_int(a, "owner", -1) == seat && !Val::get_bool(a, "garrison"))
                out.push_back(&a);
        return out;
    }
    std::vector<const Value*> own_holds() const {
        std::vector<const Value*> out;
        for (const Value& h : Val::get_list(view, "strongholds"))
            if (Val::get_int(h, "owner", -1) == seat) out.push_back(&h);
        return out;
    }

    // Each edit returns its name, or "" when its control would not offer it.
    std::string route(const Value& army) {
        // The die is rolled before the marches are checked, so about one route in three asks to
        // march while marches are left.
        const bool march = pick(3) == 0 && draft.marches_left(me()) > 0;
        // The empty kind is listed twice, so half of the routes are plain ones.
        const std::string_view kinds[] = {"", "", "scout", "raid"};
        const std::string_view kind = kinds[pick(4)];
        // The destination is drawn from the whole map. A cell that cannot be routed to comes back
        // as an empty order and counts as not offered.
        const Value order =
            OrderDraft::route(view, index, content(), army, pick(index.count), march, kind);
        if (order.empty()) return "";
        draft.set_order(army, order);
        return "route " + std::string(kind) + (march ? " march" : "");
    }
    std::string bombard(const Value& army) {
        if (!Armies::has_artillery(army, content())) return "";
        const int64_t target = pick(index.count);
        const int64_t width = Val::get_int(Val::get_map(view, "map"), "width");
        if (Hex::cell_distance(Val::get_int(army, "cell"), target, width) >
            rule("tactics", "bombard_range"))
            return "";
        draft.order_bombard(army, target);
        return "bombard";
    }
    std::string stratagem(const Value& army) {
        const Value& order = draft.order_of(army);
        const Value& ids = Val::get_list(content(), "stratagem_order");
        const std::string id = pick(4) == 0 ? "" : Val::to_text(Val::at(ids, pick(Val::size(ids))));
        const Value& stratagems = Val::get_map(content(), "stratagems");
        // The new stratagem replaces the current one, so the current cost is added back before
        // comparing. With 3 command left and a current cost of 2, one costing up to 5 is allowed.
        const int64_t old =
            Val::get_int(Val::get_map(stratagems, Val::get_text(order, "stratagem")), "cost");
        if (Val::get_int(Val::get_map(stratagems, id), "cost") > command_left() + old) return "";
        draft.set_stratagem(army, id);
        return "stratagem " + id;
    }
    // A queue the recruitment sheet would draft: every unit, also those left standing from an
    // earlier round, still recruitable by this army where it now stands.
    bool queue_ok(const Value& army, const Value& queue) const {
        // An empty queue passes before the lord is asked for, so the last unit can be removed even
        // from an army without a lord.
        if (queue.empty()) return true;
        if (!Armies::has_lord(army, content())) return false;
        if (Val::size(queue) > rule("army", "queue_max")) return false;
        for (const Value& unit : queue) {
            const std::string id = Val::to_text(unit);
            // Lords do not go through the queue; hold_edit raises them at a stronghold.
            if (StateQuery::character_kind(id, content()) == "lord") return false;
            if (!Economy::can_build(me(), id, content())) return false;
            if (!Economy::supply_hold_for(view, army, id, content())) return false;
        }
        return true;
    }
    std::string recruit(const Value& army) {
        // The queue is a copy: the change is tried on it first, and the draft is touched only when
        // the whole resulting queue passes.
        Value queue = draft.recruit_of(army);
        if (pick(3) == 0) {
            // The index can be one past the end: a queue of 2 gives 0, 1 or 2. With 2 the copy
            // stays as it is, yet recruit_remove still gets that index, so the orders must stay
            // legal for it too.
            const int64_t at = pick(Val::size(queue) + 1);
            if (at < Val::size(queue)) queue.erase(static_cast<size_t>(at));
            if (!queue_ok(army, queue)) return "";
            draft.recruit_remove(army, at);
            return "recruit_remove";
        }
        const Value& faction =
            Val::get_map(Val::get_map(content(), "factions"), Val::get_text(me(), "faction"));
        const Value& buildable = Val::get_list(faction, "buildable");
        const std::string unit = Val::to_text(Val::at(buildable, pick(Val::size(buildable))));
        queue.push_back(unit);
        if (!queue_ok(army, queue)) return "";
        draft.recruit_add(army, unit);
        return "recruit " + unit;
    }
    // Clearing is tried without a check, whether or not a skill was drafted. Setting one needs the
    // character in this army, an unspent skill point, a skill that fits the kind and one not yet
    // known.
    std::string skill(const Value& army) {
        const std::string_view kind = pick(2) == 0 ? "lord" : "hero";
        const int64_t id = Val::get_int(army, "id");
        if (pick(3) == 0) {
            draft.clear_skill(id, kind);
            return "clear_skill";
        }
        const Value* squad = Armies::character_of(army, kind, content());
        if (!squad || Armies::skill_points(*squad, content()) <= 0) return "";
        const Value& order = Val::get_list(content(), "skill_order");
        const std::string skill = Val::to_text(Val::at(order, pick(Val::size(order))));
        if (!Armies::skill_matches(Val::get_map(Val::get_map(content(), "skills"), skill), kind))
            return "";
        for (const Value& known : Val::get_list(*squad, "skills"))
            if (Val::to_text(known) == skill) return "";
        draft.set_skill(id, kind, skill);
        return "skill " + skill;
    }
    std::string army_edit() {
        const auto armies = field_armies();
        // This points to an element of the local vector, which in turn points into the view, so
        // the vector must live until the army has been read.
        const Value* const* army = pick_of(armies);
        if (!army) return "";
        const Value& a = **army;
        // The draw runs from 0 to 8, and the default takes 8. Hold, overwatch, stance and clear
        // have no check because they are tried for any field army.
        switch (pick(9)) {
            case 0:
                return route(a);
            case 1:
                draft.order_hold(a);
                return "hold";
            case 2:
                draft.order_overwatch(a);
                return "overwatch";
            case 3:
                return bombard(a);
            case 4:
                draft.toggle_stance(a);
                return "stance";
            case 5:
                return stratagem(a);
            case 6:
                return recruit(a);
            case 7:
                return skill(a);
            default:
                draft.clear_order(Val::get_int(a, "id"));
                return "clear_order";
        }
    }
    std::string hold_edit() {
        const auto holds = own_holds();
        const Value* const* hold = pick_of(holds);
        if (!hold) return "";
        const Value& h = **hold;
        const int64_t id = Val::get_int(h, "id");
        // Half of the tries go to lords and half to works, and in each a third of the draws clear
        // what was drafted.
        if (pick(2) == 0) {
            if (pick(3) == 0) {
                draft.clear_raise_lord(h);
                return "clear_raise_lord";
            }
            const Value& faction =
                Val::get_map(Val::get_map(content(), "factions"), Val::get_text(me(), "faction"));
            const Value& lords = Val::get_list(faction, "lords");
            const std::string key = Val::get_text(Val::at(lords, pick(Val::size(lords))), "id");
            if (draft.ready_lord_used(key, id)) return "";
            // The number of lords already being raised in the draft is passed along, because the
            // view does not know about them.
            if (!Economy::raise_lord_problem(view, h, key, content(), draft.raise_lords_count(id))
                     .empty())
                return "";
            draft.set_raise_lord(h, key);
            return "raise " + key;
        }
        if (pick(3) == 0) {
            draft.clear_work(h);
            return "clear_work";
        }
        // The settlement is added by hand beside the keys of the buildings table. The list is
        // therefore never empty, and the pointer from pick_of can be followed without a null
        // check.
        std::vector<std::string> ids = {std::string(Settlements::SETTLEMENT)};
        for (const auto& [bid, entry] : Val::get_map(content(), "buildings").items())
            ids.push_back(bid);
        const std::string building = *pick_of(ids);
        if (pick(4) == 0) {
            if (!Settlements::demolish_problem(h, building).empty()) return "";
            draft.set_work(h, {{"demolish", building}});
            return "demolish " + building;
        }
        // Works already drafted are paid from the same materiel, while the view still shows the
        // full amount. The purse is what remains after them.
        const int64_t purse = Val::get_int(me(), "materiel") - draft.works_cost(view, id);
        if (!Settlements::build_problem(view, h, building, content(), purse).empty()) return "";
        draft.set_work(h, {{"build", building}});
        return "build " + building;
    }
    std::string seat_edit() {
        const int64_t seats = Val::size(Val::get_list(view, "players"));
        // The draw may hit the seat itself; whether that is allowed is left to the rules' checks
        // below.
        const int64_t other = pick(seats);
        switch (pick(4)) {
            case 0: {
                std::vector<int64_t> targets;
                for (const Value& a : Val::get_list(view, "armies"))
                    targets.push_back(Val::get_int(a, "id"));
                const int64_t* target = pick_of(targets);
                if (!target) return "";
                // Toggling the verdict that is already set withdraws it, so only a new target has
                // to pass the check.
                if (draft.verdict() != *target) {
                    std::set<int64_t> seen(targets.begin(), targets.end());
                    if (!Signatures::verdict_problem(view, seat, Value(*target), seen, content())
                             .empty())
                        return "";
                }
                draft.toggle_verdict(*target);
                return "verdict " + std::to_string(*target);
            }
            case 1: {
                const std::string kind(Intrigue::WHISPER_KINDS[pick(3)]);
                // A whisper already in the draft is withdrawn by the toggle and needs no check. A
                // new one is judged as part of the whole list it would join.
                if (!draft.has_whisper(other, kind)) {
                    Value list = draft.whispers();
                    list.push_back({{"to", other}, {"kind", kind}});
                    if (!Intrigue::problems(view, seat, list, content()).empty()) return "";
                    // Only the increase counts against the command left: if the list costs 2 now
                    // and 5 with the new whisper, 3 must be left.
                    if (Intrigue::command_cost(list, content()) -
                            Intrigue::command_cost(draft.whispers(), content()) >
                        command_left())
                        return "";
                }
                draft.toggle_whisper(other, kind);
                return "whisper " + kind;
            }
            default: {
                // Diplomacy: the tried edit stands only when the rules' own check allows it.
                OrderDraft trial(std::make_shared<Value>(*draft.data()), content());
                const std::string type(Diplomacy::TYPES[pick(2)]);
                const std::string term(Diplomacy::TERMS[pick(3)]);
                // The type, term and choice are drawn once, outside the lambda, so the trial and
                // the draft receive exactly the same edit. Drawing inside it would apply something
                // other than what was checked.
                const int choice = static_cast<int>(pick(4));
                const auto apply = [&](OrderDraft& d) {
                    if (choice == 0) d.toggle_offer(other, type, term);
                    if (choice == 1) d.set_offer_term(other, term);
                    if (choice == 2) d.toggle_diplomacy("accept", other);
                    if (choice == 3) d.toggle_diplomacy("break", other);
                };
                apply(trial);
                if (!Diplomacy::problem(view, seat, trial.diplomacy()).empty()) return "";
                apply(draft);
                return "diplomacy " + std::to_string(choice);
            }
        }
    }
    // Armies get half of the tries, strongholds and seat-wide matters a quarter each.
    std::string edit() {
        switch (pick(4)) {
            case 0:
            case 1:
                return army_edit();
            case 2:
                return hold_edit();
            default:
                return seat_edit();
        }
    }
};

class DraftProperty : public ::testing::TestWithParam<int> {};

// Seats run from 2 to 8 and the preset changes every seven seeds, so seeds 0 to 20 meet each
// pairing once. Seed 10 gives 2 + 10 % 7 = 5 seats, preset index (10 / 7) % 3 = 1, which is
// standard, and match seed 7010.
Value config_of(int seed) {
    const char* const presets[] = {"skirmish", "standard", "campaign"};
    const int64_t seats = 2 + seed % 7;
    const Value& ids = Val::get_list(content(), "faction_ids");
    Value config = {
        {"seed", 7000 + seed}, {"preset", presets[(seed / 7) % 3]}, {"factions", Value::array()}};
    // The faction list is rotated by the seed, so a given seat does not always play the same one.
    // With more seats than factions the list wraps around and factions repeat.
    for (int64_t s = 0; s < seats; ++s) config["factions"].push_back(ids[(s + seed) % ids.size()]);
    return config;
}

// The match itself is played by bots alone. The random drafts are validated and then thrown away,
// so they never influence how the game goes on.
TEST_P(DraftProperty, EveryOfferedEditKeepsTheOrdersLegal) {
    const int seed = GetParam();
    const Value config = config_of(seed);
    Value state = GameSetup::new_match(config, content());
    ASSERT_FALSE(state.empty());
    const int64_t master = Val::get_int(config, "seed");
    const int64_t seats = Val::size(Val::get_list(state, "players"));
    // The edits draw from their own generator, apart from the bots' and the round seeds, so
    // changing the number of edits does not change the match.
    std::mt19937_64 rng(static_cast<uint64_t>(seed) * 7919 + 1);
    // Counted anew for each seed, so every seed must reach each kind listed at the end by itself.
    // Bombard, skill, verdict and raise depend more on the position and are not demanded.
    std::map<std::string, int64_t> applied;
    for (int64_t round = 1; round <= LAST_ROUND; ++round) {
        // A match can finish before the last round; then there is nothing left to draft.
        if (Val::get_text(state, "phase") != "planning") break;
        const bool sample = round == 1 || round % 4 == 0;
        std::map<int64_t, Value> orders;
        for (int64_t seat = 0; seat < seats; ++seat) {
            const Value view = Rules::view_for(state, seat, content());
            const bool alive =
                Val::get_bool(Val::at(Val::get_list(state, "players"), seat), "alive");
            if (sample && alive) {
                const auto index = MapIndex::of(Val::get(view, "map"), content());
                Drafter d{state, view, *index, seat, rng};
                for (int64_t i = 0; i < EDITS; ++i) {
                    const std::string name = d.edit();
                    if (name.empty()) continue;
                    // The count uses the first word of the name, so "route scout march" counts as
                    // route. A name without a space is kept whole.
                    ++applied[name.substr(0, name.find(' '))];
                    // The edits pile up in one draft and it is validated after each one, so a
                    // failure names the very edit that broke it and the dump shows the orders at
                    // that moment.
                    const auto lines = Rules::validate(state, seat, *d.draft.data(), content());
                    ASSERT_TRUE(lines.empty())
                        << "seed " << seed << " seat " << seat << " round " << round << " edit "
                        << i << " " << name << ": " << lines.front() << "\n"
                        << d.draft.data()->dump();
                }
            }
            // The bot's generator depends on the match seed, round and seat, so its plan does not
            // hang on the order in which seats are handled.
            RulesRng bot = SeedPlan::bot_rng(master, round, seat);
            orders[seat] = SimpleBot::plan(view, content(), bot);
        }
        // The round is resolved only after every seat has planned, so all plans are made against
        // the same state.
        state = Val::get(
            Rules::resolve(state, orders, SeedPlan::round_seed(master, round), content(), false),
            "state");
    }
    // The draws reach the main kinds of edit.
    for (const char* kind :
         {"route", "hold", "stance", "stratagem", "recruit", "build", "whisper", "diplomacy"})
        EXPECT_GT(applied[kind], 0) << kind;
}

// Range leaves out its end, giving seeds 0 to SEEDS - 1, each reported as a test of its own.
INSTANTIATE_TEST_SUITE_P(Seeds, DraftProperty, ::testing::Range(0, SEEDS));

}  // namespace
