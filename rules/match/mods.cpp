// Effect modifiers of a seat or an army, and the faction count bonus they include.
#include "rules/match/mods.h"

#include <algorithm>
#include <limits>

#include "rules/match/state_query.h"

namespace Mods {

namespace {

// Adds up integer effects from the content tables into one fresh map per call. A seat's sum takes
// in its faction, techs, doctrines and count bonus; an army's sum starts from its owner's and
// gains its characters and stratagem. The sources share one adder, so a key that several of them
// name accumulates, while entries that are not integers are skipped. The finished map is then read
// key by key, either as a plain number or as a percentage on a base.
void _add(Modifiers& mods, const Value& effects) {
    if (!effects.is_object()) return;
    for (const auto& [key, v] : effects.items())
        if (Val::is_int(v)) mods[key] += Val::to_int(v);
}

const Value* _faction(const Value& player, const Value& content) {
    return Val::find(Val::get_map(content, "factions"), Val::get_text(player, "faction"));
}

}  // namespace

Modifiers of(const Value& state, int64_t player_id, const Value& content) {
    Modifiers mods;
    const Value* player = StateQuery::player_of(state, player_id);
    if (!player) return mods;
    if (const Value* faction = _faction(*player, content))
        _add(mods, Val::get_map(*faction, "effects"));
    const Value& techs = Val::get_map(content, "techs");
    // An id that the content does not list adds nothing, so a stale tech or doctrine is passed
    // over without an error.
    for (const Value& id : Val::get_list(*player, "techs"))
        if (const Value* tech = Val::find(techs, Val::to_text(id)))
            _add(mods, Val::get_map(*tech, "effects"));
    const Value& doctrines = Val::get_map(content, "doctrines");
    for (const Value& id : Val::get_list(*player, "doctrines"))
        if (const Value* option = Val::find(doctrines, Val::to_text(id)))
            _add(mods, Val::get_map(*option, "effects"));
    const int64_t bonus = count_bonus(state, player_id, content);
    // Only a positive bonus is added: zero creates no entry, and a negative quotient cannot lower
    // leadership.
    if (bonus > 0) mods["leadership"] += bonus;
    return mods;
}

Modifiers for_army(const Value& state, const Value& army, const Value& content) {
    // A missing owner reads as -1, which is no valid seat, so the sum then starts empty and holds
    // only the army's own effects.
    Modifiers mods = of(state, Val::get_int(army, "owner", -1), content);
    const Value& units = Val::get_map(content, "units");
    const Value& skills = Val::get_map(content, "skills");
    for (const Value& squad : Val::get_list(army, "squads")) {
        const Value* unit = Val::find(units, Val::get_text(squad, "unit"));
        if (!unit || Val::get_text(*unit, "character").empty()) continue;
        // A character with an empty pool or a broken squad gives neither its aura nor its skills.
        if (Val::get_int(squad, "pool") <= 0 || Val::get_bool(squad, "broken")) continue;
        _add(mods, Val::get_map(*unit, "aura"));
        for (const Value& id : Val::get_list(squad, "skills"))
            if (const Value* skill = Val::find(skills, Val::to_text(id)))
                _add(mods, Val::get_map(*skill, "effects"));
    }
    const std::string stratagem = Val::get_text(Val::get_map(army, "order"), "stratagem");
    if (!stratagem.empty())
        if (const Value* s = Val::find(Val::get_map(content, "stratagems"), stratagem))
            _add(mods, Val::get_map(*s, "effects"));
    return mods;
}

int64_t value(const Modifiers& mods, std::string_view key) {
    auto it = mods.find(key);
    return it == mods.end() ? 0 : it->second;
}

int64_t scaled(int64_t base, const Modifiers& mods, std::string_view key) {
    // Wide product so that no base or percent can overflow; the result saturates.
    const __int128 product =
        static_cast<__int128>(base) * (static_cast<__int128>(100) + value(mods, key));
    const __int128 out = product / 100;
    // With base 10 and value 25 the product is 1250 and the result 12; with value -150 it is -500,
    // which ends here as 0.
    if (out <= 0) return 0;
    constexpr int64_t MAX = std::numeric_limits<int64_t>::max();
    return out > MAX ? MAX : static_cast<int64_t>(out);
}

int64_t count_bonus(const Value& state, int64_t player_id, const Value& content) {
    const Value* player = StateQuery::player_of(state, player_id);
    if (!player) return 0;
    const Value* faction = _faction(*player, content);
    if (!faction) return 0;
    const int64_t step = Val::get_int(*faction, "count_step");
    const int64_t max = Val::get_int(*faction, "count_max");
    if (step <= 0 || max <= 0) return 0;
    // With step 5 and max 3, a grief total of 12 gives 2, and 40 gives 8, which is capped at 3.
    return std::min(Val::get_int(*player, "grief_total") / step, max);
}

}  // namespace Mods
