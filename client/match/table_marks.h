// The route marks of a seat's own armies and the reach of the moving army, for the table view.
#pragma once

#include <set>

#include "rules/base/value.h"
#include "rules/map/cell_index.h"

class MatchSelection;
class OrderDraft;

namespace TableMarks {

// One PathMark {"from", "cells", "rounds", "assault", "selected"} per own army whose shown order
// has a path, in the view's order.
Value paths(const Value& view, const CellIndex& index, const Value& content,
            const OrderDraft& draft, const MatchSelection& selection);
// The cells the moving army can enter this round; empty outside move mode.
std::set<int64_t> reach(const Value& view, const CellIndex& index, const Value& content,
                        const MatchSelection& selection);

}  // namespace TableMarks
