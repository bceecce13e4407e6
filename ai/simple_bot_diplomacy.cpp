// The computer player's diplomacy (accepting, breaking and offering ceasefires) and its whispers.
#include <vector>

#include "ai/simple_bot.h"
#include "rules/diplomacy/diplomacy.h"
#include "rules/diplomacy/intrigue.h"
#include "rules/rules.h"

namespace SimpleBot {

namespace {

// Fills the diplomacy and whispers entries of the bot's orders. Both planners draw a rival from
// the same list of living seats, and both write their entry only when there is something to put in
// it. The diplomacy step works from the view alone, while the whisper step prices the orders
// gathered so far, so it has to run after the steps that spend Command.
constexpr int64_t OFFER_PCT = 6;
constexpr int64_t WHISPER_PCT = 25;
// Below this much Command left the bot keeps it for the army step's needs.
constexpr int64_t WHISPER_FLOOR = 6;

// The living seats other than the viewer, in seat order.
std::vector<int64_t> _rivals(const Value& view, int64_t seat) {
    std::vector<int64_t> rivals;
    for (const Value& player : Val::get_list(view, "players")) {
        const int64_t id = Val::get_int(player, "id", -1);
        if (Val::get_bool(player, "alive") && id != seat) rivals.push_back(id);
    }
    return rivals;
}

}  // namespace

void _plan_diplomacy(const Value& view, RulesRng& rng, Value& orders) {
    const int64_t seat = Val::get_int(view, "me", -1);
    // Only a strictly higher score replaces the leader, so on a tie the earlier living player
    // stays: with 4, 7 and 7 the second one leads. The bot can be the leader itself, and -1
    // remains when nobody is alive.
    int64_t leader = -1, leader_vp = 0;
    for (const Value& player : Val::get_list(view, "players")) {
        if (!Val::get_bool(player, "alive")) continue;
        const int64_t vp = Val::get_int(player, "vp");
        if (leader < 0 || vp > leader_vp) {
            leader = Val::get_int(player, "id", -1);
            leader_vp = vp;
        }
    }
    const std::vector<int64_t> others = _rivals(view, seat);

    Value offer = Value::array(), accept = Value::array(), breaks = Value::array();
    for (const Value& o : Val::get_list(view, "offers")) {
        const std::optional<int64_t> from = Val::find_int(o, "from");
        // An offer without a recipient compares unequal to the seat and is dropped here. Offers
        // from the leader are turned down before the coin toss, so they use up no random draw.
        if (Val::find_int(o, "to") != seat || !from || *from == seat || *from == leader) continue;
        if (rng.below(2) == 0) accept.push_back(*from);
    }

    // 60 percent of the target, compared without division.
    const bool runaway = leader >= 0 && leader_vp * 10 >= Val::get_int(view, "vp_target") * 6;
    // With a target of 20 this starts at 12 points, since 12 * 10 reaches 20 * 6. A treaty with
    // the leader is then broken whatever its type.
    if (runaway && leader != seat) {
        for (const Value& t : Val::get_list(view, "treaties")) {
            const int64_t a = Val::get_int(t, "a", -1), b = Val::get_int(t, "b", -1);
            if ((a == seat && b == leader) || (b == seat && a == leader)) breaks.push_back(leader);
        }
    }

    if (others.size() >= 2 && rng.below(100) < OFFER_PCT) {
        const int64_t to =
            others[static_cast<std::size_t>(rng.below(static_cast<int64_t>(others.size())))];
        // A drawn rival who leads or already has a treaty with the bot ends the attempt; no second
        // rival is drawn, so offers can be rarer than OFFER_PCT.
        if (to != leader && Diplomacy::treaty(view, seat, to).empty()) {
            offer.push_back(Value{{"to", to}, {"type", "ceasefire"}});
        }
    }

    if (!offer.empty() || !accept.empty() || !breaks.empty()) {
        orders["diplomacy"] = Value{{"offer", offer}, {"accept", accept}, {"break", breaks}};
    }
}

void _plan_whispers(const Value& view, const Value& content, RulesRng& rng, Value& orders) {
    const int64_t seat = Val::get_int(view, "me", -1);
    const Value* me = nullptr;
    for (const Value& player : Val::get_list(view, "players")) {
        if (Val::get_int(player, "id", -1) == seat) me = &player;
    }
    if (!me) return;
    const int64_t available = Val::get_int(*me, "command") - Rules::command_cost(orders, content);
    const Value& intrigue = Val::get_map(Val::get_map(content, "rules"), "intrigue");
    // Both tests must pass: with 5 Command left a whisper costing 1 is still withheld, because 5
    // is under the floor.
    if (available < WHISPER_FLOOR || Val::get_int(intrigue, "whisper_cost") > available ||
        Val::get_int(intrigue, "max_whispers_per_round") < 1) {
        return;
    }
    const std::vector<int64_t> rivals = _rivals(view, seat);
    if (rivals.empty() || rng.below(100) >= WHISPER_PCT) return;
    const int64_t to =
        rivals[static_cast<std::size_t>(rng.below(static_cast<int64_t>(rivals.size())))];
    // The draw gives 0, 1 or 2, so WHISPER_KINDS must hold at least three entries.
    const std::string_view kind = Intrigue::WHISPER_KINDS[static_cast<std::size_t>(rng.below(3))];
    orders["whispers"] = Value::array({Value{{"to", to}, {"kind", kind}}});
}

}  // namespace SimpleBot
