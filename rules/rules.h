// The entry points of the rules: the per-seat share of a round's events.
#pragma once

#include <cstdint>
#include <vector>

#include "rules/base/value.h"

namespace Rules {

// The events of `events` (a list of RoundEvents) that the seat may see, in list order; the
// pointers lead into `events`, which must outlive them.
std::vector<const Value*> events_for(const Value& events, int64_t seat);
// The same share as a list of copies, for callers that keep or send it.
Value events_list_for(const Value& events, int64_t seat);

}  // namespace Rules
