// Battles under way: the BattleRecord constructor.
#include "rules/military/battle.h"

namespace Battle {

Value new_battle(int64_t cell, int64_t attacker, int64_t defender, bool meeting, int64_t age) {
    return Value{{"cell", cell},       {"a", attacker}, {"d", defender},
                 {"meeting", meeting}, {"age", age},    {"locks", Value::array()}};
}

}  // namespace Battle
