// The canonical text of plain data (sorted keys, no blanks), its SHA-256, and what is not plain.
#pragma once

#include <string>
#include <vector>

#include "rules/base/value.h"

namespace Canon {

std::string to_text(const Value& value);
// 64 lower-case hex digits of the SHA-256 of the canonical text.
std::string hash_of(const Value& value);
// SHA-256 of arbitrary bytes, in the same form.
std::string sha256_hex(std::string_view bytes);
std::vector<std::string> problems(const Value& value, const std::string& path = "$");

}  // namespace Canon
