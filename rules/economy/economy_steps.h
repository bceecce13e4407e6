// The inner steps of the economy step, shared between its sources; not for other callers.
#pragma once

#include <cstdint>
#include <string_view>

#include "rules/base/value.h"

namespace Economy {

// The seat's army nearest the origin cell that can take the unit now; nullptr when none.
Value* _nearest_with_room(Value& state, int64_t owner, int64_t origin, std::string_view unit_id,
                          const Value& content);
void _produce(Value& state, const Value& content, Value& events);
void _grief_levy(Value& state, const Value& content, Value& events);
void _return_wounded(Value& state, const Value& content, Value& events);
void _raise_lords(Value& state, const Value& content, const Value& requests, Value& events);

}  // namespace Economy
