// Whispers and pact terms.
#include "rules/diplomacy/intrigue.h"

#include <algorithm>
#include <set>
#include <utility>

#include "rules/base/hex.h"
#include "rules/base/saturating.h"
#include "rules/match/round_events.h"
#include "rules/match/state_query.h"

namespace Intrigue {

namespace {

constexpr std::string_view NOT_A_LIST = "whispers: must be a list";
constexpr std::string_view NOT_A_MAP = "whispers: each whisper must be an object";
constexpr std::string_view NO_TARGET = "whispers: needs a target player";
constexpr std::string_view SHORT = "not enough command";

// The tuning values for whispers and pact terms, read from "rules" and then "intrigue" in the
// content.
const Value& _intrigue(const Value& content) {
    return Val::get_map(Val::get_map(content, "rules"), "intrigue");
}

bool _known_kind(const Value& kind) {
    return Val::is_text(kind) && Val::one_of(Val::to_text(kind), WHISPER_KINDS);
}

// The text form of a kind in a problem line: text as it stands, anything else as compact JSON.
std::string _kind_text(const Value* kind) {
    if (!kind) return "";
    if (Val::is_text(*kind)) return Val::to_text(*kind);
    // The replace handler swaps invalid UTF-8 for a substitute character; the default handler
    // would throw while a mere problem line is being built.
    return kind->dump(-1, ' ', false, Value::error_handler_t::replace);
}

// Tests one whisper: its shape, its target, its kind, then repeats. `earlier` is the whole list
// that holds `entry`, not just the part before it.
std::string _entry_problem(const Value& state, int64_t player_id, const Value& entry,
                           const Value& earlier) {
    if (!entry.is_object()) return std::string(NOT_A_MAP);
    const std::optional<int64_t> to = Val::find_int(entry, "to");
    if (!to) return std::string(NO_TARGET);
    if (*to == player_id || !StateQuery::is_alive(state, *to))
        return "whispers: cannot target player " + std::to_string(*to);
    const Value* kind = Val::find(entry, "kind");
    if (!kind || !_known_kind(*kind)) return "whispers: unknown kind '" + _kind_text(kind) + "'";
    for (const Value& e : earlier) {
        // Stops at the entry itself, recognised by its address, so `entry` must be a reference
        // into `earlier` and not a copy. Of two equal whispers the first passes and the second is
        // reported.
        if (&e == &entry) break;
        // Target and kind must both match, so one seat may be spied on for "agendas" and "armies"
        // in the same round.
        if (Val::find_int(e, "to") == to && Val::get(e, "kind") == *kind)
            return "whispers: duplicate whisper against player " + std::to_string(*to) + " (" +
                   Val::to_text(*kind) + ")";
    }
    return "";
}

// The seat's own capital when it still holds it.
const Value* _capital_cell(const Value& state, int64_t seat) {
    // Both fields must name the seat. Once another side owns the capital there is no match, and
    // no_near_capital can no longer be violated against this seat.
    for (const Value& hold : Val::get_list(state, "strongholds"))
        if (Val::find_int(hold, "capital_of") == seat && Val::find_int(hold, "owner") == seat)
            return &hold;
    return nullptr;
}

// Tells whether seat x broke the term towards its partner. The two terms use different evidence:
// army positions as they stand now, or the events gathered so far. A term that is neither of them
// counts as kept.
bool _violated(const Value& state, const CellIndex& index, const Value& content,
               const Value& events, std::string_view term, int64_t x, int64_t partner) {
    if (term == "no_near_capital") {
        const Value* capital = _capital_cell(state, partner);
        if (!capital || index.width <= 0) return false;
        const int64_t cell = Val::get_int(*capital, "cell", -1);
        if (!index.on_map(cell)) return false;
        const int64_t radius = Val::get_int(_intrigue(content), "pact_capital_radius");
        for (const Value& army : Val::get_list(state, "armies")) {
            // Garrisons are exempt, so only field armies of x can come too close.
            if (Val::find_int(army, "owner") != x || Val::get_bool(army, "garrison")) continue;
            const int64_t at = Val::get_int(army, "cell", -1);
            // The radius is inclusive: with a radius of 2, an army at distance 2 violates the term
            // and one at distance 3 does not.
            if (index.on_map(at) && Hex::cell_distance(at, cell, index.width) <= radius)
                return true;
        }
        return false;
    }
    if (term == "no_relic_poach") {
        // The event must name x as the taker and the partner as the previous holder; a relic taken
        // from anyone else is no violation.
        for (const Value& e : events)
            if (Val::get_text(e, "t") == "relic_taken" && Val::find_int(e, "player") == x &&
                Val::find_int(e, "from") == partner)
                return true;
    }
    return false;
}

// Charges a violator with the same "diplomacy" rule values that breaking a treaty uses. The
// arithmetic saturates, so extreme rule values cannot overflow.
void _penalise(Value& state, int64_t seat, const Value& content) {
    Value* player = StateQuery::player_of(state, seat);
    if (!player || !player->is_object()) return;
    const Value& rules = Val::get_map(Val::get_map(content, "rules"), "diplomacy");
    const int64_t cost = Val::get_int(rules, "break_command");
    // The current round counts as the first one: round 4 with oathbreaker_rounds 3 gives 4 + (3 -
    // 1) = 6. Below, the larger of the old and new value is kept, so a mark that already runs
    // longer is not cut short.
    const int64_t until = Sat::add(Val::get_int(state, "round"),
                                   Sat::sub(Val::get_int(rules, "oathbreaker_rounds"), 1));
    (*player)["command"] = std::max<int64_t>(
        Sat::sub(Val::get_int(*player, "command"), std::max<int64_t>(cost, 0)), 0);
    (*player)["oathbreaker_until"] = std::max(Val::get_int(*player, "oathbreaker_until"), until);
}

}  // namespace

// Collects every problem instead of stopping at the first. The limit on the count is tested before
// the entries, so it heads the result, and run reports just that first line.
std::vector<std::string> problems(const Value& state, int64_t player_id, const Value& whispers,
                                  const Value& content) {
    if (!whispers.is_array()) return {std::string(NOT_A_LIST)};
    std::vector<std::string> out;
    const int64_t max = Val::get_int(_intrigue(content), "max_whispers_per_round");
    if (Val::size(whispers) > max)
        out.push_back("whispers: at most " + std::to_string(max) + " per round");
    for (const Value& entry : whispers) {
        std::string why = _entry_problem(state, player_id, entry, whispers);
        if (!why.empty()) out.push_back(std::move(why));
    }
    return out;
}

// Entries without a target number or with an unknown kind cost nothing here. With a whisper_cost
// of 2, two well-formed entries and one malformed one come to 4.
int64_t command_cost(const Value& whispers, const Value& content) {
    if (!whispers.is_array()) return 0;
    const int64_t each = Val::get_int(_intrigue(content), "whisper_cost");
    int64_t total = 0;
    for (const Value& entry : whispers)
        if (entry.is_object() && Val::find_int(entry, "to") && _known_kind(Val::get(entry, "kind")))
            total = Sat::add(total, each);
    return total;
}

// Checks and casts the whispers of the living seats in ascending order. The new records gather in
// `cast` and reach the state at the very end.
void run(Value& state, const std::map<int64_t, Value>& orders_by_player, const Value& content,
         Value& events) {
    if (!state.is_object() || !events.is_array()) return;
    // A negative cost is raised to 0, so that casting cannot add command.
    const int64_t cost = std::max<int64_t>(Val::get_int(_intrigue(content), "whisper_cost"), 0);
    const int64_t round = Val::get_int(state, "round");
    Value cast = Value::array();
    for (const auto& [seat, orders] : orders_by_player) {
        if (!StateQuery::is_alive(state, seat)) continue;
        const Value& whispers = Val::get(orders, "whispers");
        // No whispers is not a mistake, so the seat is passed over without a rejection event.
        if (whispers.is_null() || (whispers.is_array() && whispers.empty())) continue;
        const std::vector<std::string> why = problems(state, seat, whispers, content);
        // One bad entry rejects the whole list, and the seat pays nothing.
        if (!why.empty()) {
            events.push_back(RoundEvents::order_rejected(seat, "whispers", why.front()));
            continue;
        }
        Value& player = *StateQuery::player_of(state, seat);
        for (const Value& entry : whispers) {
            // Command is read again for every whisper because the previous one may have spent
            // some. With 5 command and a cost of 2, two whispers leave 1 and the third is refused.
            const int64_t command = Val::get_int(player, "command");
            if (command < cost) {
                events.push_back(RoundEvents::order_rejected(seat, "whispers", SHORT));
                // Whispers already cast stay cast and paid for; one rejection event stands for all
                // the remaining ones.
                break;
            }
            player["command"] = command - cost;
            const int64_t to = Val::get_int(entry, "to");
            const std::string kind = Val::get_text(entry, "kind");
            cast.push_back(Value{{"by", seat}, {"to", to}, {"kind", kind}, {"round", round}});
            events.push_back(RoundEvents::whisper_result(seat, to, kind));
        }
    }
    // Assigned even when nothing was cast, which is what ends the whispers of the round before.
    state["whispers"] = std::move(cast);
}

bool has_whisper(const Value& state, int64_t by, int64_t to, std::string_view kind) {
    for (const Value& w : Val::get_list(state, "whispers"))
        if (Val::find_int(w, "by") == by && Val::find_int(w, "to") == to &&
            Val::get_text(w, "kind") == kind)
            return true;
    return false;
}

// The pointers refer to records in the state's list, so they must not be used after run or forget
// has replaced it.
std::vector<const Value*> whispers_for(const Value& state, int64_t player_id) {
    std::vector<const Value*> out;
    for (const Value& w : Val::get_list(state, "whispers"))
        if (Val::find_int(w, "by") == player_id) out.push_back(&w);
    return out;
}

// Keeps the records that name the seat neither as caster nor as target. Unlike run, it does not
// create the list when it is missing.
void forget(Value& state, int64_t player_id) {
    Value* list = Val::find_mut(state, "whispers");
    if (!list || !list->is_array()) return;
    Value kept = Value::array();
    for (const Value& w : *list)
        if (Val::find_int(w, "by") != player_id && Val::find_int(w, "to") != player_id)
            kept.push_back(w);
    *list = std::move(kept);
}

// Tests each treaty that carries a term against both partners. Treaties without a term, or with
// one that both kept, are copied over unchanged.
void check_pacts(Value& state, const CellIndex& index, const Value& content, Value& events) {
    if (!state.is_object() || !events.is_array()) return;
    const Value* list = Val::find(state, "treaties");
    if (!list || !list->is_array() || list->empty()) return;
    Value kept = Value::array();
    for (const Value& t : *list) {
        const std::string term = Val::get_text(t, "term");
        const int64_t a = Val::get_int(t, "a", -1);
        const int64_t b = Val::get_int(t, "b", -1);
        if (term.empty()) {
            kept.push_back(t);
            continue;
        }
        // Both sides are tested before either is penalised, so one violation does not hide the
        // other. The tests also read `events`, which grows further down.
        const bool by_a = _violated(state, index, content, events, term, a, b);
        const bool by_b = _violated(state, index, content, events, term, b, a);
        if (!by_a && !by_b) {
            kept.push_back(t);
            continue;
        }
        // Visits a, then b, and skips the side that kept the term. If both violated it, both pay
        // and two events are added, while the treaty ends once. _penalise writes to player records
        // and not to the treaties, so `list` stays valid during the loop.
        for (auto [x, p] : {std::pair{a, b}, std::pair{b, a}}) {
            if (!(x == a ? by_a : by_b)) continue;
            _penalise(state, x, content);
            events.push_back(RoundEvents::pact_violated(x, p, term));
        }
    }
    state["treaties"] = std::move(kept);
}

}  // namespace Intrigue
