// Overwatch and bombardment: armies on overwatch fire at hostile armies that moved near them,
// armies with artillery on a bombard order fire at the hostile army on their target cell.
#pragma once

#include <cstdint>

#include "rules/base/seed_plan.h"
#include "rules/base/value.h"
#include "rules/map/cell_index.h"

namespace Bombardment {

inline constexpr int64_t BOMBARD_STREAM = SeedPlan::BOMBARD_STREAM;

// Fires every overwatch volley, then every bombard volley, of the round whose movement events
// are already in `events`; each firing army draws from its own generator of the round seed.
void run(Value& state, const CellIndex& index, const Value& content, int64_t round_seed,
         Value& events);

}  // namespace Bombardment
