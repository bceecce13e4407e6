// Research of technologies at a seat's rate, cheaper once another living seat knows them, and
// the doctrine choices a faction's seats may make from a given round.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "rules/base/value.h"

namespace Research {

// The queries take a MatchState or a PlayerView (exact for the viewer's own seat).
// Technologies the Player may start now, in content order.
std::vector<std::string> available(const Value& player, const Value& content);
// The price of the technology for the seat, with the catch-up discount.
int64_t cost(const Value& state, int64_t player_id, std::string_view tech_id, const Value& content);
// Research points the seat gains per round.
int64_t rate(const Value& state, int64_t player_id, const Value& content);
// The research step of a round.
void run(Value& state, const Value& content, Value& events);
// The two options of the faction's first untaken choice once its round has come; else empty.
std::vector<std::string> open_doctrines(const Value& state, const Value& player,
                                        const Value& content);

}  // namespace Research
