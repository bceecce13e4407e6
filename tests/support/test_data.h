// Data shared by the tests: parsing inline JSON, reading fixtures, and the shipped content.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include "rules/base/value.h"
#include "rules/content/content_db.h"

namespace TestData {

inline Value parse(const char* text) {
    return Value::parse(text, nullptr, false);
}

// A JSON file under tests/support/fixtures; a missing or broken file gives a discarded value.
inline Value read_fixture(const std::string& relative) {
    std::ifstream in(std::string(SO_FIXTURE_DIR) + "/" + relative);
    std::stringstream text;
    text << in.rdbuf();
    return Value::parse(text.str(), nullptr, false);
}

// The small hand-made content of the state tests: two factions, five units, a few buildings.
inline const Value& state_content() {
    static const Value content = read_fixture("state/small_content.json");
    return content;
}

// The shipped content, loaded once per test program.
inline const Value& shipped_content() {
    static const Value content = Val::get(ContentDb::load_all(SO_CONTENT_DIR), "data");
    return content;
}

}  // namespace TestData
