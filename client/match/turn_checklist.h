// What is left of a seat's turn: its idle field armies and the command choices still open.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "rules/base/value.h"

class OrderDraft;

namespace TurnChecklist {

// ChecklistItems {"kind", "id", "cell", "what"}: the idle armies in the view's order, then the
// open command items in the order research, doctrine, agendas.
Value waiting(const Value& view, const OrderDraft& draft, const Value& content);
// An own field army, out of battle, not recruiting while holding, with no order or a moving
// type that has no path left.
bool is_idle_army(const Value& army, const Value& order, int64_t seat,
                  const std::set<int64_t>& engaged, bool recruiting = false);
// The open command items' "what": "research", "doctrine", "agendas".
std::vector<std::string> command_waiting(const Value& view, const Value& draft,
                                         const Value& content);
bool doctrine_open(const Value& view, const Value& draft, const Value& content);

}  // namespace TurnChecklist
