// The computer player's army step: for every free field army one order (hold, found, bombard,
// or a move or assault toward a scored target along a cheapest path).
#include <algorithm>

#include "ai/simple_bot.h"
#include "rules/base/hex.h"
#include "rules/diplomacy/diplomacy.h"
#include "rules/economy/economy.h"
#include "rules/map/map_index.h"
#include "rules/military/aftermath.h"
#include "rules/military/armies.h"
#include "rules/military/movement.h"
#include "rules/rules.h"

namespace SimpleBot {

namespace {

// Far below ordinary scores, so the first candidate wins even when its path cost makes its score
// negative.
constexpr int64_t NO_SCORE = -(int64_t{1} << 30);
// The purse must hold at least this much before a defensive hold uses the bulwark; the amount
// deducted is the stratagem's own cost.
constexpr int64_t BULWARK_PURSE = 4;
constexpr int64_t BULWARK_RADIUS = 3;
// Command left over after paying for a march when no founding has to be saved for.
constexpr int64_t MARCH_KEEP = 2;

int64_t _cost_at(const Pathing::FloodResult& flood, int64_t cell) {
    // A missing cell (-1) or one outside the flood reads as unreachable, so callers need no bounds
    // check of their own.
    if (cell < 0 || cell >= static_cast<int64_t>(flood.cost.size())) return Pathing::FAR;
    return flood.cost[static_cast<std::size_t>(cell)];
}

// Compares in whole numbers without dividing. With a ratio of 80, an army of strength 50 takes on
// a foe of up to 40, since 40 * 100 equals 50 * 80.
bool _beatable(const Value& foe, int64_t strength, const Value& style, const Value& content) {
    return Armies::strength(foe, content) * 100 <=
           strength * Val::get_int(style, "strength_ratio_pct");
}

const Value* _hostile_army_on(const ArmyContext& ctx, int64_t cell) {
    const auto it = ctx.hostile_army_at.find(cell);
    return it == ctx.hostile_army_at.end() ? nullptr : it->second;
}

int64_t _stratagem_cost(const Value& content, std::string_view id) {
    return Val::get_int(Val::get_map(Val::get_map(content, "stratagems"), id), "cost");
}

}  // namespace

int64_t _land_value(const Value& view, int64_t cell, const Value& content) {
    const Value& map = Val::get_map(view, "map");
    const int64_t width = Val::get_int(map, "width"), height = Val::get_int(map, "height");
    const int64_t radius = Val::get_int(_rules_group(content, "stronghold"), "claim_radius");
    const Value& cells = Val::get_list(map, "terrain");
    const Value& terrain = Val::get_list(content, "terrain");
    int64_t value = 0;
    // Sums materiel and energy yields over the disc a stronghold here would claim, so the site
    // score follows the content's claim radius.
    for (const int64_t c : Hex::disc(cell, radius, width, height)) {
        const Value& def = Val::at(terrain, Val::to_int(Val::at(cells, c), -1));
        value += Val::get_int(def, "yield_materiel") + Val::get_int(def, "yield_energy");
    }
    return value;
}

int64_t _bombard_target(const Value& view, const Value& army, const Value& content) {
    if (!Armies::has_artillery(army, content)) return -1;
    const int64_t seat = Val::get_int(view, "me", -1);
    const int64_t range = Val::get_int(_rules_group(content, "tactics"), "bombard_range");
    const int64_t width = _width(view);
    const int64_t cell = Val::get_int(army, "cell");
    for (const Value& other : Val::get_list(view, "armies")) {
        if (!Diplomacy::hostile(view, seat, Val::get_int(other, "owner", -1))) continue;
        const int64_t at = Val::get_int(other, "cell", -1);
        const int64_t d = Hex::cell_distance(cell, at, width);
        // Takes the first hostile army in the view's order, not the nearest or weakest. Distance 0
        // is excluded, so an army on the same cell is not a bombard target.
        if (d >= 1 && d <= range) return at;
    }
    return -1;
}

// Gathers once what would otherwise be searched again for each army. The context keeps pointers
// into the view, level and style, so these must outlive it.
ArmyContext _army_context(const Value& view, const Value& content, const Value& level,
                          const Value& style, int64_t lords_command) {
    ArmyContext ctx;
    ctx.seat = Val::get_int(view, "me", -1);
    ctx.level = &level;
    ctx.style = &style;
    ctx.index = MapIndex::of(Val::get_map(view, "map"), content);
    ctx.engaged = Armies::engaged_set(view);
    for (const Value& hold : Val::get_list(view, "strongholds")) {
        const int64_t owner = Val::get_int(hold, "owner", -1);
        const int64_t cell = Val::get_int(hold, "cell", -1);
        // Holds that are neither own nor hostile go into neither list, so they are never homes or
        // assault targets.
        if (owner == ctx.seat) {
            ctx.own_hold_cells.push_back(cell);
        } else if (Diplomacy::hostile(view, ctx.seat, owner)) {
            ctx.hostile_holds[cell] = &hold;
        }
    }
    for (const Value& army : Val::get_list(view, "armies")) {
        if (!Diplomacy::hostile(view, ctx.seat, Val::get_int(army, "owner", -1))) continue;
        const int64_t cell = Val::get_int(army, "cell", -1);
        // Each cell is listed once, in the order first seen, while the map keeps the last army
        // there. With two hostile armies on cell 12, the cell is one candidate and the second army
        // is the one measured.
        if (!ctx.hostile_army_at.count(cell)) ctx.hostile_army_cells.push_back(cell);
        ctx.hostile_army_at[cell] = &army;
    }
    const Value* me = nullptr;
    for (const Value& player : Val::get_list(view, "players")) {
        if (Val::get_int(player, "id", -1) == ctx.seat) me = &player;
    }
    const Value& player = me ? *me : Val::empty_map();
    // The lords' orders have already claimed part of this round's command, so the armies spend
    // only what remains, never starting below 0.
    ctx.purse = std::max<int64_t>(Val::get_int(player, "command") - lords_command, 0);
    ctx.materiel = Val::get_int(player, "materiel");
    // Founding needs enough command, enough materiel and fewer strongholds than the style wants in
    // this round. _plan_armies clears the flag once an army founds or heads for a site.
    ctx.can_found =
        ctx.purse >= Val::get_int(_rules_group(content, "command"), "found_cost") &&
        ctx.materiel >= Val::get_int(_rules_group(content, "stronghold"), "found_materiel") &&
        static_cast<int64_t>(ctx.own_hold_cells.size()) < _wanted_holds(view, style);
    ctx.capitals_safe = Val::get_int(view, "round") <=
                        Val::get_int(_rules_group(content, "scoring"), "capital_safe_rounds");
    return ctx;
}

// Floods the map once from the army's cell, scores the reachable candidates with it and returns
// the flood in the result, so the caller can read the route without a second search. A cell of -1
// means nothing was worth going to.
Target _pick_target(const Value& view, const Value& content, const Value& army,
                    const ArmyContext& ctx) {
    Target best;
    const int64_t cell = Val::get_int(army, "cell", -1);
    best.flood = Pathing::flood(
        *ctx.index, cell, Val::get_int(_rules_group(content, "movement"), "path_river_penalty"));
    const Pathing::FloodResult& flood = best.flood;
    const Value& style = *ctx.style;
    const int64_t strength = Armies::strength(army, content);
    const int64_t squads = Val::size(Val::get_list(army, "squads"));

    // A remnant of fewer than two squads without a supplying stronghold goes home before any
    // scoring. Starting from FAR ignores unreachable holds, and the strict comparison keeps the
    // first of equally cheap ones. If it already stands at home or has none, normal scoring
    // follows.
    if (squads < 2 && Economy::supply_holds(view, army, content).empty()) {
        int64_t home = -1, home_cost = Pathing::FAR;
        for (const int64_t c : ctx.own_hold_cells) {
            if (_cost_at(flood, c) < home_cost) {
                home = c;
                home_cost = _cost_at(flood, c);
            }
        }
        if (home >= 0 && home != cell) {
            best.cell = home;
            best.kind = "home";
            return best;
        }
    }

    int64_t score = NO_SCORE;
    auto consider = [&](int64_t c, int64_t s, std::string_view kind) {
        // Ties keep the earlier candidate, so the order of the blocks below (sites, relics,
        // armies, strongholds) and of the cells within them decides equal scores. Reordering them
        // changes bot matches and their hashes.
        if (s <= score) return;
        score = s;
        best.cell = c;
        best.kind = std::string(kind);
    };
    if (ctx.can_found) {
        const int64_t weight = Val::get_int(style, "site_weight");
        for (int64_t c = 0; c < ctx.index->count; ++c) {
            const int64_t cost = _cost_at(flood, c);
            // The cheap tests come first, since this loop visits every cell of the map and the
            // founding check and land value cost more.
            if (cost > FOUND_REACH || ctx.taken.count(c) || _hostile_army_on(ctx, c)) continue;
            if (!Aftermath::found_problem(view, *ctx.index, content, ctx.seat, c).empty()) {
                continue;
            }
            // Each point of path cost takes 2 off the score: a weight of 20, land worth 9 and a
            // cost of 4 give 20 + 9 - 8 = 21.
            consider(c, weight + _land_value(view, c, content) - 2 * cost, "site");
        }
    }
    const int64_t relic_weight = Val::get_int(style, "relic_weight");
    for (const Value& relic : Val::get_list(view, "relics")) {
        const int64_t c = Val::get_int(relic, "cell", -1);
        // A relic this seat already holds is no target; one with no recorded holder still is.
        if (Val::get_int(relic, "holder", -1) == ctx.seat || ctx.taken.count(c)) continue;
        const int64_t cost = _cost_at(flood, c);
        if (cost >= Pathing::FAR) continue;
        const Value* guard = _hostile_army_on(ctx, c);
        // A guarded relic stays a candidate only if the guard passes the same strength test as an
        // army target.
        if (guard && !_beatable(*guard, strength, style, content)) continue;
        consider(c, relic_weight - 2 * cost, "relic");
    }
    const int64_t army_weight = Val::get_int(style, "army_weight");
    for (const int64_t c : ctx.hostile_army_cells) {
        const int64_t cost = _cost_at(flood, c);
        if (ctx.taken.count(c) || cost >= Pathing::FAR) continue;
        if (!_beatable(*ctx.hostile_army_at.at(c), strength, style, content)) continue;
        // Distance weighs more here than for relics: a path cost of 5 takes 15 off the score
        // instead of 10, so far-off armies are chased less readily.
        consider(c, army_weight - 3 * cost, "army");
    }
    if (!ctx.capitals_safe && squads >= Val::get_int(style, "min_assault_squads")) {
        const int64_t weight = Val::get_int(style, "stronghold_weight");
        // Walks the view's list rather than ctx.hostile_holds, which is sorted by cell, so ties
        // follow the view's order. Strength is not compared here; _odds_ok can still turn the
        // assault down.
        for (const Value& hold : Val::get_list(view, "strongholds")) {
            if (!Diplomacy::hostile(view, ctx.seat, Val::get_int(hold, "owner", -1))) continue;
            const int64_t c = Val::get_int(hold, "cell", -1);
            const int64_t cost = _cost_at(flood, c);
            if (ctx.taken.count(c) || cost >= Pathing::FAR) continue;
            consider(c, weight - 2 * cost, "stronghold");
        }
    }
    return best;
}

bool _odds_ok(const Value& view, const Value& content, const Value& army, int64_t target_cell,
              const ArmyContext& ctx) {
    const int64_t min_win = Val::get_int(*ctx.level, "min_win_pct");
    // A level without a minimum win chance skips the forecast and its simulation cost altogether.
    if (min_win <= 0) return true;
    const int64_t runs = Val::get_int(*ctx.level, "forecast_runs");
    const int64_t id = Val::get_int(army, "id");
    // An army on the cell is forecast in preference to a stronghold there. A target with neither,
    // such as a free site or an unguarded relic, passes without a forecast.
    if (const Value* foe = _hostile_army_on(ctx, target_cell)) {
        const Value odds = Rules::forecast(view, id, Val::get_int(*foe, "id"), runs, content);
        return Val::get_int(odds, "win") >= min_win;
    }
    if (const auto it = ctx.hostile_holds.find(target_cell); it != ctx.hostile_holds.end()) {
        const Value odds =
            Rules::forecast_garrison(view, id, Val::get_int(*it->second, "id"), runs, content);
        return Val::get_int(odds, "win") >= min_win;
    }
    return true;
}

// Armies are served in the view's order and share one context: what an earlier army spends or
// targets is gone for the later ones. Changing the order therefore changes the orders given.
void _plan_armies(const Value& view, const Value& content, RulesRng& rng, const Value& level,
                  const Value& style, const std::set<int64_t>& mustering, int64_t lords_command,
                  Value& orders) {
    ArmyContext ctx = _army_context(view, content, level, style, lords_command);
    if (ctx.index->count == 0) return;
    const Value& command = _rules_group(content, "command");
    const int64_t found_cost = Val::get_int(command, "found_cost");
    const int64_t march_cost = Val::get_int(command, "march_cost");
    const int64_t skip_pct = Val::get_int(level, "skip_pct");
    const int64_t march_pct = Val::get_int(style, "march_pct");
    const bool defend = Val::get_bool(style, "defend_stance");
    const std::string stratagem = Val::get_text(level, "stratagem");
    const int64_t reserve = Val::get_int(level, "stratagem_reserve");
    const bool has_bulwark = Val::has(Val::get_map(content, "stratagems"), BULWARK);
    // A reference into orders, so the entries written below land directly in the caller's value.
    Value& planned = orders["armies"];

    for (const Value* army : _field_armies(view, ctx.seat)) {
        const int64_t id = Val::get_int(*army, "id");
        // Engaged armies get no entry at all, unlike mustering ones, which get an explicit hold.
        if (ctx.engaged.count(id)) continue;
        const std::string key = Val::id_key(id);
        const int64_t cell = Val::get_int(*army, "cell", -1);
        if (mustering.count(id)) {
            planned[key] = Armies::hold_order();
            continue;
        }
        // Standing on a valid site settles the matter before any target search. Clearing can_found
        // limits the seat to one founding in this step, and the cost leaves the purse for the
        // armies after it.
        if (ctx.can_found &&
            Aftermath::found_problem(view, *ctx.index, content, ctx.seat, cell).empty()) {
            planned[key] = Armies::found_order();
            ctx.can_found = false;
            ctx.purse -= found_cost;
            continue;
        }
        const Target target = _pick_target(view, content, *army, ctx);
        const int64_t bombard = _bombard_target(view, *army, content);
        // Nothing to go to, or already there: the army bombards if a foe is in range and otherwise
        // holds.
        if (target.cell < 0 || target.cell == cell) {
            if (bombard >= 0) {
                planned[key] = Armies::bombard_order(bombard);
                continue;
            }
            Value order = Armies::hold_order();
            // Without the stratagem in the content the hold stays plain and costs nothing.
            if (defend && has_bulwark && ctx.purse >= BULWARK_PURSE &&
                _enemy_near(view, cell, BULWARK_RADIUS)) {
                order["stratagem"] = std::string(BULWARK);
                ctx.purse -= _stratagem_cost(content, BULWARK);
            }
            planned[key] = std::move(order);
            continue;
        }
        // The draw is made only when the level has a skip chance. With skip_pct at 15, the values
        // 0 to 14 hold the army. Adding, dropping or moving a draw shifts the ones after it and so
        // the results of whole matches.
        if (skip_pct > 0 && rng.below(100) < skip_pct) {
            planned[key] = Armies::hold_order();
            continue;
        }
        // An army that backs out here has not claimed its target, so a later army may still choose
        // it.
        if (!_odds_ok(view, content, *army, target.cell, ctx)) {
            planned[key] = bombard >= 0 ? Armies::bombard_order(bombard) : Armies::hold_order();
            continue;
        }
        ctx.taken.insert(target.cell);
        // Heading for a site counts as this round's founding plan. It also lifts the founding
        // reserve from the march check below, for this army too.
        if (target.kind == "site") ctx.can_found = false;

        std::vector<int64_t> route = Pathing::path_to(target.flood, target.cell);
        // An order may hold at most MAX_PATH steps, so a longer route keeps only its beginning.
        if (static_cast<int64_t>(route.size()) > Rules::MAX_PATH) {
            route.resize(static_cast<std::size_t>(Rules::MAX_PATH));
        }
        // While a founding is still possible, a march must leave its cost untouched. With
        // march_cost 3 and found_cost 6, the purse must hold 9; otherwise 3 + 2 = 5 is enough.
        const int64_t keep = ctx.can_found ? found_cost : MARCH_KEEP;
        bool march = false;
        // The random draw stands last, so it is made only when the march is affordable and the
        // route is longer than the army's movement points. Moving it forward would use up extra
        // draws.
        if (march_pct > 0 && ctx.purse >= march_cost + keep &&
            static_cast<int64_t>(route.size()) >
                Movement::points_for(*army, false, content, view) &&
            rng.below(100) < march_pct) {
            march = true;
            ctx.purse -= march_cost;
        }
        // The remaining kinds, "army" and "stronghold", become assaults. A peaceful move still
        // takes the assault stance unless the style is defensive.
        const bool peaceful =
            target.kind == "site" || target.kind == "relic" || target.kind == "home";
        Value path = Value::array();
        for (const int64_t c : route) path.push_back(c);
        Value order = Armies::path_order(peaceful ? "move" : "assault", path,
                                         defend && peaceful ? "hold" : "assault", march);
        // The level's stratagem is kept for targets with a hostile army on them; a stronghold
        // without one does not use it. The reserve is only a threshold to reach, while the
        // stratagem's own cost is what leaves the purse.
        if (!stratagem.empty() && _hostile_army_on(ctx, target.cell) && ctx.purse >= reserve) {
            order["stratagem"] = stratagem;
            ctx.purse -= _stratagem_cost(content, stratagem);
        }
        planned[key] = std::move(order);
    }
}

}  // namespace SimpleBot
