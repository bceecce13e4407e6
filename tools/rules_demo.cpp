// Shows what the rules can do so far: loads the content, sets up a match and draws its map.
#include <cstdio>
#include <string>

#include "rules/base/canon.h"
#include "rules/base/value.h"
#include "rules/content/content_db.h"
#include "rules/match/game_setup.h"
#include "rules/match/invariants.h"

namespace {

// One character per terrain id, the first letter; starts as digits, relics as '*'.
void print_map(const Value& state) {
    // Cells are stored row by row: with a width of 5, row 2 and column 3 give index 2 * 5 + 3 =
    // 13. Strongholds and then relics are drawn over the terrain, so the later one wins where they
    // share a cell.
    const Value& map = Val::get_map(state, "map");
    const int64_t w = Val::get_int(map, "width"), h = Val::get_int(map, "height");
    const Value& terrain = Val::get_list(map, "terrain");
    const Value& ids = Val::get_list(map, "terrain_ids");
    std::string cells(static_cast<size_t>(w * h), '?');
    for (int64_t c = 0; c < w * h; ++c) {
        const std::string id = Val::to_text(Val::at(ids, Val::to_int(Val::at(terrain, c), -1)));
        // The empty test comes first because id[0] is only a usable letter when there is an id.
        // Water gets its own sign instead of its first letter.
        cells[static_cast<size_t>(c)] = id.empty() ? '?' : (id == "water" ? '~' : id[0]);
    }
    for (const Value& hold : Val::get_list(state, "strongholds")) {
        const int64_t c = Val::get_int(hold, "cell", -1);
        // A missing cell reads as -1 and is skipped here, as is one beyond the map, which would
        // write outside the string. The owner number is added to '0', so owner 2 shows as '2';
        // this works for one digit only.
        if (c >= 0 && c < w * h)
            cells[static_cast<size_t>(c)] = static_cast<char>('0' + Val::get_int(hold, "owner"));
    }
    for (const Value& relic : Val::get_list(state, "relics")) {
        const int64_t c = Val::get_int(relic, "cell", -1);
        if (c >= 0 && c < w * h) cells[static_cast<size_t>(c)] = '*';
    }
    for (int64_t r = 0; r < h; ++r) {
        // Odd rows start one character further right, half of the two characters a cell takes, so
        // the rows are staggered.
        std::printf("%s", r % 2 ? " " : "");
        for (int64_t c = 0; c < w; ++c) std::printf("%c ", cells[static_cast<size_t>(r * w + c)]);
        std::printf("\n");
    }
}

}  // namespace

int main() {
    const Value loaded = ContentDb::load_all(SO_CONTENT_DIR);
    if (!Val::get_bool(loaded, "ok")) {
        std::printf("the content has problems:\n");
        for (const Value& line : Val::get_list(loaded, "errors"))
            std::printf("%s\n", Val::to_text(line).c_str());
        return 1;
    }
    // Refers into loaded, which must stay alive and unchanged for the rest of main.
    const Value& content = Val::get_map(loaded, "data");
    std::printf("content: %lld units, %lld factions\n",
                static_cast<long long>(Val::size(Val::get(content, "units"))),
                static_cast<long long>(Val::size(Val::get(content, "factions"))));

    // The factions and handicaps are parallel lists with one entry per seat, so a change in the
    // number of seats has to touch both. The fixed seed keeps the setup the same from run to run.
    Value config = Value::object();
    config["seed"] = 2026;
    config["preset"] = "standard";
    config["factions"] = Value::array({"assize", "host", "kiln", "gale"});
    config["handicaps"] = Value::array({0, 0, 0, 0});
    std::string problem;
    const Value state = GameSetup::new_match(config, content, &problem);
    // Failure is told by the text in problem, so the state must not be used before this test.
    if (!problem.empty()) {
        std::printf("cannot set up the match: %s\n", problem.c_str());
        return 1;
    }
    const Value& map = Val::get_map(state, "map");
    std::printf("four seats on a %lld x %lld map after %lld attempt(s):\n\n",
                static_cast<long long>(Val::get_int(map, "width")),
                static_cast<long long>(Val::get_int(map, "height")),
                static_cast<long long>(Val::get_int(map, "attempts")));
    print_map(state);
    // The invariant problems are only counted in the output; they do not change the exit code.
    const auto lines = Invariants::check(state, content);
    std::printf("\ninvariant problems: %zu\nstate hash: %s\n", lines.size(),
                Canon::hash_of(state).c_str());
    return 0;
}
