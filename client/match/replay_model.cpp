// The replay's model follows the log as the engine wrote it: shooting lands at the first step
// after the shots, each melee strike on its own step, a charge adds its lock unless present, and
// a morale pass clears the shaken flag. A step naming a squad outside the lists is shown but
// changes nothing.
#include "client/match/replay_model.h"

#include <algorithm>

namespace {

// These kinds become steps, and `show_next` has a branch for each of them; a kind added here needs
// one there, or it is shown without any effect.
bool is_step(std::string_view t) {
    return t == "battle_state" || t == "attack" || t == "charge" || t == "morale";
}

}  // namespace

// Picks one battle out of the round's events. `steps_` and `result_` keep pointers into `events`,
// and the squads stay empty until `show_next` or `skip` loads a state. Events that are no list
// leave no steps, and then both of those do nothing.
ReplayModel::ReplayModel(const Value& events, int64_t cell, int64_t me) {
    bool opened = false;
    for (const Value& e : Val::is_list(events) ? events : Val::empty_list()) {
        if (!Val::is_map(e)) continue;
        const std::string t = Val::get_text(e, "t");
        // An event without a cell reads as -1, so it matches no battle on a real cell.
        const int64_t at = Val::find_int(e, "cell").value_or(-1);
        if (at != cell) continue;
        if (t == "battle_ended" || t == "battle_continues") {
            // The last such event wins, and it counts even when no state was found.
            result_ = &e;
        } else if (is_step(t)) {
            // A log from outside that does not open on a state starts at its first one.
            opened = opened || t == "battle_state";
            // For attack, battle_state, morale only the last two are kept: the attack has no
            // squads to act on yet.
            if (opened) steps_.push_back(&e);
        }
    }
    if (!steps_.empty()) {
        const Value& a = Val::get_map(*steps_.front(), "a");
        // The first step kept is a battle_state, so it is the one that carries "a". A seat that
        // does not own "a" is shown as "d", even if it owns neither side.
        mine_ = Val::find_int(a, "owner") == me ? 0 : 1;
    }
}

int ReplayModel::side_index(std::string_view side) {
    if (side == "a") return 0;
    if (side == "d") return 1;
    return -1;
}

// Gives the position back unchanged, or -1. The sign checks come before the casts, since a
// negative number would turn into a huge index.
int64_t ReplayModel::squad_index(int side, int64_t squad) const {
    if (side < 0 || side > 1 || squad < 0) return -1;
    return squad < static_cast<int64_t>(sides_[static_cast<size_t>(side)].squads.size()) ? squad
                                                                                         : -1;
}

// The pointer goes into a list that `_load_state` clears and refills, so it must not be kept
// across `show_next` or `skip`.
const ReplayModel::Squad* ReplayModel::squad(int side, int64_t index) const {
    if (squad_index(side, index) < 0) return nullptr;
    return &sides_[static_cast<size_t>(side)].squads[static_cast<size_t>(index)];
}

Value ReplayModel::squad_record(int side, int64_t index) const {
    const Squad* s = squad(side, index);
    if (!s) return Value::object();
    // The record holds the values of the last state, so the live ones are laid over it: a pool of
    // 10 struck for 3 in melee comes back as 7.
    Value rec = Val::is_map(*s->record) ? *s->record : Value::object();
    rec["pool"] = s->pool;
    rec["shaken"] = s->shaken;
    rec["broken"] = s->broken;
    return rec;
}

// A lock is [a's squad, d's squad], so the side is also the index into it: lock [2, 0] holds squad
// 2 of side 0 and squad 0 of side 1.
bool ReplayModel::locked(int side, int64_t squad) const {
    if (side < 0 || side > 1) return false;
    return std::any_of(locks_.begin(), locks_.end(),
                       [&](const Lock& l) { return l[static_cast<size_t>(side)] == squad; });
}

const Value* ReplayModel::shown() const {
    // `step_index_` still points at the last step once the result is shown, hence the separate
    // test of `finished_`.
    if (finished_ || step_index_ < 0) return nullptr;
    return steps_[static_cast<size_t>(step_index_)];
}

const char* ReplayModel::result_key() const {
    if (result_ && Val::get_text(*result_, "t") == "battle_ended") {
        // A battle_ended whose winner is missing or unknown counts as lost.
        return Val::get_text(*result_, "winner") == my_side() ? "REPLAY_RESULT_WON"
                                                              : "REPLAY_RESULT_LOST";
    }
    return "REPLAY_RESULT_ON";
}

void ReplayModel::show_next() {
    if (finished_ || steps_.empty()) return;
    // With three steps, calls one to three show steps 0 to 2 and the fourth shows the result,
    // leaving the index at 2.
    if (step_index_ + 1 >= static_cast<int64_t>(steps_.size())) {
        _show_result();
        return;
    }
    const Value& step = *steps_[static_cast<size_t>(++step_index_)];
    const std::string t = Val::get_text(step, "t");
    // Shots in a row all see the pools from before the shooting: hits of 2 and 3 on a pool of 10
    // leave it at 10 until the next other step makes it 5. If that step is a battle_state, its own
    // pools then replace these, so nothing is counted twice.
    if (t != "attack" || Val::get_text(step, "phase") != "shoot") _apply_pending();
    shown_damage_ = 0;
    // Cleared before the step runs, because the handlers set a mark only for a squad they find.
    acting_ = targeted_ = {};
    if (t == "battle_state") {
        _load_state(step);
    } else if (t == "attack") {
        _attack(step);
    } else if (t == "charge") {
        _charge(step);
    } else if (t == "morale") {
        _morale(step);
    }
}

void ReplayModel::skip() {
    if (finished_ || steps_.empty()) return;
    // Searched from the back; steps after that state are not played. Loading it also drops the
    // waiting hits, so `_show_result` lands none on top of it.
    for (auto it = steps_.rbegin(); it != steps_.rend(); ++it) {
        if (Val::get_text(**it, "t") == "battle_state") {
            _load_state(**it);
            break;
        }
    }
    step_index_ = static_cast<int64_t>(steps_.size()) - 1;
    _show_result();
}

void ReplayModel::_apply_pending() {
    for (const Hit& hit : pending_) {
        if (!_valid(hit.side, hit.squad)) continue;
        Squad& s = sides_[static_cast<size_t>(hit.side)].squads[static_cast<size_t>(hit.squad)];
        // Floored at 0 hit by hit: a pool of 4 under two hits of 3 goes to 1, then 0.
        s.pool = std::max<int64_t>(0, s.pool - hit.damage);
    }
    pending_.clear();
}

// Replaces the whole position. Waiting hits and charge marks therefore last no longer than the
// next battle_state, and locks are taken anew from the step.
void ReplayModel::_load_state(const Value& step) {
    for (int i = 0; i < 2; ++i) {
        const Value& side = Val::get_map(step, i == 0 ? "a" : "d");
        Side& out = sides_[static_cast<size_t>(i)];
        out.owner = Val::get_int(side, "owner", -1);
        out.garrison = Val::get_bool(side, "garrison");
        out.squads.clear();
        for (const Value& rec : Val::get_list(side, "squads")) {
            out.squads.push_back({&rec, std::max<int64_t>(0, Val::get_int(rec, "pool")),
                                  Val::get_bool(rec, "shaken"), Val::get_bool(rec, "broken")});
        }
    }
    locks_.clear();
    for (const Value& lock : Val::get_list(step, "locks")) {
        const std::optional<int64_t> a = Val::as_int(Val::at(lock, 0));
        const std::optional<int64_t> d = Val::as_int(Val::at(lock, 1));
        // A lock lacking either number is skipped, since 0 would name a real squad.
        if (a && d) locks_.push_back({*a, *d});
    }
    pending_.clear();
    charged_.clear();
}

void ReplayModel::_attack(const Value& step) {
    const int side = side_index(Val::get_text(step, "side"));
    const int64_t squad = Val::get_int(step, "squad", -1);
    const int64_t target = Val::get_int(step, "target", -1);
    // Damage is wound points; a negative one from outside counts as none.
    const int64_t damage = std::max<int64_t>(0, Val::get_int(step, "damage"));
    // Set before the checks, so the damage is shown even when the squads are unknown.
    shown_damage_ = damage;
    if (side < 0) return;
    const int other = 1 - side;
    if (_valid(side, squad)) acting_ = {side, squad};
    if (!_valid(other, target)) return;
    targeted_ = {other, target};
    if (!_valid(side, squad)) return;
    // Shooting waits for `_apply_pending`; a melee strike lowers the pool at once, so its own step
    // already shows the loss.
    if (Val::get_text(step, "phase") == "shoot") {
        pending_.push_back({other, target, damage});
    } else {
        Squad& s = sides_[static_cast<size_t>(other)].squads[static_cast<size_t>(target)];
        s.pool = std::max<int64_t>(0, s.pool - damage);
    }
}

void ReplayModel::_charge(const Value& step) {
    const int side = side_index(Val::get_text(step, "side"));
    const int64_t squad = Val::get_int(step, "squad", -1);
    const int64_t target = Val::get_int(step, "target", -1);
    if (side < 0) return;
    const int other = 1 - side;
    if (_valid(side, squad)) acting_ = {side, squad};
    if (_valid(other, target)) targeted_ = {other, target};
    // A failed charge keeps its marks but leaves no charge and no lock.
    if (!_valid(side, squad) || !_valid(other, target) || !Val::get_bool(step, "ok")) return;
    charged_.insert({side, squad});
    // Stored with a's squad first whoever charges: d's squad 2 charging a's squad 0 gives [0, 2].
    // The duplicate search below relies on this order.
    const Lock lock = side == 0 ? Lock{squad, target} : Lock{target, squad};
    if (std::find(locks_.begin(), locks_.end(), lock) == locks_.end()) locks_.push_back(lock);
}

void ReplayModel::_morale(const Value& step) {
    const int side = side_index(Val::get_text(step, "side"));
    const int64_t squad = Val::get_int(step, "squad", -1);
    if (!_valid(side, squad)) return;
    acting_ = {side, squad};
    Squad& s = sides_[static_cast<size_t>(side)].squads[static_cast<size_t>(squad)];
    const std::string result = Val::get_text(step, "result");
    // Anything but "pass" shakes the squad, a missing result included. A later pass does not lift
    // `broken`; only a new state does.
    s.shaken = result != "pass";
    if (result == "broken") s.broken = true;
}

void ReplayModel::_show_result() {
    // Needed when the log ends on shooting, as no later step would land those hits.
    _apply_pending();
    finished_ = true;
    shown_damage_ = 0;
    acting_ = targeted_ = {};
}
