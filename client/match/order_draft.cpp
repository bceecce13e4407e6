// The order draft: reads tolerate any shape a save or a server hands over (a key of the wrong
// type reads as absent), and edits write the right shape in its place.
// Before any Qt header: the rules name a query `slots`, which Qt's keyword macro would rewrite.
#include "rules/diplomacy/diplomacy.h"
#include "rules/economy/settlements.h"

#include "client/match/order_draft.h"

#include <algorithm>
#include <array>
#include <set>
#include <utility>

#include "rules/diplomacy/diplomacy.h"
#include "rules/economy/economy.h"
#include "rules/map/pathing.h"
#include "rules/military/armies.h"
#include "rules/rules.h"

namespace {

// Holds a player's unsent orders for a round in one shared value and answers what the screens
// should show on top of the server's view. Queries look in the draft first and, for orders and
// recruit queues, fall back to what the army itself carries. Edits write through `_map` or
// `_diplomacy`, which replace a misshapen group by an empty one, and then emit `changed`. Costs
// are worked out from the draft on each call, so there is no running total to keep in step.
constexpr std::array<std::string_view, 4> PATH_TYPES = {"move", "assault", "scout", "raid"};
constexpr std::array<std::string_view, 2> KINDS = {"lord", "hero"};
// The lists made of plain seat numbers, which `toggle_diplomacy` may edit. "offer" is left out
// because its entries are maps and have their own methods.
constexpr std::array<std::string_view, 2> LISTS = {"accept", "break"};
// Lord keys with this prefix can be drafted at one stronghold at a time; `ready_lord_used` checks
// for that.
constexpr std::string_view READY = "ready:";

// Draft groups are maps with text keys, so ids pass through the same conversion for reading and
// for writing.
std::string key_of(const Value& record) {
    return Val::id_key(Val::get_int(record, "id"));
}

// The entry under `key` of the map under `group`, or null when either is absent or misshapen.
const Value* entry(const Value& data, std::string_view group, std::string_view key) {
    return Val::find(Val::get_map(data, group), key);
}

// A number of the content's rules file: the key of one group.
int64_t rule(const Value& content, std::string_view group, std::string_view key) {
    return Val::get_int(Val::get_map(Val::get_map(content, "rules"), group), key);
}

// A value that is no number matches no seat, instead of being read as a default that might be a
// real one.
bool same_seat(const Value& v, int64_t seat) {
    const std::optional<int64_t> n = Val::as_int(v);
    return n && *n == seat;
}

}  // namespace

OrderDraft::OrderDraft(std::shared_ptr<Value> data, const Value& content, QObject* parent)
    : QObject(parent),
      data_(data ? std::move(data) : std::make_shared<Value>(Value::object())),
      content_(content) {
    // Written through the shared pointer, so other holders of the same data see the repaired value
    // too.
    if (!data_->is_object()) *data_ = Value::object();
    // After this the four groups exist as maps; "skills", "whispers", "verdict" and "diplomacy"
    // appear when first edited.
    for (std::string_view key : {"armies", "recruit", "raise_lords", "works"}) _map(key);
}

Value& OrderDraft::_map(std::string_view key) {
    Value& slot = (*data_)[std::string(key)];
    if (!slot.is_object()) slot = Value::object();
    return slot;
}

// Queries.

Value OrderDraft::order_of(const Value& army) const {
    const Value* drafted = entry(*data_, "armies", key_of(army));
    // A misshapen draft entry counts as none, and the army's own order shows through.
    if (drafted && Val::is_map(*drafted)) return *drafted;
    return Val::get(army, "order");
}

// Tells whether the draft itself has an order, which `order_of` cannot, as it also returns the
// army's standing order.
bool OrderDraft::has_order(int64_t army_id) const {
    const Value* drafted = entry(*data_, "armies", Val::id_key(army_id));
    return drafted && Val::is_map(*drafted);
}

Value OrderDraft::recruit_of(const Value& army) const {
    const Value* drafted = entry(*data_, "recruit", key_of(army));
    // An empty drafted list is still a draft: it hides the army's own queue, which is how an
    // emptied queue stays empty on screen.
    if (drafted && Val::is_list(*drafted)) return *drafted;
    return Val::get_list(army, "queue");
}

std::string OrderDraft::raise_lord_of(const Value& hold) const {
    const Value* key = entry(*data_, "raise_lords", key_of(hold));
    return key ? Val::to_text(*key) : std::string();
}

// `except` leaves one stronghold out, so a caller can weigh a new choice there against the others.
// An entry with empty text does not count.
int64_t OrderDraft::raise_lords_count(int64_t except) const {
    int64_t count = 0;
    for (const auto& [key, lord] : Val::get_map(*data_, "raise_lords").items())
        if (Val::parse_id(key) != except && !Val::to_text(lord).empty()) ++count;
    return count;
}

bool OrderDraft::ready_lord_used(std::string_view lord_key, int64_t except) const {
    // Keys without the prefix are never taken, so several strongholds may draft the same one.
    if (!lord_key.starts_with(READY)) return false;
    for (const auto& [key, lord] : Val::get_map(*data_, "raise_lords").items())
        if (Val::parse_id(key) != except && Val::is_text(lord) && Val::to_text(lord) == lord_key)
            return true;
    return false;
}

Value OrderDraft::raise_lords_cost(const Value& view, int64_t except) const {
    const int64_t me = Val::get_int(view, "me", -1);
    int64_t materiel = 0;
    int64_t command = 0;
    for (const Value& hold : Val::get_list(view, "strongholds")) {
        // The sum walks the player's strongholds in the view, not the draft's entries, so a draft
        // left over for a stronghold now lost costs nothing.
        if (Val::get_int(hold, "owner", -1) != me || Val::get_int(hold, "id") == except) continue;
        const std::string lord = raise_lord_of(hold);
        if (lord.empty()) continue;
        const Value cost = Economy::raise_lord_cost(view, hold, lord, content_);
        materiel += Val::get_int(cost, "materiel");
        command += Val::get_int(cost, "command");
    }
    return {{"materiel", materiel}, {"command", command}};
}

Value OrderDraft::work_of(const Value& hold) const {
    const Value* work = entry(*data_, "works", key_of(hold));
    return work && Val::is_map(*work) ? *work : Value::object();
}

int64_t OrderDraft::works_cost(const Value& view, int64_t except) const {
    const int64_t me = Val::get_int(view, "me", -1);
    int64_t total = 0;
    for (const Value& hold : Val::get_list(view, "strongholds")) {
        if (Val::get_int(hold, "owner", -1) != me || Val::get_int(hold, "id") == except) continue;
        const Value* work = entry(*data_, "works", key_of(hold));
        // A work without a text under "build" adds no cost, and neither does a building for which
        // `next_rules` finds no further step.
        const Value& build = work ? Val::get(*work, "build") : Val::null_value();
        if (!Val::is_text(build)) continue;
        if (const Value* next = Settlements::next_rules(hold, Val::to_text(build), content_))
            total += Val::get_int(*next, "cost_materiel");
    }
    return total;
}

int64_t OrderDraft::command_spent() const {
    return Rules::command_cost(*data_, content_);
}

// A seat named twice pays once: the second break finds the treaty already gone.
int64_t OrderDraft::break_cost(const Value& view) const {
    const int64_t me = Val::get_int(view, "me", -1);
    const int64_t price = rule(content_, "diplomacy", "break_command");
    std::vector<int64_t> paid;
    for (const Value& entry : Val::get_list(Val::get_map(*data_, "diplomacy"), "break")) {
        const std::optional<int64_t> seat = Val::as_int(entry);
        // Skips entries that are no number, the player's own seat and seats already charged. With
        // a price of 2, the list 3, 3, 5 and a treaty with seat 3 alone, the cost is 2.
        if (!seat || *seat == me || std::find(paid.begin(), paid.end(), *seat) != paid.end())
            continue;
        if (!Diplomacy::treaty(view, me, *seat).empty()) paid.push_back(*seat);
    }
    return price * static_cast<int64_t>(paid.size());
}

int64_t OrderDraft::marches_left(const Value& player) const {
    // At least 1, so a missing or zero rule does not divide by zero.
    const int64_t cost = std::max<int64_t>(rule(content_, "command", "march_cost"), 1);
    // Whole marches only: 7 command with 2 spent and a cost of 2 leaves 5 / 2 = 2. The result can
    // be negative when the draft spends more than the player has.
    return (Val::get_int(player, "command") - command_spent()) / cost;
}

std::string OrderDraft::skill_of(int64_t army_id, std::string_view kind) const {
    const Value* picks = entry(*data_, "skills", Val::id_key(army_id));
    return picks ? Val::get_text(*picks, kind) : std::string();
}

int64_t OrderDraft::unspent_skill_points(const Value& army) const {
    int64_t total = 0;
    for (std::string_view kind : KINDS) {
        const Value* squad = Armies::character_of(army, kind, content_);
        if (!squad) continue;
        int64_t points = Armies::skill_points(*squad, content_);
        // A drafted skill uses up one point of its character: a lord with 3 points and a pick plus
        // a hero with 1 and no pick make 3. The test for more than 0 keeps a stale pick from
        // pushing the sum down.
        if (points > 0 && !skill_of(Val::get_int(army, "id"), kind).empty()) --points;
        total += points;
    }
    return total;
}

int64_t OrderDraft::verdict() const {
    return Val::get_int(*data_, "verdict");
}

Value OrderDraft::whispers() const {
    return Val::get_list(*data_, "whispers");
}

bool OrderDraft::has_whisper(int64_t to, std::string_view kind) const {
    for (const Value& w : Val::get_list(*data_, "whispers"))
        if (same_seat(Val::get(w, "to"), to) && Val::get_text(w, "kind") == kind) return true;
    return false;
}

// Makes sure all three lists are arrays, so the callers can index and loop over them without
// checks of their own.
Value& OrderDraft::_diplomacy() {
    Value& d = _map("diplomacy");
    for (const char* list : {"offer", "accept", "break"})
        if (!d[list].is_array()) d[list] = Value::array();
    return d;
}

// Returns a copy, yet is not const: asking creates the group and its lists in the draft if they
// are absent.
Value OrderDraft::diplomacy() {
    return _diplomacy();
}

Value OrderDraft::offer_to(int64_t seat) const {
    for (const Value& offer : Val::get_list(Val::get_map(*data_, "diplomacy"), "offer"))
        if (Val::is_map(offer) && same_seat(Val::get(offer, "to"), seat)) return offer;
    return Value::object();
}

Value OrderDraft::route(const Value& view, const CellIndex& index, const Value& content,
                        const Value& army, int64_t target, bool march, std::string_view kind) {
    const int64_t from = Val::get_int(army, "cell", -1);
    // An empty object is the answer for "no route", here and when no path is found below;
    // `MatchSelection::set_pending` and `order_shown` take it as nothing pending.
    if (!index.on_map(from) || !index.on_map(target)) return Value::object();
    const int64_t penalty = rule(content, "movement", "path_river_penalty");
    std::vector<int64_t> path = Pathing::path_to(Pathing::flood(index, from, penalty), target);
    if (path.empty()) return Value::object();
    // A path over the limit keeps its first cells, so the order then ends short of the tapped
    // target.
    if (static_cast<int64_t>(path.size()) > Rules::MAX_PATH) path.resize(Rules::MAX_PATH);

    std::string type(kind);
    // An explicit kind is used as given. Otherwise the tapped target decides: an army or
    // stronghold there that is not the player's, including one without an owner, makes the order
    // an assault.
    if (type.empty()) {
        const int64_t me = Val::get_int(view, "me", -1);
        bool foreign = false;
        for (const char* group : {"armies", "strongholds"})
            for (const Value& item : Val::get_list(view, group))
                foreign = foreign || (Val::get_int(item, "cell", -1) == target &&
                                      Val::get_int(item, "owner", -1) != me);
        type = foreign ? "assault" : "move";
    }
    Value cells = Value::array();
    for (int64_t cell : path) cells.push_back(cell);
    return Armies::path_order(type, cells, type == "scout" ? "hold" : "assault", march);
}

// Edits.

void OrderDraft::set_order(const Value& army, Value order) {
    // The other order edits end here, apart from the hold that `set_recruit` forces, so they
    // replace the army's whole drafted entry and emit one signal.
    _map("armies")[key_of(army)] = std::move(order);
    Q_EMIT changed();
}

// Removes the draft rather than ordering a halt: `order_of` then returns the army's own order
// again.
void OrderDraft::clear_order(int64_t army_id) {
    _map("armies").erase(Val::id_key(army_id));
    Q_EMIT changed();
}

void OrderDraft::order_hold(const Value& army) {
    set_order(army, Armies::hold_order());
}

void OrderDraft::order_found(const Value& army) {
    set_order(army, Armies::found_order());
}

void OrderDraft::order_overwatch(const Value& army) {
    set_order(army, Armies::overwatch_order());
}

void OrderDraft::order_bombard(const Value& army, int64_t target_cell) {
    set_order(army, Armies::bombard_order(target_cell));
}

// A standing order the army can no longer carry (a route already walked or fought out, a
// bombardment without standing artillery) turns into a hold, so a stance or stratagem change
// never drafts an order the rules refuse.
Value OrderDraft::_editable(const Value& army) const {
    const Value shown = order_of(army);
    if (!Val::is_map(shown)) return Armies::hold_order();
    // Works on a copy, so nothing is drafted until the caller passes the result to `set_order`.
    Value copy = shown;
    const std::string type = Val::get_text(copy, "type");
    // A path order whose path is empty has nothing left to walk. A "move" in that state becomes a
    // hold without target and with march off, while its stance and stratagem stay.
    const bool walked = Val::one_of(type, PATH_TYPES) && Val::size(Val::get(copy, "path")) == 0;
    const bool silent = type == "bombard" && !Armies::has_artillery(army, content_);
    if (type == "none" || type.empty() || walked || silent) {
        copy["type"] = "hold";
        copy.erase("target");
        if (walked || silent) copy["march"] = false;
    }
    const Value hold = Armies::hold_order();
    // Fills in the keys a hold has and this order lacks, without touching those already set.
    for (const auto& [key, value] : hold.items())
        if (!Val::has(copy, key)) copy[key] = value;
    return copy;
}

void OrderDraft::toggle_stance(const Value& army) {
    Value copy = _editable(army);
    // Any stance other than "assault", a missing one included, turns into "assault".
    copy["stance"] = Val::get_text(copy, "stance") == "assault" ? "hold" : "assault";
    set_order(army, std::move(copy));
}

void OrderDraft::set_stratagem(const Value& army, std::string_view stratagem) {
    Value copy = _editable(army);
    if (stratagem.empty())
        copy.erase("stratagem");
    else
        copy["stratagem"] = std::string(stratagem);
    set_order(army, std::move(copy));
}

void OrderDraft::set_recruit(const Value& army, Value queue) {
    if (!queue.is_array()) queue = Value::array();
    // Read before the move below, after which `queue` no longer holds the units.
    const bool filled = !queue.empty();
    _map("recruit")[key_of(army)] = std::move(queue);
    const std::string type = Val::get_text(order_of(army), "type");
    // Recruiting goes with a hold or no order, so a filled queue replaces a drafted or standing
    // move by a hold; an empty queue leaves the order alone. The map is written directly because
    // `set_order` would emit a second `changed`.
    if (filled && type != "hold" && type != "none")
        _map("armies")[key_of(army)] = Armies::hold_order();
    Q_EMIT changed();
}

bool OrderDraft::recruit_add(const Value& army, std::string_view unit_id) {
    // Starts from the shown queue, so the first addition copies the army's own queue into the
    // draft and extends it there.
    Value queue = recruit_of(army);
    const bool room = Val::size(queue) < rule(content_, "army", "queue_max");
    if (room) queue.push_back(std::string(unit_id));
    // A full queue is stored unchanged, and the signal is still sent; the return value tells the
    // caller that the unit was not added.
    set_recruit(army, std::move(queue));
    return room;
}

void OrderDraft::recruit_remove(const Value& army, int64_t at) {
    Value queue = recruit_of(army);
    // An index outside the queue changes nothing and sends no signal.
    if (at < 0 || at >= Val::size(queue)) return;
    queue.erase(static_cast<size_t>(at));
    set_recruit(army, std::move(queue));
}

void OrderDraft::set_skill(int64_t army_id, std::string_view kind, std::string_view skill_id) {
    // An empty id means no skill, so no empty pick is stored that would have to be told apart from
    // an absent one.
    if (skill_id.empty()) return clear_skill(army_id, kind);
    Value& picks = _map("skills")[Val::id_key(army_id)];
    if (!picks.is_object()) picks = Value::object();
    picks[std::string(kind)] = std::string(skill_id);
    Q_EMIT changed();
}

void OrderDraft::clear_skill(int64_t army_id, std::string_view kind) {
    // Looks the group up instead of using `_map`, which would create it just to clear it. Emptied
    // maps are removed from the inside out, so a pick that is set and cleared leaves no trace in
    // the draft.
    if (Value* skills = Val::find_mut(*data_, "skills"); skills && skills->is_object()) {
        const std::string key = Val::id_key(army_id);
        if (Value* picks = Val::find_mut(*skills, key); picks && picks->is_object()) {
            picks->erase(std::string(kind));
            if (picks->empty()) skills->erase(key);
        }
        if (skills->empty()) data_->erase("skills");
    }
    Q_EMIT changed();
}

void OrderDraft::set_raise_lord(const Value& hold, std::string_view lord_key) {
    // As with skills, an empty key clears the entry instead of storing an empty text.
    if (lord_key.empty()) return clear_raise_lord(hold);
    _map("raise_lords")[key_of(hold)] = std::string(lord_key);
    Q_EMIT changed();
}

void OrderDraft::clear_raise_lord(const Value& hold) {
    _map("raise_lords").erase(key_of(hold));
    Q_EMIT changed();
}

void OrderDraft::set_work(const Value& hold, Value order) {
    _map("works")[key_of(hold)] = std::move(order);
    Q_EMIT changed();
}

void OrderDraft::clear_work(const Value& hold) {
    _map("works").erase(key_of(hold));
    Q_EMIT changed();
}

void OrderDraft::toggle_verdict(int64_t army_id) {
    // The same army again withdraws the verdict; a different one takes its place, as the draft has
    // room for one.
    if (Val::find_int(*data_, "verdict") == army_id)
        data_->erase("verdict");
    else
        (*data_)["verdict"] = army_id;
    Q_EMIT changed();
}

void OrderDraft::toggle_whisper(int64_t to, std::string_view kind) {
    Value kept = Value::array();
    bool found = false;
    for (const Value& w : Val::get_list(*data_, "whispers")) {
        if (same_seat(Val::get(w, "to"), to) && Val::get_text(w, "kind") == kind)
            found = true;
        else
            kept.push_back(w);
    }
    if (!found) {
        // Checked only when adding, so withdrawing still works at the limit. The return leaves the
        // draft as it was, because `kept` is a separate list, and sends no signal.
        if (Val::size(kept) >= rule(content_, "intrigue", "max_whispers_per_round")) return;
        kept.push_back({{"to", to}, {"kind", std::string(kind)}});
    }
    if (kept.empty())
        data_->erase("whispers");
    else
        (*data_)["whispers"] = std::move(kept);
    Q_EMIT changed();
}

void OrderDraft::toggle_offer(int64_t seat, std::string_view kind, std::string_view term) {
    Value& d = _diplomacy();
    Value kept = Value::array();
    bool same_type = false;
    // Drops what is offered to this seat and keeps the rest, so a seat has at most one offer
    // afterwards. If the dropped one was of another type, the new offer replaces it; if it was of
    // the same type, the seat ends up with none.
    for (const Value& offer : d["offer"]) {
        if (Val::is_map(offer) && same_seat(Val::get(offer, "to"), seat))
            same_type = same_type || Val::get_text(offer, "type") == kind;
        else
            kept.push_back(offer);
    }
    if (!same_type) {
        Value offer = {{"to", seat}, {"type", std::string(kind)}};
        if (!term.empty()) offer["term"] = std::string(term);
        kept.push_back(std::move(offer));
    }
    d["offer"] = std::move(kept);
    Q_EMIT changed();
}

void OrderDraft::set_offer_term(int64_t seat, std::string_view term) {
    Value* d = Val::find_mut(*data_, "diplomacy");
    Value* offers = d && d->is_object() ? Val::find_mut(*d, "offer") : nullptr;
    // Without a list of offers there is no term to set, and the draft stays untouched.
    if (!offers || !offers->is_array()) return;
    for (Value& offer : *offers) {
        if (!offer.is_object() || !same_seat(Val::get(offer, "to"), seat)) continue;
        if (term.empty())
            offer.erase("term");
        else
            offer["term"] = std::string(term);
        Q_EMIT changed();
        // Stops at the first offer to the seat, the same one that `offer_to` shows. If none
        // matches, no signal is sent.
        return;
    }
}

void OrderDraft::toggle_diplomacy(std::string_view list, int64_t seat) {
    // Tested before `_diplomacy` runs, so an unknown name neither creates the group nor adds a
    // list to it.
    if (!Val::one_of(list, LISTS)) return;
    Value& seats = _diplomacy()[std::string(list)];
    Value kept = Value::array();
    bool found = false;
    for (const Value& s : seats) {
        // All copies of the seat are dropped, so a list that names it twice is rid of it after one
        // toggle.
        if (same_seat(s, seat))
            found = true;
        else
            kept.push_back(s);
    }
    if (!found) kept.push_back(seat);
    // `seats` refers to the list inside the draft, so it is replaced only after the loop over it
    // has ended.
    seats = std::move(kept);
    Q_EMIT changed();
}
