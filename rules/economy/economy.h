// The economy of a round: income, upkeep, feeding and command; recruitment and army production
// with the grief levy; and raising lords with the return of the wounded.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rules/base/value.h"

namespace Economy {

// The economy step. Queries take a MatchState or a PlayerView.
// One {"materiel", "energy"} entry per Player, in seat order: a round's gross income.
Value income(const Value& state, const Value& content);
// The materiel upkeep of field armies worth that many unit points, before "upkeep_pct".
int64_t materiel_upkeep(int64_t points, const Value& content);
// Cell -> id of the claiming stronghold.
std::map<int64_t, int64_t> claims(const Value& state, const Value& content);
// The whole step; lord_orders is the round's list of LordRequest records.
void run(Value& state, const Value& content, Value& events, const Value& lord_orders);

// Recruitment.
int64_t lord_cap(const Value& state, int64_t player_id, const Value& content);
int64_t active_lords(const Value& state, int64_t player_id, const Value& content);
// "" or "cap".
std::string character_problem(const Value& state, int64_t player_id, std::string_view unit_id,
                              const Value& content);
int64_t unit_cost(const Value& state, int64_t player_id, std::string_view unit_id,
                  const Value& content);
int64_t unit_cost_at(const Value& state, const Value& hold, std::string_view unit_id,
                     const Value& content);
int64_t unit_rounds_at(const Value& state, const Value& hold, std::string_view unit_id,
                       const Value& content);
bool can_build(const Value& player, std::string_view unit_id, const Value& content);
// "" or "faction", "tech", "building", for the stronghold's owner.
std::string recruit_problem(const Value& state, const Value& hold, std::string_view unit_id,
                            const Value& content);
// The owner's strongholds whose claim radius reaches the army, nearest first, then by id.
std::vector<const Value*> supply_holds(const Value& state, const Value& army, const Value& content);
// The supply stronghold that trains the unit for the army most cheaply; nullptr when none.
const Value* supply_hold_for(const Value& state, const Value& army, std::string_view unit_id,
                             const Value& content);
// "" or "lord", "lord_unit", "faction", "tech", "range", "building", "full", "hero_here", "cap".
std::string army_recruit_problem(const Value& state, const Value& army, std::string_view unit_id,
                                 const Value& content);
// Names a new lord or hero squad from its faction's list and advances "characters_made".
void name_character(Value& state, int64_t owner, Value& squad, const Value& content);

// Lords.
// The index of a "ready:" lord key (an optional sign, then decimal digits); nullopt for any other
// key and for an index past 64 bits. Callers check the range.
std::optional<int64_t> ready_index(std::string_view lord_key);
// The faction's "lords" entry with that id, or nullptr.
const Value* lord_entry(const Value& faction, std::string_view lord_key);
// {"materiel", "command"} to raise the lord at the stronghold.
Value raise_lord_cost(const Value& state, const Value& hold, std::string_view lord_key,
                      const Value& content);
// "" or "unknown", "cap", "crowded"; extra_lords counts lords planned but not yet raised.
std::string raise_lord_problem(const Value& state, const Value& hold, std::string_view lord_key,
                               const Value& content, int64_t extra_lords = 0);

}  // namespace Economy
