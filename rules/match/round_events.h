// One constructor per kind of round event; each builds the record with its keys in their order.
#pragma once

#include <cstdint>
#include <string_view>

#include "rules/base/value.h"

namespace RoundEvents {

// Keys written "term?" in the catalogue are left out when the text is "".
// "players" pairs are built from the two seats given, in the order given, unless noted.

Value round_started(int64_t round);
// `what` and `why` are free texts to this builder: they are stored unchanged and not looked up
// anywhere.
Value order_rejected(int64_t player, std::string_view what, std::string_view why);
// `player` also becomes the first seat of "players" and `with` the second, so swapping them
// changes who is shown as the breaker.
Value treaty_broken(int64_t player, int64_t with);
// "players" holds the two seats lower first, whatever order they come in.
Value treaty_made(std::string_view type, int64_t seat_a, int64_t seat_b, std::string_view term);
// An empty `term` means an offer without one, and the record then has no "term" key.
Value treaty_offered(std::string_view type, int64_t from, int64_t to, std::string_view term);
Value whisper_result(int64_t player, int64_t target, std::string_view kind);
Value doctrine_chosen(int64_t player, std::string_view doctrine);
// Five integers in a row: the order of the arguments is all that separates them, so check each
// call against this list.
Value verdict_pronounced(int64_t player, int64_t target, int64_t owner, int64_t cell,
                         int64_t until);
Value skill_learned(int64_t player, int64_t army, std::string_view unit, std::string_view skill);
Value demolished(int64_t player, int64_t stronghold, std::string_view building);
// After the seat come materiel, energy, upkeep and squads_off; signs and sums are left as the
// caller gives them.
Value income(int64_t player, int64_t materiel, int64_t energy, int64_t upkeep, int64_t squads_off);
Value character_returned(int64_t player, std::string_view unit, std::string_view name,
                         int64_t cell);
Value work_done(int64_t player, int64_t stronghold, std::string_view building, int64_t level);
// Takes the stronghold before the army, while built takes the army before the stronghold.
Value lord_raised(int64_t player, int64_t stronghold, int64_t army, std::string_view unit,
                  std::string_view name, int64_t cell, bool recovered);
// "build_waiting" and "build_blocked" name either a stronghold (a lord to raise) or an army
// (its recruitment).
Value build_waiting_at_stronghold(int64_t player, int64_t stronghold);
// For an army's recruitment; the record has no "stronghold" key.
Value build_waiting_in_army(int64_t player, int64_t army);
Value build_blocked_at_stronghold(int64_t player, int64_t stronghold);
Value build_blocked_in_army(int64_t player, int64_t army);
// Takes both ids, army first.
Value built(int64_t player, int64_t army, int64_t stronghold, std::string_view unit);
Value grief_levy(int64_t player, int64_t army, std::string_view unit);
Value researched(int64_t player, std::string_view tech);
// From here on the army steps take the army first and its player second, unlike the builders
// above.
Value moved(int64_t army, int64_t player, int64_t cell);
// The only army step with texts: both `rule` and `why` are stored even when empty.
Value stopped(int64_t army, int64_t player, int64_t cell, std::string_view rule,
              std::string_view why);
Value scout_evaded(int64_t army, int64_t player, int64_t cell);
Value raid_evaded(int64_t army, int64_t player, int64_t cell);
// `owner_a` must be the seat behind `a` and `owner_d` the one behind `d`, because "players" is
// built from them in that order.
Value engaged(int64_t cell, int64_t a, int64_t d, int64_t owner_a, int64_t owner_d, bool meeting,
              std::string_view rule);
// "player" is the firing owner; "players" = [player, target_owner].
Value overwatch_fired(int64_t player, int64_t army, int64_t target_army, int64_t cell,
                      int64_t wounds, int64_t kills, int64_t target_owner);
// Takes the same arguments in the same order as overwatch_fired; `target_owner` appears only
// inside "players".
Value bombarded(int64_t player, int64_t army, int64_t target_army, int64_t cell, int64_t wounds,
                int64_t kills, int64_t target_owner);
Value army_destroyed(int64_t army, int64_t player);
// One side of a "battle_state": `squads` are copies of the army's squads.
Value battle_side(int64_t army, int64_t owner, bool garrison, std::string_view stance,
                  const Value& squads);
// `side_a` and `side_d` are objects as built by battle_side, not army ids.
Value battle_state(int64_t cell, int64_t round, int64_t age, bool meeting, int64_t cover,
                   const Value& locks, const Value& side_a, const Value& side_d);
// `total`, `need` and `ok` must already agree with `dice`; the builder does not compare them.
Value charge(int64_t cell, std::string_view side, int64_t squad, int64_t target, const Value& dice,
             int64_t total, int64_t need, bool ok);
// Each of hit, wound and save takes a number and then a value; none of the three is derived from
// another.
Value attack(int64_t cell, int64_t round, std::string_view phase, std::string_view side,
             int64_t squad, int64_t target, int64_t hit_on, const Value& hit, int64_t wound_on,
             const Value& wound, int64_t save_on, const Value& save, int64_t damage);
// `result` is a text chosen by the caller, not worked out from `total` and `leadership`.
Value morale(int64_t cell, int64_t round, std::string_view side, int64_t squad, const Value& dice,
             int64_t total, int64_t leadership, std::string_view result);
Value slipped(int64_t army, int64_t player, int64_t cell);
// "players" = [owner_a, owner_d]; "winner" is "".
Value battle_continues(int64_t cell, int64_t a, int64_t d, int64_t owner_a, int64_t owner_d,
                       int64_t lost_a, int64_t lost_d);
// Adds "stalled" and "slipped" to the keys of battle_continues; pass "" for a missing winner or
// slipped text, since both keys are written regardless.
Value battle_ended(int64_t cell, int64_t a, int64_t d, int64_t owner_a, int64_t owner_d,
                   std::string_view winner, int64_t lost_a, int64_t lost_d, bool stalled,
                   std::string_view slipped);
Value looted(int64_t player, int64_t materiel, int64_t cell);
Value character_wounded(int64_t player, std::string_view unit, std::string_view name, int64_t army,
                        int64_t back);
Value lord_replaced(int64_t player, int64_t army, std::string_view unit, std::string_view name,
                    int64_t cell);
Value wreck_left(int64_t player, std::string_view unit, int64_t cell);
Value retreated(int64_t army, int64_t player, int64_t cell);
Value found_failed(int64_t army, int64_t player, std::string_view why);
Value founded(int64_t player, int64_t stronghold, int64_t cell);
// The cell comes before the materiel here, the reverse of plundered and looted.
Value raided(int64_t player, int64_t from, int64_t cell, int64_t materiel);
// `from` comes before `player`, in the arguments as in the record.
Value captured(int64_t stronghold, int64_t cell, int64_t from, int64_t player, bool capital);
Value eliminated(int64_t player);
Value wreck_rebuilt(int64_t player, int64_t army, std::string_view unit, int64_t materiel,
                    int64_t cell);
// Takes `from` where wreck_rebuilt takes an army; the other arguments match.
Value wreck_scrapped(int64_t player, int64_t from, std::string_view unit, int64_t materiel,
                     int64_t cell);
Value verdict_fulfilled(int64_t player, int64_t army);
Value verdict_lapsed(int64_t player, int64_t army, int64_t command);
Value plundered(int64_t player, int64_t from, int64_t materiel, int64_t cell);
Value relic_taken(int64_t cell, int64_t player, int64_t from);
Value scored(int64_t player, int64_t vp);
// "players" holds [player, with] unsorted, and an empty `term` still leaves its key in the record.
Value pact_violated(int64_t player, int64_t with, std::string_view term);
Value agenda_scored(int64_t player, std::string_view agenda, int64_t vp);
// `winners` is the ascending list of winning seats.
Value match_finished(std::string_view reason, const Value& winners);

}  // namespace RoundEvents
