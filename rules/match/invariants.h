// The consistency rules a correctly resolved MatchState always keeps, as English problem lines.
#pragma once

#include <string>
#include <vector>

#include "rules/base/value.h"

namespace Invariants {

// Every broken rule of `state`, one line each, in test order; empty when consistent. Changes
// nothing. Safe on any plain data, so loaded saves can be checked before the rules read them.
std::vector<std::string> check(const Value& state, const Value& content);

}  // namespace Invariants
