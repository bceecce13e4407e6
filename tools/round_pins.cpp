// Rewrites the pinned per-round hashes of the scripted matches, after a change to the rules or
// the content that moves them on purpose. Usage: round_pins [source dir]
#include <fstream>
#include <iostream>
#include <sstream>

#include "rules/content/content_db.h"
#include "tests/support/scripted_matches.h"

// Replays each script against the loaded content and builds the JSON by hand, one name per match
// with its hashes in round order.
int main(int argc, char** argv) {
    const std::string root = argc > 1 ? argv[1] : SO_SOURCE_DIR;
    const Value loaded = ContentDb::load_all(root + "/content");
    if (!Val::get_bool(loaded, "ok")) {
        std::cerr << "round_pins: the content has problems\n";
        return 1;
    }
    std::ifstream in(root + "/tests/support/fixtures/" + ScriptedMatches::SCRIPTS);
    std::stringstream text;
    text << in.rdbuf();
    const Value scripts = Value::parse(text.str(), nullptr, false);
    // Also catches a file that could not be opened: its text is empty, which does not parse to a
    // list of matches.
    if (!Val::is_list(Val::get(scripts, "matches"))) {
        std::cerr << "round_pins: cannot read the scripted matches\n";
        return 1;
    }
    // The output is collected in memory, so the early returns above leave the existing pins alone.
    std::ostringstream out;
    out << "{\n";
    bool first = true;
    for (const Value& match : Val::get_list(scripts, "matches")) {
        const ScriptedMatches::Replay r = ScriptedMatches::replay(match, Val::get(loaded, "data"));
        for (const std::string& p : r.problems)
            std::cerr << Val::get_text(match, "name") << ": " << p << "\n";
        // The comma goes before each entry except the first, so none trails at the end. dump()
        // adds the quotes and escapes the name.
        out << (first ? "" : ",\n") << "  " << Value(Val::get_text(match, "name")).dump() << ": [";
        for (size_t i = 0; i < r.hashes.size(); ++i)
            out << (i ? ",\n    " : "\n    ") << Value(r.hashes[i]).dump();
        out << "\n  ]";
        first = false;
    }
    out << "\n}\n";
    std::ofstream(root + "/" + ScriptedMatches::PINS) << out.str();
    std::cout << "round_pins: wrote " << ScriptedMatches::PINS << "\n";
    return 0;
}
