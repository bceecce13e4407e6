// One battle as typed tables: squads with their unit values inline, locks and loss counters, so
// that a game round is fought without touching records. Battle::fight loads, fights and stores;
// the forecast loads once and fights a fresh copy per run.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "rules/base/rules_rng.h"
#include "rules/base/small_list.h"
#include "rules/base/value.h"
#include "rules/match/mods.h"
#include "rules/match/state_query.h"

// An attack profile of a unit ("ranged" or "melee").
struct SimProfile {
    int64_t dice = 0;
    int64_t hit = 6;
    int64_t strength = 1;
    int64_t pierce = 0;
    int64_t damage = 1;
};

// A squad with the values of its unit copied in; an unknown unit reads as all zeros.
struct SimSquad {
    // Unit values.
    int64_t unit_models = 0;
    int64_t wounds = 0;
    int64_t move = 0;
    int64_t toughness = 0;
    int64_t save = 0;
    int64_t leadership = 0;
    bool indirect = false;
    SimProfile ranged;
    SimProfile melee;
    // Squad values.
    int64_t pool = 0;
    int64_t rank = 0;
    int64_t slot = -1;
    bool shaken = false;
    bool broken = false;
    bool off = false;
    // Kept by the engine: models now (set by `from`, refreshed by `hurt`), whether a lock names
    // the squad, and this battle round's models at its start, melee damage dealt and taken, held
    // shooting damage and whether the squad charged.
    int64_t count = 0;
    bool locked = false;
    int64_t start = 0;
    int64_t dealt = 0;
    int64_t taken = 0;
    int64_t held = 0;
    bool charged = false;

    static SimSquad from(const Value& squad, const Value& content);
    // The same with the squad's unit record already found (null when the content lacks it).
    static SimSquad from_unit(const Value& squad, const Value* unit);
    // The pool after `damage` wound points, never below 0.
    void hurt(int64_t damage) {
        // Nothing changes (and the division in `models` is saved) when nothing landed.
        if ((damage == 0) & (pool >= 0)) return;
        pool = pool - damage < 0 ? 0 : pool - damage;
        count = models();
    }
    bool active() const { return (pool > 0) & !broken; }
    int64_t models() const {
        if ((pool <= 0) | (wounds <= 0)) return 0;
        return pool / wounds + (pool % wounds != 0 ? 1 : 0);
    }
};

// The dice of one attack roll in draw order, kept only when the roll is logged.
struct DiceLog {
    Value::array_t hit;
    Value::array_t wound;
    Value::array_t save;
};

// The thresholds and outcome of one attack roll.
struct AttackRoll {
    int64_t hit_on = 0;
    int64_t wound_on = 0;
    int64_t save_on = 0;
    int64_t damage = 0;
};

class BattleSim {
  public:
    static constexpr int A = 0;
    static constexpr int D = 1;

    // Reads the battle, both armies, the ground, the content's settings and both sides'
    // modifiers. Keeps pointers to the two armies' squad records for the log only: they must
    // outlive every logged fight (a copy fought without a log never reads them).
    void load(const Value& battle, const Value& attacker, const Value& defender,
              const DefenderGround& ground, const Value& content, const Modifiers& mods_a = {},
              const Modifiers& mods_d = {});
    // One game round: "rounds_per_round" battle rounds. Returns "a", "d", or "" while both sides
    // still have an active squad. With `log`, appends the BattleLog events to that list.
    std::string_view fight(RulesRng& rng, Value* log = nullptr);
    // Writes pools, slots, shaken and broken flags back into the two armies (same squad order as
    // loaded), and "locks" and "lost" into the battle.
    void store(Value& battle, Value& attacker, Value& defender) const;

    // The battle's "age"; a caller that fights several game rounds adds one after each.
    int64_t age() const { return _age; }
    void add_age() { ++_age; }
    std::span<const SimSquad> squads(int side) const { return _side[side].squads; }
    int64_t lost(int side) const { return _side[side].lost; }
    std::span<const std::pair<int64_t, int64_t>> locks() const { return _locks; }

    // The attack roll of one striker (its `count` models) at one target, damage not applied. Draws
    // the hit dice, one wound die per hit, then one save die per wound unless save_on is above 6;
    // the dice go to `dice` when given.
    static AttackRoll roll_attack(const SimSquad& striker, const SimSquad& target,
                                  const SimProfile& profile, int64_t extra_dice, int64_t hit_mod,
                                  int64_t cover, RulesRng& rng, DiceLog* dice = nullptr);

  private:
    struct Settings {
        int64_t rounds_per_round = 1;
        int64_t charge_target = 7;
        int64_t charge_bonus_dice = 0;
        int64_t dug_in_save = 0;
        int64_t back_rank_hit_penalty = 0;
        int64_t flank_hit_bonus = 0;
        int64_t shaken_hit_penalty = 0;
        int64_t morale_half_strength = 0;
        int64_t morale_lost_fight = 0;
        int64_t rank_leadership_max = 0;
    };
    struct SideMods {
        int64_t ranged_hit = 0;
        int64_t melee_hit = 0;
        int64_t charge = 0;
        int64_t leadership = 0;
        int64_t save_cover = 0;
    };
    // Held in place up to a full army and a lock per squad, so that a forecast's copy of a loaded
    // battle allocates nothing.
    using Squads = SmallList<SimSquad, 6>;
    using Locks = SmallList<std::pair<int64_t, int64_t>, 6>;
    struct Side {
        Squads squads;
        SideMods mods;
        bool charges = false;  // stance "assault"
        int64_t lost = 0;
        // For the log.
        int64_t army = 0;
        int64_t owner = -1;
        bool garrison = false;
        std::string stance;
        const Value* records = nullptr;
    };
    using SlotMap = std::array<int, 6>;
    // The working values of one battle round that are not per squad.
    struct Round {
        int64_t n = 0;
        int64_t cover = 0;
        bool dug_in = false;
    };

    // A side's slot map, worked out again only after one of its squads joined or left the line
    // or moved: a battle round reads each map three times, and most rounds change few of them.
    const SlotMap& _slots(int side);
    SlotMap _map_of(int side) const;
    // Hurts a squad of `side`, leaving its map and the locks to be worked out again if it falls
    // (or rises).
    void _hurt(int side, SimSquad& s, int64_t damage);
    bool _locked(int side, int pos) const {
        return _side[side].squads[static_cast<std::size_t>(pos)].locked;
    }
    void _mark_locked();
    void _drop_dead_locks();
    void _shooting(const Round& r);
    // What shots at one side can hit: per column the first squad of its two slots that no lock
    // holds, and whether the right column holds more models than the left (a centre shooter's
    // second choice). Fixed through a volley, which hurts nobody until both sides have shot.
    struct Targets {
        int open[3];
        bool right_first;
    };
    Targets _targets(int side);
    static int _pick_target(int64_t shooter_slot, const Targets& t, bool& flank);
    void _charges(const Round& r);
    void _fights(const Round& r);
    int64_t _strike(const Round& r, int side, int pos, int target, int64_t extra);
    void _morale(const Round& r);
    void _step_up(int side);
    int64_t _attack(const Round& r, std::string_view phase, int side, int pos, int target,
                    const SimProfile& profile, int64_t extra, int64_t hit_mod, int64_t cover);
    // The same with its dice and outcome appended to the log. The log's records are built in
    // battle_log.cpp, so that an unlogged fight carries none of their work.
    [[gnu::noinline]] int64_t _logged_attack(const Round& r, std::string_view phase, int side,
                                             int pos, int target, const SimProfile& profile,
                                             int64_t extra, int64_t hit_mod, int64_t cover);
    void _log_charge(int side, int charger, int target, int64_t d1, int64_t d2, int64_t total,
                     int64_t need, bool ok) const;
    void _log_morale(const Round& r, int side, int squad, int64_t d1, int64_t d2, int64_t total,
                     int64_t leadership, std::string_view result) const;
    void _log_state(Value::array_t& log, int64_t round) const;

    Side _side[2];
    Locks _locks;
    SlotMap _maps[2] = {};
    bool _stale[2] = {true, true};
    // Whether a squad fell (or rose) since the locks were last checked.
    bool _fallen = true;
    Settings _rules;
    int64_t _cell = -1;
    int64_t _age = 0;
    bool _meeting = false;
    int64_t _ground_cover = 0;
    bool _ground_dug_in = false;
    Value::array_t* _log = nullptr;
    RulesRng* _rng = nullptr;
};
