// Cost of checking the invariants of the largest new match: eight seats on the largest map size.
#include <benchmark/benchmark.h>

#include <string>

#include "rules/content_db.h"
#include "rules/game_setup.h"
#include "rules/invariants.h"

namespace {

// Picks the map size with the most cells from the content, starts one eight-seat match on it, and
// times only the invariant check over that unchanging state.
void BM_InvariantsEightSeatsLargest(benchmark::State& state) {
    const Value content = ContentDb::load_all(SO_CONTENT_DIR)["data"];
    std::string largest = "standard";
    // Starting at -1 lets the first listed size replace the default name, which stays only if no
    // sizes are listed; a tie keeps the earlier size.
    int64_t most = -1;
    for (const auto& [size, cells] :
         Val::get_map(Val::get_map(content, "mapgen"), "sizes").items()) {
        if (Val::to_int(cells) > most) {
            most = Val::to_int(cells);
            largest = size;
        }
    }
    Value config = {{"seed", 1}, {"map_size", largest}, {"factions", Value::array()}};
    const Value& ids = Val::get_list(content, "faction_ids");
    // With fewer than eight factions the ids repeat in order.
    for (int64_t s = 0; s < 8; ++s) config["factions"].push_back(Val::at(ids, s % Val::size(ids)));
    const Value match = GameSetup::new_match(config, content);
    for (auto _ : state) benchmark::DoNotOptimize(Invariants::check(match, content));
    state.SetLabel(largest);
}
BENCHMARK(BM_InvariantsEightSeatsLargest)->Unit(benchmark::kMicrosecond);

}  // namespace
