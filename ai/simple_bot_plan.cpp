// The order of the computer player's planning steps, and its two small steps: skills and a
// verdict.
#include <algorithm>
#include <array>

#include "ai/simple_bot.h"
#include "rules/base/hex.h"
#include "rules/diplomacy/diplomacy.h"
#include "rules/diplomacy/signatures.h"
#include "rules/match/state_query.h"
#include "rules/military/armies.h"

namespace SimpleBot {

namespace {

// Builds one round of orders for a computer seat by running the planning steps in turn on a single
// orders value. Later steps rely on earlier ones: works reckon with the price of new lords, armies
// with the mustering list and the lords' Command, and the verdict with accepted ceasefires and
// planned assaults. The steps also share one random stream, so moving one changes the draws that
// the others get.
constexpr int64_t VERDICT_REACH = 5;
constexpr std::array<std::string_view, 2> SKILL_KINDS = {"lord", "hero"};

// These four sections exist from the start, so the caller finds them even when planning stops
// early or a step has nothing to add.
Value _empty_orders() {
    return Value{{"armies", Value::object()},
                 {"recruit", Value::object()},
                 {"raise_lords", Value::object()},
                 {"works", Value::object()}};
}

}  // namespace

// Returns the empty sections when the view is no map, the seat is missing or dead, or the phase is
// not planning. Past these checks the steps can count on a living player.
Value plan(const Value& view, const Value& content, RulesRng& rng, int64_t level,
           std::string_view style) {
    Value orders = _empty_orders();
    if (!Val::is_map(view)) return orders;
    const std::optional<int64_t> seat = Val::find_int(view, "me");
    const Value* me = seat ? StateQuery::player_of(view, *seat) : nullptr;
    if (!me || !Val::is_map(*me) || !Val::get_bool(*me, "alive")) return orders;
    if (Val::get_text(view, "phase") != "planning") return orders;

    const Value& style_rec = style_profile(content, style);
    const LordCost lords = _plan_raise_lords(view, content, style_rec, orders);
    _plan_works(view, content, style_rec, lords.materiel, orders);
    const std::set<int64_t> mustering = _plan_recruit(view, content, style_rec, rng, orders);
    _plan_command(view, content, rng, orders);
    _plan_skills(view, content, orders);
    _plan_diplomacy(view, rng, orders);
    _plan_armies(view, content, rng, profile(content, level), style_rec, mustering, lords.command,
                 orders);
    // Has to follow the diplomacy and army steps, because it reads the orders of both.
    _plan_verdict(view, content, orders);
    // Goes last so that the Command it finds left over already allows for the other orders.
    _plan_whispers(view, content, rng, orders);
    return orders;
}

// Picks at most one skill a round for the lord and one for the hero of each field army, however
// many points they have. An army with no pick gets no entry.
void _plan_skills(const Value& view, const Value& content, Value& orders) {
    const Value& skill_order = Val::get_list(content, "skill_order");
    if (skill_order.empty()) return;
    const int64_t seat = Val::get_int(view, "me", -1);
    const Value& skills = Val::get_map(content, "skills");
    Value picks = Value::object();
    for (const Value* army : _field_armies(view, seat)) {
        Value entry = Value::object();
        for (std::string_view kind : SKILL_KINDS) {
            const Value* character = Armies::character_of(*army, kind, content);
            if (!character || Armies::skill_points(*character, content) <= 0) continue;
            const std::vector<std::string> learned =
                Val::text_list(Val::get_list(*character, "skills"));
            std::string exact, both;
            for (const Value& id_value : skill_order) {
                const std::string id = Val::to_text(id_value);
                if (std::find(learned.begin(), learned.end(), id) != learned.end()) continue;
                const Value& skill = Val::get_map(skills, id);
                if (!Armies::skill_matches(skill, kind)) continue;
                // A skill made for exactly this kind ends the search; one that merely matches is
                // remembered, the first of them only. If a shared skill stands first in the order
                // and a lord's skill third, the lord gets the third.
                if (Val::get_text(skill, "kind") == kind) {
                    exact = id;
                    break;
                }
                if (both.empty()) both = id;
            }
            const std::string& choice = exact.empty() ? both : exact;
            if (!choice.empty()) entry[std::string(kind)] = choice;
        }
        if (!entry.empty()) picks[Val::id_key(Val::get_int(*army, "id"))] = std::move(entry);
    }
    if (!picks.empty()) orders["skills"] = std::move(picks);
}

// Names an enemy army for the faction's verdict, if the faction has one and none of the seat's is
// in force. An army the bot is about to assault comes first, otherwise the one nearest to its own
// armies.
void _plan_verdict(const Value& view, const Value& content, Value& orders) {
    const int64_t seat = Val::get_int(view, "me", -1);
    const Value* me = StateQuery::player_of(view, seat);
    if (!me) return;
    const Value& faction =
        Val::get_map(Val::get_map(content, "factions"), Val::get_text(*me, "faction"));
    if (Val::get_map(faction, "verdict").empty()) return;
    if (const Value* in_force = Signatures::verdict_by(view, seat);
        in_force && !in_force->empty()) {
        return;
    }

    // Seats with which peace may be about to begin: those whose offers were accepted this round
    // and those that already have an offer from this seat in the view. Their armies are no
    // targets, even though they still count as hostile.
    std::set<int64_t> at_peace;
    const Value& diplomacy = Val::get_map(orders, "diplomacy");
    for (const Value& s : Val::get_list(diplomacy, "accept")) {
        if (auto v = Val::as_int(s)) at_peace.insert(*v);
    }
    for (const Value& offer : Val::get_list(view, "offers")) {
        if (Val::find_int(offer, "from") == seat) {
            if (auto to = Val::find_int(offer, "to")) at_peace.insert(*to);
        }
    }

    const std::vector<const Value*> own = _field_armies(view, seat);
    std::vector<const Value*> targets;
    for (const Value& army : Val::get_list(view, "armies")) {
        const int64_t owner = Val::get_int(army, "owner", -1);
        if (owner < 0 || owner == seat || Val::get_bool(army, "garrison")) continue;
        if (!Diplomacy::hostile(view, seat, owner) || at_peace.count(owner)) continue;
        targets.push_back(&army);
    }
    if (own.empty() || targets.empty()) return;

    std::set<int64_t> assault_cells;
    const Value& planned = Val::get_map(orders, "armies");
    for (auto it = planned.begin(); it != planned.end(); ++it) {
        const Value& path = Val::get_list(it.value(), "path");
        if (Val::get_text(it.value(), "type") == "assault" && !path.empty()) {
            // The last cell of the path is where the assault lands; the cells before it do not
            // matter here.
            assault_cells.insert(Val::to_int(path.back(), -1));
        }
    }

    const Value* chosen = nullptr;
    for (const Value* target : targets) {
        if (assault_cells.count(Val::get_int(*target, "cell", -1))) {
            chosen = target;
            break;
        }
    }
    if (!chosen) {
        const int64_t width = _width(view);
        // Starting one above the reach lets the plain comparison enforce the limit: an army 5
        // cells away is taken, one 6 away is not. At equal distance the earlier target stays, and
        // with none in reach no verdict is ordered.
        int64_t best = VERDICT_REACH + 1;
        for (const Value* target : targets) {
            const int64_t cell = Val::get_int(*target, "cell");
            for (const Value* mine : own) {
                const int64_t d = Hex::cell_distance(cell, Val::get_int(*mine, "cell"), width);
                if (d < best) {
                    best = d;
                    chosen = target;
                }
            }
        }
    }
    if (chosen) orders["verdict"] = Val::get_int(*chosen, "id");
}

}  // namespace SimpleBot
