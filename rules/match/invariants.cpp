// The consistency rules a correctly resolved MatchState always keeps, as English problem lines.
#include "rules/match/invariants.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string_view>

#include "rules/base/canon.h"
#include "rules/diplomacy/diplomacy.h"
#include "rules/economy/settlements.h"
#include "rules/map/cell_index.h"
#include "rules/map/map_index.h"
#include "rules/match/state_query.h"
#include "rules/military/armies.h"

namespace Invariants {

namespace {

using Lines = std::vector<std::string>;

constexpr std::array<std::string_view, 5> STOCKPILES = {"materiel", "energy", "command", "vp",
                                                        "grief"};
constexpr std::array<std::string_view, 3> WHISPER_KINDS = {"agendas", "stockpiles", "armies"};

std::string _d(int64_t n) {
    return std::to_string(n);
}

// A text as itself, a missing value as "", anything else in its canonical form, so that a
// wrong kind still shows.
std::string _s(const Value& v) {
    if (v.is_null()) return "";
    return Val::is_text(v) ? Val::to_text(v) : Canon::to_text(v);
}

// What the tests share: the players, the armies by id and who is fighting where.
struct Ctx {
    const Value& state;
    const Value& content;
    const Value& players;
    const Value& rules;
    std::shared_ptr<const CellIndex> index;
    std::map<int64_t, const Value*> army_by_id;  // the first army of each id
    std::map<int64_t, size_t> battle_of;         // fighting army id -> its first battle

    int64_t seats() const { return Val::size(players); }
    bool in_seats(int64_t seat) const { return seat >= 0 && seat < seats(); }
    // A seat outside the list counts as a player that is not alive.
    bool alive(int64_t seat) const {
        return in_seats(seat) && Val::get_bool(Val::at(players, seat), "alive");
    }
    bool fighting(int64_t army_id) const { return battle_of.count(army_id) > 0; }
    size_t battle(int64_t army_id) const {
        auto it = battle_of.find(army_id);
        return it == battle_of.end() ? SIZE_MAX : it->second;
    }
    bool stands_on(int64_t cell) const { return index->is_passable(cell); }
    int64_t rule(std::string_view group, std::string_view key) const {
        return Val::get_int(Val::get_map(rules, group), key);
    }
};

void _check_stockpiles(const Ctx& c, Lines& out) {
    const int64_t cap = c.rule("command", "cap");
    for (const Value& p : c.players) {
        const std::string id = _d(Val::get_int(p, "id"));
        for (std::string_view key : STOCKPILES) {
            if (Val::get_int(p, key) < 0) {
                out.push_back("player " + id + " has negative " + std::string(key));
            }
        }
        if (Val::get_int(p, "grief_total") < 0) {
            out.push_back("player " + id + " has negative grief_total");
        }
        if (Val::get_int(p, "command") > cap) {
            out.push_back("player " + id + " is over the Command cap");
        }
    }
}

void _check_battles(Ctx& c, Lines& out) {
    const Value& battles = Val::get_list(c.state, "battles");
    for (size_t i = 0; i < battles.size(); ++i) {
        const Value& battle = battles[i];
        for (std::string_view side : {"a", "d"}) {
            const int64_t id = Val::get_int(battle, side);
            if (!c.army_by_id.count(id)) {
                out.push_back("battle at " + _d(Val::get_int(battle, "cell")) +
                              " names missing army " + _d(id));
            }
            if (!c.battle_of.emplace(id, i).second) {
                out.push_back("army " + _d(id) + " is in two battles");
            }
        }
    }
}

void _check_army(const Ctx& c, const Value& army, Lines& out) {
    const int64_t id_n = Val::get_int(army, "id");
    const std::string id = _d(id_n);
    const bool fighting = c.fighting(id_n);
    const int64_t owner = Val::get_int(army, "owner", -1);
    if (owner >= 0 && !c.alive(owner)) {
        out.push_back("army " + id + " belongs to an eliminated player");
    }
    const Value& squads = Val::get_list(army, "squads");
    const int64_t count = Val::size(squads);
    if (count == 0 || count > c.rule("army", "max_squads")) {
        out.push_back("army " + id + " has " + _d(count) + " squads");
    }
    std::set<int64_t> held;
    for (const Value& squad : squads) {
        const int64_t pool = Val::get_int(squad, "pool");
        if (pool < 0 || pool > StateQuery::full_pool(Val::get_text(squad, "unit"), c.content)) {
            out.push_back("army " + id + " has a squad with pool " + _d(pool));
        }
        if (pool == 0 && !fighting) {
            out.push_back("army " + id + " carries a dead squad outside a battle");
        }
        if (pool > 0) {
            const int64_t slot = Val::get_int(squad, "slot");
            if (!held.insert(slot).second) {
                out.push_back("army " + id + " has two squads in slot " + _d(slot));
            }
        }
        if ((Val::get_bool(squad, "broken") || Val::get_bool(squad, "shaken")) && !fighting) {
            out.push_back("army " + id + " has a shaken or broken squad outside a battle");
        }
    }
    for (const auto& [kind, key] : Armies::PER_ARMY) {
        const int64_t limit = c.rule("characters", key);
        if (Armies::characters_in(army, kind, c.content) > limit) {
            out.push_back("army " + id + " has more than " + _d(limit) + " " + std::string(kind) +
                          "s");
        }
    }
    const int64_t queue = Val::size(Val::get_list(army, "queue"));
    if (queue > c.rule("army", "queue_max")) {
        out.push_back("army " + id + " has an overlong recruitment queue");
    }
    if (queue > 0 && !Armies::has_lord(army, c.content)) {
        out.push_back("army " + id + " is recruiting without a lord");
    }
    if (Val::get_int(army, "progress") < 0) {
        out.push_back("army " + id + " has negative recruitment progress");
    }
    if (Val::get_bool(army, "garrison") && !fighting) {
        out.push_back("garrison " + id + " is in the field outside a battle");
    }
}

void _check_armies(const Ctx& c, Lines& out) {
    const int64_t next_id = Val::get_int(c.state, "next_id");
    std::map<int64_t, int64_t> standing;  // cell -> the id of the army that stands for it
    bool first = true;
    int64_t previous = 0;
    for (const Value& army : Val::get_list(c.state, "armies")) {
        const int64_t id = Val::get_int(army, "id");
        if (!first && id <= previous) out.push_back("armies are not sorted by id at " + _d(id));
        first = false;
        previous = id;
        if (id >= next_id) out.push_back("army " + _d(id) + " has an id that was never issued");
        const int64_t cell = Val::get_int(army, "cell", -1);
        if (!c.stands_on(cell)) {
            out.push_back("army " + _d(id) + " stands on an impassable hex");
            continue;
        }
        _check_army(c, army, out);
        auto [it, fresh] = standing.emplace(cell, id);
        if (!fresh) {
            const int64_t earlier = it->second;
            const bool one_battle =
                c.fighting(earlier) && c.fighting(id) && c.battle(earlier) == c.battle(id);
            if (!one_battle) {
                out.push_back("armies " + _d(earlier) + " and " + _d(id) + " share hex " +
                              _d(cell));
            }
            it->second = id;
        }
    }
}

void _check_strongholds(const Ctx& c, Lines& out) {
    std::set<int64_t> cells;
    for (const Value& hold : Val::get_list(c.state, "strongholds")) {
        const int64_t cell = Val::get_int(hold, "cell", -1);
        if (!cells.insert(cell).second) out.push_back("two strongholds on hex " + _d(cell));
        if (!c.alive(Val::get_int(hold, "owner", -1))) {
            out.push_back("stronghold " + _d(Val::get_int(hold, "id")) +
                          " belongs to an eliminated player");
        }
    }
}

void _check_settlement(const Ctx& c, const Value& hold, Lines& out) {
    const std::string id = _d(Val::get_int(hold, "id"));
    const int64_t level = Val::get_int(hold, "level");
    if (level < 1 || level > Settlements::max_level(c.content)) {
        out.push_back("stronghold " + id + " has settlement level " + _d(level));
        return;
    }
    const Value& defs = Val::get_map(c.content, "buildings");
    const Value& buildings = Val::get_list(hold, "buildings");
    std::set<std::string> seen;
    for (const Value& entry : buildings) {
        const std::string building = Val::get_text(entry, "id");
        const int64_t at = Val::get_int(entry, "level");
        const int64_t top = Val::size(Val::get_list(Val::get_map(defs, building), "levels"));
        if (!seen.insert(building).second || at < 1 || at > top) {
            out.push_back("stronghold " + id + " has a bad building '" + _s(Val::get(entry, "id")) +
                          "'");
        }
    }
    if (Val::size(buildings) > Settlements::slots(hold, c.content)) {
        out.push_back("stronghold " + id + " has more buildings than slots");
    }
    const Value& work = Val::get_map(hold, "work");
    const std::string work_id = Val::get_text(work, "id");
    const int64_t left = Val::get_int(work, "left");
    const bool broken =
        work_id.empty()
            ? left != 0
            : (work_id != Settlements::SETTLEMENT && !Val::has(defs, work_id)) || left < 1;
    if (broken) out.push_back("stronghold " + id + " has broken work under way");
}

void _check_settlements(const Ctx& c, Lines& out) {
    for (const Value& hold : Val::get_list(c.state, "strongholds")) _check_settlement(c, hold, out);
}

void _check_treaties(const Ctx& c, Lines& out) {
    for (const Value& t : Val::get_list(c.state, "treaties")) {
        const int64_t a = Val::get_int(t, "a");
        const int64_t b = Val::get_int(t, "b");
        if (a >= b) out.push_back("a treaty has its players out of order");
        if (const Value* term = Val::find(t, "term")) {
            if (!Val::is_text(*term) || !Val::one_of(Val::to_text(*term), Diplomacy::TERMS)) {
                out.push_back("a treaty has an unknown term '" + _s(*term) + "'");
            }
        }
        for (int64_t seat : {a, b}) {
            if (!c.alive(seat)) out.push_back("a treaty names eliminated player " + _d(seat));
        }
    }
}

void _check_whispers(const Ctx& c, Lines& out) {
    for (const Value& w : Val::get_list(c.state, "whispers")) {
        const int64_t by = Val::get_int(w, "by", -1);
        const int64_t to = Val::get_int(w, "to", -1);
        if (!c.alive(by)) out.push_back("a whisper has an invalid caster " + _d(by));
        if (!c.alive(to) || to == by) {
            out.push_back("a whisper has an invalid target " + _d(to));
        }
        const Value& kind = Val::get(w, "kind");
        if (!Val::is_text(kind) || !Val::one_of(Val::to_text(kind), WHISPER_KINDS)) {
            out.push_back("a whisper has an unknown kind '" + _s(kind) + "'");
        }
    }
}

void _check_signatures(const Ctx& c, Lines& out) {
    std::set<int64_t> casters;
    for (const Value& v : Val::get_list(c.state, "verdicts")) {
        const int64_t by = Val::get_int(v, "by", -1);
        const int64_t target = Val::get_int(v, "target", -1);
        if (!c.alive(by)) {
            out.push_back("a verdict has an invalid caster " + _d(by));
        } else if (!casters.insert(by).second) {
            out.push_back("player " + _d(by) + " has more than one active verdict");
        }
        if (!c.army_by_id.count(target)) {
            out.push_back("verdict by " + _d(by) + " names missing army " + _d(target));
        }
    }
    const Value& units = Val::get_map(c.content, "units");
    std::set<int64_t> cells;
    for (const Value& w : Val::get_list(c.state, "wrecks")) {
        const int64_t cell = Val::get_int(w, "cell", -1);
        const int64_t owner = Val::get_int(w, "owner", -1);
        if (!c.stands_on(cell)) {
            out.push_back("wreck at invalid cell " + _d(cell));
        } else if (!cells.insert(cell).second) {
            out.push_back("two wrecks on cell " + _d(cell));
        }
        if (!c.alive(owner)) {
            out.push_back("wreck at " + _d(cell) + " has invalid owner " + _d(owner));
        }
        const Value& unit = Val::get(w, "unit");
        if (!Val::is_text(unit) || !Val::has(units, Val::to_text(unit))) {
            out.push_back("wreck at " + _d(cell) + " names unknown unit '" + _s(unit) + "'");
        }
    }
}

void _check_knowledge(const Ctx& c, Lines& out) {
    const int64_t pick = c.rule("agendas", "pick");
    for (const Value& p : c.players) {
        const std::string id = _d(Val::get_int(p, "id"));
        const Value& techs = Val::get_list(p, "techs");
        std::map<std::string, int64_t> times;
        for (const Value& t : techs) ++times[Canon::to_text(t)];
        for (const Value& t : techs) {
            if (times[Canon::to_text(t)] > 1) {
                out.push_back("player " + id + " knows " + _s(t) + " twice");
            }
        }
        if (Val::size(Val::get_list(p, "agendas")) > pick) {
            out.push_back("player " + id + " has too many agendas");
        }
    }
}

void _check_match(const Ctx& c, Lines& out) {
    for (const Value& relic : Val::get_list(c.state, "relics")) {
        const int64_t holder = Val::get_int(relic, "holder", -1);
        if (holder >= 0 && !c.alive(holder)) {
            out.push_back("relic at " + _d(Val::get_int(relic, "cell", -1)) +
                          " is held by an eliminated player");
        }
    }
    const bool finished = Val::get_text(c.state, "phase") == "finished";
    if (finished && Val::size(Val::get_list(c.state, "winners")) == 0) {
        out.push_back("the match finished with no winner");
    }
    if (!finished && Val::get_int(c.state, "round") > Val::get_int(c.state, "round_cap")) {
        out.push_back("the match ran past its round cap");
    }
}

}  // namespace

std::vector<std::string> check(const Value& state, const Value& content) {
    Lines out = Canon::problems(state);
    Ctx c{state,
          content,
          Val::get_list(state, "players"),
          Val::get_map(content, "rules"),
          MapIndex::of(Val::get_map(state, "map"), content),
          {},
          {}};
    if (!c.index) c.index = std::make_shared<const CellIndex>();
    for (const Value& army : Val::get_list(state, "armies")) {
        c.army_by_id.emplace(Val::get_int(army, "id"), &army);
    }
    _check_stockpiles(c, out);
    _check_battles(c, out);
    _check_armies(c, out);
    _check_strongholds(c, out);
    _check_settlements(c, out);
    _check_treaties(c, out);
    _check_whispers(c, out);
    _check_signatures(c, out);
    _check_knowledge(c, out);
    _check_match(c, out);
    return out;
}

}  // namespace Invariants
