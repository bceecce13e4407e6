// Private to the sources of Rules: sight, and the per-order tests that both validate and the
// resolution apply, so the two can never judge one order differently.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "rules/base/value.h"
#include "rules/map/cell_index.h"

namespace Rules {

// A number of the content's rules file: the key of one group.
inline int64_t _rule(const Value& content, std::string_view group, std::string_view key) {
    return Val::get_int(Val::get_map(Val::get_map(content, "rules"), group), key);
}

// Sight: the seen cells as one flag per map cell, and the armies a seat sees.
std::vector<uint8_t> _seen_cells(const Value& state, int64_t seat, const Value& content);
std::set<int64_t> _visible_armies_for(const Value& state, int64_t seat, const Value& content);
// Whether the seat is one of the match's seats (0 .. players - 1).
bool _is_seat(const Value& state, int64_t seat);

// Ids written as text: decimal digits with an optional leading sign.
bool _is_id_key(std::string_view key);
// The id such a key names; nullopt for other keys and for ids past 64 bits.
std::optional<int64_t> _id_of(std::string_view key);

// Each gives "" when the order is legal, else the reason.
std::string _army_order_problem(const Value& state, const CellIndex& index, const Value& content,
                                int64_t seat, std::string_view key, const Value& value);
std::string _recruit_order_problem(const Value& state, const Value& content, int64_t seat,
                                   std::string_view key, const Value& value);
std::string _raise_lord_order_problem(const Value& state, const Value& content, int64_t seat,
                                      std::string_view key, const Value& value, int64_t planned,
                                      const std::set<int64_t>& used_ready);
std::string _research_problem(const Value& player, const Value& value, const Value& content);
std::string _agendas_problem(const Value& state, const Value& player, const Value& value,
                             const Value& content);
std::string _formation_problem(const Value& state, int64_t seat, std::string_view key,
                               const Value& value);
std::string _skill_order_problem(const Value& state, int64_t seat, std::string_view key,
                                 const Value& value, const Value& content);

// Marches (except those of `no_march` keys) and known stratagems of an "armies" map.
int64_t _command_cost(const Value& army_orders, const Value& content,
                      const std::set<std::string>& no_march);

// The seat's own army named by an id key that is no garrison; nullptr otherwise.
const Value* _own_field_army(const Value& state, int64_t seat, std::string_view key);

// The forecast of one attacker against one defender, both records of the view; runs above 0.
Value _simulate_forecast(const Value& view, const Value& attacker, const Value& defender,
                         int64_t runs, const Value& content);

// The order stage of one seat: applies its Orders to the working state, appends the lords it
// asks for to `lord_requests` and its refusals to `events`. `sight` is what it saw at the start.
void _apply_orders(Value& state, const CellIndex& index, const Value& content, int64_t seat,
                   const Value& orders, Value& lord_requests, const std::set<int64_t>& sight,
                   Value& events);

// The entries of a map in ascending key text order ("10" before "9").
std::vector<std::pair<std::string, const Value*>> _by_key_text(const Value& map);

}  // namespace Rules
