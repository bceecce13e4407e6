// Reads the version and build number that the build passes in as text.
#include "platform/build_info.h"

#ifndef SO_VERSION
#define SO_VERSION "0.0.0"
#endif
#ifndef SO_BUILD
#define SO_BUILD ""
#endif

namespace BuildInfo {

QString version() {
    return QStringLiteral(SO_VERSION);
}

int64_t build() {
    return build_of(SO_BUILD);
}

int64_t build_of(const char* text) {
    if (!text || !*text) return 0;
    int64_t n = 0;
    int digits = 0;
    for (const char* c = text; *c; ++c) {
        if (*c < '0' || *c > '9' || ++digits > 15) return 0;
        n = n * 10 + (*c - '0');
    }
    return n;
}

}  // namespace BuildInfo
