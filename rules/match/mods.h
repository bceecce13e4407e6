// Effect modifiers of a seat or an army, and the faction count bonus they include.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "rules/base/value.h"

// Effect key -> summed value; an absent key means 0. Built fresh per call, owned by the caller.
using Modifiers = std::map<std::string, int64_t, std::less<>>;

namespace Mods {

// Faction, techs, doctrines and the count bonus of a seat; empty for a seat outside the match.
Modifiers of(const Value& state, int64_t player_id, const Value& content);
// `of` of the owner plus standing characters' auras and skills and the order's stratagem.
Modifiers for_army(const Value& state, const Value& army, const Value& content);
int64_t value(const Modifiers& mods, std::string_view key);
// base * (100 + value) / 100, truncated, never below 0.
int64_t scaled(int64_t base, const Modifiers& mods, std::string_view key);
// The leadership a faction draws from all the grief its seat ever gathered (0 on another seat's
// summary in a view, which has no "grief_total").
int64_t count_bonus(const Value& state, int64_t player_id, const Value& content);

}  // namespace Mods
