// Feeds arbitrary bytes as one seat's Orders to validate and to a round's resolution: neither may
// crash, hang or throw, and nothing malformed may reach the state. The first byte picks the match
// and the seat: below 128 a three-seat skirmish, else an eight-seat one with many armies.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "rules/content/content_db.h"
#include "rules/match/game_setup.h"
#include "rules/match/invariants.h"
#include "rules/rules.h"
#include "tests/fuzz/fuzz_states.h"
#include "tests/fuzz/longest_input.h"

namespace {

const Value& content() {
    static const Value c = Val::get(ContentDb::load_all(SO_CONTENT_DIR), "data");
    return c;
}

// Round 2 of a three-seat skirmish, so offers, whispers and agendas have something to meet.
const Value& state() {
    static const Value s = [] {
        const Value config = {
            {"seed", 11}, {"preset", "skirmish"}, {"factions", {"assize", "gale", "kiln"}}};
        const Value first = GameSetup::new_match(config, content());
        return Val::get(Rules::resolve(first, {}, 5, content()), "state");
    }();
    return s;
}

const Value& eight_seats() {
    static const Value s = FuzzStates::eight_seats(content());
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    LongestInput::note("fuzz_orders", size);
    if (size == 0) return 0;
    const bool eight = data[0] >= 128;
    // Seats from -1 to one past the last: outside seats too.
    const int64_t seat = eight ? static_cast<int64_t>((data[0] - 128) % 10) - 1
                               : static_cast<int64_t>(data[0] % 5) - 1;
    const Value& start = eight ? eight_seats() : state();
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    const Value orders = Value::parse(text, nullptr, false);
    Rules::validate(start, seat, orders, content());
    Rules::command_cost(orders, content());
    const Value result = Rules::resolve(start, {{seat, orders}}, 9, content(), (size & 1) != 0);
    if (!Invariants::check(Val::get(result, "state"), content()).empty()) std::abort();
    return 0;
}
