// A small test driver of random Orders drafted from a seat's view: mostly legal picks among the
// rules' own options, and, when asked, a malformed entry now and then.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "rules/base/hex.h"
#include "rules/base/rules_rng.h"
#include "rules/base/value.h"
#include "rules/economy/economy.h"
#include "rules/economy/research.h"
#include "rules/map/map_index.h"
#include "rules/map/pathing.h"
#include "rules/match/state_query.h"
#include "rules/military/armies.h"
#include "rules/rules.h"

namespace OrderDriver {

// Returns a reference into the list, so the list has to outlive it. An empty list, or a value that
// is no list, gives null and uses no draw.
inline const Value& pick(const Value& list, RulesRng& rng) {
    if (!Val::is_list(list) || list.empty()) return Val::null_value();
    return list[static_cast<size_t>(rng.below(static_cast<int64_t>(list.size())))];
}

// Cells worth heading for: other armies, strongholds, relics, and one cell at random.
inline std::vector<int64_t> targets(const Value& view, int64_t seat, int64_t cells, RulesRng& rng) {
    std::vector<int64_t> out;
    for (const Value& a : Val::get_list(view, "armies"))
        if (Val::get_int(a, "owner", -1) != seat) out.push_back(Val::get_int(a, "cell"));
    for (const Value& h : Val::get_list(view, "strongholds"))
        if (Val::get_int(h, "owner", -1) != seat) out.push_back(Val::get_int(h, "cell"));
    for (const Value& r : Val::get_list(view, "relics")) out.push_back(Val::get_int(r, "cell"));
    // Comes last and unconditionally, so the result has at least one entry and the caller can draw
    // from it. The lower bound of 1 keeps the range valid on a map without cells.
    out.push_back(rng.below(std::max<int64_t>(cells, 1)));
    return out;
}

// One of a fixed list of broken entries, each of a different kind of fault.
inline void break_something(Value& orders, RulesRng& rng) {
    static const char* const BROKEN[] = {
        R"({"armies": {"7a": {"type": "hold"}}})",
        R"({"armies": {"": {"type": "move", "path": [1]}}})",
        R"({"armies": {"123456789012345678901234567890": {"type": "hold"}}})",
        R"({"armies": {"1": {"type": 5, "path": "x", "march": 1}}})",
        R"({"armies": 17})",
        R"({"recruit": {"+": ["x"], "1": 5}})",
        R"({"raise_lords": {"1": 7, "x": "ready:99999999999999999999"}})",
        R"({"works": {"1": {"build": 3, "demolish": true}}})",
        R"({"verdict": 1.5})",
        R"({"verdict": true})",
        R"({"research": ["drill"], "doctrine": 4, "agendas": {"a": 1}})",
        R"({"formations": {"1": [0, 0]}, "skills": {"1": {"lord": 9}}})",
        R"({"diplomacy": {"offer": [{"to": 99, "type": "war"}], "accept": "x", "break": [-1]}})",
        R"({"whispers": [{"to": 18446744073709551615, "kind": "armies"}, 3, {"kind": 2}]})",
    };
    // Parsing is told not to throw, so text it cannot read would give a discarded value instead of
    // ending the test.
    const Value broken = Value::parse(BROKEN[rng.below(std::size(BROKEN))], nullptr, false);
    // Replaces whole top-level keys: {"armies": 17} wipes out all army orders, while recruit or
    // works stay as drafted.
    for (const auto& [key, v] : broken.items()) orders[key] = v;
}

// Each kind of order is decided by draws from the one generator, so the same view and seed give
// the same orders as long as the sequence of draws stays as it is. Adding or moving a draw changes
// everything drafted after it.
inline Value orders_for(const Value& view, int64_t seat, const Value& content, RulesRng& rng,
                        bool malformed) {
    // These four maps are present even when empty; the other keys appear just when something is
    // drafted, which the check for "diplomacy" further down relies on.
    Value orders = {{"armies", Value::object()},
                    {"recruit", Value::object()},
                    {"raise_lords", Value::object()},
                    {"works", Value::object()}};
    const Value* me = StateQuery::player_of(view, seat);
    // A seat that is missing or out of the match gets the empty maps, without a single draw.
    if (!me || !Val::get_bool(*me, "alive")) return orders;
    const auto index = MapIndex::of(Val::get(view, "map"), content);
    const Value& faction =
        Val::get_map(Val::get_map(content, "factions"), Val::get_text(*me, "faction"));
    const int64_t bombard_range =
        Val::get_int(Val::get_map(Val::get_map(content, "rules"), "tactics"), "bombard_range");

    for (const Value& army : Val::get_list(view, "armies")) {
        if (Val::get_int(army, "owner", -1) != seat || Val::get_bool(army, "garrison")) continue;
        const std::string key = Val::id_key(Val::get_int(army, "id"));
        const int64_t cell = Val::get_int(army, "cell");
        Value order;
        // Of twelve results, 0 to 4 try a path, 5 to 8 pick one special order each, and 9 to 11
        // leave the army without one.
        const int64_t roll = rng.below(12);
        if (roll < 5) {
            const std::vector<int64_t> goals = targets(view, seat, index->count, rng);
            const int64_t goal = goals[static_cast<size_t>(rng.below(goals.size()))];
            // If the goal cannot be reached, or is the army's own cell, the path may be empty; no
            // order is then written.
            std::vector<int64_t> path = Pathing::path_to(Pathing::flood(*index, cell, 2), goal);
            // Keeps the first cells, so a shortened path still leads from the army towards the
            // goal.
            if (path.size() > static_cast<size_t>(Rules::MAX_PATH))
                path.resize(static_cast<size_t>(Rules::MAX_PATH));
            if (!path.empty()) {
                // Assault is listed twice and so comes up in two of five orders.
                static const char* const TYPES[] = {"move", "assault", "assault", "raid", "scout"};
                static const char* const STANCES[] = {"assault", "hold", "skirmish"};
                order = {{"type", TYPES[rng.below(5)]},
                         {"path", path},
                         {"stance", STANCES[rng.below(3)]},
                         {"march", rng.below(4) == 0}};
            }
        } else if (roll == 5) {
            order = {{"type", "found"}};
        } else if (roll == 6) {
            order = {{"type", "overwatch"}};
        } else if (roll == 7 && Armies::has_artillery(army, content)) {
            // The disc includes the army's own cell, which is left out. With a range of 0 nothing
            // remains, and the check below avoids a draw from an empty list.
            std::vector<int64_t> ring;
            for (int64_t c : Hex::disc(cell, bombard_range, index->width, index->height))
                if (c != cell) ring.push_back(c);
            if (!ring.empty())
                order = {{"type", "bombard"},
                         {"target", ring[static_cast<size_t>(rng.below(ring.size()))]}};
        } else if (roll == 8) {
            order = {{"type", "hold"}, {"stance", "hold"}};
        }
        // A Value that no branch has filled is null, so an army without an order gets no entry.
        if (order.is_object()) {
            if (rng.below(6) == 0)
                order["stratagem"] = pick(Val::get_list(content, "stratagem_order"), rng);
            orders["armies"][key] = order;
        }
        // Recruiting is drawn apart from the order, so an army with a lord may recruit one or two
        // units while it marches or idles.
        if (Armies::has_lord(army, content) && rng.below(3) == 0) {
            Value queue = Value::array();
            const int64_t n = 1 + rng.below(2);
            for (int64_t i = 0; i < n; ++i)
                queue.push_back(pick(Val::get_list(faction, "buildable"), rng));
            orders["recruit"][key] = queue;
        }
    }
    for (const Value& hold : Val::get_list(view, "strongholds")) {
        if (Val::get_int(hold, "owner", -1) != seat) continue;
        const std::string key = Val::id_key(Val::get_int(hold, "id"));
        if (rng.below(5) == 0) {
            const Value& lord = pick(Val::get_list(faction, "lords"), rng);
            orders["raise_lords"][key] = Val::get_text(lord, "id");
        }
        if (rng.below(4) == 0) {
            // The building is drawn before the choice of "settlement", so both outcomes use the
            // same number of draws.
            const Value& building = pick(Val::get_list(content, "building_order"), rng);
            orders["works"][key] =
                rng.below(5) == 0 ? Value{{"build", "settlement"}} : Value{{"build", building}};
        }
    }
    const std::vector<std::string> techs = Research::available(*me, content);
    if (Val::get_text(*me, "research").empty() && !techs.empty())
        orders["research"] = techs[static_cast<size_t>(rng.below(techs.size()))];
    const std::vector<std::string> open = Research::open_doctrines(view, *me, content);
    if (!open.empty()) orders["doctrine"] = open[static_cast<size_t>(rng.below(open.size()))];
    if (Val::get_int(view, "round") == 1) {
        std::vector<std::string> agendas = Val::text_list(Val::get_list(content, "agenda_order"));
        rng.shuffle(agendas);
        // The shuffled list is cut to the number to pick. Taking the smaller size matters, since
        // resize would pad a short list with empty names.
        agendas.resize(static_cast<size_t>(std::min<int64_t>(
            Val::get_int(Val::get_map(Val::get_map(content, "rules"), "agendas"), "pick"),
            static_cast<int64_t>(agendas.size()))));
        orders["agendas"] = agendas;
    }
    const int64_t seats = Val::size(Val::get_list(view, "players"));
    // Picks a seat other than one's own: for seat 1 of 3 the draw is 0 or 1, giving (1 + 1 + 0) %
    // 3 = 2 or (1 + 1 + 1) % 3 = 0. With a single seat the sum wraps back to it, and the next
    // check skips the block.
    const int64_t other = (seat + 1 + rng.below(std::max<int64_t>(seats - 1, 1))) % seats;
    if (other != seat) {
        if (rng.below(6) == 0) {
            static const char* const KINDS[] = {"agendas", "stockpiles", "armies"};
            orders["whispers"] = Value::array({{{"to", other}, {"kind", KINDS[rng.below(3)]}}});
        }
        // One draw decides between an offer on 0, a break on 1 and nothing on the other eight. The
        // break does not look for a treaty first.
        const int64_t d = rng.below(10);
        if (d == 0)
            orders["diplomacy"] = {
                {"offer", Value::array({{{"to", other},
                                         {"type", rng.below(2) ? "ceasefire" : "alliance"}}})}};
        else if (d == 1)
            orders["diplomacy"] = {{"break", Value::array({other})}};
    }
    Value accept = Value::array();
    for (const Value& offer : Val::get_list(view, "offers"))
        if (Val::get_int(offer, "to", -1) == seat && rng.below(2) == 0)
            accept.push_back(offer["from"]);
    // Assigning here would replace an offer or break drafted above, so acceptances are dropped in
    // that case.
    if (!accept.empty() && !orders.contains("diplomacy"))
        orders["diplomacy"] = {{"accept", accept}};
    // One time in eight the verdict names the first army in the view that belongs to another seat;
    // neutral armies and garrisons are passed over.
    if (rng.below(8) == 0)
        for (const Value& a : Val::get_list(view, "armies"))
            if (Val::get_int(a, "owner", -1) >= 0 && Val::get_int(a, "owner", -1) != seat &&
                !Val::get_bool(a, "garrison")) {
                orders["verdict"] = a["id"];
                break;
            }
    // Runs last so that the broken entry is not overwritten by a legal one. The flag is tested
    // first, so without it no draw is used.
    if (malformed && rng.below(4) == 0) break_something(orders, rng);
    return orders;
}

}  // namespace OrderDriver
