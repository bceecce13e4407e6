// A seat's fogged view of the match: what its armies, strongholds and allies see, and what its
// whispers tell it.
#include <algorithm>
#include <iterator>
#include <limits>
#include <optional>

#include "rules/base/hex.h"
#include "rules/base/saturating.h"
#include "rules/diplomacy/diplomacy.h"
#include "rules/diplomacy/intrigue.h"
#include "rules/economy/settlements.h"
#include "rules/match/mods.h"
#include "rules/military/armies.h"
#include "rules/round/rules_detail.h"
#include "rules/rules.h"

namespace Rules {

namespace {

// A relic holder the viewer cannot know.
constexpr int64_t UNKNOWN_HOLDER = -2;

// What a seat learns about every other seat without any whisper. A key added here becomes visible
// to the whole match.
constexpr std::string_view SUMMARY_KEYS[] = {"id", "faction", "alive", "vp", "oathbreaker_until"};
constexpr std::string_view STOCKPILE_KEYS[] = {"materiel", "energy", "command", "research",
                                               "research_progress"};
// The keys of a PlayerView.
constexpr size_t VIEW_KEYS = 21;
// Copied into the view unchanged, and left out where the state lacks them.
constexpr std::string_view SCALAR_KEYS[] = {"preset", "round", "round_cap", "vp_target", "phase"};

// The map's size when its terrain list matches it, so a broken map sees nothing rather than
// a disc sized by absurd numbers.
struct Grid {
    // All zeros stand for a map that cannot be used; `count` 0 then makes every cell fail the
    // range check in _see.
    int64_t width = 0;
    int64_t height = 0;
    int64_t count = 0;
};

Grid _grid_of(const Value& state) {
    const Value& map = Val::get_map(state, "map");
    const int64_t w = Val::get_int(map, "width"), h = Val::get_int(map, "height");
    // With both sides capped at 2^20 the product is at most 2^40, so the multiplication below
    // cannot overflow.
    if (w < 1 || h < 1 || w > (1 << 20) || h > (1 << 20)) return {};
    // A 30 by 20 map needs exactly 600 terrain entries; with 599 the zero grid is returned.
    if (w * h != Val::size(Val::get_list(map, "terrain"))) return {};
    return {w, h, w * h};
}

// Marks a disc of cells as seen. A negative radius or a cell off the map, such as the -1 used for
// a missing cell, marks nothing. Overlapping discs are harmless, as a flag is only ever set to 1.
void _see(std::vector<uint8_t>& seen, const Grid& g, int64_t cell, int64_t radius) {
    if (radius < 0 || cell < 0 || cell >= g.count) return;
    // A disc wider than the map sees no more, so huge "vision" effects stay bounded.
    radius = std::min(radius, g.width + g.height);
    for (int64_t c : Hex::disc(cell, radius, g.width, g.height)) seen[static_cast<size_t>(c)] = 1;
}

// The seats on which the viewer holds a whisper of the kind, by seat.
std::vector<bool> _whispered(const Value& state, int64_t seat, std::string_view kind) {
    const int64_t n = Val::size(Val::get_list(state, "players"));
    std::vector<bool> out(static_cast<size_t>(n), false);
    if (!_is_seat(state, seat)) return out;
    for (const Value* w : Intrigue::whispers_for(state, seat)) {
        const std::optional<int64_t> to = Val::find_int(*w, "to");
        // Whispers with no target, about the viewer itself or about a seat outside the list are
        // skipped, which also keeps the index below in range.
        if (to && *to != seat && *to >= 0 && *to < n && Val::get_text(*w, "kind") == kind)
            out[static_cast<size_t>(*to)] = true;
    }
    return out;
}

// A range-checked lookup: owner -1, or any seat past the end, reads as false, so callers can pass
// an owner straight from a record.
bool _flag(const std::vector<bool>& flags, int64_t seat) {
    return seat >= 0 && seat < static_cast<int64_t>(flags.size()) &&
           flags[static_cast<size_t>(seat)];
}

bool _seen(const std::vector<uint8_t>& seen, const Value& record) {
    // A record without a cell reads as -1 and so counts as unseen.
    const int64_t cell = Val::get_int(record, "cell", -1);
    return cell >= 0 && cell < static_cast<int64_t>(seen.size()) &&
           seen[static_cast<size_t>(cell)] != 0;
}

// The armies the viewer sees, tested one by one in list order.
// Outside the match nothing is the viewer's own, not even the wardens of seat -1.
struct ArmySight {
    // `seen` below is held by reference, so the flags must outlive this object; the whisper flags
    // are its own.
    int64_t me;  // the viewing seat, or -2 (no owner) for a seat outside the match
    const std::vector<uint8_t>& seen;
    std::vector<bool> whispered;
    bool own(const Value& army) const { return Val::get_int(army, "owner", -1) == me; }
    // Any one of three grounds is enough: the viewer owns the army, its cell is seen, or the
    // viewer holds an "armies" whisper on its owner. The last shows the army wherever it stands.
    bool visible(const Value& army) const {
        const int64_t owner = Val::get_int(army, "owner", -1);
        return owner == me || _seen(seen, army) || _flag(whispered, owner);
    }
};

// Use this instead of the raw seat when comparing owners. Records without an owner read as -1, so
// a viewer numbered -1 would otherwise match them all.
int64_t _me(const Value& state, int64_t seat) {
    return _is_seat(state, seat) ? seat : UNKNOWN_HOLDER;
}

// The view's maps are built from keys known to be distinct, so entries are appended without the
// ordered map's search; each map is reserved first, as a regrowing one copies its entries.
void _append(Value::object_t& map, std::string_view key, Value value) {
    // Appending through the underlying container skips the duplicate check, so adding a key twice
    // would leave two entries under it.
    static_cast<Value::object_t::Container&>(map).emplace_back(std::string(key), std::move(value));
}

Value::object_t _map_of(size_t entries) {
    Value::object_t map;
    map.reserve(entries);
    return map;
}

// A copy of a record with the values under some keys swapped for others (appended in the given
// order where the record lacks them), in one pass so the hidden values are never copied.
struct Swap {
    // Both members only refer to the caller's data, so a Swap must not outlive the call it is
    // passed to.
    std::string_view key;
    const Value& value;
};

// Keeps the record's key order. An army with id, order and cell, swapped on order, queue and
// progress, gives id, the swapped order, cell, then queue and progress at the end. Space for 3 + 3
// entries is reserved, so the map never regrows.
template <size_t N>
Value _with(const Value& record, const Swap (&swaps)[N]) {
    if (!record.is_object()) return record;  // only maps stand on a cell, but never throw
    const Value::object_t& entries = record.get_ref<const Value::object_t&>();
    Value::object_t out = _map_of(entries.size() + N);
    bool swapped[N] = {};
    for (const auto& [key, value] : entries) {
        size_t i = 0;
        while (i < N && key != swaps[i].key) ++i;
        // Remembers which swaps found their key; the loop after this one appends the rest, so a
        // swapped key is present in the result even where the record lacked it.
        if (i < N) swapped[i] = true;
        _append(out, key, i < N ? swaps[i].value : value);
    }
    for (size_t i = 0; i < N; ++i)
        if (!swapped[i]) _append(out, swaps[i].key, swaps[i].value);
    return Value(std::move(out));
}

// Builds the reduced record of another seat from a list of allowed keys, so a new player field
// stays hidden until it is listed. The reserved size counts both optional groups with their marker
// key.
Value _summary(const Value& player, bool agendas, bool stocks) {
    Value::object_t out = _map_of(std::size(SUMMARY_KEYS) + (agendas ? 2 : 0) +
                                  (stocks ? std::size(STOCKPILE_KEYS) + 1 : 0));
    for (std::string_view key : SUMMARY_KEYS)
        if (const Value* v = Val::find(player, key)) _append(out, key, *v);
    if (agendas) {
        _append(out, "agendas", Val::get_list(player, "agendas"));
        // The marker tells the reader that the agendas come from a whisper, so an empty list can
        // be told apart from one that is not shown.
        _append(out, "whisper_agendas", true);
    }
    if (stocks) {
        for (std::string_view key : STOCKPILE_KEYS)
            if (const Value* v = Val::find(player, key)) _append(out, key, *v);
        _append(out, "whisper_stockpiles", true);
    }
    return Value(std::move(out));
}

Value _players_for(const Value& state, int64_t seat) {
    const std::vector<bool> agendas = _whispered(state, seat, "agendas");
    const std::vector<bool> stocks = _whispered(state, seat, "stockpiles");
    const Value& players = Val::get_list(state, "players");
    Value::array_t out;
    out.reserve(players.size());
    int64_t s = 0;
    for (const Value& player : players) {
        // A seat is its position in the list. Viewer 1 of three seats gets its own record whole
        // and summaries of 0 and 2; a viewer outside the match gets summaries only.
        if (s == seat)
            out.push_back(player);
        else
            out.push_back(_summary(player, _flag(agendas, s), _flag(stocks, s)));
        ++s;
    }
    return Value(std::move(out));
}

Value _strongholds_for(const Value& state, int64_t seat, const std::vector<uint8_t>& seen) {
    static const Value idle = Settlements::NO_WORK();
    const int64_t me = _me(state, seat);
    Value out = Value::array();
    for (const Value& hold : Val::get_list(state, "strongholds")) {
        // Ownership is checked first, so the owner gets the full record with its real work. Others
        // get the hold only while its cell is seen, with the work replaced by the idle value.
        if (Val::get_int(hold, "owner", -1) == me)
            out.push_back(hold);
        else if (_seen(seen, hold))
            out.push_back(_with(hold, {{"work", idle}}));
    }
    return out;
}

Value _offers_for(const Value& state, int64_t seat) {
    Value out = Value::array();
    for (const Value& offer : Val::get_list(state, "offers"))
        if (Val::get_int(offer, "from", -1) == seat || Val::get_int(offer, "to", -1) == seat)
            out.push_back(offer);
    return out;
}

}  // namespace

bool _is_seat(const Value& state, int64_t seat) {
    return seat >= 0 && seat < Val::size(Val::get_list(state, "players"));
}

// Returns one flag per cell, or an empty list when the map is unusable. A seat outside the match
// gets a full-length list with nothing seen.
std::vector<uint8_t> _seen_cells(const Value& state, int64_t seat, const Value& content) {
    const Grid g = _grid_of(state);
    std::vector<uint8_t> seen(static_cast<size_t>(g.count), 0);
    if (!_is_seat(state, seat) || g.count == 0) return seen;
    // The eyes: the viewer and its allies; a ceasefire shares no sight.
    const int64_t n = Val::size(Val::get_list(state, "players"));
    // Indexed by owner, since an ally's armies and strongholds see with the ally's own bonus and
    // not with the viewer's.
    std::vector<int64_t> bonus(static_cast<size_t>(n), 0);
    std::vector<bool> eye(static_cast<size_t>(n), false);
    for (int64_t s = 0; s < n; ++s) {
        if (s != seat && !Diplomacy::allied(state, seat, s)) continue;
        eye[static_cast<size_t>(s)] = true;
        bonus[static_cast<size_t>(s)] = Mods::value(Mods::of(state, s, content), "vision");
    }
    const int64_t army_vision = _rule(content, "army", "vision");
    const int64_t scout_vision = _rule(content, "tactics", "scout_vision");
    const int64_t hold_vision = _rule(content, "stronghold", "vision");
    for (const Value& army : Val::get_list(state, "armies")) {
        const int64_t owner = Val::get_int(army, "owner", -1);
        // Also guards the index into `bonus` below: an owner of -1 or past the last seat is turned
        // away here.
        if (!_flag(eye, owner)) continue;
        // Saturating addition keeps extreme values from wrapping round to a negative radius, which
        // would blind the army. For example, army vision 2, bonus 1 and scout vision 2 give a
        // radius of 5.
        int64_t r = Sat::add(army_vision, bonus[static_cast<size_t>(owner)]);
        if (Val::get_text(Val::get_map(army, "order"), "type") == "scout")
            r = Sat::add(r, scout_vision);
        _see(seen, g, Val::get_int(army, "cell", -1), r);
    }
    for (const Value& hold : Val::get_list(state, "strongholds")) {
        const int64_t owner = Val::get_int(hold, "owner", -1);
        if (!_flag(eye, owner)) continue;
        _see(seen, g, Val::get_int(hold, "cell", -1),
             Sat::add(hold_vision, bonus[static_cast<size_t>(owner)]));
    }
    return seen;
}

// Uses the same ArmySight test as view_for, so on the same state these are exactly the ids of the
// armies shown in that seat's view.
std::set<int64_t> _visible_armies_for(const Value& state, int64_t seat, const Value& content) {
    const std::vector<uint8_t> seen = _seen_cells(state, seat, content);
    const ArmySight sight{_me(state, seat), seen, _whispered(state, seat, "armies")};
    std::set<int64_t> out;
    for (const Value& army : Val::get_list(state, "armies"))
        if (sight.visible(army)) out.insert(Val::get_int(army, "id"));
    return out;
}

// Builds the view from an empty map, adding only what the seat may know, so a new state field does
// not appear until it is added here. Keys keep the order in which they are appended; a new one
// must be distinct and should raise VIEW_KEYS to match.
Value view_for(const Value& state, int64_t seat, const Value& content) {
    static const Value no_order = Armies::no_order();
    static const Value no_queue = Value::array();
    static const Value no_progress = 0;
    const std::vector<uint8_t> seen = _seen_cells(state, seat, content);
    const int64_t me = _me(state, seat);
    const ArmySight sight{me, seen, _whispered(state, seat, "armies")};
    Value::object_t view = _map_of(VIEW_KEYS);
    for (std::string_view key : {"v", "ruleset"})
        if (const Value* v = Val::find(state, key)) _append(view, key, *v);
    // The seat as asked for, even outside the match; the ownership tests use `me` from above,
    // which is -2 in that case.
    _append(view, "me", seat);
    for (std::string_view key : SCALAR_KEYS)
        if (const Value* v = Val::find(state, key)) _append(view, key, *v);
    _append(view, "winners", Val::get_list(state, "winners"));
    _append(view, "map", Val::get(state, "map"));
    _append(view, "players", _players_for(state, seat));
    _append(view, "strongholds", _strongholds_for(state, seat, seen));

    Value armies = Value::array();
    std::vector<int64_t> kept;
    kept.reserve(Val::get_list(state, "armies").size());
    for (const Value& army : Val::get_list(state, "armies")) {
        if (!sight.visible(army)) continue;
        kept.push_back(Val::get_int(army, "id"));
        // Only the owner sees order, queue and progress. Armies of allies are masked as well,
        // although they share sight.
        if (sight.own(army))
            armies.push_back(army);
        else
            armies.push_back(
                _with(army, {{"order", no_order}, {"queue", no_queue}, {"progress", no_progress}}));
    }
    _append(view, "armies", std::move(armies));
    // Sorting is required by the binary search below, because the armies come in list order and
    // not by id.
    std::sort(kept.begin(), kept.end());
    const auto was_kept = [&kept](const Value& battle, std::string_view side) {
        return std::binary_search(kept.begin(), kept.end(), Val::get_int(battle, side));
    };

    Value relics = Value::array();
    for (const Value& relic : Val::get_list(state, "relics")) {
        const int64_t holder = Val::get_int(relic, "holder", -1);
        // The relic's cell is always shown; only its holder is hidden. The -2 for an unknown
        // holder stays distinct from the -1 used where a relic records none.
        const bool known = _seen(seen, relic) || holder == me;
        Value::object_t shown = _map_of(2);
        _append(shown, "cell", Val::get_int(relic, "cell", -1));
        _append(shown, "holder", known ? holder : UNKNOWN_HOLDER);
        relics.push_back(std::move(shown));
    }
    _append(view, "relics", std::move(relics));

    Value battles = Value::array();
    // A battle is listed only when both of its armies are in the view, so it never refers to an
    // army the viewer cannot find there.
    for (const Value& b : Val::get_list(state, "battles"))
        if (was_kept(b, "a") && was_kept(b, "d")) battles.push_back(b);
    _append(view, "battles", std::move(battles));

    Value::array_t visible;
    // Counting the flags equal to 1 gives the exact size, since _see writes no other value.
    visible.reserve(static_cast<size_t>(std::count(seen.begin(), seen.end(), uint8_t{1})));
    // Turns the flags into cell numbers in ascending order: flags 0, 1, 0, 1 become [1, 3].
    for (size_t c = 0; c < seen.size(); ++c)
        if (seen[c]) visible.emplace_back(static_cast<int64_t>(c));
    _append(view, "visible", Value(std::move(visible)));

    _append(view, "treaties", Val::get_list(state, "treaties"));
    _append(view, "offers", _offers_for(state, seat));
    Value whispers = Value::array();
    // Outside the match the list stays empty, but the key is still written.
    if (_is_seat(state, seat))
        for (const Value* w : Intrigue::whispers_for(state, seat)) whispers.push_back(*w);
    _append(view, "whispers", std::move(whispers));
    _append(view, "verdicts", Val::get_list(state, "verdicts"));
    Value wrecks = Value::array();
    // The owner keeps sight of its wrecks wherever they lie; others see one only while its cell is
    // seen.
    for (const Value& w : Val::get_list(state, "wrecks"))
        if (Val::get_int(w, "owner", -1) == me || _seen(seen, w)) wrecks.push_back(w);
    _append(view, "wrecks", std::move(wrecks));
    return Value(std::move(view));
}

}  // namespace Rules
