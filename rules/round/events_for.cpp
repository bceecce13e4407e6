// The entry points of the rules: the per-seat share of a round's events.
#include "rules/rules.h"

#include <array>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

namespace Rules {

namespace {

// Who may see an event of a kind; kinds not listed show to their "player" only.
enum class Sight {
    Everyone,
    // The "from" field holds a second seat that may see the event.
    PlayerOrFrom,
    // The fight cells and fight armies used by this and the later members are those collected in
    // Fights for the seat asking.
    PlayerOrFightCell,
    Player,
    InPlayers,
    FightCell,
    PlayerOrFightArmy,
};

// The size is part of the type. A new row needs a higher number or the code does not compile,
// while a number that is too high adds rows with an empty name and the first Sight, Everyone,
// which would match an event with an empty kind.
constexpr std::array<std::pair<std::string_view, Sight>, 30> SIGHT_BY_KIND = {{
    {"round_started", Sight::Everyone},
    {"scored", Sight::Everyone},
    {"eliminated", Sight::Everyone},
    {"match_finished", Sight::Everyone},
    {"captured", Sight::Everyone},
    {"treaty_made", Sight::Everyone},
    {"treaty_broken", Sight::Everyone},
    {"pact_violated", Sight::Everyone},
    {"agenda_scored", Sight::Everyone},
    {"verdict_pronounced", Sight::Everyone},
    {"verdict_fulfilled", Sight::Everyone},
    {"verdict_lapsed", Sight::Everyone},
    {"wreck_scrapped", Sight::PlayerOrFrom},
    {"plundered", Sight::PlayerOrFrom},
    {"raided", Sight::PlayerOrFrom},
    {"relic_taken", Sight::PlayerOrFrom},
    {"wreck_left", Sight::PlayerOrFightCell},
    {"whisper_result", Sight::Player},
    {"treaty_offered", Sight::InPlayers},
    {"battle_state", Sight::FightCell},
    {"charge", Sight::FightCell},
    {"attack", Sight::FightCell},
    {"morale", Sight::FightCell},
    {"engaged", Sight::InPlayers},
    {"battle_ended", Sight::InPlayers},
    {"battle_continues", Sight::InPlayers},
    {"overwatch_fired", Sight::InPlayers},
    {"bombarded", Sight::InPlayers},
    {"retreated", Sight::PlayerOrFightArmy},
    {"army_destroyed", Sight::PlayerOrFightArmy},
}};

// An unlisted kind falls back to the narrow rule, so a new event stays with its "player" until it
// gets a row in the table.
Sight _sight_of(std::string_view kind) {
    for (const auto& [name, sight] : SIGHT_BY_KIND) {
        if (name == kind) return sight;
    }
    return Sight::Player;
}

bool _in_players(const Value& event, int64_t seat) {
    for (const Value& p : Val::get_list(event, "players")) {
        if (Val::as_int(p) == seat) return true;
    }
    return false;
}

// Collected from the whole event list before the first event is judged, because a later event can
// open up an earlier one.
struct Fights {
    std::set<int64_t> cells;
    std::set<int64_t> armies;
};

// Every event naming the seat among its "players" and carrying a "cell" marks that cell and the
// armies it names; the whole list counts, so a cell also covers the dice log logged before it.
Fights _fights_of(const Value& events, int64_t seat) {
    Fights f;
    for (const Value& e : Val::is_list(events) ? events : Val::empty_list()) {
        // Both keys are needed: an event that names the seat but carries no "cell" marks nothing,
        // not even the armies it mentions.
        if (!Val::has(e, "players") || !Val::has(e, "cell") || !_in_players(e, seat)) continue;
        if (std::optional<int64_t> cell = Val::find_int(e, "cell")) f.cells.insert(*cell);
        // An id under "army" is not collected. An army's retreat or destruction therefore shows to
        // a seat other than its "player" only if another event, naming that seat and a cell,
        // listed the army under one of these keys.
        for (std::string_view key : {"a", "d", "target_army"}) {
            if (std::optional<int64_t> army = Val::find_int(e, key)) f.armies.insert(*army);
        }
    }
    return f;
}

// An event without the field gives an empty value, which matches no fight.
bool _contains(const std::set<int64_t>& set, std::optional<int64_t> v) {
    return v && set.count(*v) > 0;
}

// If seat 2 is among the "players" of an "engaged" event at cell 40, every "attack" at cell 40
// passes for seat 2, while one at cell 41 needs its own such event.
bool _passes(const Value& e, int64_t seat, const Fights& f) {
    std::optional<int64_t> player = Val::find_int(e, "player");
    switch (_sight_of(Val::get_text(e, "t"))) {
        case Sight::Everyone:
            return true;
        case Sight::PlayerOrFrom:
            // An empty optional never equals a number, so an event lacking "player" or "from" does
            // not match a seat through that field.
            return player == seat || Val::find_int(e, "from") == seat;
        case Sight::PlayerOrFightCell:
            return player == seat || _contains(f.cells, Val::find_int(e, "cell"));
        case Sight::Player:
            return player == seat;
        case Sight::InPlayers:
            return _in_players(e, seat);
        case Sight::FightCell:
            return _contains(f.cells, Val::find_int(e, "cell"));
        case Sight::PlayerOrFightArmy:
            return player == seat || _contains(f.armies, Val::find_int(e, "army"));
    }
    return false;
}

}  // namespace

// The pointers lead into `events` and keep its order, so the list must outlive the result and stay
// unchanged while it is used.
std::vector<const Value*> events_for(const Value& events, int64_t seat) {
    std::vector<const Value*> shown;
    if (!Val::is_list(events)) return shown;
    Fights f = _fights_of(events, seat);
    for (const Value& e : events) {
        if (_passes(e, seat, f)) shown.push_back(&e);
    }
    return shown;
}

// Copies each shown event, so unlike the result of events_for this list does not depend on
// `events` afterwards.
Value events_list_for(const Value& events, int64_t seat) {
    Value shown = Value::array();
    for (const Value* e : events_for(events, seat)) shown.push_back(*e);
    return shown;
}

}  // namespace Rules
