// The BattleLog's records, built apart from the engine so that an unlogged fight carries none of
// their work: each event once, in place, its storage reserved to size.
#pragma once

#include <cstdint>

#include "rules/base/rules_rng.h"
#include "rules/base/value.h"

struct SimSquad;

namespace BattleLog {

// Writes the squad's changing values into its record in one pass, adding the missing ones in the
// order pool, slot, shaken, broken. A record that is not a map is left as it is.
void write_state(Value& rec, const SimSquad& s);

// Rolls n dice, appends them to `dice`, and counts those showing `at_least` or more.
int64_t count_dice(RulesRng& rng, int64_t n, int64_t at_least, Value::array_t& dice);

}  // namespace BattleLog
