// The computer player's profiles and the small queries every planning step shares.
#include "ai/simple_bot.h"

#include <algorithm>

#include "rules/base/hex.h"
#include "rules/diplomacy/diplomacy.h"

namespace SimpleBot {

namespace {

// Returns a reference into content, as do the profiles built on it, so content must outlive them.
const Value& _bot(const Value& content) {
    return Val::get_map(Val::get_map(content, "rules"), "bot");
}

}  // namespace

const Value& profile(const Value& content, int64_t level) {
    // Out-of-range levels take the nearest profile: 0 plays as 1 and 9 plays as 3.
    const int64_t clamped = std::clamp<int64_t>(level, 1, 3);
    return Val::get_map(Val::get_map(_bot(content), "levels"), Val::id_key(clamped));
}

const Value& style_profile(const Value& content, std::string_view style) {
    const Value& styles = Val::get_map(_bot(content), "styles");
    // An entry that exists but is not a map also falls through to "balanced".
    if (const Value* named = Val::find(styles, style); named && Val::is_map(*named)) return *named;
    return Val::get_map(styles, "balanced");
}

int64_t income_pct(const Value& content, int64_t level) {
    return Val::get_int(profile(content, level), "income_pct");
}

const Value& _rules_group(const Value& content, std::string_view group) {
    return Val::get_map(Val::get_map(content, "rules"), group);
}

int64_t _width(const Value& view) {
    // The floor keeps a missing or zero width out of the hex distance calculation.
    return std::max<int64_t>(Val::get_int(Val::get_map(view, "map"), "width"), 1);
}

bool _enemy_near(const Value& view, int64_t cell, int64_t radius) {
    const int64_t seat = Val::get_int(view, "me", -1);
    const int64_t width = _width(view);
    for (const Value& army : Val::get_list(view, "armies")) {
        const int64_t owner = Val::get_int(army, "owner", -1);
        // Unowned armies are skipped before diplomacy is asked. Garrisons are not filtered out, so
        // a hostile garrison counts as near.
        if (owner < 0 || !Diplomacy::hostile(view, seat, owner)) continue;
        if (Hex::cell_distance(cell, Val::get_int(army, "cell"), width) <= radius) return true;
    }
    return false;
}

int64_t _holds_of(const Value& view, int64_t seat) {
    int64_t count = 0;
    for (const Value& hold : Val::get_list(view, "strongholds")) {
        if (Val::find_int(hold, "owner") == seat) ++count;
    }
    return count;
}

int64_t _wanted_holds(const Value& view, const Value& style) {
    // The floor of 1 prevents a division by zero. With a divisor of 4, round 9 wants 1 + 9 / 4 = 3
    // strongholds, unless max_holds is lower.
    const int64_t div = std::max<int64_t>(Val::get_int(style, "wanted_holds_div", 1), 1);
    return std::min(1 + Val::get_int(view, "round") / div, Val::get_int(style, "max_holds"));
}

// The pointers refer into the view, so they are valid only while it lives and its stronghold list
// is unchanged.
std::vector<const Value*> _own_holds(const Value& view, int64_t seat) {
    std::vector<const Value*> holds;
    for (const Value& hold : Val::get_list(view, "strongholds")) {
        if (Val::find_int(hold, "owner") == seat) holds.push_back(&hold);
    }
    return holds;
}

std::vector<const Value*> _field_armies(const Value& view, int64_t seat) {
    std::vector<const Value*> armies;
    for (const Value& army : Val::get_list(view, "armies")) {
        // Garrisons are left out here, so the army step gives them no orders.
        if (Val::find_int(army, "owner") == seat && !Val::get_bool(army, "garrison")) {
            armies.push_back(&army);
        }
    }
    return armies;
}

}  // namespace SimpleBot
