// The checks of one seat's Orders: every problem line of a draft, the Command it will cost, and
// the per-order tests that the resolution applies as well.
#include <algorithm>
#include <limits>

#include "rules/base/canon.h"
#include "rules/base/hex.h"
#include "rules/base/saturating.h"
#include "rules/diplomacy/diplomacy.h"
#include "rules/diplomacy/intrigue.h"
#include "rules/diplomacy/signatures.h"
#include "rules/economy/economy.h"
#include "rules/economy/research.h"
#include "rules/economy/settlements.h"
#include "rules/map/map_index.h"
#include "rules/match/state_query.h"
#include "rules/military/armies.h"
#include "rules/round/rules_detail.h"
#include "rules/rules.h"

namespace Rules {

namespace {

// These types must come with a path, and the other order types must come without one.
constexpr std::string_view PATH_TYPES[] = {"move", "assault", "scout", "raid"};
constexpr std::string_view CHARACTER_KINDS[] = {"lord", "hero"};

// Only the first "%s" is replaced, and the inserted value is not searched again, so a name that
// contains "%s" itself is shown as it is. A pattern without the marker comes back unchanged.
std::string _fill(std::string_view pattern, std::string_view value) {
    std::string out(pattern);
    const size_t at = out.find("%s");
    if (at != std::string::npos) out.replace(at, 2, value);
    return out;
}

// A value named in a reason: text as it stands, anything else as compact canonical text.
std::string _shown(const Value& v) {
    return Val::is_text(v) ? Val::to_text(v) : Canon::to_text(v);
}

// A value that is not text never matches, so a number or an object is refused like an unknown
// name.
bool _is_one_of(const Value& v, std::span<const std::string_view> names) {
    return Val::is_text(v) && Val::one_of(Val::to_text(v), names);
}

// Whether the list holds the text.
bool _lists(const Value& list, std::string_view text) {
    for (const Value& item : Val::is_list(list) ? list : Val::empty_list())
        if (Val::is_text(item) && Val::to_text(item) == text) return true;
    return false;
}

// Falls back to the shared empty map, so callers can read fields without testing for a missing
// player.
const Value& _player(const Value& state, int64_t seat) {
    const Value* p = StateQuery::player_of(state, seat);
    return p ? *p : Val::empty_map();
}

// The path leaves out the starting cell: its first entry has to touch `from`, and each later one
// has to touch the entry before it. Coming back to an earlier cell is allowed. The first fault
// found is the one reported.
std::string _path_problem(const CellIndex& index, int64_t from, const Value& path) {
    int64_t prev = from;
    for (const Value& step : path) {
        const std::optional<int64_t> cell = Val::as_int(step);
        // Must come first in the loop, because the neighbour and passability lookups need a cell
        // that is on the map.
        if (!cell || !index.on_map(*cell)) return "the path leaves the map";
        const auto nbrs = index.neighbours(prev);
        if (std::find(nbrs.begin(), nbrs.end(), *cell) == nbrs.end())
            return "the path jumps between hexes that do not touch";
        if (!index.is_passable(*cell)) return "the path crosses impassable ground";
        prev = *cell;
    }
    return "";
}

std::string _bombard_problem(const CellIndex& index, const Value& content, const Value& army,
                             const Value& order) {
    if (!Armies::has_artillery(army, content)) return "only an army with artillery can bombard";
    const std::optional<int64_t> target = Val::find_int(order, "target");
    if (!target || !index.on_map(*target)) return "bombard needs a target hex on the map";
    const int64_t from = Val::get_int(army, "cell", -1);
    // An army that is not on the map gets -1, which the test below refuses along with 0, its own
    // cell. With a range of 2, distances 1 and 2 pass and 3 is refused.
    const int64_t d = index.on_map(from) ? Hex::cell_distance(from, *target, index.width) : -1;
    if (d < 1 || d > _rule(content, "tactics", "bombard_range"))
        return "target hex is out of bombardment range";
    return "";
}

// The tests run from the general to the particular, so the player gets the most basic reason:
// faction, then kind of unit, then technology, then territory, then building.
std::string _unit_problem(const Value& state, const Value& content, const Value& army,
                          const Value& player, const Value& unit) {
    const std::string shown = _shown(unit);
    const Value& faction =
        Val::get_map(Val::get_map(content, "factions"), Val::get_text(player, "faction"));
    // `shown` is the unit id itself only when the value is text, so the type is tested before the
    // list is searched.
    if (!Val::is_text(unit) || !_lists(Val::get_list(faction, "buildable"), shown))
        return _fill("your faction cannot recruit '%s'", shown);
    // Applies even if the faction lists the lord as buildable, since lords go through
    // "raise_lords".
    if (StateQuery::character_kind(shown, content) == "lord")
        return "lords are raised at settlements, not inside an army";
    if (!Economy::can_build(player, shown, content))
        return _fill("'%s' needs a technology you do not have", shown);
    // Asked without a unit first, to tell an army with no settlement in range from one whose
    // settlements merely lack the right building.
    if (Economy::supply_holds(state, army, content).empty())
        return "this army is outside your settlements' territory";
    if (!Economy::supply_hold_for(state, army, shown, content))
        return _fill("'%s' needs a building no settlement in range has", shown);
    return "";
}

// Returns an empty text when the pick is fine. The kind is tested first because the later messages
// are built from it.
std::string _skill_pick_problem(const Value& army, const std::string& kind, const Value& pick,
                                const Value& content) {
    if (!Val::one_of(kind, CHARACTER_KINDS)) return "character kind must be lord or hero";
    if (!Val::is_text(pick)) return "name a skill";
    const std::string id = Val::to_text(pick);
    // An empty pick means no choice. It passes before the character is looked up, so it is
    // accepted even when the army has no such character.
    if (id.empty()) return "";
    const Value* squad = Armies::character_of(army, kind, content);
    if (!squad) return _fill("this army has no %s", kind);
    if (Armies::skill_points(*squad, content) <= 0)
        return _fill("this %s has no skill point available", kind);
    const Value* skill = Val::find(Val::get_map(content, "skills"), id);
    if (!skill) return _fill("unknown skill '%s'", id);
    if (!Armies::skill_matches(*skill, kind)) return "skill '" + id + "' is not for a " + kind;
    if (_lists(Val::get_list(*squad, "skills"), id))
        return "this " + kind + " already knows '" + id + "'";
    return "";
}

// The problem functions return an empty text for "no problem", and this turns that into no line at
// all.
void _add_lines(std::vector<std::string>& out, std::string_view prefix, const std::string& why) {
    if (!why.empty()) out.push_back(std::string(prefix) + why);
}

}  // namespace

// Allows one leading sign and then digits only: "7", "+7" and "-3" pass, while "", "+", "--3",
// "1.5" and " 7" do not. It tests only the form, not whether the number can be held.
bool _is_id_key(std::string_view key) {
    if (!key.empty() && (key[0] == '+' || key[0] == '-')) key.remove_prefix(1);
    return !key.empty() &&
           std::all_of(key.begin(), key.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
}

// The sign is set aside before parsing: "-12" is read as 12 and then negated. Digits that parse_id
// refuses give no id, although _is_id_key accepted the key.
std::optional<int64_t> _id_of(std::string_view key) {
    if (!_is_id_key(key)) return std::nullopt;
    const bool negative = key[0] == '-';
    if (key[0] == '+' || key[0] == '-') key.remove_prefix(1);
    const std::optional<int64_t> n = Val::parse_id(key);
    if (!n) return std::nullopt;
    return negative ? -*n : *n;
}

// Returns the army only if it belongs to the seat and is not a garrison. A missing army, another
// seat's army and a garrison all give null, so callers show the same message and do not reveal
// which it was.
const Value* _own_field_army(const Value& state, int64_t seat, std::string_view key) {
    const std::optional<int64_t> id = _id_of(key);
    // Catches "0", "+0" and "-0" alike.
    if (!id || *id == 0) return nullptr;
    const Value* army = Armies::by_id(state, *id);
    if (!army || Val::get_int(*army, "owner", -1) != seat || Val::get_bool(*army, "garrison"))
        return nullptr;
    return army;
}

// Sorted as text and not as numbers, so "10" comes before "9". The pointers lead into `map`, which
// must outlive the result.
std::vector<std::pair<std::string, const Value*>> _by_key_text(const Value& map) {
    std::vector<std::pair<std::string, const Value*>> out;
    if (!Val::is_map(map)) return out;
    for (const auto& [key, v] : map.items()) out.emplace_back(key, &v);
    std::sort(out.begin(), out.end(),
              [](const auto& x, const auto& y) { return x.first < y.first; });
    return out;
}

// Returns the first problem, or an empty text. The form of the key and the value is settled before
// any field is read, and the path is walked last, when its size and the order type are known to
// fit.
std::string _army_order_problem(const Value& state, const CellIndex& index, const Value& content,
                                int64_t seat, std::string_view key, const Value& value) {
    if (!_is_id_key(key)) return "the army id must be a number written as text";
    if (!Val::is_map(value)) return "the order must be an object";
    const Value* army = _own_field_army(state, seat, key);
    if (!army) return "you have no such army";
    const Value& type = Val::get(value, "type");
    if (!_is_one_of(type, Armies::ORDER_TYPES)) return "unknown order type";
    // A stance may be left out, but one that is present has to be known; "march" below follows the
    // same rule.
    if (Val::has(value, "stance") && !_is_one_of(Val::get(value, "stance"), Armies::STANCES))
        return "unknown stance";
    if (Val::has(value, "march") && !Val::is_bool(Val::get(value, "march")))
        return "march must be true or false";
    const Value* path = Val::find(value, "path");
    // The length is limited here, before _path_problem visits the steps, so an oversized list is
    // refused without being walked.
    if (path && (!Val::is_list(*path) || Val::size(*path) > MAX_PATH))
        return _fill("the path must be a list of at most %s hexes", std::to_string(MAX_PATH));
    // An empty list counts as no path: it is accepted for an order that takes none and refused for
    // "move", "assault", "scout" and "raid".
    const bool has_path = path && !path->empty();
    const std::string kind = Val::to_text(type);
    if (Val::one_of(kind, PATH_TYPES)) {
        if (!has_path) return "this order needs a path";
    } else if (has_path) {
        return "this order takes no path";
    }
    if (kind == "bombard") {
        // A bombard order with a path has already been refused, so after this test only the empty
        // result is left to return.
        const std::string why = _bombard_problem(index, content, *army, value);
        if (!why.empty()) return why;
    }
    return has_path ? _path_problem(index, Val::get_int(*army, "cell", -1), *path) : "";
}

std::string _recruit_order_problem(const Value& state, const Value& content, int64_t seat,
                                   std::string_view key, const Value& value) {
    if (!_is_id_key(key)) return "the army id must be a number written as text";
    if (!Val::is_list(value)) return "the recruitment order must be a unit list";
    const Value* army = _own_field_army(state, seat, key);
    if (!army) return "you have no such army";
    if (Val::size(value) > _rule(content, "army", "queue_max")) return "the queue is too long";
    // An empty list is accepted before the lord is asked for, so an army without a lord can still
    // send an empty queue.
    if (value.empty()) return "";
    if (!Armies::has_lord(*army, content)) return "an army needs a lord to recruit troops";
    const Value& player = _player(state, seat);
    // Stops at the first unit that fails, so a queue gives at most one line however many of its
    // units are wrong.
    for (const Value& unit : value) {
        const std::string why = _unit_problem(state, content, *army, player, unit);
        if (!why.empty()) return why;
    }
    return "";
}

// `planned` is the number of lords accepted earlier in the same draft, and `used_ready` holds the
// recovered lords they use. Neither is in the state yet, so the caller has to pass them along from
// key to key.
std::string _raise_lord_order_problem(const Value& state, const Value& content, int64_t seat,
                                      std::string_view key, const Value& value, int64_t planned,
                                      const std::set<int64_t>& used_ready) {
    if (!_is_id_key(key)) return "the stronghold id must be a number written as text";
    if (!Val::is_text(value)) return "name a lord to raise";
    const Value* hold = Settlements::own_hold(state, seat, key);
    if (!hold) return "you have no such stronghold";
    const std::string lord = Val::to_text(value);
    // An empty name asks for no lord and needs no further test, but the key must still name a
    // stronghold of the seat.
    if (lord.empty()) return "";
    // One recovered lord is one index, however the key writes it.
    const std::optional<int64_t> ready = Economy::ready_index(lord);
    if (ready && used_ready.count(*ready)) return "that recovered lord is already being deployed";
    // The economy rules answer with a short code, and here it becomes the line shown to the
    // player. A code other than these three adds no line.
    const std::string code = Economy::raise_lord_problem(state, *hold, lord, content, planned);
    if (code == "unknown") return _fill("unknown lord '%s'", lord);
    if (code == "cap") return "you have reached your lord limit";
    if (code == "crowded") return "no free space around this settlement to raise a lord";
    return "";
}

std::string _research_problem(const Value& player, const Value& value, const Value& content) {
    if (!Val::is_text(value)) return "name a technology";
    const std::string tech = Val::to_text(value);
    // An empty text and the technology already being researched pass at once, so repeating the
    // current choice is accepted even if it is not in the list of available ones.
    if (tech.empty() || tech == Val::get_text(player, "research")) return "";
    for (const auto& id : Research::available(player, content))
        if (id == tech) return "";
    return "you cannot research that now";
}

std::string _agendas_problem(const Value& state, const Value& player, const Value& value,
                             const Value& content) {
    // Both conditions matter: the choice is open only in round 1, and only while the player holds
    // no agendas.
    if (Val::get_int(state, "round") != 1 || !Val::get_list(player, "agendas").empty())
        return "agendas are chosen once, in round 1";
    const int64_t pick = _rule(content, "agendas", "pick");
    if (!Val::is_list(value) || Val::size(value) != pick)
        return _fill("pick exactly %s", std::to_string(pick));
    const Value& agendas = Val::get_map(content, "agendas");
    // The insert fails on a repeated id, which is how duplicates are caught. The tests before it
    // make sure the id is text and exists: with a pick of 2, the same id twice has the right
    // length but is refused here.
    std::set<std::string> seen;
    for (const Value& id : value)
        if (!Val::is_text(id) || !Val::has(agendas, Val::to_text(id)) ||
            !seen.insert(Val::to_text(id)).second)
            return "pick different agendas from the list";
    return "";
}

// Checks the new slots of an army's squads, given as one number for each squad.
std::string _formation_problem(const Value& state, int64_t seat, std::string_view key,
                               const Value& value) {
    if (!_is_id_key(key)) return "the army id must be a number written as text";
    const Value* army = _own_field_army(state, seat, key);
    if (!army) return "you have no such army";
    // The engaged set is worked out from the state, using the army's own id, so a key written "+7"
    // is treated like "7".
    if (Armies::engaged_set(state).count(Val::get_int(*army, "id")))
        return "an army cannot re-form while it is fighting";
    if (!Val::is_list(value) || Val::size(value) != Val::size(Val::get_list(*army, "squads")))
        return "give one slot for each squad";
    // Slots must be distinct but may leave gaps: for three squads 0, 2, 5 passes, while 0, 0, 1
    // and 0, 1, 6 are refused.
    std::set<int64_t> used;
    for (const Value& slot : value) {
        const std::optional<int64_t> s = Val::as_int(slot);
        if (!s || *s < 0 || *s > 5 || !used.insert(*s).second)
            return "slots must be different numbers from 0 to 5";
    }
    return "";
}

std::string _skill_order_problem(const Value& state, int64_t seat, std::string_view key,
                                 const Value& value, const Value& content) {
    if (!_is_id_key(key)) return "the army id must be a number written as text";
    const Value* army = _own_field_army(state, seat, key);
    if (!army) return "you have no such army";
    if (!Val::is_map(value)) return "skill picks must be an object";
    // Each entry pairs a character kind with one skill id, so an order can give one skill to the
    // lord and one to the hero.
    for (const auto& [kind, pick] : value.items()) {
        const std::string why = _skill_pick_problem(*army, kind, pick, content);
        if (!why.empty()) return why;
    }
    return "";
}

// `no_march` names army keys whose march is not charged; their stratagems still count. With a
// march cost of 1, two marching armies of which one is listed, and a stratagem of cost 2 on the
// listed one, the total is 3.
int64_t _command_cost(const Value& army_orders, const Value& content,
                      const std::set<std::string>& no_march) {
    if (!Val::is_map(army_orders)) return 0;
    const int64_t march = _rule(content, "command", "march_cost");
    const Value& stratagems = Val::get_map(content, "stratagems");
    int64_t total = 0;
    for (const auto& [key, order] : army_orders.items()) {
        if (!Val::is_map(order)) continue;
        const Value& asks = Val::get(order, "march");
        // Only a real true is charged. A march of another type costs nothing here, and
        // _army_order_problem reports it.
        if (Val::is_bool(asks) && Val::to_bool(asks) && !no_march.count(key))
            total = Sat::add(total, march);
        const Value& id = Val::get(order, "stratagem");
        if (!Val::is_text(id)) continue;
        // An unknown stratagem adds nothing to the cost; validate gives it a line of its own.
        if (const Value* s = Val::find(stratagems, Val::to_text(id)))
            total = Sat::add(total, Val::get_int(*s, "cost"));
    }
    return total;
}

// Passes an empty set, so each requested march is charged. For a draft with rejected army orders
// the result can be higher than the total validate compares.
int64_t command_cost(const Value& orders, const Value& content) {
    return Sat::add(_command_cost(Val::get(orders, "armies"), content, {}),
                    Intrigue::command_cost(Val::get(orders, "whispers"), content));
}

// Collects the lines of all sections instead of stopping at the first, so a player sees the
// problems of a draft together. An empty result means nothing was found.
std::vector<std::string> validate(const Value& state, int64_t seat, const Value& orders,
                                  const Value& content) {
    // This test and the next return on their own, since a finished match or an unknown seat leaves
    // nothing to check the orders against.
    if (Val::get_text(state, "phase") != "planning") return {"the match is over"};
    if (!_is_seat(state, seat))
        return {"there is no seat " + std::to_string(seat) + " in this match"};
    std::vector<std::string> out;
    if (!Val::is_map(orders)) out.push_back("orders must be an object");
    const Value& player = _player(state, seat);
    std::shared_ptr<const CellIndex> index = MapIndex::of(Val::get(state, "map"), content);

    // Army orders, then their stratagems in a second pass so those lines come after.
    const Value& armies = Val::get(orders, "armies");
    if (Val::has(orders, "armies") && !Val::is_map(armies))
        out.push_back("armies must be an object");
    // Keys of the orders refused in the first pass, kept so that their marches are not charged to
    // the Command total below.
    std::set<std::string> rejected;
    for (const auto& [key, order] :
         Val::is_map(armies) ? armies.items() : Val::empty_map().items()) {
        const std::string why = _army_order_problem(state, *index, content, seat, key, order);
        if (why.empty()) continue;
        out.push_back("army " + key + ": " + why);
        rejected.insert(key);
    }
    const Value& stratagems = Val::get_map(content, "stratagems");
    for (const auto& [key, order] :
         Val::is_map(armies) ? armies.items() : Val::empty_map().items()) {
        // Orders refused in the first pass are looked at here too, so one army can get two lines.
        // An empty text stands for no stratagem and passes.
        if (!Val::is_map(order) || !Val::has(order, "stratagem")) continue;
        const Value& id = Val::get(order, "stratagem");
        if (!Val::is_text(id) ||
            (!Val::to_text(id).empty() && !Val::has(stratagems, Val::to_text(id))))
            out.push_back("army " + key + ": unknown stratagem");
    }

    const int64_t total = Sat::add(_command_cost(armies, content, rejected),
                                   Intrigue::command_cost(Val::get(orders, "whispers"), content));
    // Spending exactly what the player has is allowed; only a higher total gets the line.
    if (total > Val::get_int(player, "command"))
        out.push_back("forced marches and stratagems cost " + std::to_string(total) +
                      " Command, more than you have");

    // From here on a section that is left out is not checked, so a draft may hold any subset of
    // them.
    if (const Value* research = Val::find(orders, "research"))
        _add_lines(out, "research: ", _research_problem(player, *research, content));
    if (const Value* doctrine = Val::find(orders, "doctrine")) {
        // The choice has to be in this list. Unlike research, an empty text gets no exception
        // here.
        const auto open = Research::open_doctrines(state, player, content);
        if (!Val::is_text(*doctrine) ||
            std::find(open.begin(), open.end(), Val::to_text(*doctrine)) == open.end())
            out.push_back("doctrine: that choice is not open to you");
    }
    if (const Value* agendas = Val::find(orders, "agendas"))
        _add_lines(out, "agendas: ", _agendas_problem(state, player, *agendas, content));
    if (const Value* formations = Val::find(orders, "formations")) {
        if (!Val::is_map(*formations)) {
            out.push_back("formations must be an object");
        } else {
            for (const auto& [key, slots] : formations->items())
                _add_lines(out, "formation " + key + ": ",
                           _formation_problem(state, seat, key, slots));
        }
    }
    if (const Value* skills = Val::find(orders, "skills")) {
        if (!Val::is_map(*skills)) {
            out.push_back("skills must be an object");
        } else {
            for (const auto& [key, picks] : skills->items())
                _add_lines(out, "skills " + key + ": ",
                           _skill_order_problem(state, seat, key, picks, content));
        }
    }
    if (const Value* diplomacy = Val::find(orders, "diplomacy"))
        _add_lines(out, "diplomacy: ", Diplomacy::problem(state, seat, *diplomacy));
    if (const Value* whispers = Val::find(orders, "whispers"))
        for (const std::string& line : Intrigue::problems(state, seat, *whispers, content))
            out.push_back(line);
    // The armies handed over are those computed as visible to this seat, not the full list of the
    // state.
    if (const Value* verdict = Val::find(orders, "verdict"))
        _add_lines(out, "verdict: ",
                   Signatures::verdict_problem(state, seat, *verdict,
                                               _visible_armies_for(state, seat, content), content));

    if (const Value* recruit = Val::find(orders, "recruit")) {
        if (!Val::is_map(*recruit)) {
            out.push_back("recruit must be an object");
        } else {
            for (const auto& [key, units] : recruit->items())
                _add_lines(out, "recruit " + key + ": ",
                           _recruit_order_problem(state, content, seat, key, units));
        }
    }
    if (const Value* lords = Val::find(orders, "raise_lords")) {
        if (!Val::is_map(*lords)) {
            out.push_back("raise_lords must be an object");
        } else {
            // Counts accepted lords across the whole section, so the limit applies to the draft as
            // a whole and not to each stronghold alone.
            int64_t planned = 0;
            std::set<int64_t> used;
            // The order decides who gets the last place. With room for one lord and keys "10" and
            // "9", "10" is tested first and accepted, and "9" gets the line about the limit.
            for (const auto& [key, lord] : _by_key_text(*lords)) {
                const std::string why =
                    _raise_lord_order_problem(state, content, seat, key, *lord, planned, used);
                if (!why.empty()) {
                    out.push_back("raise_lords " + key + ": " + why);
                    // A refused lord is not counted and does not claim a recovered lord, so a
                    // later key can still use the place.
                    continue;
                }
                // An empty name passed the test but raises nobody, so it must not take up a place.
                if (Val::to_text(*lord).empty()) continue;
                ++planned;
                if (const std::optional<int64_t> ready = Economy::ready_index(Val::to_text(*lord)))
                    used.insert(*ready);
            }
        }
    }
    if (const Value* works = Val::find(orders, "works"))
        for (const std::string& line : Settlements::problems(state, seat, *works, content))
            out.push_back(line);
    return out;
}

}  // namespace Rules
