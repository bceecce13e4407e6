// The small wire helpers that both server clients share: path segments, whole numbers, the
// bases a bearer token may go to, answer bodies and trimmed text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "rules/base/value.h"

namespace Wire {

// An id as one path segment, percent-encoded but for A-Z a-z 0-9 - . _ ~; "" for the ids that
// would change the path's meaning ("", "." and ".."), which callers refuse.
std::string segment(std::string_view id);

// A whole number: an integer, or an integral real below 9e15 in size (un-normalised answers
// carry 7.0 for 7).
std::optional<int64_t> whole(const Value& v);

// Whether a base address may carry the bearer token: "https://host[:port]", or "http://" to a
// loopback host, with nothing after the port.
bool usable_base(std::string_view base);

// An answer body as a map through the content loader's guarded parse; anything but a JSON
// object gives an empty map.
Value answer_map(std::string_view body);

// The answer's text under `key` when it is a text that is not empty, else `fallback` (an error
// code or message of a refusal).
std::string text_or(const Value& answer, std::string_view key, std::string_view fallback);

// The text without spaces, tabs, line breaks and other non-printing characters at both ends.
std::string trimmed(std::string_view text);

}  // namespace Wire
