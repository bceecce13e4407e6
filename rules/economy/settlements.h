// Settlement levels, building slots and effects, unlocks, and the works orders that build,
// upgrade and demolish, with their costs, progress and the damage of a capture.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "rules/base/value.h"

namespace Settlements {

// Names the settlement itself in works orders, works and events; no building may use it.
inline constexpr std::string_view SETTLEMENT = "settlement";
// The idle work, a fresh copy per call so no two strongholds share one.
inline Value NO_WORK() {
    return Value{{"id", ""}, {"left", 0}};
}

// Records and sizes.
Value new_fields(bool capital, const Value& content);
bool is_capital(const Value& hold);
// The content's level record of the stronghold's level; nullptr when the level has none.
const Value* level_rules(const Value& hold, const Value& content);
int64_t max_level(const Value& content);
int64_t slots(const Value& hold, const Value& content);
int64_t claim_radius(const Value& hold, const Value& content);
int64_t level_of(const Value& hold, std::string_view building_id);

// Effects and unlocks.
bool works_for(const Value& state, const Value& hold, std::string_view building_id,
               const Value& content);
int64_t effect(const Value& state, const Value& hold, std::string_view key, const Value& content);
int64_t player_effect(const Value& state, int64_t player_id, std::string_view key,
                      const Value& content);
bool unlocked(const Value& state, const Value& hold, std::string_view unit_id,
              const Value& content);

// Works.
int64_t next_level(const Value& hold, std::string_view id);
// The content's record of the next level of id; nullptr for an unknown id or past the last level.
const Value* next_rules(const Value& hold, std::string_view id, const Value& content);
// "" or the first failing code: "unknown", "busy", "faction", "capital", "max", "slots",
// "settlement", "tech", "building", "materiel".
std::string build_problem(const Value& state, const Value& hold, std::string_view id,
                          const Value& content, int64_t purse);
// "" or "tech" or "building" for a building level record.
std::string missing_requirement(const Value& state, const Value& hold, const Value& next);
std::string demolish_problem(const Value& hold, std::string_view id);
std::string order_problem(const Value& state, const Value& hold, const Value& order,
                          const Value& content, int64_t purse);
int64_t order_cost(const Value& hold, const Value& order, const Value& content);
// Problem lines of a seat's Orders "works" value.
std::vector<std::string> problems(const Value& state, int64_t player_id, const Value& works,
                                  const Value& content);
void apply_orders(Value& state, const Value& content, int64_t player_id, const Value& works,
                  Value& events);
// One round of progress on every stronghold's work.
void run(Value& state, Value& events);
void on_capture(Value& hold, const Value& content);
// The seat's stronghold whose id is written in the key (optional sign, decimal digits).
const Value* own_hold(const Value& state, int64_t player_id, std::string_view key);
Value* own_hold(Value& state, int64_t player_id, std::string_view key);

}  // namespace Settlements
