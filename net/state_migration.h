// Brings a saved match written by an older build up to the versions this build reads, fills the
// defaults of missing fields and refuses what it cannot read.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "rules/base/value.h"

namespace StateMigration {

inline constexpr int64_t SAVE_VERSION = 1;
inline constexpr int64_t V2_CAPITAL_LEVEL = 2;

// A step lifts a MatchState (or an envelope) by one version; it never fails.
using Step = Value (*)(Value);
using Steps = std::map<int64_t, Step>;

// UpgradeResult {"ok", "data", "problems", "changed"} of a parsed and normalised SaveEnvelope.
// The lvalue form copies; the input is never changed.
Value upgrade(const Value& envelope);
Value upgrade(Value&& envelope);

// Lifts `value` one version at a time to `head`, adding a problem line where it cannot. Sets
// *lifted when a step was applied.
Value run_chain(Value value, int64_t head, const Steps& steps, const std::string& label,
                std::vector<std::string>& problems, bool* lifted = nullptr);

const Steps& save_steps();
const Steps& state_steps();

// Whether one of the lines says that a version is newer than this build reads.
bool is_newer(const std::vector<std::string>& problems);
bool is_newer(const Value& problems);

}  // namespace StateMigration
