// The economy step: income, upkeep, feeding, command and grief, then the other economy steps in
// their fixed order, ending with repair in own territory.
#include "rules/economy/economy.h"

#include <algorithm>
#include <set>

#include "rules/base/saturating.h"
#include "rules/diplomacy/diplomacy.h"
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

const Value& _faction(const Value& player, const Value& content) {
    return Val::get_map(Val::get_map(content, "factions"), Val::get_text(player, "faction"));
}

// One seat's gross income for the round; upkeep and feeding are taken later, in _pay_seat.
struct Gain {
    int64_t materiel = 0;
    int64_t energy = 0;
};

// Adds up flat amounts first, from strongholds and then from claimed cells, and applies the seat's
// percentages and flat modifiers last. It leaves the state alone, so income() can use it as a
// query while run() pays out the same figures.
std::vector<Gain> _income(const Value& state, const Value& content) {
    const Value& players = Val::get_list(state, "players");
    const int64_t seats = Val::size(players);
    std::vector<Gain> gain(static_cast<size_t>(seats));
    // Holds and claims without an owner read as -1; the check also keeps the owner within the
    // bounds of gain.
    auto seat_of = [seats](int64_t owner) { return owner >= 0 && owner < seats; };

    const Value& hold_rules = _rules(content, "stronghold");
    const int64_t base_materiel = Val::get_int(hold_rules, "base_materiel");
    const int64_t base_energy = Val::get_int(hold_rules, "base_energy");
    for (const Value& hold : Val::get_list(state, "strongholds")) {
        const int64_t owner = Val::get_int(hold, "owner", -1);
        if (!seat_of(owner)) continue;
        Gain& g = gain[static_cast<size_t>(owner)];
        g.materiel = Sat::add(
            g.materiel,
            Sat::add(base_materiel, Settlements::effect(state, hold, "materiel", content)));
        g.energy = Sat::add(
            g.energy, Sat::add(base_energy, Settlements::effect(state, hold, "energy", content)));
    }

    // The occupant of a cell is the last army standing there in list order.
    std::map<int64_t, int64_t> occupant;
    for (const Value& army : Val::get_list(state, "armies"))
        occupant[Val::get_int(army, "cell", -1)] = Val::get_int(army, "owner", -1);
    const Value& cells = Val::get_list(Val::get_map(state, "map"), "terrain");
    const Value& terrain = Val::get_list(content, "terrain");
    // Each claimed cell pays the owner of the claim, whether or not an army stands on it.
    for (const auto& [cell, owner] : StateQuery::claim_owners(state, content)) {
        if (!seat_of(owner)) continue;
        auto at = occupant.find(cell);
        // Only a hostile occupant stops the yield. The seat's own army, or one that is not hostile
        // to it, leaves the cell paying.
        if (at != occupant.end() && Diplomacy::hostile(state, at->second, owner)) continue;
        // The map stores a terrain index per cell, and the yields come from that entry of the
        // content's terrain list.
        const Value& t = Val::at(terrain, Val::to_int(Val::at(cells, cell), -1));
        Gain& g = gain[static_cast<size_t>(owner)];
        g.materiel = Sat::add(g.materiel, Val::get_int(t, "yield_materiel"));
        g.energy = Sat::add(g.energy, Val::get_int(t, "yield_energy"));
    }

    for (int64_t seat = 0; seat < seats; ++seat) {
        const Modifiers mods = Mods::of(state, seat, content);
        const int64_t handicap = Val::get_int(players[static_cast<size_t>(seat)], "handicap_pct");
        Gain& g = gain[static_cast<size_t>(seat)];
        // The two percentages are summed and applied once, so they do not compound. The floor
        // keeps a heavy malus from turning income into a charge.
        g.materiel = std::max<int64_t>(
            Sat::percent(g.materiel, Sat::add(Mods::value(mods, "materiel_pct"), handicap)), 0);
        // The flat bonus is added after the handicap and is therefore not scaled by it.
        g.energy = std::max<int64_t>(
            Sat::add(Sat::percent(g.energy, handicap), Mods::value(mods, "energy_flat")), 0);
    }
    return gain;
}

// Paying one living seat: upkeep, feeding, command, grief, and its "income" event.
void _pay_seat(Value& state, int64_t seat, const Gain& gain, const Value& content, Value& events) {
    const Value& units = Val::get_map(content, "units");
    Value* armies = Val::find_mut(state, "armies");
    // These pointers lead into the state's squads, so no army or squad may be added or removed
    // before the feeding loop below has used them.
    std::vector<Value*> field;
    int64_t points = 0;
    if (armies && armies->is_array())
        for (Value& army : *armies) {
            // Garrison armies are left out of both sums: they add no points to the upkeep and draw
            // no energy.
            if (Val::find_int(army, "owner") != seat || Val::get_bool(army, "garrison")) continue;
            Value* squads = Val::find_mut(army, "squads");
            if (!squads || !squads->is_array()) continue;
            for (Value& squad : *squads) {
                if (!squad.is_object()) continue;
                field.push_back(&squad);
                points = Sat::add(
                    points,
                    Val::get_int(Val::get_map(units, Val::get_text(squad, "unit")), "points"));
            }
        }
    const Modifiers mods = Mods::of(state, seat, content);
    const int64_t upkeep = Mods::scaled(materiel_upkeep(points, content), mods, "upkeep_pct");
    Value& player = *StateQuery::player_of(state, seat);
    // Income arrives before upkeep is taken, and a shortfall is forgiven, not kept as debt: a
    // stock of 10 with a gain of 5 and an upkeep of 20 ends at 0.
    player["materiel"] = std::max<int64_t>(
        Sat::sub(Sat::add(Val::get_int(player, "materiel"), gain.materiel), upkeep), 0);

    // A negative stored stock feeds as none, so squads that need nothing stay fed.
    int64_t stock = Sat::add(std::max<int64_t>(Val::get_int(player, "energy"), 0), gain.energy);
    int64_t off = 0;
    // Squads eat in list order, and one that cannot be fed takes nothing, so a cheaper one behind
    // it may still eat. With a stock of 5 and needs of 3, 4 and 2, the first leaves 2, the second
    // goes off and the third brings the stock to 0.
    for (Value* squad : field) {
        const int64_t need =
            Val::get_int(Val::get_map(units, Val::get_text(*squad, "unit")), "upkeep_energy");
        // The flag is written for fed squads too, which clears it from a squad that went hungry
        // last round.
        const bool unfed = need > stock;
        (*squad)["off"] = unfed;
        if (unfed)
            ++off;
        else
            stock = std::max<int64_t>(Sat::sub(stock, std::max<int64_t>(need, 0)), 0);
    }
    player["energy"] = stock;

    const Value& command_rules = _rules(content, "command");
    // std::clamp below needs an upper bound no lower than 0, hence the floor on the cap.
    const int64_t cap = std::max<int64_t>(Val::get_int(command_rules, "cap"), 0);
    int64_t command =
        Sat::add(Val::get_int(player, "command"), Val::get_int(command_rules, "per_round"));
    command = Sat::add(command, Mods::value(mods, "command_per_round"));
    command = Sat::add(command, Settlements::player_effect(state, seat, "command", content));
    player["command"] = std::clamp<int64_t>(command, 0, cap);

    // Only factions with a positive grief_per_squad gather grief from settlements; both counters
    // grow by the same amount.
    if (Val::get_int(_faction(player, content), "grief_per_squad") > 0) {
        const int64_t mourned = Settlements::player_effect(state, seat, "grief", content);
        if (mourned > 0) {
            player["grief"] = Sat::add(Val::get_int(player, "grief"), mourned);
            player["grief_total"] = Sat::add(Val::get_int(player, "grief_total"), mourned);
        }
    }
    // The event carries the gross gains and the full upkeep, even where the stock could not cover
    // it.
    events.push_back(RoundEvents::income(seat, gain.materiel, gain.energy, upkeep, off));
}

// Restores pool to the squads of armies that are not engaged and stand on a cell claimed by their
// own owner, by the faction's repair_pool per squad.
void _repair(Value& state, const Value& content, Value& events) {
    (void)events;
    const std::set<int64_t> engaged = Armies::engaged_set(state);
    const int64_t seats = Val::size(Val::get_list(state, "players"));
    std::optional<std::map<int64_t, int64_t>> owners;
    Value* armies = Val::find_mut(state, "armies");
    if (!armies || !armies->is_array()) return;
    for (Value& army : *armies) {
        const int64_t owner = Val::get_int(army, "owner", -1);
        if (owner < 0 || owner >= seats || engaged.count(Val::get_int(army, "id"))) continue;
        const int64_t amount =
            Val::get_int(_faction(*StateQuery::player_of(state, owner), content), "repair_pool");
        if (amount <= 0) continue;
        // Claims are worked out at most once, and only when an army that may repair turns up. The
        // loop changes nothing but squad pools.
        if (!owners) owners = StateQuery::claim_owners(state, content);
        auto at = owners->find(Val::get_int(army, "cell", -1));
        if (at == owners->end() || at->second != owner) continue;
        Value* squads = Val::find_mut(army, "squads");
        if (!squads || !squads->is_array()) continue;
        for (Value& squad : *squads) {
            if (!squad.is_object()) continue;
            const int64_t full = StateQuery::full_pool(Val::get_text(squad, "unit"), content);
            // With a pool of 7, an amount of 5 and a full pool of 10, the squad ends at 10.
            squad["pool"] = std::min(Sat::add(Val::get_int(squad, "pool"), amount), full);
        }
    }
}

}  // namespace

Value income(const Value& state, const Value& content) {
    Value out = Value::array();
    for (const Gain& g : _income(state, content))
        out.push_back(Value{{"materiel", g.materiel}, {"energy", g.energy}});
    return out;
}

// Whole steps of points cost one each beyond the free ones, plus a square term over all steps that
// makes large forces dearer. With 1000 points, 100 per step, 4 free steps and a divisor of 20,
// there are 10 steps: 6 over, plus 100 / 20 = 5, gives 11.
int64_t materiel_upkeep(int64_t points, const Value& content) {
    const Value& upkeep = _rules(content, "upkeep");
    const int64_t per_step = Val::get_int(upkeep, "points_per_step");
    const int64_t divisor = Val::get_int(upkeep, "step_divisor");
    // A step size of 0 or less switches upkeep off and avoids dividing by it; a divisor of 0 or
    // less drops just the square term.
    if (per_step <= 0) return 0;
    const int64_t size = points / per_step;
    const int64_t over = std::max<int64_t>(Sat::sub(size, Val::get_int(upkeep, "free_steps")), 0);
    const int64_t square = divisor > 0 ? Sat::mul(size, size) / divisor : 0;
    return Sat::add(over, square);
}

std::map<int64_t, int64_t> claims(const Value& state, const Value& content) {
    return StateQuery::claims(state, content);
}

void run(Value& state, const Value& content, Value& events, const Value& lord_orders) {
    if (!state.is_object() || !events.is_array()) return;
    // All incomes are fixed before the first seat pays, so the order of seats does not affect what
    // they earn.
    const std::vector<Gain> gains = _income(state, content);
    for (int64_t seat = 0; seat < static_cast<int64_t>(gains.size()); ++seat) {
        const Value* player = StateQuery::player_of(state, seat);
        // The gains list has an entry for eliminated seats too, but they are not paid and get no
        // income event.
        if (!player || !player->is_object() || !Val::get_bool(*player, "alive")) continue;
        _pay_seat(state, seat, gains[static_cast<size_t>(seat)], content, events);
    }
    // The wounded return before lords are raised, so the cap and spawn cell checks there see the
    // armies they brought. Lords who must wait are appended to ready_lords, which leaves the
    // indexes of earlier entries unchanged.
    _return_wounded(state, content, events);
    Settlements::run(state, events);
    _raise_lords(state, content, lord_orders, events);
    _produce(state, content, events);
    _grief_levy(state, content, events);
    _repair(state, content, events);
}

}  // namespace Economy
