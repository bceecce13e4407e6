// Treaty queries, the check of diplomacy orders and the diplomacy step of a round.
#include "rules/diplomacy/diplomacy.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "rules/match/round_events.h"
#include "rules/match/state_query.h"

namespace Diplomacy {

namespace {

// The reason texts of a refused order. problem returns the first that applies, and _legal_acts
// passes it on in the order_rejected event.
constexpr std::string_view NOT_AN_OBJECT = "diplomacy must be an object";
constexpr std::string_view OFFER_NEEDS_TO = "an offer needs a player to go to";
constexpr std::string_view OFFER_BAD_TO = "you cannot make an offer to that player";
constexpr std::string_view UNKNOWN_TYPE = "unknown treaty type";
constexpr std::string_view UNKNOWN_TERM = "unknown treaty term";
constexpr std::string_view HAVE_TREATY = "you already have that treaty";
constexpr std::string_view NO_OFFER = "there is no such offer to accept";
constexpr std::string_view NO_TREATY = "you have no treaty with that player to break";

// Matches the pair in either order, so 2 and 5 find a record with a 5 and b 2. A record lacking
// either seat number matches no pair.
bool _same_pair(const Value& t, int64_t a, int64_t b) {
    std::optional<int64_t> ta = Val::find_int(t, "a");
    std::optional<int64_t> tb = Val::find_int(t, "b");
    if (!ta || !tb) return false;
    return (*ta == a && *tb == b) || (*ta == b && *tb == a);
}

// The first offer in "offers" from `from` to `to`, or nullptr.
const Value* _offer(const Value& state, int64_t from, int64_t to) {
    for (const Value& o : Val::get_list(state, "offers")) {
        // A missing seat number is an empty optional, which equals no integer, so incomplete
        // offers are passed over.
        if (Val::find_int(o, "from") == from && Val::find_int(o, "to") == to) return &o;
    }
    return nullptr;
}

// Goes through the list entry by entry and returns the first reason found; an empty list passes.
// The entries are compared with the state, not with each other.
std::string _offer_problem(const Value& state, int64_t player_id, const Value& offers) {
    if (!Val::is_list(offers)) return std::string(OFFER_NEEDS_TO);
    for (const Value& entry : offers) {
        if (!Val::is_map(entry)) return std::string(OFFER_NEEDS_TO);
        std::optional<int64_t> to = Val::find_int(entry, "to");
        if (!to) return std::string(OFFER_NEEDS_TO);
        if (*to == player_id || !StateQuery::is_alive(state, *to)) return std::string(OFFER_BAD_TO);
        const Value& type = Val::get(entry, "type");
        if (!Val::is_text(type) || !Val::one_of(Val::to_text(type), TYPES)) {
            return std::string(UNKNOWN_TYPE);
        }
        std::string term;
        if (const Value* t = Val::find(entry, "term")) {
            if (!Val::is_text(*t) || !Val::one_of(Val::to_text(*t), TERMS)) {
                return std::string(UNKNOWN_TERM);
            }
            term = Val::to_text(*t);
        }
        const Value& current = treaty_entry(state, player_id, *to);
        // An offer is refused here only when both type and term equal the treaty in force. A pair
        // with a plain ceasefire may still be offered an alliance, or a ceasefire with the term
        // no_relic_poach. Without a "term" key, term stays "" and equals that of a treaty that
        // carries none.
        if (!current.empty() && Val::get_text(current, "type") == Val::to_text(type) &&
            Val::get_text(current, "term") == term) {
            return std::string(HAVE_TREATY);
        }
    }
    return "";
}

// Each entry is the bare number of the offering seat, not an object. It must match an offer
// already stored in the state, so an offer made in this step cannot be accepted in the same step.
std::string _accept_problem(const Value& state, int64_t player_id, const Value& accepts) {
    if (!Val::is_list(accepts)) return std::string(NO_OFFER);
    for (const Value& entry : accepts) {
        std::optional<int64_t> from = Val::as_int(entry);
        if (!from || !_offer(state, *from, player_id)) return std::string(NO_OFFER);
    }
    return "";
}

// Entries are seat numbers, and the pair must have a treaty before the step begins. Listing a seat
// twice passes here; _break_treaties skips the second entry because the treaty is gone by then.
std::string _break_problem(const Value& state, int64_t player_id, const Value& breaks) {
    if (!Val::is_list(breaks)) return std::string(NO_TREATY);
    for (const Value& entry : breaks) {
        std::optional<int64_t> other = Val::as_int(entry);
        if (!other || *other == player_id || treaty_entry(state, player_id, *other).empty()) {
            return std::string(NO_TREATY);
        }
    }
    return "";
}

// Gives the list under `key` for writing and puts an empty one in place when it is missing or of
// another kind. The state must be an object, which run and forget test first. The lookup is
// repeated after the insert because the first one may have returned null.
Value& _list_mut(Value& state, std::string_view key) {
    Value* list = Val::find_mut(state, key);
    if (!list || !list->is_array()) {
        state[std::string(key)] = Value::array();
        list = Val::find_mut(state, key);
    }
    return *list;
}

// Index of the pair's treaty in "treaties", or -1.
int64_t _treaty_index(const Value& treaties, int64_t a, int64_t b) {
    for (size_t i = 0; i < treaties.size(); ++i) {
        if (_same_pair(treaties[i], a, b)) return static_cast<int64_t>(i);
    }
    return -1;
}

// Removes the first match, which is enough while the list holds one treaty per pair, as
// _accept_offers keeps it.
void _remove_pair(Value& treaties, int64_t a, int64_t b) {
    int64_t i = _treaty_index(treaties, a, b);
    if (i >= 0) treaties.erase(static_cast<size_t>(i));
}

// A living seat whose orders passed the check. The later steps convert entries to numbers without
// testing them again, so nothing unchecked may be put in here.
struct Act {
    int64_t seat;
    Value orders;  // the seat's DiplomacyOrders, already checked
};

// Checks the seats before anything is changed, so they are all judged against the same state and
// one seat's break cannot make another's order illegal. The map yields seats in ascending order,
// and the later steps inherit that order.
std::vector<Act> _legal_acts(const Value& state, const std::map<int64_t, Value>& orders_by_player,
                             Value& events) {
    std::vector<Act> acts;
    for (const auto& [seat, orders] : orders_by_player) {
        if (!StateQuery::is_alive(state, seat)) continue;
        const Value* diplomacy = Val::is_map(orders) ? Val::find(orders, "diplomacy") : nullptr;
        // Missing orders or a missing "diplomacy" key become an empty object, which passes the
        // check and gives an act that does nothing, not a rejection.
        Value order = diplomacy ? *diplomacy : Value::object();
        std::string why = problem(state, seat, order);
        // One bad entry rejects the seat's whole diplomacy order, so its valid entries are dropped
        // as well.
        if (!why.empty()) {
            events.push_back(RoundEvents::order_rejected(seat, "diplomacy", why));
            continue;
        }
        acts.push_back({seat, std::move(order)});
    }
    return acts;
}

// The seat that breaks pays command and gets the oathbreaker mark; its partner's record is not
// touched. When both partners break the same treaty, the lower seat comes first and pays, and the
// higher one finds nothing left to break.
void _break_treaties(Value& state, const std::vector<Act>& acts, const Value& content,
                     Value& events) {
    const Value& rules = Val::get_map(Val::get_map(content, "rules"), "diplomacy");
    int64_t cost = Val::get_int(rules, "break_command");
    int64_t marked = Val::get_int(rules, "oathbreaker_rounds");
    int64_t round = Val::get_int(state, "round");
    for (const Act& act : acts) {
        for (const Value& entry : Val::get_list(act.orders, "break")) {
            int64_t other = Val::to_int(entry);
            Value& treaties = _list_mut(state, "treaties");
            int64_t i = _treaty_index(treaties, act.seat, other);
            if (i < 0) continue;  // the other seat broke it first in this step
            treaties.erase(static_cast<size_t>(i));
            Value& player = _list_mut(state, "players")[static_cast<size_t>(act.seat)];
            // Command stops at 0: with 2 left and a cost of 3 the seat ends at 0, and the break
            // still goes through.
            player["command"] = std::max<int64_t>(Val::get_int(player, "command") - cost, 0);
            // The current round counts as the first one: a break in round 5 with
            // oathbreaker_rounds 3 gives 5 + 3 - 1 = 7.
            player["oathbreaker_until"] = round + marked - 1;
            events.push_back(RoundEvents::treaty_broken(act.seat, other));
        }
    }
}

// Turns stored offers into treaties. It has to run before _make_offers replaces the offers, and it
// runs after the breaks, so a pair can end one treaty and start another in the same step.
void _accept_offers(Value& state, const std::vector<Act>& acts, Value& events) {
    for (const Act& act : acts) {
        for (const Value& entry : Val::get_list(act.orders, "accept")) {
            int64_t from = Val::to_int(entry);
            const Value* offer = _offer(state, from, act.seat);
            // The check found this offer and the offers have not changed since, so this is a guard
            // before the pointer is used.
            if (!offer) continue;
            std::string type = Val::get_text(*offer, "type");
            std::string term = Val::get_text(*offer, "term");
            // The lower seat goes into "a", so a treaty between 5 and 2 is stored as a 2, b 5
            // whoever accepted it.
            int64_t lo = std::min(from, act.seat);
            int64_t hi = std::max(from, act.seat);
            Value treaty = Value::object();
            treaty["a"] = lo;
            treaty["b"] = hi;
            treaty["type"] = type;
            if (!term.empty()) treaty["term"] = term;
            Value& treaties = _list_mut(state, "treaties");
            // The old treaty goes first so that the pair does not end up with two. When two seats
            // accept each other's offers, the higher seat acts second and the treaty it accepted
            // is the one that stays.
            _remove_pair(treaties, lo, hi);
            treaties.push_back(std::move(treaty));
            events.push_back(RoundEvents::treaty_made(type, lo, hi, term));
        }
    }
}

// Builds a fresh list and replaces the old one with it, so an offer can be accepted in the next
// diplomacy step and is dropped at the end of that step. The list is replaced even when no seat
// offers anything.
void _make_offers(Value& state, const std::vector<Act>& acts, Value& events) {
    int64_t round = Val::get_int(state, "round");
    Value offers = Value::array();
    for (const Act& act : acts) {
        for (const Value& entry : Val::get_list(act.orders, "offer")) {
            int64_t to = Val::get_int(entry, "to");
            std::string type = Val::get_text(entry, "type");
            std::string term = Val::get_text(entry, "term");
            Value offer = Value::object();
            offer["from"] = act.seat;
            offer["to"] = to;
            offer["type"] = type;
            offer["round"] = round;
            if (!term.empty()) offer["term"] = term;
            offers.push_back(std::move(offer));
            events.push_back(RoundEvents::treaty_offered(type, act.seat, to, term));
        }
    }
    state["offers"] = std::move(offers);
}

// Wide, so that seats of a malformed list cannot overflow the key and break the ordering.
__int128 _sort_key(const Value& t) {
    // Orders by a, then by b as long as b stays below 100: seats 2 and 5 give 205, seats 3 and 4
    // give 304.
    return static_cast<__int128>(Val::get_int(t, "a")) * 100 + Val::get_int(t, "b");
}

// Makes the order of the list depend on the seats and not on who accepted first.
void _sort_treaties(Value& state) {
    Value& treaties = _list_mut(state, "treaties");
    std::stable_sort(treaties.begin(), treaties.end(),
                     [](const Value& x, const Value& y) { return _sort_key(x) < _sort_key(y); });
}

}  // namespace

// Returns the first match and skips records that are not maps. Fetch the reference anew after the
// treaty list changes, since adding or erasing records can move or end the one it refers to.
const Value& treaty_entry(const Value& state, int64_t a, int64_t b) {
    for (const Value& t : Val::get_list(state, "treaties")) {
        if (Val::is_map(t) && _same_pair(t, a, b)) return t;
    }
    return Val::empty_map();
}

std::string treaty(const Value& state, int64_t a, int64_t b) {
    return Val::get_text(treaty_entry(state, a, b), "type");
}

std::string treaty_term(const Value& state, int64_t a, int64_t b) {
    return Val::get_text(treaty_entry(state, a, b), "term");
}

// The equality test must come before the neutral one: -1 with -1 is not hostile, while -1 with
// seat 3 is. A ceasefire ends hostility just as an alliance does.
bool hostile(const Value& state, int64_t a, int64_t b) {
    if (a == b) return false;
    if (a == NEUTRAL || b == NEUTRAL) return true;
    return treaty_entry(state, a, b).empty();
}

// A ceasefire does not count, so a pair can be neither hostile nor allied.
bool allied(const Value& state, int64_t a, int64_t b) {
    if (a == b || a == NEUTRAL || b == NEUTRAL) return false;
    return treaty(state, a, b) == "alliance";
}

// Tests offers, then acceptances, then breaks, and stops at the first reason. An absent key is
// skipped, so an empty object is legal.
std::string problem(const Value& state, int64_t player_id, const Value& order) {
    if (!Val::is_map(order)) return std::string(NOT_AN_OBJECT);
    std::string why;
    if (const Value* offers = Val::find(order, "offer")) {
        why = _offer_problem(state, player_id, *offers);
        if (!why.empty()) return why;
    }
    if (const Value* accepts = Val::find(order, "accept")) {
        why = _accept_problem(state, player_id, *accepts);
        if (!why.empty()) return why;
    }
    if (const Value* breaks = Val::find(order, "break")) {
        why = _break_problem(state, player_id, *breaks);
    }
    return why;
}

void run(Value& state, const std::map<int64_t, Value>& orders_by_player, const Value& content,
         Value& events) {
    if (!state.is_object() || !events.is_array()) return;  // nothing to resolve on a broken state
    std::vector<Act> acts = _legal_acts(state, orders_by_player, events);
    _break_treaties(state, acts, content, events);
    _accept_offers(state, acts, events);
    _make_offers(state, acts, events);
    _sort_treaties(state);
}

// Copies the records that do not name the seat into a new list, which avoids erasing while
// iterating. Both lists exist afterwards, even if they were missing before.
void forget(Value& state, int64_t player_id) {
    if (!state.is_object()) return;
    auto names = [player_id](const Value& record, std::string_view x, std::string_view y) {
        return Val::find_int(record, x) == player_id || Val::find_int(record, y) == player_id;
    };
    Value& treaties = _list_mut(state, "treaties");
    Value kept = Value::array();
    for (const Value& t : treaties) {
        if (!names(t, "a", "b")) kept.push_back(t);
    }
    treaties = std::move(kept);
    Value& offers = _list_mut(state, "offers");
    // The array was moved from above, so it is set anew before it is filled again.
    kept = Value::array();
    for (const Value& o : offers) {
        if (!names(o, "from", "to")) kept.push_back(o);
    }
    offers = std::move(kept);
}

}  // namespace Diplomacy
