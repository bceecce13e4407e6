// The packaged content for the developer tools, or its problem lines on stderr.
#pragma once

#include <cstdio>
#include <optional>

#include "rules/content/content_db.h"

namespace ShippedContent {

inline std::optional<Value> load() {
    Value loaded = ContentDb::load_all(SO_CONTENT_DIR);
    if (!Val::get_bool(loaded, "ok")) {
        for (const Value& line : Val::get_list(loaded, "errors")) {
            std::fprintf(stderr, "%s\n", Val::to_text(line).c_str());
        }
        return std::nullopt;
    }
    return std::move(loaded["data"]);
}

}  // namespace ShippedContent
