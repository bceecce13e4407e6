// Builders of the round event records, one per kind, keys in catalogue order after "t".
#include "rules/match/round_events.h"

#include <algorithm>
#include <string>

namespace RoundEvents {

namespace {

// Builds one fresh record per event: the starter sets the kind under "t", then the builder writes
// its arguments under fixed keys and returns the record by value. Small helpers turn text views
// into owned strings and two seats into an array, and shared shapes serve army steps, volleys and
// battle summaries. The builders keep no state, read no match data and check nothing, so the
// caller must pass finished values. Assignments follow the key order, so a new key belongs at its
// catalogue position.
Value _event(std::string_view t) {
    Value e = Value::object();
    e["t"] = std::string(t);
    return e;
}

// Copies the characters into an owned string, so the record does not depend on the caller's buffer
// once the builder has returned.
Value _text(std::string_view s) {
    return Value(std::string(s));
}

// Keeps the order it is given; a builder that wants a sorted pair must sort before the call, as
// treaty_made does.
Value _pair(int64_t first, int64_t second) {
    return Value::array({first, second});
}

}  // namespace

Value round_started(int64_t round) {
    Value e = _event("round_started");
    e["round"] = round;
    return e;
}

Value order_rejected(int64_t player, std::string_view what, std::string_view why) {
    Value e = _event("order_rejected");
    e["player"] = player;
    e["what"] = _text(what);
    // Both texts are written even when empty, so a reader finds the two keys on each rejection.
    e["why"] = _text(why);
    return e;
}

Value treaty_broken(int64_t player, int64_t with) {
    Value e = _event("treaty_broken");
    e["player"] = player;
    e["with"] = with;
    // The pair is not sorted: player 3 breaking with seat 1 gives [3, 1], so the first entry names
    // the same seat as "player".
    e["players"] = _pair(player, with);
    return e;
}

Value treaty_made(std::string_view type, int64_t seat_a, int64_t seat_b, std::string_view term) {
    Value e = _event("treaty_made");
    e["type"] = _text(type);
    // Sorting makes the record independent of who is named first: seats 4 and 2 give [2, 4], just
    // as 2 and 4 do.
    e["players"] = _pair(std::min(seat_a, seat_b), std::max(seat_a, seat_b));
    // An empty term leaves the key out altogether, so a reader must test for the key and not for
    // an empty text.
    if (!term.empty()) e["term"] = _text(term);
    return e;
}

Value treaty_offered(std::string_view type, int64_t from, int64_t to, std::string_view term) {
    Value e = _event("treaty_offered");
    e["type"] = _text(type);
    // Direction matters in an offer, so this pair stays unsorted. There is no "to" key: the
    // receiving seat is found only as the second entry.
    e["players"] = _pair(from, to);
    e["from"] = from;
    if (!term.empty()) e["term"] = _text(term);
    return e;
}

// Carries no "players" pair; code that picks out events by that key will not find the two numbers
// here, which sit under "player" and "target".
Value whisper_result(int64_t player, int64_t target, std::string_view kind) {
    Value e = _event("whisper_result");
    e["player"] = player;
    e["target"] = target;
    e["kind"] = _text(kind);
    return e;
}

Value doctrine_chosen(int64_t player, std::string_view doctrine) {
    Value e = _event("doctrine_chosen");
    e["player"] = player;
    e["doctrine"] = _text(doctrine);
    return e;
}

Value verdict_pronounced(int64_t player, int64_t target, int64_t owner, int64_t cell,
                         int64_t until) {
    Value e = _event("verdict_pronounced");
    e["player"] = player;
    e["target"] = target;
    e["owner"] = owner;
    e["cell"] = cell;
    e["until"] = until;
    return e;
}

Value skill_learned(int64_t player, int64_t army, std::string_view unit, std::string_view skill) {
    Value e = _event("skill_learned");
    e["player"] = player;
    e["army"] = army;
    e["unit"] = _text(unit);
    e["skill"] = _text(skill);
    return e;
}

Value demolished(int64_t player, int64_t stronghold, std::string_view building) {
    Value e = _event("demolished");
    e["player"] = player;
    e["stronghold"] = stronghold;
    e["building"] = _text(building);
    return e;
}

// Four numbers of the same type follow the seat, so a call with two of them swapped still compiles
// and simply yields a wrong record.
Value income(int64_t player, int64_t materiel, int64_t energy, int64_t upkeep, int64_t squads_off) {
    Value e = _event("income");
    e["player"] = player;
    e["materiel"] = materiel;
    e["energy"] = energy;
    e["upkeep"] = upkeep;
    e["squads_off"] = squads_off;
    return e;
}

Value character_returned(int64_t player, std::string_view unit, std::string_view name,
                         int64_t cell) {
    Value e = _event("character_returned");
    e["player"] = player;
    e["unit"] = _text(unit);
    e["name"] = _text(name);
    e["cell"] = cell;
    return e;
}

Value work_done(int64_t player, int64_t stronghold, std::string_view building, int64_t level) {
    Value e = _event("work_done");
    e["player"] = player;
    e["stronghold"] = stronghold;
    e["building"] = _text(building);
    e["level"] = level;
    return e;
}

Value lord_raised(int64_t player, int64_t stronghold, int64_t army, std::string_view unit,
                  std::string_view name, int64_t cell, bool recovered) {
    Value e = _event("lord_raised");
    e["player"] = player;
    e["stronghold"] = stronghold;
    e["army"] = army;
    e["unit"] = _text(unit);
    e["name"] = _text(name);
    e["cell"] = cell;
    // Written for false as well as true, so a reader need not treat a missing key as false.
    e["recovered"] = recovered;
    return e;
}

namespace {

// The key of the second number is itself an argument, which lets one kind of event point at
// different things. For example "build_waiting", 1, "army", 7 gives t "build_waiting", player 1,
// army 7.
Value _player_and(std::string_view t, int64_t player, std::string_view key, int64_t id) {
    Value e = _event(t);
    e["player"] = player;
    e[std::string(key)] = id;
    return e;
}

}  // namespace

// Shares its "t" with the army form below; only the presence of "stronghold" or "army" tells a
// reader which of the two it has.
Value build_waiting_at_stronghold(int64_t player, int64_t stronghold) {
    return _player_and("build_waiting", player, "stronghold", stronghold);
}

Value build_waiting_in_army(int64_t player, int64_t army) {
    return _player_and("build_waiting", player, "army", army);
}

// Has the same layout as the waiting form, with "t" as the only difference, so a change to the
// shared helper reaches both kinds.
Value build_blocked_at_stronghold(int64_t player, int64_t stronghold) {
    return _player_and("build_blocked", player, "stronghold", stronghold);
}

Value build_blocked_in_army(int64_t player, int64_t army) {
    return _player_and("build_blocked", player, "army", army);
}

// Holds an army and a stronghold together, unlike the waiting and blocked records, which hold one
// or the other.
Value built(int64_t player, int64_t army, int64_t stronghold, std::string_view unit) {
    Value e = _event("built");
    e["player"] = player;
    e["army"] = army;
    e["stronghold"] = stronghold;
    e["unit"] = _text(unit);
    return e;
}

// Has the keys of a "built" record without "stronghold", so code that handles both must not count
// on that key.
Value grief_levy(int64_t player, int64_t army, std::string_view unit) {
    Value e = _event("grief_levy");
    e["player"] = player;
    e["army"] = army;
    e["unit"] = _text(unit);
    return e;
}

Value researched(int64_t player, std::string_view tech) {
    Value e = _event("researched");
    e["player"] = player;
    e["tech"] = _text(tech);
    return e;
}

namespace {

// Takes the army before the player, the reverse of the builders above. Both are plain integers, so
// the compiler will not notice a swap.
Value _army_step(std::string_view t, int64_t army, int64_t player, int64_t cell) {
    Value e = _event(t);
    e["army"] = army;
    e["player"] = player;
    e["cell"] = cell;
    return e;
}

Value _volley(std::string_view t, int64_t player, int64_t army, int64_t target_army, int64_t cell,
              int64_t wounds, int64_t kills, int64_t target_owner) {
    Value e = _event(t);
    e["player"] = player;
    e["army"] = army;
    e["target_army"] = target_army;
    e["cell"] = cell;
    e["wounds"] = wounds;
    e["kills"] = kills;
    // The target's owner gets no key of its own: it comes in as the last argument and is kept only
    // as the second entry of this pair.
    e["players"] = _pair(player, target_owner);
    return e;
}

// Common part of the records for a battle that goes on and one that ends. Losses and owners follow
// the same a, d order as the armies, so lost_a belongs to `a` and to the first seat of the pair.
Value _battle_news(std::string_view t, int64_t cell, int64_t a, int64_t d, int64_t owner_a,
                   int64_t owner_d, std::string_view winner, int64_t lost_a, int64_t lost_d) {
    Value e = _event(t);
    e["cell"] = cell;
    e["a"] = a;
    e["d"] = d;
    e["players"] = _pair(owner_a, owner_d);
    // Written even when empty, so a record without a winner still has the key.
    e["winner"] = _text(winner);
    e["lost_a"] = lost_a;
    e["lost_d"] = lost_d;
    return e;
}

}  // namespace

Value moved(int64_t army, int64_t player, int64_t cell) {
    return _army_step("moved", army, player, cell);
}

Value stopped(int64_t army, int64_t player, int64_t cell, std::string_view rule,
              std::string_view why) {
    // Starts from the shared army keys and adds the two texts after them, which keeps the first
    // part equal to that of "moved".
    Value e = _army_step("stopped", army, player, cell);
    e["rule"] = _text(rule);
    e["why"] = _text(why);
    return e;
}

// Differs from "moved" only in "t", so a reader that ignores the kind could take it for an
// ordinary step.
Value scout_evaded(int64_t army, int64_t player, int64_t cell) {
    return _army_step("scout_evaded", army, player, cell);
}

Value raid_evaded(int64_t army, int64_t player, int64_t cell) {
    return _army_step("raid_evaded", army, player, cell);
}

Value engaged(int64_t cell, int64_t a, int64_t d, int64_t owner_a, int64_t owner_d, bool meeting,
              std::string_view rule) {
    Value e = _event("engaged");
    e["cell"] = cell;
    e["a"] = a;
    e["d"] = d;
    // The seats stand in the order of the armies: the first owns `a`, the second owns `d`.
    e["players"] = _pair(owner_a, owner_d);
    e["meeting"] = meeting;
    e["rule"] = _text(rule);
    return e;
}

Value overwatch_fired(int64_t player, int64_t army, int64_t target_army, int64_t cell,
                      int64_t wounds, int64_t kills, int64_t target_owner) {
    // Uses the same layout as "bombarded", so a key added to the shared helper shows up in both
    // kinds.
    return _volley("overwatch_fired", player, army, target_army, cell, wounds, kills, target_owner);
}

Value bombarded(int64_t player, int64_t army, int64_t target_army, int64_t cell, int64_t wounds,
                int64_t kills, int64_t target_owner) {
    return _volley("bombarded", player, army, target_army, cell, wounds, kills, target_owner);
}

Value army_destroyed(int64_t army, int64_t player) {
    Value e = _event("army_destroyed");
    e["army"] = army;
    e["player"] = player;
    return e;
}

// A part of an event and not an event itself, so it has no "t"; it is meant to be nested in a
// battle_state record.
Value battle_side(int64_t army, int64_t owner, bool garrison, std::string_view stance,
                  const Value& squads) {
    Value s = Value::object();
    s["army"] = army;
    s["owner"] = owner;
    s["garrison"] = garrison;
    s["stance"] = _text(stance);
    s["squads"] = squads;
    return s;
}

Value battle_state(int64_t cell, int64_t round, int64_t age, bool meeting, int64_t cover,
                   const Value& locks, const Value& side_a, const Value& side_d) {
    Value e = _event("battle_state");
    e["cell"] = cell;
    e["round"] = round;
    e["age"] = age;
    e["meeting"] = meeting;
    e["cover"] = cover;
    e["locks"] = locks;
    // Here "a" and "d" hold whole side objects, while in "engaged" and the battle summaries the
    // same keys hold plain numbers. A reader must look at "t" before using them.
    e["a"] = side_a;
    e["d"] = side_d;
    return e;
}

// Stores the dice next to the total, the need and the outcome without working any of them out; the
// caller must keep them in agreement, since a mismatch is recorded as it stands.
Value charge(int64_t cell, std::string_view side, int64_t squad, int64_t target, const Value& dice,
             int64_t total, int64_t need, bool ok) {
    Value e = _event("charge");
    e["cell"] = cell;
    e["side"] = _text(side);
    e["squad"] = squad;
    e["target"] = target;
    e["dice"] = dice;
    e["total"] = total;
    e["need"] = need;
    e["ok"] = ok;
    return e;
}

// The hit, wound and save stages each give their number first and their result value second, with
// the damage last. Parameters and keys run in the same order, which makes a misplaced argument
// easier to spot.
Value attack(int64_t cell, int64_t round, std::string_view phase, std::string_view side,
             int64_t squad, int64_t target, int64_t hit_on, const Value& hit, int64_t wound_on,
             const Value& wound, int64_t save_on, const Value& save, int64_t damage) {
    Value e = _event("attack");
    e["cell"] = cell;
    e["round"] = round;
    e["phase"] = _text(phase);
    e["side"] = _text(side);
    e["squad"] = squad;
    e["target"] = target;
    e["hit_on"] = hit_on;
    e["hit"] = hit;
    e["wound_on"] = wound_on;
    e["wound"] = wound;
    e["save_on"] = save_on;
    e["save"] = save;
    e["damage"] = damage;
    return e;
}

// The total and the leadership are recorded side by side, but the comparison is the caller's:
// `result` is taken as given.
Value morale(int64_t cell, int64_t round, std::string_view side, int64_t squad, const Value& dice,
             int64_t total, int64_t leadership, std::string_view result) {
    Value e = _event("morale");
    e["cell"] = cell;
    e["round"] = round;
    e["side"] = _text(side);
    e["squad"] = squad;
    e["dice"] = dice;
    e["total"] = total;
    e["leadership"] = leadership;
    e["result"] = _text(result);
    return e;
}

Value slipped(int64_t army, int64_t player, int64_t cell) {
    return _army_step("slipped", army, player, cell);
}

Value battle_continues(int64_t cell, int64_t a, int64_t d, int64_t owner_a, int64_t owner_d,
                       int64_t lost_a, int64_t lost_d) {
    // Passes an empty winner, so the record has the same leading keys as "battle_ended" and one
    // reader can handle the common part of both.
    return _battle_news("battle_continues", cell, a, d, owner_a, owner_d, "", lost_a, lost_d);
}

Value battle_ended(int64_t cell, int64_t a, int64_t d, int64_t owner_a, int64_t owner_d,
                   std::string_view winner, int64_t lost_a, int64_t lost_d, bool stalled,
                   std::string_view slipped) {
    Value e = _battle_news("battle_ended", cell, a, d, owner_a, owner_d, winner, lost_a, lost_d);
    // These two keys exist only on the ended form; "slipped" is kept even when its text is empty.
    e["stalled"] = stalled;
    e["slipped"] = _text(slipped);
    return e;
}

Value looted(int64_t player, int64_t materiel, int64_t cell) {
    Value e = _event("looted");
    e["player"] = player;
    e["materiel"] = materiel;
    e["cell"] = cell;
    return e;
}

Value character_wounded(int64_t player, std::string_view unit, std::string_view name, int64_t army,
                        int64_t back) {
    Value e = _event("character_wounded");
    e["player"] = player;
    e["unit"] = _text(unit);
    e["name"] = _text(name);
    e["army"] = army;
    e["back"] = back;
    return e;
}

Value lord_replaced(int64_t player, int64_t army, std::string_view unit, std::string_view name,
                    int64_t cell) {
    Value e = _event("lord_replaced");
    e["player"] = player;
    e["army"] = army;
    e["unit"] = _text(unit);
    e["name"] = _text(name);
    e["cell"] = cell;
    return e;
}

Value wreck_left(int64_t player, std::string_view unit, int64_t cell) {
    Value e = _event("wreck_left");
    e["player"] = player;
    e["unit"] = _text(unit);
    e["cell"] = cell;
    return e;
}

Value retreated(int64_t army, int64_t player, int64_t cell) {
    return _army_step("retreated", army, player, cell);
}

Value found_failed(int64_t army, int64_t player, std::string_view why) {
    Value e = _event("found_failed");
    e["army"] = army;
    e["player"] = player;
    e["why"] = _text(why);
    return e;
}

Value founded(int64_t player, int64_t stronghold, int64_t cell) {
    Value e = _event("founded");
    e["player"] = player;
    e["stronghold"] = stronghold;
    e["cell"] = cell;
    return e;
}

// Puts the cell before the materiel, while plundered takes the materiel before the cell. All four
// are integers, so a call copied from one to the other compiles with the two values swapped.
Value raided(int64_t player, int64_t from, int64_t cell, int64_t materiel) {
    Value e = _event("raided");
    e["player"] = player;
    e["from"] = from;
    e["cell"] = cell;
    e["materiel"] = materiel;
    return e;
}

// Here `from` comes before `player`, the other way round from raided and plundered.
Value captured(int64_t stronghold, int64_t cell, int64_t from, int64_t player, bool capital) {
    Value e = _event("captured");
    e["stronghold"] = stronghold;
    e["cell"] = cell;
    e["from"] = from;
    e["player"] = player;
    e["capital"] = capital;
    return e;
}

Value eliminated(int64_t player) {
    Value e = _event("eliminated");
    e["player"] = player;
    return e;
}

// Matches the scrapped form below except for its second number: "army" here, "from" there.
Value wreck_rebuilt(int64_t player, int64_t army, std::string_view unit, int64_t materiel,
                    int64_t cell) {
    Value e = _event("wreck_rebuilt");
    e["player"] = player;
    e["army"] = army;
    e["unit"] = _text(unit);
    e["materiel"] = materiel;
    e["cell"] = cell;
    return e;
}

Value wreck_scrapped(int64_t player, int64_t from, std::string_view unit, int64_t materiel,
                     int64_t cell) {
    Value e = _event("wreck_scrapped");
    e["player"] = player;
    e["from"] = from;
    e["unit"] = _text(unit);
    e["materiel"] = materiel;
    e["cell"] = cell;
    return e;
}

Value verdict_fulfilled(int64_t player, int64_t army) {
    Value e = _event("verdict_fulfilled");
    e["player"] = player;
    e["army"] = army;
    return e;
}

// Has the keys of "verdict_fulfilled" plus "command", which stays last.
Value verdict_lapsed(int64_t player, int64_t army, int64_t command) {
    Value e = _event("verdict_lapsed");
    e["player"] = player;
    e["army"] = army;
    e["command"] = command;
    return e;
}

Value plundered(int64_t player, int64_t from, int64_t materiel, int64_t cell) {
    Value e = _event("plundered");
    e["player"] = player;
    e["from"] = from;
    e["materiel"] = materiel;
    e["cell"] = cell;
    return e;
}

// The cell leads and the player follows, unlike the loot and raid records, which begin with the
// player.
Value relic_taken(int64_t cell, int64_t player, int64_t from) {
    Value e = _event("relic_taken");
    e["cell"] = cell;
    e["player"] = player;
    e["from"] = from;
    return e;
}

Value scored(int64_t player, int64_t vp) {
    Value e = _event("scored");
    e["player"] = player;
    e["vp"] = vp;
    return e;
}

Value pact_violated(int64_t player, int64_t with, std::string_view term) {
    Value e = _event("pact_violated");
    e["player"] = player;
    e["with"] = with;
    // Unlike in the treaty records, the term is written even when empty, so this key can be relied
    // on.
    e["term"] = _text(term);
    e["players"] = _pair(player, with);
    return e;
}

// Repeats the shape of "scored" with the agenda in between. Nothing here adds the points to a
// total; the record only reports the number passed.
Value agenda_scored(int64_t player, std::string_view agenda, int64_t vp) {
    Value e = _event("agenda_scored");
    e["player"] = player;
    e["agenda"] = _text(agenda);
    e["vp"] = vp;
    return e;
}

Value match_finished(std::string_view reason, const Value& winners) {
    Value e = _event("match_finished");
    e["reason"] = _text(reason);
    // Stored as passed, with no sorting or check, so the ascending order has to be there before
    // the call.
    e["winners"] = winners;
    return e;
}

}  // namespace RoundEvents
