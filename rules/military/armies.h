// Armies, squads and standing orders: constructors, formation slots, ids and the shared queries.
// Every query reads a MatchState or a PlayerView alike (both hold "armies" and "battles").
#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "rules/base/value.h"

namespace Armies {

inline constexpr std::array<int64_t, 6> FRONT_FIRST = {1, 0, 2, 4, 3, 5};
inline constexpr std::array<int64_t, 6> BACK_FIRST = {4, 3, 5, 1, 0, 2};
inline constexpr std::array<std::string_view, 8> ORDER_TYPES = {
    "hold", "move", "assault", "found", "scout", "raid", "overwatch", "bombard"};
inline constexpr std::array<std::string_view, 3> STANCES = {"assault", "hold", "skirmish"};
// Character kind -> the key of rules "characters" that caps it per army / per seat.
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 2> PER_ARMY = {
    {{"lord", "lords_per_army"}, {"hero", "heroes_per_army"}}};
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 2> PER_PLAYER = {
    {{"lord", "max_lords"}, {"hero", "max_heroes"}}};

// Constructors; each returns a new record the caller owns.
Value new_army(int64_t id, int64_t owner, int64_t cell);
// Appends a full-strength squad in the first free slot of the unit's preferred order; false (and
// nothing changed) when the army is full, no slot is free, or the unit is not in the content.
bool add_squad(Value& army, std::string_view unit_id, const Value& content);
Value no_order();
Value hold_order();
Value found_order();
Value overwatch_order();
Value bombard_order(int64_t target);
Value path_order(std::string_view type, const Value& path, std::string_view stance = "assault",
                 bool march = false);
// The state's "next_id", which then grows by one; 0 (no army) when the state is not a map.
int64_t take_id(Value& state);

// The first army with that id, the record itself; nullptr when absent (id 0 never matches).
const Value* by_id(const Value& state, int64_t army_id);
Value* by_id(Value& state, int64_t army_id);
// Every army id named as "a" or "d" of a battle.
std::set<int64_t> engaged_set(const Value& state);

std::string character_kind(const Value& squad, const Value& content);
int64_t characters_in(const Value& army, std::string_view kind, const Value& content);
// The first squad of that kind in squad order, the record itself; nullptr when none.
const Value* character_of(const Value& army, std::string_view kind, const Value& content);
Value* character_of(Value& army, std::string_view kind, const Value& content);
const Value* lord_of(const Value& army, const Value& content);
Value* lord_of(Value& army, const Value& content);
const Value* hero_of(const Value& army, const Value& content);
Value* hero_of(Value& army, const Value& content);
bool has_lord(const Value& army, const Value& content);

int64_t skill_points(const Value& squad, const Value& content);
int64_t army_skill_points(const Value& army, const Value& content);
bool skill_matches(const Value& skill, std::string_view kind);
bool is_artillery_squad(const Value& squad, const Value& content);
bool has_artillery(const Value& army, const Value& content);
bool has_room_for(const Value& army, std::string_view unit_id, const Value& content);

int64_t models(const Value& squad, const Value& content);
int64_t move_of(const Value& army, const Value& content);
int64_t points(const Value& army, const Value& content);
int64_t strength(const Value& army, const Value& content);

}  // namespace Armies
