// The battle replay's model of one battle of the round, rebuilt step by step from a seat's dice
// log: both sides' squads with their pools and flags, the melee locks, the charges, the shooting
// hits still to land, and the marks of the step shown.
#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "rules/base/value.h"

class ReplayModel {
  public:
    // One squad of a side: its record in the last "battle_state" and what the steps since
    // changed.
    struct Squad {
        const Value* record = nullptr;
        int64_t pool = 0;
        bool shaken = false;
        bool broken = false;
        bool active() const { return pool > 0 && !broken; }
    };
    struct Side {
        std::vector<Squad> squads;
        int64_t owner = -1;
        bool garrison = false;
    };
    // A squad named by side (0 for "a", 1 for "d") and position; side -1 is no mark.
    struct Mark {
        int side = -1;
        int64_t squad = -1;
        bool operator==(const Mark&) const = default;
    };
    struct Hit {
        int side = 0;
        int64_t squad = 0;
        int64_t damage = 0;
    };
    using Lock = std::array<int64_t, 2>;  // [attacker's squad, defender's squad]

    // The battle on `cell` in the seat `me`'s round events; the events must outlive the model.
    ReplayModel(const Value& events, int64_t cell, int64_t me);

    // 0 for "a", 1 for "d", -1 for anything else.
    static int side_index(std::string_view side);

    const std::vector<const Value*>& steps() const { return steps_; }
    const Value* result() const { return result_; }
    int mine() const { return mine_; }
    int foe() const { return 1 - mine_; }
    const char* my_side() const { return mine_ == 0 ? "a" : "d"; }
    const Side& side(int index) const { return sides_[static_cast<size_t>(index & 1)]; }
    const Squad* squad(int side, int64_t index) const;
    // The squad's record with its present pool and flags.
    Value squad_record(int side, int64_t index) const;
    const std::vector<Lock>& locks() const { return locks_; }
    bool charged(int side, int64_t squad) const { return charged_.count({side, squad}) != 0; }
    bool locked(int side, int64_t squad) const;
    const std::vector<Hit>& pending() const { return pending_; }
    int64_t step_index() const { return step_index_; }
    // The step shown, or null before the first and once the result is shown.
    const Value* shown() const;
    int64_t shown_damage() const { return shown_damage_; }
    Mark acting() const { return acting_; }
    Mark targeted() const { return targeted_; }
    bool finished() const { return finished_; }
    // "REPLAY_RESULT_WON", "REPLAY_RESULT_LOST" or "REPLAY_RESULT_ON".
    const char* result_key() const;

    // Shows the next step, or the result after the last one; nothing once finished.
    void show_next();
    // Loads the last "battle_state", counts every step as shown and shows the result.
    void skip();

  private:
    void _apply_pending();
    void _load_state(const Value& step);
    void _attack(const Value& step);
    void _charge(const Value& step);
    void _morale(const Value& step);
    void _show_result();
    bool _valid(int side, int64_t squad) const { return squad_index(side, squad) >= 0; }
    int64_t squad_index(int side, int64_t squad) const;

    std::vector<const Value*> steps_;
    const Value* result_ = nullptr;
    int mine_ = 0;
    std::array<Side, 2> sides_;
    std::vector<Lock> locks_;
    std::set<std::pair<int, int64_t>> charged_;
    std::vector<Hit> pending_;
    int64_t step_index_ = -1;
    int64_t shown_damage_ = 0;
    Mark acting_;
    Mark targeted_;
    bool finished_ = false;
};
