// The program's version text and build number, set when the project is configured.
#pragma once

#include <cstdint>

#include <QString>

namespace BuildInfo {

// The version text, as "0.1.0".
QString version();
// The running build number (newer builds carry greater numbers); 0 when it is not set.
int64_t build();
// The build number written in `text`: 1 to 15 decimal digits, else 0.
int64_t build_of(const char* text);

}  // namespace BuildInfo
