// Battle forecasts: the odds of an assault from what one seat sees, by playing the battle engine
// many times with fixed seeds.
#include "rules/base/seed_plan.h"
#include "rules/diplomacy/signatures.h"
#include "rules/map/map_index.h"
#include "rules/match/mods.h"
#include "rules/match/state_query.h"
#include "rules/military/armies.h"
#include "rules/military/battle.h"
#include "rules/military/battle_sim.h"
#include "rules/military/movement.h"
#include "rules/round/rules_detail.h"
#include "rules/rules.h"

namespace Rules {

namespace {

// The shares still add up to 100, with all of it undecided, so a caller can treat this like a real
// forecast.
Value _unknown() {
    return {{"win", 0}, {"loss", 0}, {"undecided", 100}, {"band", "unknown"}};
}

// The upper limit belongs to "favoured" and the lower one to "even": with limits of 65 and 35, a
// win share of 65 is favoured, 35 is even and 34 is risky.
std::string_view _band(int64_t win, const Value& content) {
    const Value& f = Val::get_map(Val::get_map(content, "rules"), "forecast");
    if (win >= Val::get_int(f, "favoured_pct")) return "favoured";
    if (win < Val::get_int(f, "risky_pct")) return "risky";
    return "even";
}

}  // namespace

// Needs runs above zero because the shares divide by it; both callers test that first.
Value _simulate_forecast(const Value& view, const Value& attacker, const Value& defender,
                         int64_t runs, const Value& content) {
    const std::shared_ptr<const CellIndex> index = MapIndex::of(Val::get(view, "map"), content);
    const int64_t cell = Val::get_int(defender, "cell", -1);
    const DefenderGround ground =
        StateQuery::defender_ground(view, *index, content, cell, defender);
    Modifiers mods_a = Mods::for_army(view, attacker, content);
    // The modifiers must be complete before `loaded.load` receives them, since each run starts
    // from that loaded battle.
    Signatures::add_battle_mods(view, attacker, defender, content, mods_a);
    // The attacker charges whatever its stored stance; the defender keeps what the view shows.
    Value charging = attacker;
    // The stance is written into the order, so an army shown without one first gets an empty
    // order. The change stays in the copy.
    if (!Val::is_map(Val::get(charging, "order"))) charging["order"] = Armies::no_order();
    charging["order"]["stance"] = "assault";
    const Value battle =
        Battle::new_battle(cell, Val::get_int(attacker, "id"), Val::get_int(defender, "id"), false);
    BattleSim loaded;
    loaded.load(battle, charging, defender, ground, content, mods_a, {});
    const int64_t stall_age =
        Val::get_int(Val::get_map(Val::get_map(content, "rules"), "battle"), "stall_age", 1);

    int64_t wins = 0;
    for (int64_t run = 0; run < runs; ++run) {
        // Each run fights on its own copy, so losses and age from one run do not carry into the
        // next.
        BattleSim sim = loaded;
        // The seed depends only on the run number, so the same view gives the same odds each time,
        // and asking for more runs repeats the earlier ones before adding new ones.
        RulesRng rng = RulesRng::from_seed(run + 1, SeedPlan::FORECAST_STREAM);
        std::string_view winner;
        // Fights until there is a winner or stall_age rounds have passed. A winner left empty
        // counts as a loss below.
        for (int64_t round = 0; round < stall_age && winner.empty(); ++round) {
            winner = sim.fight(rng);
            sim.add_age();
        }
        // A stall goes to the defender, as the real aftermath gives it.
        if (winner == "a") ++wins;
    }
    // Both shares round down, so "undecided" holds only the rounding remainder: 1 win in 3 runs
    // gives 33, 66 and 1, while 1 in 4 gives 25, 75 and 0.
    const int64_t win = wins * 100 / runs;
    const int64_t loss = (runs - wins) * 100 / runs;
    return {{"win", win},
            {"loss", loss},
            {"undecided", 100 - win - loss},
            {"band", _band(win, content)}};
}

Value forecast(const Value& view, int64_t attacker_id, int64_t defender_id, int64_t runs,
               const Value& content) {
    const Value* attacker = Armies::by_id(view, attacker_id);
    const Value* defender = Armies::by_id(view, defender_id);
    // An id that the view does not contain gives the unknown result, so the forecast is based on
    // what the seat can see.
    if (!attacker || !defender || runs <= 0) return _unknown();
    return _simulate_forecast(view, *attacker, *defender, runs, content);
}

Value forecast_garrison(const Value& view, int64_t attacker_id, int64_t hold_id, int64_t runs,
                        const Value& content) {
    const Value* attacker = Armies::by_id(view, attacker_id);
    const Value* hold = StateQuery::stronghold_by_id(view, hold_id);
    if (!attacker || !hold || runs <= 0) {
        Value out = _unknown();
        // Set here too, so callers find "squads" whether or not the forecast could be made.
        out["squads"] = 0;
        return out;
    }
    // The garrison exists only for this forecast: the view is not changed and no id is taken,
    // hence the -1.
    const Value garrison = Movement::build_garrison(view, *hold, content, -1);
    Value out = _simulate_forecast(view, *attacker, garrison, runs, content);
    // Counts the squads at full strength, before any fighting, as the simulation works on its own
    // copies.
    out["squads"] = Val::size(Val::get_list(garrison, "squads"));
    return out;
}

}  // namespace Rules
