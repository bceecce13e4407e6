// The BattleLog's records: the dice of each roll and the fight's state between battle rounds.
#include "rules/military/battle_log.h"

#include "rules/military/battle.h"
#include "rules/military/battle_sim.h"

namespace {

using namespace std::string_view_literals;

// Writes a squad's value in place when it already has the kind: an assignment builds a temporary
// and destroys the old value, on every squad of every fight. A value of another kind is replaced.
void _set_int(Value& v, int64_t n) {
    // The pointer is null when the value holds another kind; the else branch then replaces kind
    // and value together.
    if (auto* p = v.get_ptr<Value::number_integer_t*>())
        *p = n;
    else
        v = n;
}

void _set_bool(Value& v, bool b) {
    if (auto* p = v.get_ptr<Value::boolean_t*>())
        *p = b;
    else
        v = b;
}

// An initializer list would copy its elements into the array; reserving and emplacing makes both
// values in place.
Value::array_t _two(int64_t a, int64_t b) {
    Value::array_t two;
    two.reserve(2);
    two.emplace_back(a);
    two.emplace_back(b);
    return two;
}

// A record with its keys in the catalogue's order (that of RoundEvents), its storage reserved to
// size, each value made in its slot and each list moved in.
class Record {
  public:
    // `keys` is only a capacity: a wrong count costs memory or a reallocation, never a key. The
    // setters append, so the order of the calls is the order of the keys.
    explicit Record(std::size_t keys) { _m.reserve(keys); }
    // Adds one for "t", so callers count only their own keys: "attack" passes 13 and ends with 14.
    Record(std::string_view kind, std::size_t keys) : Record(keys + 1) { text("t", kind); }
    Record& num(std::string_view key, int64_t n) {
        _m.emplace_back(key, n);
        return *this;
    }
    Record& flag(std::string_view key, bool b) {
        _m.emplace_back(key, b);
        return *this;
    }
    Record& text(std::string_view key, std::string_view t) {
        _m.emplace_back(key, t);
        return *this;
    }
    Record& list(std::string_view key, Value::array_t&& items) {
        _m.emplace_back(key, std::move(items));
        return *this;
    }
    // Takes over the storage of `r`, which must not be used again afterwards.
    Record& add(std::string_view key, Record&& r) {
        _m.emplace_back(key, std::move(r._m));
        return *this;
    }
    // Moves the record to the end of `list`.
    void into(Value::array_t& list) { list.emplace_back(std::move(_m)); }

  private:
    Value::object_t _m;
};

}  // namespace

namespace BattleLog {

void write_state(Value& rec, const SimSquad& s) {
    auto* m = rec.get_ptr<Value::object_t*>();
    if (!m) return;
    // Marks which keys were met. Missing ones are added after the loop, because inserting into the
    // map while walking it could invalidate the iteration.
    bool seen[4] = {false, false, false, false};
    for (auto& [key, v] : *m) {
        if (key == "pool"sv) {
            _set_int(v, s.pool);
            seen[0] = true;
        } else if (key == "slot"sv) {
            _set_int(v, s.slot);
            seen[1] = true;
        } else if (key == "shaken"sv) {
            _set_bool(v, s.shaken);
            seen[2] = true;
        } else if (key == "broken"sv) {
            _set_bool(v, s.broken);
            seen[3] = true;
        }
    }
    // The order of these four lines is the order in which missing keys are appended: a record with
    // only "pool" and "broken" gains slot, then shaken.
    if (!seen[0]) rec["pool"] = s.pool;
    if (!seen[1]) rec["slot"] = s.slot;
    if (!seen[2]) rec["shaken"] = s.shaken;
    if (!seen[3]) rec["broken"] = s.broken;
}

int64_t count_dice(RulesRng& rng, int64_t n, int64_t at_least, Value::array_t& dice) {
    int64_t count = 0;
    // A local generator stays in registers through the loop.
    RulesRng local = rng;
    dice.reserve(static_cast<std::size_t>(n));
    for (int64_t i = 0; i < n; ++i) {
        const int64_t die = local.d6();
        // The comparison adds 0 or 1: dice 2, 4 and 6 against `at_least` 4 count 2.
        count += die >= at_least;
        dice.emplace_back(die);
    }
    // Without this copy back the caller's generator would not advance, and its next roll would
    // repeat these dice.
    rng = local;
    return count;
}

}  // namespace BattleLog

// The logged branch of `_attack`. It rolls through the same rules, adds one "attack" event and
// returns the damage without applying it; that is left to the caller. `_log` and `_rng` must be
// set, as they are during `fight`.
int64_t BattleSim::_logged_attack(const Round& r, std::string_view phase, int side, int pos,
                                  int target, const SimProfile& profile, int64_t extra,
                                  int64_t hit_mod, int64_t cover) {
    const SimSquad& striker = _side[side].squads[static_cast<std::size_t>(pos)];
    const SimSquad& victim = _side[1 - side].squads[static_cast<std::size_t>(target)];
    DiceLog dice;
    const AttackRoll roll =
        roll_attack(striker, victim, profile, extra, hit_mod, cover, *_rng, &dice);
    // The dice lists are moved in, so they are spent here. "save" stays an empty list when
    // `save_on` is above 6, because no save is rolled then.
    Record("attack", 13)
        .num("cell", _cell)
        .num("round", r.n)
        .text("phase", phase)
        .text("side", Battle::SIDES[side])
        .num("squad", pos)
        .num("target", target)
        .num("hit_on", roll.hit_on)
        .list("hit", std::move(dice.hit))
        .num("wound_on", roll.wound_on)
        .list("wound", std::move(dice.wound))
        .num("save_on", roll.save_on)
        .list("save", std::move(dice.save))
        .num("damage", roll.damage)
        .into(*_log);
    return roll.damage;
}

// A snapshot of both armies as the engine holds them now. `fight` writes one as round 0 before any
// dice and one at the end of each battle round.
void BattleSim::_log_state(Value::array_t& log, int64_t round) const {
    Value::array_t locks;
    locks.reserve(_locks.size());
    for (const auto& [a, d] : _locks) locks.emplace_back(_two(a, d));
    Record rec("battle_state", 8);
    rec.num("cell", _cell)
        .num("round", round)
        .num("age", _age)
        .flag("meeting", _meeting)
        .num("cover", _meeting ? 0 : _ground_cover)
        .list("locks", std::move(locks));
    for (int s = 0; s < 2; ++s) {
        const Side& side = _side[s];
        Value::array_t squads;
        squads.reserve(side.squads.size());
        const Value& records = side.records ? *side.records : Val::empty_list();
        for (std::size_t i = 0; i < side.squads.size(); ++i) {
            // Starts from a copy of the squad's record, so keys the engine does not change are
            // kept, then overlays the current values. The army's own record still holds the old
            // ones until `store`.
            Value& copy = squads.emplace_back(Val::at(records, static_cast<int64_t>(i)));
            // `write_state` ignores anything but a map, so another kind becomes an empty map first
            // and still gets its four values.
            if (!copy.is_object()) copy = Value(Value::value_t::object);
            BattleLog::write_state(copy, side.squads[i]);
        }
        Record army(5);
        army.num("army", side.army)
            .num("owner", side.owner)
            .flag("garrison", side.garrison)
            .text("stance", side.stance)
            .list("squads", std::move(squads));
        rec.add(Battle::SIDES[s], std::move(army));
    }
    rec.into(log);
}

// `total` also holds the move and the charge modifier, so it can differ from the sum of the two
// dice. Call only while `_log` is set.
void BattleSim::_log_charge(int side, int charger, int target, int64_t d1, int64_t d2,
                            int64_t total, int64_t need, bool ok) const {
    Record("charge", 8)
        .num("cell", _cell)
        .text("side", Battle::SIDES[side])
        .num("squad", charger)
        .num("target", target)
        .list("dice", _two(d1, d2))
        .num("total", total)
        .num("need", need)
        .flag("ok", ok)
        .into(*_log);
}

// `total` includes the penalties and `leadership` the rank and modifier, so a reader can compare
// the two directly: a total above leadership is a failure. Call only while `_log` is set.
void BattleSim::_log_morale(const Round& r, int side, int squad, int64_t d1, int64_t d2,
                            int64_t total, int64_t leadership, std::string_view result) const {
    Record("morale", 8)
        .num("cell", _cell)
        .num("round", r.n)
        .text("side", Battle::SIDES[side])
        .num("squad", squad)
        .list("dice", _two(d1, d2))
        .num("total", total)
        .num("leadership", leadership)
        .text("result", result)
        .into(*_log);
}
