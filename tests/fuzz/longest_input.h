// Notes the longest input a fuzz run tried and prints it as the run ends, so that a bounded
// run shows how long its inputs grew.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

namespace LongestInput {

inline void note(const char* target, size_t size) {
    static const char* name = nullptr;
    static size_t longest = 0;
    if (!name) {
        name = target;
        std::atexit(
            [] { std::fprintf(stderr, "%s: longest input tried: %zu bytes\n", name, longest); });
    }
    longest = std::max(longest, size);
}

}  // namespace LongestInput
