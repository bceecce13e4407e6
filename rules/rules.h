// The entry points of the rules: a seat's fogged view and the per-seat share of a round's events.
#pragma once

#include <cstdint>
#include <vector>

#include "rules/base/value.h"

namespace Rules {

// What one seat may know of the state: its own records in full, the rest cut to what it sees.
// The view holds its own copy of the map; equal maps share one cached cell index.
Value view_for(const Value& state, int64_t seat, const Value& content);

// The events of `events` (a list of RoundEvents) that the seat may see, in list order; the
// pointers lead into `events`, which must outlive them.
std::vector<const Value*> events_for(const Value& events, int64_t seat);
// The same share as a list of copies, for callers that keep or send it.
Value events_list_for(const Value& events, int64_t seat);

}  // namespace Rules
