// Shared by the content loader's tests: the minimal good content set and ways to change it.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "rules/content/content_db.h"

namespace content_test {

inline std::string min_dir() {
    return std::string(SO_FIXTURE_DIR) + "/content_min";
}

inline std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// The eleven parsed files of the minimal set, keyed by name as validate takes them.
inline const Value& min_files() {
    static const Value files = [] {
        Value out = Value::object();
        ContentDb::Problems problems;
        for (std::string_view name : ContentDb::FILES) {
            const std::string path = min_dir() + "/" + std::string(name) + ".json";
            auto parsed = ContentDb::parse_file(path, read_text(path), problems);
            if (parsed) out[std::string(name)] = *parsed;
        }
        EXPECT_TRUE(problems.empty()) << problems.front();
        return out;
    }();
    return files;
}

inline std::vector<std::string> lines_of(const Value& result) {
    std::vector<std::string> out;
    for (const Value& line : Val::get_list(result, "errors")) out.push_back(Val::to_text(line));
    return out;
}

// Validates the minimal set after a JSON patch (RFC 6902) over the map of files; the
// operations may be given without their enclosing brackets.
inline Value validate_patched(const std::string& patch) {
    const std::string ops = !patch.empty() && patch.front() == '[' ? patch : "[" + patch + "]";
    const Value changed = min_files().patch(Value::parse(ops));
    return ContentDb::validate(changed);
}

// Patch operations; `value` is JSON text.
inline std::string rep(const std::string& path, const std::string& value) {
    return R"({"op":"replace","path":")" + path + R"(","value":)" + value + "}";
}
inline std::string add(const std::string& path, const std::string& value) {
    return R"({"op":"add","path":")" + path + R"(","value":)" + value + "}";
}
inline std::string rem(const std::string& path) {
    return R"({"op":"remove","path":")" + path + R"("})";
}
inline std::string copy(const std::string& from, const std::string& path) {
    return R"({"op":"copy","from":")" + from + R"(","path":")" + path + R"("})";
}
inline std::string move(const std::string& from, const std::string& path) {
    return R"({"op":"move","from":")" + from + R"(","path":")" + path + R"("})";
}

struct PatchCase {
    const char* name;
    std::string patch;
    std::vector<std::string> want;
};

// Each case changes one thing in the minimal set and names every problem line it must give.
inline void expect_cases(const std::vector<PatchCase>& cases) {
    for (const PatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Value result = validate_patched(c.patch);
        EXPECT_EQ(lines_of(result), c.want);
        EXPECT_EQ(Val::get_bool(result, "ok"), c.want.empty());
    }
}

}  // namespace content_test
