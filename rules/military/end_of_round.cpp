// The end of a round: stratagems end, strongholds are founded, raided, captured, seats fall,
// wrecks and verdicts settle, armies plunder, victory points are scored and the match finishes
// or moves to its next round.
#include <algorithm>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "rules/base/hex.h"
#include "rules/base/saturating.h"
#include "rules/diplomacy/diplomacy.h"
#include "rules/diplomacy/intrigue.h"
#include "rules/diplomacy/signatures.h"
#include "rules/economy/settlements.h"
#include "rules/match/game_setup.h"
#include "rules/match/round_events.h"
#include "rules/match/state_query.h"
#include "rules/military/aftermath.h"
#include "rules/military/armies.h"

namespace Aftermath {

namespace {

// Reads one number at content "rules", then `group`, then `key`.
int64_t _rule(const Value& content, std::string_view group, std::string_view key) {
    return Val::get_int(Val::get_map(Val::get_map(content, "rules"), group), key);
}

// Costs are passed as negative amounts. The sum saturates at the limits of int64_t instead of
// wrapping, and a record that is not an object is left alone.
void _add_to(Value& record, std::string_view key, int64_t amount) {
    if (!record.is_object()) return;
    record[std::string(key)] = Sat::add(Val::get_int(record, key), amount);
}

int64_t _seats(const Value& state) {
    return Val::size(Val::get_list(state, "players"));
}

// Only the seats of the match found, raid, capture, plunder and take relics; the wardens
// (-1) never do, whatever a loaded state holds.
bool _is_seat(const Value& state, int64_t owner) {
    // Seats are positions in the "players" list. With four players 0 to 3 pass, while -1 and 4 do
    // not.
    return owner >= 0 && owner < _seats(state);
}

// Gives null both for a missing key and for a value that is not an array, so callers need only one
// test before changing the list.
Value* _list_mut(Value& state, std::string_view key) {
    Value* list = Val::find_mut(state, key);
    return list && list->is_array() ? list : nullptr;
}

// An army that acts on its own at the end of the round: a seat's, not a garrison, not fighting.
bool _free_army(const Value& state, const Value& army, const std::set<int64_t>& engaged) {
    // `engaged` is passed in, so that each step builds the set once and not again for every army.
    return _is_seat(state, Val::get_int(army, "owner", -1)) && !Val::get_bool(army, "garrison") &&
           !engaged.count(Val::get_int(army, "id"));
}

// Takes up to `take` materiel from the victim for the taker; the amount actually taken.
int64_t _take_materiel(Value& state, int64_t taker, int64_t victim, int64_t take) {
    Value* from = StateQuery::player_of(state, victim);
    Value* to = StateQuery::player_of(state, taker);
    // Both records are checked before either is changed, so materiel never leaves a victim without
    // reaching a taker.
    if (!from || !to || !from->is_object() || !to->is_object()) return 0;
    // The amount is capped by what the victim has and never falls below 0. Asking for 5 from a
    // stock of 3 takes 3; a stock of -2 gives 0 and leaves both sides unchanged.
    const int64_t got = std::max<int64_t>(std::min(take, Val::get_int(*from, "materiel")), 0);
    (*from)["materiel"] = Val::get_int(*from, "materiel") - got;
    _add_to(*to, "materiel", got);
    return got;
}

// Only the "stratagem" key goes. The rest of the order stays, because founding and raiding still
// read its "type" afterwards.
void _end_stratagems(Value& state) {
    Value* armies = _list_mut(state, "armies");
    if (!armies) return;
    for (Value& army : *armies) {
        Value* order = Val::find_mut(army, "order");
        if (order && order->is_object()) order->erase("stratagem");
    }
}

void _found_strongholds(Value& state, const CellIndex& index, const Value& content, Value& events) {
    const std::set<int64_t> engaged = Armies::engaged_set(state);
    // The founders are listed by id first, because the loop below changes orders, players and
    // strongholds while it works through them.
    std::vector<int64_t> founders;
    for (const Value& army : Val::get_list(state, "armies"))
        if (Val::get_text(Val::get_map(army, "order"), "type") == "found" &&
            _free_army(state, army, engaged))
            founders.push_back(Val::get_int(army, "id"));
    for (int64_t id : founders) {
        Value* army = Armies::by_id(state, id);
        if (!army) continue;
        const int64_t owner = Val::get_int(*army, "owner", -1);
        const int64_t cell = Val::get_int(*army, "cell", -1);
        // Each founder is checked against the state as earlier founders left it. Of two armies
        // founding too near each other, the first in list order succeeds and the second gets
        // "too_close". The order is cleared in both cases, so a failed founding is not tried again
        // next round unless it is ordered again.
        const std::string why = found_problem(state, index, content, owner, cell);
        (*army)["order"] = Armies::no_order();
        if (!why.empty()) {
            events.push_back(RoundEvents::found_failed(id, owner, why));
            continue;
        }
        // The dereference relies on `_free_army` having admitted only owners within the players
        // list.
        Value& player = *StateQuery::player_of(state, owner);
        // Paid at once, so a seat's next founder must afford the cost from what remains. With 5
        // command and a cost of 3, the first founding leaves 2 and the second fails with
        // "command".
        _add_to(player, "command", -_rule(content, "command", "found_cost"));
        _add_to(player, "materiel", -_rule(content, "stronghold", "found_materiel"));
        Value hold = GameSetup::new_stronghold(state, owner, cell, -1, content);
        // The id is read out before the record is moved into the list, since the event needs it
        // afterwards.
        const int64_t hold_id = Val::get_int(hold, "id");
        if (!_list_mut(state, "strongholds")) state["strongholds"] = Value::array();
        state["strongholds"].push_back(std::move(hold));
        events.push_back(RoundEvents::founded(owner, hold_id, cell));
    }
}

// Which stronghold claims each cell, taken on first use after the foundings (in most rounds
// nobody raids or plunders). Captures change owners, not claims, so the owner is read at use.
struct Claims {
    // Held by reference, so each query sees the current owners, and the object must not outlive
    // the state it was made for.
    const Value& state;
    const Value& content;
    std::optional<std::map<int64_t, int64_t>> holds;
    // The seat whose claim covers the cell, when it is hostile to `seat`.
    std::optional<int64_t> hostile_owner(int64_t seat, int64_t cell) {
        // The map is filled by the first query and kept after that. Asking before the foundings
        // were done would leave the new strongholds out of it for the rest of the round.
        if (!holds) holds = StateQuery::claims(state, content);
        const auto it = holds->find(cell);
        if (it == holds->end()) return std::nullopt;
        const Value* hold = StateQuery::stronghold_by_id(state, it->second);
        const int64_t owner = hold ? Val::get_int(*hold, "owner", -1) : -1;
        // Covers friendly claims as well as the seat's own: whatever diplomacy does not call
        // hostile yields no victim.
        if (!Diplomacy::hostile(state, seat, owner)) return std::nullopt;
        return owner;
    }
};

void _raid(Value& state, const Value& content, Claims& claims, Value& events) {
    const int64_t take = _rule(content, "tactics", "raid_materiel");
    // A rule of 0 or less switches raiding off entirely, without events and without working out
    // the claims.
    if (take <= 0) return;
    const std::set<int64_t> engaged = Armies::engaged_set(state);
    const Value& armies = Val::get_list(state, "armies");
    for (size_t i = 0; i < armies.size(); ++i) {
        const Value& army = armies[i];
        if (!_free_army(state, army, engaged)) continue;
        if (Val::get_text(Val::get_map(army, "order"), "type") != "raid") continue;
        const int64_t seat = Val::get_int(army, "owner", -1);
        const int64_t cell = Val::get_int(army, "cell", -1);
        const std::optional<int64_t> victim = claims.hostile_owner(seat, cell);
        if (!victim) continue;
        // Raiders are served in army list order, each from what the earlier ones left. With a rule
        // of 5 and a victim holding 7, three raiders get 5, 2 and 0, and the last one still
        // produces its event.
        const int64_t got = _take_materiel(state, seat, *victim, take);
        events.push_back(RoundEvents::raided(seat, *victim, cell, got));
    }
}

// Runs after the raids, which therefore go by the owners before this round's captures, and before
// the eliminations, which go by the owners after them.
void _captures(Value& state, const Value& content, Value& events) {
    const std::set<int64_t> engaged = Armies::engaged_set(state);
    // `emplace` keeps the first entry, so on a cell shared by several free armies only the first
    // in list order can capture.
    std::map<int64_t, int64_t> seat_on;  // cell -> the first free army's seat there
    for (const Value& army : Val::get_list(state, "armies"))
        if (_free_army(state, army, engaged))
            seat_on.emplace(Val::get_int(army, "cell", -1), Val::get_int(army, "owner", -1));
    Value* holds = _list_mut(state, "strongholds");
    if (!holds) return;
    for (Value& hold : *holds) {
        if (!hold.is_object()) continue;
        const int64_t cell = Val::get_int(hold, "cell", -1);
        const int64_t from = Val::get_int(hold, "owner", -1);
        auto taker = seat_on.find(cell);
        // An army standing on its own or a non-hostile stronghold changes nothing.
        if (taker == seat_on.end() || !Diplomacy::hostile(state, taker->second, from)) continue;
        events.push_back(RoundEvents::captured(Val::get_int(hold, "id"), cell, from, taker->second,
                                               Val::get_int(hold, "capital_of", -1) >= 0));
        // The owner is set before `on_capture`, which therefore receives the stronghold already in
        // its new hands.
        hold["owner"] = taker->second;
        Settlements::on_capture(hold, content);
    }
}

// Rebuilds the list and so invalidates pointers and references to armies; callers look armies up
// again by id. An empty set skips the rebuild.
void _remove_armies(Value& state, const std::set<int64_t>& ids) {
    Value* armies = _list_mut(state, "armies");
    if (!armies || ids.empty()) return;
    Value kept = Value::array();
    for (Value& army : *armies)
        if (!ids.count(Val::get_int(army, "id"))) kept.push_back(std::move(army));
    *armies = std::move(kept);
}

// The caller must have checked that the seat has a player record, which is dereferenced here
// without a test.
void _eliminate(Value& state, int64_t seat, const Value& content, Value& events) {
    Value& player = *StateQuery::player_of(state, seat);
    player["alive"] = false;
    player["ready_lords"] = Value::array();
    events.push_back(RoundEvents::eliminated(seat));

    // The ids are kept after the armies are removed, because the battles name their sides by id
    // and are sorted out below.
    std::set<int64_t> gone;
    for (const Value& army : Val::get_list(state, "armies"))
        if (Val::get_int(army, "owner", -1) == seat) gone.insert(Val::get_int(army, "id"));
    _remove_armies(state, gone);

    // Their battles end without a battle event; the other side stands down without rank gain.
    std::vector<int64_t> opponents;
    if (Value* battles = _list_mut(state, "battles")) {
        Value kept = Value::array();
        for (Value& b : *battles) {
            const int64_t a = Val::get_int(b, "a"), d = Val::get_int(b, "d");
            if (gone.count(a) || gone.count(d)) {
                // Only a surviving side is noted as an opponent. When both armies belonged to the
                // seat, the battle just disappears.
                if (!gone.count(a)) opponents.push_back(a);
                if (!gone.count(d)) opponents.push_back(d);
            } else {
                kept.push_back(std::move(b));
            }
        }
        *battles = std::move(kept);
    }
    std::set<int64_t> cleared;
    for (int64_t id : opponents) {
        if (!Armies::by_id(state, id)) continue;
        // Done after the battle list was replaced, so the opponent is no longer listed in the
        // battle it is leaving.
        _stand_down(state, id, -1, content, events);
        const Value* army = Armies::by_id(state, id);
        // An opponent that is a garrison, or has no squads left, is collected and removed after
        // the loop, so that the list is not rebuilt while opponents are still being handled.
        if (army && (Val::get_bool(*army, "garrison") || Val::get_list(*army, "squads").empty()))
            cleared.insert(id);
    }
    _remove_armies(state, cleared);

    // Relics of the seat go back to having no holder, so `_score` later this round gives no points
    // for them unless another army takes them.
    if (Value* relics = _list_mut(state, "relics"))
        for (Value& relic : *relics)
            if (relic.is_object() && Val::get_int(relic, "holder", -1) == seat)
                relic["holder"] = -1;
    Diplomacy::forget(state, seat);
    Intrigue::forget(state, seat);
    Signatures::forget(state, seat);
}

// A living seat falls when it owns no stronghold at all; losing its capital is not enough while it
// holds another.
void _eliminations(Value& state, const Value& content, Value& events) {
    // One set serves all seats, since `_eliminate` itself changes no stronghold's owner.
    std::set<int64_t> owners;
    for (const Value& hold : Val::get_list(state, "strongholds"))
        owners.insert(Val::get_int(hold, "owner", -1));
    for (int64_t seat = 0; seat < _seats(state); ++seat) {
        const Value* player = StateQuery::player_of(state, seat);
        // Seats already out are passed over, so a seat is eliminated and reported only once.
        if (!player || !player->is_object() || !Val::get_bool(*player, "alive")) continue;
        if (!owners.count(seat)) _eliminate(state, seat, content, events);
    }
}

// Needs no order, unlike a raid: every free army standing on a hostile claim plunders if its
// faction has a "plunder" value. It runs after captures and eliminations, so it goes by the new
// owners, and the armies of fallen seats no longer take part.
void _plunder(Value& state, const Value& content, Claims& claims, Value& events) {
    const std::set<int64_t> engaged = Armies::engaged_set(state);
    const Value& armies = Val::get_list(state, "armies");
    for (size_t i = 0; i < armies.size(); ++i) {
        const Value& army = armies[i];
        if (!_free_army(state, army, engaged)) continue;
        const int64_t seat = Val::get_int(army, "owner", -1);
        const int64_t take = Val::get_int(StateQuery::faction_of(state, seat, content), "plunder");
        if (take <= 0) continue;
        const int64_t cell = Val::get_int(army, "cell", -1);
        const std::optional<int64_t> victim = claims.hostile_owner(seat, cell);
        if (!victim) continue;
        // As with raids, the event is written even when the victim had nothing left and the amount
        // is 0.
        const int64_t got = _take_materiel(state, seat, *victim, take);
        events.push_back(RoundEvents::plundered(seat, *victim, got, cell));
    }
}

// The living seat with the most VP, above 0; the lower seat on equal VP; -1 when none.
int64_t _leader(const Value& state) {
    // Starting at 0 with a strict comparison gives both rules: with 0 VP everywhere there is no
    // leader, and with 4, 7, 7 it is seat 1.
    int64_t leader = -1, best = 0;
    for (int64_t seat = 0; seat < _seats(state); ++seat) {
        if (!StateQuery::is_alive(state, seat)) continue;
        const int64_t vp = Val::get_int(*StateQuery::player_of(state, seat), "vp");
        if (vp > best) leader = seat, best = vp;
    }
    return leader;
}

void _score(Value& state, const Value& content, Value& events) {
    const Value& scoring = Val::get_map(Val::get_map(content, "rules"), "scoring");
    // Fixed before this round's points are added, so the bounty goes by the standing at the start
    // of scoring.
    const int64_t leader = _leader(state);
    // Points are gathered first and paid at the end, so each seat gets a single "scored" event for
    // relics, bounties and capitals together. The map also puts those events in ascending seat
    // order.
    std::map<int64_t, int64_t> earned;  // seat -> VP earned this round, for seats that earned
    const std::set<int64_t> engaged = Armies::engaged_set(state);
    // As with captures, the first unengaged army listed on a cell decides which seat counts there.
    std::map<int64_t, int64_t> seat_on;
    for (const Value& army : Val::get_list(state, "armies"))
        if (_is_seat(state, Val::get_int(army, "owner", -1)) &&
            !engaged.count(Val::get_int(army, "id")))
            seat_on.emplace(Val::get_int(army, "cell", -1), Val::get_int(army, "owner", -1));
    if (Value* relics = _list_mut(state, "relics")) {
        for (Value& relic : *relics) {
            if (!relic.is_object()) continue;
            const int64_t cell = Val::get_int(relic, "cell", -1);
            const int64_t holder = Val::get_int(relic, "holder", -1);
            auto taker = seat_on.find(cell);
            if (taker != seat_on.end() && taker->second != holder) {
                // The bounty is paid for each relic taken from the leader, on top of the relic's
                // own points. With a bounty of 2 and 1 VP per relic, the taker earns 3 from it
                // this round. The `holder >= 0` test keeps an unheld relic (-1) from matching "no
                // leader" (-1).
                if (holder >= 0 && holder == leader)
                    earned[taker->second] =
                        Sat::add(earned[taker->second], Val::get_int(scoring, "leader_bounty_vp"));
                events.push_back(RoundEvents::relic_taken(cell, taker->second, holder));
                relic["holder"] = taker->second;
            }
            // Read again after a possible change of hands, so the new holder scores the relic in
            // the round it is taken and the old one does not. A holder keeps scoring without an
            // army on the cell until another seat takes the relic.
            const int64_t now = Val::get_int(relic, "holder", -1);
            if (now >= 0) earned[now] = Sat::add(earned[now], Val::get_int(scoring, "relic_vp"));
        }
    }
    const int64_t round = Val::get_int(state, "round");
    for (const Value& hold : Val::get_list(state, "strongholds")) {
        if (Val::get_int(hold, "capital_of", -1) < 0) continue;
        const int64_t owner = Val::get_int(hold, "owner", -1);
        const Value* player = StateQuery::player_of(state, owner);
        // The round named in "oathbreaker_until" is still included: with a value of 5, capitals
        // give nothing in round 5 and score again in round 6.
        if (!player || Val::get_int(*player, "oathbreaker_until") >= round) continue;
        earned[owner] = Sat::add(earned[owner], Val::get_int(scoring, "capital_vp"));
    }
    for (const auto& [seat, vp] : earned) {
        // Points gathered for a seat that is no longer alive are dropped without an event.
        if (!StateQuery::is_alive(state, seat)) continue;
        _add_to(*StateQuery::player_of(state, seat), "vp", vp);
        events.push_back(RoundEvents::scored(seat, vp));
    }
}

// The seat must have a player record; the callers here ask `is_alive` first.
int64_t _vp(const Value& state, int64_t seat) {
    return Val::get_int(*StateQuery::player_of(state, seat), "vp");
}

// The living seats with the highest VP, ascending.
Value _top_seats(const Value& state) {
    Value winners = Value::array();
    // Starts at the lowest value so that negative scores can win too. On equal VP all the top
    // seats are returned, and with nobody alive the list is empty.
    int64_t best = std::numeric_limits<int64_t>::min();
    for (int64_t seat = 0; seat < _seats(state); ++seat)
        if (StateQuery::is_alive(state, seat)) best = std::max(best, _vp(state, seat));
    for (int64_t seat = 0; seat < _seats(state); ++seat)
        if (StateQuery::is_alive(state, seat) && _vp(state, seat) == best) winners.push_back(seat);
    return winners;
}

// The one seat owning every capital, or -1 when the capitals are split (or there are none).
int64_t _capital_owner(const Value& state) {
    int64_t owner = -1;
    for (const Value& hold : Val::get_list(state, "strongholds")) {
        if (Val::get_int(hold, "capital_of", -1) < 0) continue;
        const int64_t o = Val::get_int(hold, "owner", -1);
        // The first capital sets the owner and the others must match it. Owners 2, 2, 2 give 2,
        // while 2, 1 give -1. A capital without an owner also ends the search with -1.
        if (owner == -1) owner = o;
        if (o != owner || o < 0) return -1;
    }
    return owner;
}

// Called only from `_finish`, so agendas pay once, when the match ends, and not round by round.
void _score_agendas(Value& state, const Value& content, Value& events) {
    const Value& agendas = Val::get_map(content, "agendas");
    for (int64_t seat = 0; seat < _seats(state); ++seat) {
        if (!StateQuery::is_alive(state, seat)) continue;
        // The ids are copied out of the player record before the loop adds VP to that same record.
        const std::vector<std::string> ids =
            Val::text_list(Val::get_list(*StateQuery::player_of(state, seat), "agendas"));
        for (const std::string& id : ids) {
            if (!agenda_met(state, seat, id, content)) continue;
            const int64_t vp = Val::get_int(Val::get_map(agendas, id), "vp");
            _add_to(*StateQuery::player_of(state, seat), "vp", vp);
            events.push_back(RoundEvents::agenda_scored(seat, id, vp));
        }
    }
}

// Must run last: it either raises the round number, which scoring has compared against, or closes
// the match.
void _finish(Value& state, const Value& content, Value& events) {
    int64_t living = 0, top = std::numeric_limits<int64_t>::min();
    for (int64_t seat = 0; seat < _seats(state); ++seat)
        if (StateQuery::is_alive(state, seat)) ++living, top = std::max(top, _vp(state, seat));
    const int64_t capital_owner = _capital_owner(state);
    std::string_view reason;
    // The reasons are tested in a fixed order, so a match that meets several at once reports the
    // first. One living seat or none also counts as "all_capitals", even when the capitals are
    // split.
    if (capital_owner >= 0 || living <= 1)
        reason = "all_capitals";
    else if (top >= Val::get_int(state, "vp_target"))
        reason = "vp_target";
    else if (Val::get_int(state, "round") >= Val::get_int(state, "round_cap"))
        reason = "round_cap";
    // The match goes on, and this is the only place in the round's steps here that advances the
    // round number.
    if (reason.empty()) {
        state["round"] = Sat::add(Val::get_int(state, "round"), 1);
        return;
    }
    // The capital winner is fixed before the agendas add anything.
    Value winners = Value::array();
    if (reason == "all_capitals") {
        // One capital owner wins alone, whatever the VP. Without one, this branch was reached
        // because at most one seat lives, so the list holds that seat or stays empty.
        if (capital_owner >= 0)
            winners.push_back(capital_owner);
        else
            for (int64_t seat = 0; seat < _seats(state); ++seat)
                if (StateQuery::is_alive(state, seat)) winners.push_back(seat);
    }
    _score_agendas(state, content, events);
    // Taken after the agendas, which can therefore turn the result. At the round cap with 9 VP
    // against 8, an agenda worth 2 met only by the second seat makes it 10 and the sole winner.
    // Whether the target was reached was decided above, without agenda points.
    if (reason != "all_capitals") winners = _top_seats(state);
    state["winners"] = winners;
    state["phase"] = "finished";
    events.push_back(RoundEvents::match_finished(reason, winners));
}

}  // namespace

// The order matters, as each step reads what earlier ones wrote: raids use the claims after the
// foundings, eliminations the owners after the captures, and scoring the seats that are still
// alive.
void run(Value& state, const CellIndex& index, const Value& content, Value& events) {
    if (!state.is_object() || !events.is_array()) return;
    _end_stratagems(state);
    _found_strongholds(state, index, content, events);
    // Shared by raids and plunder, so the claims are worked out at most once per round; creating
    // it here costs nothing.
    Claims claims{state, content, std::nullopt};
    _raid(state, content, claims, events);
    _captures(state, content, events);
    _eliminations(state, content, events);
    Signatures::resolve_wrecks(state, content, events);
    Signatures::resolve_verdicts(state, content, events);
    _plunder(state, content, claims, events);
    _score(state, content, events);
    Intrigue::check_pacts(state, index, content, events);
    _finish(state, content, events);
}

// Gives the first obstacle found, tested in a fixed order, or an empty string when founding is
// possible. It changes nothing; `_found_strongholds` pays the costs it checks.
std::string found_problem(const Value& state, const CellIndex& index, const Value& content,
                          int64_t player_id, int64_t cell) {
    if (index.is_river(cell)) return "river";
    const Value* player = StateQuery::player_of(state, player_id);
    // An unknown player reads as an empty record, so it is turned away by the cost checks like one
    // without resources, as long as a cost is above 0.
    const Value& me = player ? *player : Val::empty_map();
    if (Val::get_int(me, "command") < _rule(content, "command", "found_cost")) return "command";
    if (Val::get_int(me, "materiel") < _rule(content, "stronghold", "found_materiel"))
        return "materiel";
    for (const Value& relic : Val::get_list(state, "relics"))
        if (Val::get_int(relic, "cell", -1) == cell) return "relic";
    const int64_t spacing = _rule(content, "stronghold", "min_spacing");
    for (const Value& hold : Val::get_list(state, "strongholds")) {
        const int64_t at = Val::get_int(hold, "cell", -1);
        // The same cell is always refused, whatever the spacing. Otherwise the distance must reach
        // the spacing: with 3, a stronghold at distance 2 blocks and one at distance 3 does not.
        // The distance is measured only when both cells are on the map and the width is known.
        if (at == cell || (index.width > 0 && index.on_map(at) && index.on_map(cell) &&
                           Hex::cell_distance(at, cell, index.width) < spacing))
            return "too_close";
    }
    return "";
}

// Counts progress from the current state, with nothing stored between calls. The agenda's "kind"
// picks what is counted; an unknown agenda or kind gives 0.
int64_t agenda_count(const Value& state, int64_t player_id, std::string_view agenda_id,
                     const Value& content) {
    const std::string kind =
        Val::get_text(Val::get_map(Val::get_map(content, "agendas"), agenda_id), "kind");
    int64_t n = 0;
    if (kind == "relics") {
        for (const Value& relic : Val::get_list(state, "relics"))
            n += Val::get_int(relic, "holder", -1) == player_id;
    } else if (kind == "enemy_capitals" || kind == "strongholds") {
        for (const Value& hold : Val::get_list(state, "strongholds")) {
            if (Val::get_int(hold, "owner", -1) != player_id) continue;
            const int64_t of = Val::get_int(hold, "capital_of", -1);
            // For "strongholds" every one the player owns counts, capitals included. For
            // "enemy_capitals" it must be the capital of another seat: seat 1 owning the capitals
            // of 1 and 3 counts 1.
            n += kind == "strongholds" || (of >= 0 && of != player_id);
        }
    } else if (kind == "rank3_squads") {
        // The threshold comes from the "veteran_rank" rule, not from the 3 in the kind's name.
        // Squads at or above it count, one by one across all the player's armies.
        const int64_t rank = _rule(content, "agendas", "veteran_rank");
        for (const Value& army : Val::get_list(state, "armies")) {
            if (Val::get_int(army, "owner", -1) != player_id) continue;
            for (const Value& squad : Val::get_list(army, "squads"))
                n += Val::get_int(squad, "rank") >= rank;
        }
    } else if (kind == "techs") {
        const Value* player = StateQuery::player_of(state, player_id);
        if (player) n = Val::size(Val::get_list(*player, "techs"));
    }
    return n;
}

bool agenda_met(const Value& state, int64_t player_id, std::string_view agenda_id,
                const Value& content) {
    const Value* agenda = Val::find(Val::get_map(content, "agendas"), agenda_id);
    // Without this test an unknown agenda would count 0, and against a need that also reads as 0
    // it would pass as met.
    if (!agenda) return false;
    return agenda_count(state, player_id, agenda_id, content) >= Val::get_int(*agenda, "need");
}

}  // namespace Aftermath
