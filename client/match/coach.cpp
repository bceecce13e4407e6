// The coach walks round 1 step by step, then reacts to battles and doctrine choices, and falls
// silent after round 6 unless one of those comes up.
#include "client/match/coach.h"

#include "client/ui/ui_text.h"
#include "rules/economy/research.h"

namespace {

// Picks one hint from the view, the drafted orders and last round's events, and keeps nothing
// between calls. tip() tests its cases in a fixed order and returns at the first that fits, so the
// order of the tests is the priority of the hints. The helpers before it only answer yes or no.
bool has_entries(const Value& draft, const char* key) {
    return Val::size(Val::get_map(draft, key)) > 0;
}

// An order is drafted for some army.
bool _ordered(const Value& draft) {
    return has_entries(draft, "armies");
}

// Works are drafted, or an own field army stands recruiting or has recruitment drafted.
bool _queued(const Value& view, const Value& draft) {
    if (has_entries(draft, "works")) return true;
    const int64_t me = Val::get_int(view, "me", -1);
    const Value& recruit = Val::get_map(draft, "recruit");
    for (const Value& army : Val::get_list(view, "armies")) {
        if (Val::get_int(army, "owner", -1) != me || Val::get_bool(army, "garrison")) continue;
        // A queue the view already carries counts as much as a drafted one, so an army still
        // recruiting is enough to move past the build hint.
        if (Val::size(Val::get_list(army, "queue")) > 0) return true;
        if (Val::size(Val::get_list(recruit, Val::id_key(Val::get_int(army, "id")))) > 0)
            return true;
    }
    return false;
}

bool _battle_fought(const Value& events) {
    for (const Value& e : events.is_array() ? events : Val::empty_list()) {
        const std::string kind = Val::get_text(e, "t");
        if (kind == "battle_ended" || kind == "battle_continues") return true;
    }
    return false;
}

bool _doctrine_open(const Value& view, const Value& draft, const Value& content) {
    // The key alone settles it, whatever its value: once a doctrine is drafted the choice no
    // longer counts as open.
    if (Val::has(draft, "doctrine")) return false;
    const Value& me = Val::at(Val::get_list(view, "players"), Val::get_int(view, "me", -1));
    return !Research::open_doctrines(view, me, content).empty();
}

}  // namespace

QString Coach::tip(const Value& view, const Value& orders, const Value& events, bool army_selected,
                   const Value& content) {
    const Value& draft = orders.is_object() ? orders : Val::empty_map();
    const int64_t round = Val::get_int(view, "round");
    if (round == 1) {
        // The first missing step wins. With research drafted but no army order, the hint is still
        // about armies.
        if (!_ordered(draft)) return UiKit::t(army_selected ? "COACH_SEND" : "COACH_SELECT");
        if (!_queued(view, draft)) return UiKit::t("COACH_BUILD");
        if (!Val::has(draft, "agendas") || !Val::has(draft, "research"))
            return UiKit::t("COACH_COMMAND");
        // Round 1 returns on every path, so the battle and doctrine hints below start with round
        // 2.
        return UiKit::t("COACH_COMMIT");
    }
    // A battle hides an open doctrine, and both hide the hint for the round.
    if (_battle_fought(events)) return UiKit::t("COACH_BATTLE");
    if (_doctrine_open(view, draft, content)) return UiKit::t("COACH_DOCTRINE");
    switch (round) {
        case 2:
            return UiKit::t("COACH_R2");
        case 3:
            return UiKit::t("COACH_HOLD");
        case 4:
            return UiKit::t("COACH_FOUND");
        case 5:
        case 6:
            return UiKit::t("COACH_FREE", {{"target", Val::get_int(view, "vp_target")}});
        default:
            return {};
    }
}
