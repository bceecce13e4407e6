// Recruitment: character caps, unit costs and times, supply strongholds, naming, production from
// the queues and the grief levy.
#include <algorithm>
#include <array>
#include <set>

#include "rules/base/hex.h"
#include "rules/base/saturating.h"
#include "rules/economy/economy.h"
#include "rules/economy/economy_steps.h"
#include "rules/economy/settlements.h"
#include "rules/match/mods.h"
#include "rules/match/round_events.h"
#include "rules/match/state_query.h"
#include "rules/military/armies.h"

namespace Economy {

namespace {

const Value& _rules(const Value& content, std::string_view group) {
    return Val::get_map(Val::get_map(content, "rules"), group);
}

const Value& _unit(const Value& content, std::string_view unit_id) {
    return Val::get_map(Val::get_map(content, "units"), unit_id);
}

const Value& _faction(const Value& player, const Value& content) {
    return Val::get_map(Val::get_map(content, "factions"), Val::get_text(player, "faction"));
}

// An unknown seat yields an empty map instead of a null pointer, so callers can read fields from
// the result without a check of their own.
const Value& _player(const Value& state, int64_t seat) {
    const Value* player = StateQuery::player_of(state, seat);
    return player ? *player : Val::empty_map();
}

// Entries that are not text are skipped, so a malformed list entry never matches and never stops
// the search.
bool _listed(const Value& list, std::string_view id) {
    for (const Value& v : list)
        if (Val::is_text(v) && Val::to_text(v) == id) return true;
    return false;
}

int64_t _width(const Value& state) {
    return Val::get_int(Val::get_map(state, "map"), "width");
}

int64_t _distance(const Value& state, int64_t a, int64_t b) {
    const int64_t width = _width(state);
    const int64_t cells = Sat::mul(width, Val::get_int(Val::get_map(state, "map"), "height"));
    // The caller's default of -1 for an absent cell lands here too. Sat::MAX makes such a pair the
    // farthest possible, so it falls outside a claim radius and loses to any army that is really
    // on the map.
    if (width <= 0 || a < 0 || b < 0 || a >= cells || b >= cells) return Sat::MAX;
    return Hex::cell_distance(a, b, width);
}

// The army could take one more squad of the unit: squad count, points cap and character room.
bool _fits(const Value& army, std::string_view unit_id, const Value& content) {
    const Value& limits = _rules(content, "army");
    return Val::size(Val::get_list(army, "squads")) < Val::get_int(limits, "max_squads") &&
           Sat::add(Armies::points(army, content),
                    Val::get_int(_unit(content, unit_id), "points")) <=
               Val::get_int(limits, "points_cap") &&
           Armies::has_room_for(army, unit_id, content);
}

// The C++ remainder takes the sign of the dividend: -1 % 5 is -1, which becomes 4 here. The length
// must be positive, and name_character returns early on an empty list for that reason.
int64_t _mod(int64_t value, int64_t length) {
    const int64_t r = value % length;
    return r < 0 ? r + length : r;
}

// Lower wins, element by element.
std::array<int64_t, 4> _supply_key(const Value& state, const Value& hold, std::string_view unit_id,
                                   const Value& content) {
    // Cheapest first, then fastest, then the highest starting rank, which is negated because lower
    // wins, then the lowest id. So {40, 2, -1, 7} beats {40, 2, 0, 3}: cost and rounds tie, and
    // rank 1 decides before the id is looked at.
    return {unit_cost_at(state, hold, unit_id, content),
            unit_rounds_at(state, hold, unit_id, content),
            Sat::sub(0, Settlements::effect(state, hold, "recruit_rank", content)),
            Val::get_int(hold, "id")};
}

// Both balances stop at zero, and a negative command cost counts as none, so it cannot add
// command. The caller is expected to have checked the funds, since a shortfall is swallowed here
// without a sign.
void _pay(Value& player, int64_t materiel, int64_t command) {
    player["materiel"] = std::max<int64_t>(Sat::sub(Val::get_int(player, "materiel"), materiel), 0);
    player["command"] = std::max<int64_t>(
        Sat::sub(Val::get_int(player, "command"), std::max<int64_t>(command, 0)), 0);
}

}  // namespace

// The cap grows with the strongholds held but stops at max_lords. With a base of 1, 1 per
// stronghold and a maximum of 3, two strongholds allow 3 lords and three still allow 3. Losing
// strongholds lowers the cap but removes no lord; it only blocks new ones through
// character_problem.
int64_t lord_cap(const Value& state, int64_t player_id, const Value& content) {
    const Value& chars = _rules(content, "characters");
    int64_t holds = 0;
    for (const Value& hold : Val::get_list(state, "strongholds"))
        if (Val::find_int(hold, "owner") == player_id) ++holds;
    return std::min(Sat::add(Val::get_int(chars, "base_lords"),
                             Sat::mul(holds, Val::get_int(chars, "lords_per_stronghold"))),
                    Val::get_int(chars, "max_lords"));
}

// Lords in garrison armies are left out and so take no place under lord_cap.
int64_t active_lords(const Value& state, int64_t player_id, const Value& content) {
    int64_t n = 0;
    for (const Value& army : Val::get_list(state, "armies"))
        if (Val::find_int(army, "owner") == player_id && !Val::get_bool(army, "garrison"))
            n += Armies::characters_in(army, "lord", content);
    return n;
}

// Returns "cap" when the seat may not have another character of the unit's kind, else an empty
// string. Units that are neither lord nor hero always pass. Lords are counted in field armies
// only, heroes in garrisons too.
std::string character_problem(const Value& state, int64_t player_id, std::string_view unit_id,
                              const Value& content) {
    const std::string kind = StateQuery::character_kind(unit_id, content);
    if (kind == "lord")
        return active_lords(state, player_id, content) >= lord_cap(state, player_id, content)
                   ? "cap"
                   : "";
    if (kind != "hero") return "";
    int64_t heroes = 0;
    for (const Value& army : Val::get_list(state, "armies")) {
        if (Val::find_int(army, "owner") != player_id) continue;
        heroes += Armies::characters_in(army, "hero", content);
        const Value& queue = Val::get_list(army, "queue");
        // Progress above zero means the front unit is already paid for, so a hero in training
        // holds its place before it is a squad. Without this, two armies could both start the last
        // allowed hero in one round. With a maximum of 2, one hero in an army and one in training
        // already give "cap". A queued hero that has not started is not counted.
        if (Val::get_int(army, "progress") > 0 && !queue.empty() &&
            StateQuery::character_kind(Val::to_text(queue.front()), content) == "hero")
            ++heroes;
    }
    // Wounded heroes belong to no army but still fill a place, so losing one to wounds does not
    // open room for a replacement.
    for (const Value& entry : Val::get_list(_player(state, player_id), "wounded"))
        if (StateQuery::character_kind(Val::get_text(entry, "unit"), content) == "hero") ++heroes;
    return heroes >= Val::get_int(_rules(content, "characters"), "max_heroes") ? "cap" : "";
}

// The price under the player's own modifiers alone. unit_cost_at also takes in what a particular
// stronghold contributes, and that is the price _produce charges.
int64_t unit_cost(const Value& state, int64_t player_id, std::string_view unit_id,
                  const Value& content) {
    return Mods::scaled(Val::get_int(_unit(content, unit_id), "cost_materiel"),
                        Mods::of(state, player_id, content), "build_cost_pct");
}

int64_t unit_cost_at(const Value& state, const Value& hold, std::string_view unit_id,
                     const Value& content) {
    const Modifiers mods = Mods::of(state, Val::get_int(hold, "owner", -1), content);
    // The two percentages are added and applied once, not one after the other: -10 from the player
    // and -20 from the stronghold act as a single -30.
    const int64_t pct = Sat::add(Mods::value(mods, "build_cost_pct"),
                                 Settlements::effect(state, hold, "recruit_cost_pct", content));
    // The floor of zero keeps large discounts from making a negative price, which _pay would turn
    // into a gain of materiel.
    return std::max<int64_t>(
        Sat::percent(Val::get_int(_unit(content, unit_id), "cost_materiel"), pct), 0);
}

// Never less than one round. With build_rounds 3, an effect of -1 gives 2, and an effect of -5
// gives 1. _produce depends on this minimum: a started unit always reaches progress 1, which marks
// it as paid.
int64_t unit_rounds_at(const Value& state, const Value& hold, std::string_view unit_id,
                       const Value& content) {
    return std::max<int64_t>(Sat::add(Val::get_int(_unit(content, unit_id), "build_rounds"),
                                      Settlements::effect(state, hold, "recruit_rounds", content)),
                             1);
}

// Both conditions must hold: the faction lists the unit, and the player knows the required
// technology, if the unit names one. Buildings and funds are not looked at.
bool can_build(const Value& player, std::string_view unit_id, const Value& content) {
    if (!_listed(Val::get_list(_faction(player, content), "buildable"), unit_id)) return false;
    const std::string tech = Val::get_text(_unit(content, unit_id), "requires_tech");
    return tech.empty() || _listed(Val::get_list(player, "techs"), tech);
}

std::string recruit_problem(const Value& state, const Value& hold, std::string_view unit_id,
                            const Value& content) {
    const Value& owner = _player(state, Val::get_int(hold, "owner", -1));
    if (!_listed(Val::get_list(_faction(owner, content), "buildable"), unit_id)) return "faction";
    // The faction list was already checked above, so a failure of can_build at this point can only
    // be due to the technology.
    if (!can_build(owner, unit_id, content)) return "tech";
    if (!Settlements::unlocked(state, hold, unit_id, content)) return "building";
    return "";
}

// The owner's strongholds whose claim radius reaches the army, nearest first and by id at equal
// distance. The pointers refer into state and hold only as long as its stronghold list is not
// changed.
std::vector<const Value*> supply_holds(const Value& state, const Value& army,
                                       const Value& content) {
    std::vector<std::pair<int64_t, const Value*>> found;
    const int64_t owner = Val::get_int(army, "owner", -1);
    // An army without an owner gets no supply; otherwise its default of -1 could match strongholds
    // that carry owner -1.
    if (owner < 0) return {};
    const int64_t cell = Val::get_int(army, "cell", -1);
    for (const Value& hold : Val::get_list(state, "strongholds")) {
        if (Val::find_int(hold, "owner") != owner) continue;
        const int64_t d = _distance(state, cell, Val::get_int(hold, "cell", -1));
        if (d <= Settlements::claim_radius(hold, content)) found.emplace_back(d, &hold);
    }
    std::stable_sort(found.begin(), found.end(), [](const auto& x, const auto& y) {
        if (x.first != y.first) return x.first < y.first;
        return Val::get_int(*x.second, "id") < Val::get_int(*y.second, "id");
    });
    std::vector<const Value*> out;
    out.reserve(found.size());
    for (const auto& [d, hold] : found) out.push_back(hold);
    return out;
}

// Picks the supplying stronghold by _supply_key, not by distance: a farther one wins if it is
// cheaper, as long as its radius covers the army. Strongholds that cannot recruit the unit are
// passed over, and nullptr means none is left.
const Value* supply_hold_for(const Value& state, const Value& army, std::string_view unit_id,
                             const Value& content) {
    const Value* best = nullptr;
    std::array<int64_t, 4> best_key{};
    for (const Value* hold : supply_holds(state, army, content)) {
        if (!recruit_problem(state, *hold, unit_id, content).empty()) continue;
        const std::array<int64_t, 4> key = _supply_key(state, *hold, unit_id, content);
        if (!best || key < best_key) {
            best = hold;
            best_key = key;
        }
    }
    return best;
}

// Returns the first obstacle as a short code, or an empty string. Materiel and command are not
// checked, because they are only needed when _produce starts the unit.
std::string army_recruit_problem(const Value& state, const Value& army, std::string_view unit_id,
                                 const Value& content) {
    if (!Armies::has_lord(army, content)) return "lord";
    const std::string kind = StateQuery::character_kind(unit_id, content);
    // Lords are never recruited into an army by this path, whatever the caps say.
    if (kind == "lord") return "lord_unit";
    const int64_t owner = Val::get_int(army, "owner", -1);
    const Value& player = _player(state, owner);
    if (!_listed(Val::get_list(_faction(player, content), "buildable"), unit_id)) return "faction";
    if (!can_build(player, unit_id, content)) return "tech";
    if (supply_holds(state, army, content).empty()) return "range";
    // Faction and technology have passed for this same owner and some stronghold is in range, so
    // finding no supplier can only mean that the needed building is not there.
    if (!supply_hold_for(state, army, unit_id, content)) return "building";
    const Value& limits = _rules(content, "army");
    // The same squad and points limits as in _fits, written out without its character room test so
    // that a hero gets the more exact codes below.
    if (Val::size(Val::get_list(army, "squads")) >= Val::get_int(limits, "max_squads") ||
        Sat::add(Armies::points(army, content), Val::get_int(_unit(content, unit_id), "points")) >
            Val::get_int(limits, "points_cap"))
        return "full";
    if (kind == "hero") {
        // Two separate limits apply to heroes: the number in this one army, then the number across
        // the whole seat.
        if (Armies::characters_in(army, "hero", content) >=
            Val::get_int(_rules(content, "characters"), "heroes_per_army"))
            return "hero_here";
        if (!character_problem(state, owner, unit_id, content).empty()) return "cap";
    }
    return "";
}

// Gives the squad the first name of the faction list, starting from the characters_made counter,
// that none of the seat's characters bears. The counter is stored in the player record, so names
// move on through the list instead of starting over.
void name_character(Value& state, int64_t owner, Value& squad, const Value& content) {
    Value* player = StateQuery::player_of(state, owner);
    if (!player || !player->is_object() || !squad.is_object()) return;
    const Value& names = Val::get_list(_faction(*player, content), "names");
    const int64_t length = Val::size(names);
    // An empty name list leaves the squad unnamed, and also keeps a zero length away from the
    // division in _mod.
    if (length == 0) return;
    std::set<std::string> taken;
    for (const Value& army : Val::get_list(state, "armies"))
        if (Val::find_int(army, "owner") == owner)
            for (const Value& s : Val::get_list(army, "squads"))
                taken.insert(Val::get_text(s, "name"));
    // Wounded characters and lords in reserve are in no army, but their names stay taken.
    for (std::string_view list : {"wounded", "ready_lords"})
        for (const Value& entry : Val::get_list(*player, list))
            taken.insert(Val::get_text(entry, "name"));
    int64_t made = Val::get_int(*player, "characters_made");
    // With 4 names and made at 5, the search starts at index 1. If that name is taken, step 1
    // reaches index 2, made becomes 6, and the counter is saved as 7. If every name is taken, made
    // stays as it was and the name at its own index is used a second time.
    for (int64_t step = 0; step < length; ++step) {
        const int64_t at = _mod(Sat::add(made, step), length);
        if (!taken.count(Val::to_text(Val::at(names, at)))) {
            made = Sat::add(made, step);
            break;
        }
    }
    squad["name"] = Val::to_text(Val::at(names, _mod(made, length)));
    (*player)["characters_made"] = Sat::add(made, 1);
}

// The owner's field army closest to the origin cell that has a lord, is not engaged and can take
// the unit. At equal distance the earlier army in the list stays. The pointer refers into state's
// army list, so it must be used before that list changes.
Value* _nearest_with_room(Value& state, int64_t owner, int64_t origin, std::string_view unit_id,
                          const Value& content) {
    const std::set<int64_t> engaged = Armies::engaged_set(state);
    Value* armies = Val::find_mut(state, "armies");
    if (!armies || !armies->is_array()) return nullptr;
    Value* best = nullptr;
    int64_t best_d = 0;
    for (Value& army : *armies) {
        if (Val::find_int(army, "owner") != owner || Val::get_bool(army, "garrison") ||
            engaged.count(Val::get_int(army, "id")) || !Armies::has_lord(army, content) ||
            !_fits(army, unit_id, content))
            continue;
        const int64_t d = _distance(state, origin, Val::get_int(army, "cell", -1));
        if (!best || d < best_d) {
            best = &army;
            best_d = d;
        }
    }
    return best;
}

// Advances the front unit of each army's queue by one round. A unit is paid in full when it
// starts, then progress counts its rounds, and on the last one it becomes a squad and leaves the
// queue. Progress 0 therefore means unpaid, and a unit is never charged twice.
void _produce(Value& state, const Value& content, Value& events) {
    const std::set<int64_t> engaged = Armies::engaged_set(state);
    const int64_t max_rank = Val::get_int(_rules(content, "army"), "max_rank");
    Value* armies = Val::find_mut(state, "armies");
    if (!armies || !armies->is_array()) return;
    // Armies are served in list order and pay from the same player record, so when funds are short
    // the earlier army gets its unit and the later one waits.
    for (size_t i = 0; i < armies->size(); ++i) {
        Value& army = (*armies)[i];
        const int64_t owner = Val::get_int(army, "owner", -1);
        const int64_t id = Val::get_int(army, "id");
        const std::string type = Val::get_text(Val::get_map(army, "order"), "type");
        const Value& queue = Val::get_list(army, "queue");
        const Value* owner_record = StateQuery::player_of(state, owner);
        // Any other order type only pauses production: the stored progress stays, and the count
        // goes on once the army holds again.
        if (!owner_record || !owner_record->is_object() || Val::get_bool(army, "garrison") ||
            engaged.count(id) || queue.empty() || !Val::is_text(queue.front()) ||
            !Armies::has_lord(army, content) || (type != "hold" && type != "none"))
            continue;
        const std::string unit_id = Val::to_text(queue.front());
        // The supplier is chosen anew every round, so a unit may start under one stronghold and
        // finish under another. Its rounds and rank follow the current one. If supply is lost,
        // progress is kept and the army only reports that it waits.
        const Value* hold = supply_hold_for(state, army, unit_id, content);
        if (!hold) {
            events.push_back(RoundEvents::build_waiting_in_army(owner, id));
            continue;
        }
        const int64_t hold_id = Val::get_int(*hold, "id");
        const int64_t price = unit_cost_at(state, *hold, unit_id, content);
        const int64_t rounds = unit_rounds_at(state, *hold, unit_id, content);
        const int64_t rank = Settlements::effect(state, *hold, "recruit_rank", content);
        Value& player = *StateQuery::player_of(state, owner);
        int64_t progress = std::max<int64_t>(Val::get_int(army, "progress"), 0);
        if (progress == 0) {
            const int64_t command = Val::get_int(_unit(content, unit_id), "cost_command");
            // All conditions are tested before anything is paid, so a unit that cannot start
            // leaves the funds and the progress untouched and is tried again next round.
            if (!_fits(army, unit_id, content) || Val::get_int(player, "materiel") < price ||
                Val::get_int(player, "command") < command ||
                !character_problem(state, owner, unit_id, content).empty()) {
                events.push_back(RoundEvents::build_waiting_in_army(owner, id));
                continue;
            }
            _pay(player, price, command);
        }
        // With 2 rounds, the first pass pays and stores 1, and the second stores 2 and goes on to
        // deliver. Progress stops at the full count, so a blocked unit stays complete and paid
        // until there is room.
        if (progress < rounds) ++progress;
        army["progress"] = progress;
        if (progress < rounds) continue;
        // Room is checked again because the army may have filled up since the unit was started.
        if (!_fits(army, unit_id, content) || !Armies::add_squad(army, unit_id, content)) {
            events.push_back(RoundEvents::build_blocked_in_army(owner, id));
            continue;
        }
        // This relies on add_squad putting the new squad at the end of the list.
        Value& squad = army["squads"].back();
        // Characters get a name and no rank from the stronghold; other units get the rank, limited
        // to max_rank.
        if (!StateQuery::character_kind(unit_id, content).empty())
            name_character(state, owner, squad, content);
        else if (rank > 0)
            squad["rank"] = std::min(rank, max_rank);
        events.push_back(RoundEvents::built(owner, id, hold_id, unit_id));
        // Progress must be cleared together with the removal, or the next unit in the queue would
        // count as already paid.
        army["progress"] = 0;
        army["queue"].erase(0);
    }
}

// Turns stored grief into a squad that costs no materiel or command. Each living seat gets at most
// one per call, even if its grief would pay for more.
void _grief_levy(Value& state, const Value& content, Value& events) {
    const int64_t seats = Val::size(Val::get_list(state, "players"));
    for (int64_t seat = 0; seat < seats; ++seat) {
        Value& player = *StateQuery::player_of(state, seat);
        if (!Val::get_bool(player, "alive")) continue;
        const Value& faction = _faction(player, content);
        const int64_t price = Val::get_int(faction, "grief_per_squad");
        // A price of zero or less switches the levy off for the faction instead of handing out
        // squads for nothing.
        if (price <= 0 || Val::get_int(player, "grief") < price) continue;
        const Value* home = StateQuery::home_of(state, seat);
        const std::string unit_id = Val::get_text(faction, "grief_unit");
        if (!home || unit_id.empty()) continue;
        // The host is looked for around the seat's home stronghold, so the levy goes to the
        // nearest field army with room, at whatever distance.
        Value* host =
            _nearest_with_room(state, seat, Val::get_int(*home, "cell", -1), unit_id, content);
        if (!host || !Armies::add_squad(*host, unit_id, content)) continue;
        // Grief is spent only after the squad has been added, so a seat with no suitable army
        // keeps it. With 7 grief and a price of 3, 4 remain.
        player["grief"] = Val::get_int(player, "grief") - price;
        events.push_back(RoundEvents::grief_levy(seat, Val::get_int(*host, "id"), unit_id));
    }
}

}  // namespace Economy
