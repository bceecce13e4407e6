// The turn checklist: idle armies by the draft's orders, open choices by the rules' queries.
#include "client/match/turn_checklist.h"

#include <array>
#include <string_view>

#include "client/match/order_draft.h"
#include "rules/economy/research.h"
#include "rules/military/armies.h"

namespace {

// Builds the list of what a seat still has to do this turn. The entry point waiting walks the
// view's armies, asks is_idle_army about those the seat owns, and then appends what
// command_waiting reports. Edits are read from the draft and standing facts from the view, so a
// choice made in the draft but not yet resolved already counts as done. Nothing is stored between
// calls.
constexpr std::array<std::string_view, 4> MOVING_TYPES = {"move", "assault", "scout", "raid"};

// The seat number serves as a position in the players list. When that gives no object, the caller
// gets an empty map and its queries fall back to their defaults.
const Value& player_of_view(const Value& view) {
    const Value& p = Val::at(Val::get_list(view, "players"), Val::get_int(view, "me", -1));
    return p.is_object() ? p : Val::empty_map();
}

Value item(std::string_view kind, int64_t id, int64_t cell, std::string_view what) {
    Value out = Value::object();
    out["kind"] = kind;
    out["id"] = id;
    out["cell"] = cell;
    // Army items pass an empty text and so carry no "what" key at all.
    if (!what.empty()) out["what"] = what;
    return out;
}

}  // namespace

namespace TurnChecklist {

Value waiting(const Value& view, const OrderDraft& draft, const Value& content) {
    Value out = Value::array();
    const int64_t me = Val::get_int(view, "me", -1);
    const std::set<int64_t> engaged = Armies::engaged_set(view);
    for (const Value& army : Val::get_list(view, "armies")) {
        // The same test opens is_idle_army. Made here first, it spares asking the draft about
        // armies the seat cannot order.
        if (Val::get_int(army, "owner", -1) != me || Val::get_bool(army, "garrison")) continue;
        const bool recruiting = Val::size(draft.recruit_of(army)) > 0;
        if (is_idle_army(army, draft.order_of(army), me, engaged, recruiting))
            out.push_back(
                item("army", Val::get_int(army, "id"), Val::get_int(army, "cell", -1), ""));
    }
    // Command choices belong to no army or place, hence -1 for both id and cell.
    for (const std::string& what : command_waiting(view, *draft.data(), content))
        out.push_back(item("command", -1, -1, what));
    return out;
}

bool is_idle_army(const Value& army, const Value& order, int64_t seat,
                  const std::set<int64_t>& engaged, bool recruiting) {
    if (Val::get_int(army, "owner", -1) != seat || Val::get_bool(army, "garrison")) return false;
    if (engaged.count(Val::get_int(army, "id"))) return false;
    const std::string type = Val::get_text(order, "type", "none");
    // Recruiting is work enough for an army that stays put, but a recruiting army with a move
    // order still has to pass the path test below.
    if (recruiting && (type == "hold" || type == "none")) return false;
    if (type == "none") return true;
    // A "move" with an empty path is idle, a "move" with one step left is not, and a plain "hold"
    // is a deliberate choice and never idle.
    return Val::one_of(type, MOVING_TYPES) && Val::get_list(order, "path").empty();
}

std::vector<std::string> command_waiting(const Value& view, const Value& draft,
                                         const Value& content) {
    std::vector<std::string> out;
    const Value& player = player_of_view(view);
    // Research is open only while neither the player record nor the draft names one and something
    // can still be researched, so an exhausted tree does not nag.
    if (Val::get_text(player, "research").empty() && Val::get_text(draft, "research").empty() &&
        !Research::available(player, content).empty())
        out.emplace_back("research");
    if (doctrine_open(view, draft, content)) out.emplace_back("doctrine");
    const int64_t picks =
        Val::get_int(Val::get_map(Val::get_map(content, "rules"), "agendas"), "pick");
    // Agendas are asked for in round 1 only, and only when the content's rules want at least one
    // picked.
    if (Val::get_int(view, "round") == 1 && picks > 0 && Val::get_list(player, "agendas").empty() &&
        !Val::has(draft, "agendas"))
        out.emplace_back("agendas");
    return out;
}

bool doctrine_open(const Value& view, const Value& draft, const Value& content) {
    return !Research::open_doctrines(view, player_of_view(view), content).empty() &&
           !Val::has(draft, "doctrine");
}

}  // namespace TurnChecklist
