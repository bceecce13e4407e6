// Battles under way: the BattleRecord constructor and the fight of one game round.
#include "rules/military/battle.h"

#include "rules/military/battle_sim.h"

namespace Battle {

// Makes the battle record and plays one game round on it: the engine is filled from the records,
// fights on its own typed copies and is then written back, so load, fight and store must run in
// that order, and both armies stay untouched until the store.
Value new_battle(int64_t cell, int64_t attacker, int64_t defender, bool meeting, int64_t age) {
    return Value{{"cell", cell},       {"a", attacker}, {"d", defender},
                 {"meeting", meeting}, {"age", age},    {"locks", Value::array()}};
}

bool is_active(const Value& squad) {
    return Val::get_int(squad, "pool") > 0 && !Val::get_bool(squad, "broken");
}

std::string_view fight(Value& battle, Value& attacker, Value& defender,
                       const DefenderGround& ground, const Value& content, RulesRng& rng,
                       Value* log, const Modifiers& mods_a, const Modifiers& mods_d) {
    BattleSim sim;
    sim.load(battle, attacker, defender, ground, content, mods_a, mods_d);
    const std::string_view winner = sim.fight(rng, log);
    sim.store(battle, attacker, defender);
    // The winner is a view of a string literal, so it outlives `sim`.
    return winner;
}

}  // namespace Battle
