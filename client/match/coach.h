// The tutorial coach: the one hint a tutorial match shows at this moment of the turn.
#pragma once

#include <QString>

#include "rules/base/value.h"

namespace Coach {

// The translated hint for the seat of `view`, or "" for none. `draft` is the seat's Orders
// draft, `events` its events of the last resolved round; a draft that is not a map and events
// that are not a list read as empty.
QString tip(const Value& view, const Value& draft, const Value& events, bool army_selected,
            const Value& content);

}  // namespace Coach
