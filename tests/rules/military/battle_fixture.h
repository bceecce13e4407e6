// Small battle fixtures shared by the military tests: the shipped content with a few plain test
// units added, and squad and army builders.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rules/base/value.h"
#include "rules/military/armies.h"
#include "tests/support/test_data.h"

namespace BattleFixture {

// A unit record with plain values; the profiles default to no dice.
inline Value unit(int64_t models, int64_t wounds, const Value& ranged, const Value& melee,
                  int64_t save = 7, int64_t toughness = 3, int64_t leadership = 12,
                  int64_t move = 3) {
    return Value{{"id", ""},
                 {"faction", "kiln"},
                 {"role", "line"},
                 {"prefers", "front"},
                 {"keywords", Value::array()},
                 {"models", models},
                 {"wounds", wounds},
                 {"move", move},
                 {"toughness", toughness},
                 {"save", save},
                 {"leadership", leadership},
                 {"points", 10 * models},
                 {"ranged", ranged},
                 {"melee", melee},
                 {"character", ""}};
}

inline Value profile(int64_t dice, int64_t hit = 4, int64_t strength = 4, int64_t pierce = 0,
                     int64_t damage = 1) {
    return Value{{"dice", dice},
                 {"hit", hit},
                 {"strength", strength},
                 {"pierce", pierce},
                 {"damage", damage}};
}

// Shipped content with test units: "dummy" (10 models, no dice, save 7), "gunner" (1 model,
// one ranged die hitting on 4), "wall" (60 models, leadership 1, no dice), "killer" (12
// ranged and melee dice that all but always slay), and battle settings made plain.
inline Value content() {
    Value c = TestData::shipped_content();
    Value& units = c["units"];
    units["dummy"] = unit(10, 1, profile(0), profile(0));
    units["gunner"] = unit(1, 1, profile(1), profile(0));
    units["wall"] = unit(60, 1, profile(0), profile(0), 7, 3, 1);
    units["killer"] = unit(1, 1, profile(12, 2, 16, 0, 12), profile(12, 2, 16, 0, 12), 7, 1);
    Value& battle = c["rules"]["battle"];
    battle["rounds_per_round"] = 1;
    battle["charge_target"] = 9;
    battle["charge_bonus_dice"] = 1;
    battle["dug_in_save"] = 1;
    battle["back_rank_hit_penalty"] = 1;
    battle["flank_hit_bonus"] = 1;
    battle["shaken_hit_penalty"] = 1;
    return c;
}

inline Value squad(const std::string& unit, int64_t slot, int64_t pool) {
    return Value{{"unit", unit},    {"pool", pool},    {"rank", 0},    {"slot", slot},
                 {"shaken", false}, {"broken", false}, {"off", false}, {"name", ""}};
}

inline Value army(int64_t id, int64_t owner, int64_t cell, const std::string& stance,
                  std::vector<Value> squads) {
    Value a = Armies::new_army(id, owner, cell);
    a["order"]["stance"] = stance;
    for (Value& s : squads) a["squads"].push_back(std::move(s));
    return a;
}

}  // namespace BattleFixture
