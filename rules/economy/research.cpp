// Research of technologies and the doctrine choices.
#include "rules/economy/research.h"

#include <algorithm>

#include "rules/base/saturating.h"
#include "rules/economy/settlements.h"
#include "rules/match/mods.h"
#include "rules/match/round_events.h"
#include "rules/match/state_query.h"

namespace Research {

namespace {

bool _knows(const Value& player, std::string_view tech_id) {
    for (const Value& t : Val::get_list(player, "techs"))
        if (Val::is_text(t) && Val::to_text(t) == tech_id) return true;
    return false;
}

const Value& _research(const Value& content) {
    return Val::get_map(Val::get_map(content, "rules"), "research");
}

}  // namespace

// A technology is offered if it is not yet known, belongs to no faction or to the player's own,
// and has all its prerequisites learned. The one being researched at the moment is still listed,
// since only learned ones are dropped.
std::vector<std::string> available(const Value& player, const Value& content) {
    std::vector<std::string> out;
    const Value& techs = Val::get_map(content, "techs");
    const std::string faction = Val::get_text(player, "faction");
    for (const Value& id_value : Val::get_list(content, "tech_order")) {
        const std::string id = Val::to_text(id_value);
        const Value* tech = Val::find(techs, id);
        if (!tech || _knows(player, id)) continue;
        const std::string owner = Val::get_text(*tech, "faction");
        if (!owner.empty() && owner != faction) continue;
        const Value& needs = Val::get_list(*tech, "requires");
        // An empty prerequisite list passes, as all_of is true on an empty range. A prerequisite
        // that is not text can never be met.
        if (std::all_of(needs.begin(), needs.end(), [&](const Value& r) {
                return Val::is_text(r) && _knows(player, Val::to_text(r));
            }))
            out.push_back(id);
    }
    return out;
}

// The discount depends on whether any other living seat knows the technology, not on how many do:
// the first one found settles the price. Dead seats and the seat itself do not count.
int64_t cost(const Value& state, int64_t player_id, std::string_view tech_id,
             const Value& content) {
    const int64_t price =
        Val::get_int(Val::get_map(Val::get_map(content, "techs"), tech_id), "cost");
    const Value& players = Val::get_list(state, "players");
    for (int64_t seat = 0; seat < Val::size(players); ++seat) {
        const Value& other = players[static_cast<size_t>(seat)];
        if (seat == player_id || !Val::get_bool(other, "alive") || !_knows(other, tech_id))
            continue;
        // The product is taken in 128 bits because price times percentage could overflow 64. The
        // division rounds down: 50 at 75 percent is 3750 / 100 = 37.
        const __int128 cut =
            static_cast<__int128>(price) * Val::get_int(_research(content), "catchup_pct") / 100;
        // A discounted price never falls below 1, so rounding cannot make a technology free: 1 at
        // 75 percent rounds to 0 and is raised to 1.
        if (cut < 1) return 1;
        return cut > Sat::MAX ? Sat::MAX : static_cast<int64_t>(cut);
    }
    return price;
}

// With a base of 2 and 1 per stronghold, three strongholds give 5, to which the player's modifiers
// and the effects of all their strongholds are added. The sum can be negative; run deals with
// that.
int64_t rate(const Value& state, int64_t player_id, const Value& content) {
    const Value& rules = _research(content);
    int64_t holds = 0;
    for (const Value& hold : Val::get_list(state, "strongholds"))
        if (Val::find_int(hold, "owner") == player_id) ++holds;
    int64_t n = Sat::add(Val::get_int(rules, "base"),
                         Sat::mul(holds, Val::get_int(rules, "per_stronghold")));
    n = Sat::add(n, Mods::value(Mods::of(state, player_id, content), "research_flat"));
    return Sat::add(n, Settlements::player_effect(state, player_id, "research", content));
}

// Seats are handled in order and the new technology is written at once, so a seat later in the
// list already gets the catch-up discount in the same round. A seat without a target gains no
// points.
void run(Value& state, const Value& content, Value& events) {
    if (!state.is_object() || !events.is_array()) return;
    const int64_t seats = Val::size(Val::get_list(state, "players"));
    for (int64_t seat = 0; seat < seats; ++seat) {
        Value& player = *StateQuery::player_of(state, seat);
        if (!player.is_object() || !Val::get_bool(player, "alive")) continue;
        const std::string target = Val::get_text(player, "research");
        // A target the content does not know stays untouched, rather than be learned as junk.
        if (target.empty() || !Val::has(Val::get_map(content, "techs"), target)) continue;
        // A negative rate never takes the bank below zero.
        int64_t progress = std::max<int64_t>(
            Sat::add(Val::get_int(player, "research_progress"), rate(state, seat, content)), 0);
        const int64_t price = cost(state, seat, target, content);
        if (progress >= price) {
            // The surplus carries over: 12 points against a price of 10 leave 2. At most one
            // technology is finished per call, because the target is then cleared.
            progress = Sat::sub(progress, price);
            Value& techs = player["techs"];
            // A player record without a proper list gets a fresh one, since push_back would throw
            // on a value such as a string or a number.
            if (!techs.is_array()) techs = Value::array();
            techs.push_back(target);
            player["research"] = "";
            events.push_back(RoundEvents::researched(seat, target));
        }
        player["research_progress"] = std::max<int64_t>(progress, 0);
    }
}

std::vector<std::string> open_doctrines(const Value& state, const Value& player,
                                        const Value& content) {
    const std::string faction = Val::get_text(player, "faction");
    const Value& chosen = Val::get_list(player, "doctrines");
    auto taken = [&chosen](const Value& option) {
        const std::string id = Val::get_text(option, "id");
        return std::any_of(chosen.begin(), chosen.end(),
                           [&id](const Value& c) { return Val::to_text(c) == id; });
    };
    for (const Value& choice : Val::get_list(content, "doctrine_choices")) {
        if (Val::get_text(choice, "faction") != faction) continue;
        const Value& options = Val::get_list(choice, "options");
        if (std::any_of(options.begin(), options.end(), taken)) continue;
        // Only the first open choice counts. If its round has not come, later choices are not
        // looked at: with choices at rounds 5 and 10 and the first one taken, round 7 offers
        // nothing.
        if (Val::get_int(state, "round") < Val::get_int(choice, "round")) return {};
        std::vector<std::string> out;
        for (const Value& option : options) out.push_back(Val::get_text(option, "id"));
        return out;
    }
    return {};
}

}  // namespace Research
