// The round resolution: every stage in its fixed order on one working copy of the state, and the
// stage that applies each seat's Orders.
#include <algorithm>

#include "rules/base/rules_rng.h"
#include "rules/diplomacy/diplomacy.h"
#include "rules/diplomacy/intrigue.h"
#include "rules/diplomacy/signatures.h"
#include "rules/economy/economy.h"
#include "rules/economy/research.h"
#include "rules/economy/settlements.h"
#include "rules/map/map_index.h"
#include "rules/match/round_events.h"
#include "rules/match/state_query.h"
#include "rules/military/aftermath.h"
#include "rules/military/armies.h"
#include "rules/military/bombardment.h"
#include "rules/military/movement.h"
#include "rules/round/rules_detail.h"
#include "rules/rules.h"

namespace Rules {

namespace {

constexpr std::string_view NOT_AN_OBJECT = "not an object";

// Takes `cost` from the seat's Command when it covers it.
bool _pay(Value& player, int64_t cost) {
    // Command never goes below zero: with 5 in hand a cost of 3 leaves 2, while a cost of 6
    // returns false and takes nothing. A negative cost is refused too, since paying it would add
    // Command.
    const int64_t have = Val::get_int(player, "command");
    if (cost < 0 || have < cost) return false;
    player["command"] = have - cost;
    return true;
}

// What the steps below share while one seat's Orders are applied. It holds only references and the
// seat number, so each write lands directly in the working state and in the round's event list.
struct Stage {
    Value& state;
    const CellIndex& index;
    const Value& content;
    int64_t seat;
    Value& events;

    Value& player() { return *StateQuery::player_of(state, seat); }
    // The cast is sound because `state` is a mutable reference; the lookup merely returns it as
    // const. Gives nullptr when the key names no field army of this seat, so callers dereference
    // it only after their order test has passed.
    Value* army(std::string_view key) {
        const Value* found = _own_field_army(state, seat, key);
        return const_cast<Value*>(found);
    }
    void reject(std::string_view what, std::string_view why) {
        events.push_back(RoundEvents::order_rejected(seat, what, why));
    }
};

// Builds the stored order field by field from the request, so unknown keys are not carried over.
// It also spends the seat's Command, march first and stratagem second, so call it once per order
// and only after the order was accepted.
Value _new_order(Stage& s, const Value& asked) {
    Value order = Value::object();
    const std::string type = Val::get_text(asked, "type");
    order["type"] = type;
    Value path = Value::array();
    for (const Value& cell : Val::get_list(asked, "path")) path.push_back(Val::to_int(cell));
    order["path"] = std::move(path);
    order["stance"] = Val::get_text(asked, "stance", "hold");
    const bool wants_march = Val::get_bool(asked, "march");
    // The march flag is set only if it was asked for and paid. With 3 Command, a march at 2 and a
    // stratagem at 2, the march is kept, 1 is left and the stratagem is dropped.
    order["march"] = wants_march && _pay(s.player(), _rule(s.content, "command", "march_cost"));
    if (type == "bombard") order["target"] = Val::get_int(asked, "target", -1);
    // A march that does not fit does not block the stratagem; neither tells of being dropped.
    const Value& id = Val::get(asked, "stratagem");
    // Three conditions in turn: the id is text, the content knows the stratagem, and the remaining
    // Command covers it. Payment comes last, so an unknown id costs nothing.
    if (Val::is_text(id))
        if (const Value* stratagem =
                Val::find(Val::get_map(s.content, "stratagems"), Val::to_text(id)))
            if (_pay(s.player(), Val::get_int(*stratagem, "cost"))) order["stratagem"] = id;
    return order;
}

void _apply_army_orders(Stage& s, const Value& orders) {
    const Value& armies = Val::get(orders, "armies");
    if (Val::has(orders, "armies") && !Val::is_map(armies)) s.reject("armies", NOT_AN_OBJECT);
    // Armies draw on one pool of Command in key text order, so army "10" is served before army "9"
    // when there is not enough for both.
    for (const auto& [key, asked] : _by_key_text(armies)) {
        const std::string why =
            _army_order_problem(s.state, s.index, s.content, s.seat, key, *asked);
        // A refused entry leaves the army with the order it already had and does not stop the
        // entries after it.
        if (!why.empty()) {
            s.reject(key, why);
            continue;
        }
        Value order = _new_order(s, *asked);
        (*s.army(key))["order"] = std::move(order);
    }
}

void _apply_skills(Stage& s, const Value& skills) {
    if (!Val::is_map(skills)) {
        s.reject("skills", NOT_AN_OBJECT);
        return;
    }
    for (const auto& [key, picks] : _by_key_text(skills)) {
        // Each entry is tested against the state as the earlier entries left it, so the test sees
        // skills learned a moment ago.
        const std::string why = _skill_order_problem(s.state, s.seat, key, *picks, s.content);
        if (!why.empty()) {
            s.reject("skills", why);
            continue;
        }
        Value& army = *s.army(key);
        for (std::string_view kind : {"lord", "hero"}) {
            const std::string skill = Val::get_text(*picks, kind);
            // A lord or hero without a pick is passed over, so one entry can teach either of them
            // or both.
            if (skill.empty()) continue;
            Value* squad = Armies::character_of(army, kind, s.content);
            // A character without a skills list gets an empty one first, because push_back needs
            // an array.
            if (!Val::is_list(Val::get(*squad, "skills"))) (*squad)["skills"] = Value::array();
            (*squad)["skills"].push_back(skill);
            s.events.push_back(RoundEvents::skill_learned(s.seat, Val::get_int(army, "id"),
                                                          Val::get_text(*squad, "unit"), skill));
        }
    }
}

void _apply_formations(Stage& s, const Value& formations) {
    for (const auto& [key, slots] : _by_key_text(formations)) {
        // Only whether a reason exists matters here; its text is dropped and the event carries the
        // fixed word "illegal".
        if (!_formation_problem(s.state, s.seat, key, *slots).empty()) {
            s.reject("formation", "illegal");
            continue;
        }
        Value& squads = (*s.army(key))["squads"];
        // Slots pair with squads by position: [2, 0] puts the first squad in slot 2 and the second
        // in slot 0. The list must not be longer than the squads, which the test above has to
        // ensure.
        for (size_t i = 0; i < slots->size(); ++i) squads[i]["slot"] = Val::to_int((*slots)[i]);
    }
}

// Applies the optional parts of the Orders, each only if its key is present. Research, doctrine
// and agendas that fail their test are ignored without an event, leaving the old value in place.
void _apply_extras(Stage& s, const Value& orders, const std::set<int64_t>& sight) {
    if (const Value* research = Val::find(orders, "research")) {
        const std::string tech = Val::to_text(*research);
        // An empty name or the tech already being researched changes nothing.
        if (_research_problem(s.player(), *research, s.content).empty() && !tech.empty() &&
            tech != Val::get_text(s.player(), "research"))
            s.player()["research"] = tech;
    }
    if (const Value* doctrine = Val::find(orders, "doctrine")) {
        // The choice must be among the doctrines open at this moment, so the list is computed
        // before the new one is appended.
        const auto open = Research::open_doctrines(s.state, s.player(), s.content);
        if (Val::is_text(*doctrine) &&
            std::find(open.begin(), open.end(), Val::to_text(*doctrine)) != open.end()) {
            if (!Val::is_list(Val::get(s.player(), "doctrines")))
                s.player()["doctrines"] = Value::array();
            s.player()["doctrines"].push_back(*doctrine);
            s.events.push_back(RoundEvents::doctrine_chosen(s.seat, Val::to_text(*doctrine)));
        }
    }
    if (const Value* agendas = Val::find(orders, "agendas"))
        if (_agendas_problem(s.state, s.player(), *agendas, s.content).empty())
            s.player()["agendas"] = *agendas;
    if (const Value* verdict = Val::find(orders, "verdict")) {
        // The optional is tested for presence, not for its number, so an id of 0 still counts as a
        // named target.
        if (const std::optional<int64_t> target = Val::as_int(*verdict))
            Signatures::apply_verdict(s.state, s.seat, *target, sight, s.content, s.events);
        else
            s.reject("verdict", "name an enemy army id for your verdict");
    }
    if (const Value* skills = Val::find(orders, "skills")) _apply_skills(s, *skills);
    if (const Value* formations = Val::find(orders, "formations"))
        _apply_formations(s, *formations);
}

void _apply_recruit_orders(Stage& s, const Value& orders) {
    const Value* recruit = Val::find(orders, "recruit");
    if (!recruit) return;
    if (!Val::is_map(*recruit)) {
        s.reject("recruit", NOT_AN_OBJECT);
        return;
    }
    for (const auto& [key, units] : _by_key_text(*recruit)) {
        const std::string why = _recruit_order_problem(s.state, s.content, s.seat, key, *units);
        if (!why.empty()) {
            s.reject(key, why);
            continue;
        }
        Value& army = *s.army(key);
        const Value& old = Val::get_list(army, "queue");
        // Progress belongs to the unit at the head of the queue. Going from [A, B] to [A, C] keeps
        // it; [B, A] or an empty list resets it to 0. `old` refers into the army, so this
        // comparison must come before both writes below.
        const bool same_head = !old.empty() && !units->empty() && old[0] == (*units)[0];
        if (!same_head) army["progress"] = 0;
        army["queue"] = *units;
    }
}

void _collect_raise_lord_orders(Stage& s, const Value& orders, Value& lord_requests) {
    const Value* lords = Val::find(orders, "raise_lords");
    if (!lords) return;
    if (!Val::is_map(*lords)) {
        s.reject("raise_lords", NOT_AN_OBJECT);
        return;
    }
    // Both carry over from one entry to the next, so each test knows what this seat has already
    // asked for this round: the first runs with `planned` 0, the one after an accepted request
    // with 1.
    int64_t planned = 0;
    std::set<int64_t> used;
    for (const auto& [key, lord] : _by_key_text(*lords)) {
        const std::string why =
            _raise_lord_order_problem(s.state, s.content, s.seat, key, *lord, planned, used);
        if (!why.empty()) {
            s.reject(key, why);
            continue;
        }
        const std::string name = Val::to_text(*lord);
        // An empty name can pass the test but asks for nothing, so it is neither counted nor
        // queued.
        if (name.empty()) continue;
        ++planned;
        if (const std::optional<int64_t> ready = Economy::ready_index(name)) used.insert(*ready);
        lord_requests.push_back(
            {{"player", s.seat}, {"hold_id", _id_of(key).value_or(0)}, {"lord", name}});
    }
}

}  // namespace

void _apply_orders(Value& state, const CellIndex& index, const Value& content, int64_t seat,
                   const Value& orders, Value& lord_requests, const std::set<int64_t>& sight,
                   Value& events) {
    Stage s{state, index, content, seat, events};
    if (!Val::is_map(orders)) {
        s.reject("orders", NOT_AN_OBJECT);
        return;
    }
    // Every step writes into the working state at once, so the later tests judge what the earlier
    // steps left behind. Lords are only collected here; resolve hands them to the economy once all
    // seats are done.
    _apply_army_orders(s, orders);
    _apply_extras(s, orders, sight);
    _apply_recruit_orders(s, orders);
    _collect_raise_lord_orders(s, orders, lord_requests);
    if (const Value* works = Val::find(orders, "works"))
        Settlements::apply_orders(state, content, seat, *works, events);
}

// Works on a copy, so the caller's state stays untouched. Outside the planning phase that copy
// comes back unchanged with an empty event list.
Value resolve(const Value& state, const std::map<int64_t, Value>& orders_by_seat,
              int64_t round_seed, const Value& content, bool log_dice) {
    Value next = state;
    Value events = Value::array();
    if (!next.is_object() || Val::get_text(next, "phase") != "planning")
        return {{"state", std::move(next)}, {"events", std::move(events)}};
    const std::shared_ptr<const CellIndex> index = MapIndex::of(Val::get(next, "map"), content);
    events.push_back(RoundEvents::round_started(Val::get_int(next, "round")));

    // Only the living seats of the match give orders, in every stage; the others are skipped.
    std::map<int64_t, Value> orders;
    for (const auto& [seat, o] : orders_by_seat)
        if (_is_seat(next, seat) && StateQuery::is_alive(next, seat)) orders.emplace(seat, o);
    // What each seat sees as the round begins; only its verdict judges by it, so a seat that
    // names none needs none.
    std::map<int64_t, std::set<int64_t>> sight;
    // Must run before diplomacy and intrigue, because sight depends on alliances and whispers,
    // which belong to those stages.
    for (const auto& [seat, o] : orders)
        if (Val::has(o, "verdict")) sight[seat] = _visible_armies_for(next, seat, content);

    Diplomacy::run(next, orders, content, events);
    Intrigue::run(next, orders, content, events);
    Value lord_requests = Value::array();
    // Seats are handled in ascending order. For a seat without a verdict, `sight[seat]` creates an
    // empty set.
    for (const auto& [seat, o] : orders)
        _apply_orders(next, *index, content, seat, o, lord_requests, sight[seat], events);
    Economy::run(next, content, events, lord_requests);
    Research::run(next, content, events);
    // Movement draws from its own generator, while bombardment and battles receive the round seed
    // itself, so the number of draws made in movement does not shift theirs.
    RulesRng move_rng = RulesRng::from_seed(round_seed, MOVE_STREAM);
    Movement::run(next, *index, content, move_rng, events);
    Bombardment::run(next, *index, content, round_seed, events);
    Aftermath::run_battles(next, *index, content, round_seed, events, log_dice);
    Aftermath::run(next, *index, content, events);
    return {{"state", std::move(next)}, {"events", std::move(events)}};
}

}  // namespace Rules
