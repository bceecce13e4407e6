// The determinism check's verdict: a bot match's final digest against the expected one.
#pragma once

#include <string_view>

#include <QString>

#include "rules/base/value.h"

namespace SelfCheck {

// Digests are shown by their first characters only.
inline constexpr int SHOWN = 16;

// {"ok", "hash", "expected"}: ok when the summary's last "hashes" entry equals `expected` in full
// and its "errors" list is empty; "hash" is the first 16 characters of that entry ("none" when
// the summary kept no digest) and "expected" the first 16 of `expected`.
Value verdict(const Value& summary, std::string_view expected);
// "HOME_CHECK_OK" or "HOME_CHECK_BAD", translated and filled from the verdict.
QString line(const Value& verdict);

}  // namespace SelfCheck
