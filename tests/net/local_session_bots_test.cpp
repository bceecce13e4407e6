// A session of bots alone plays exactly as the headless runner does.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ai/match_runner.h"
#include "net/local_session.h"
#include "net/records.h"
#include "rules/base/canon.h"
#include "tests/net/net_fixture.h"

namespace {

using NetFixture::content;
using TestPorts::FakePorts;

}  // namespace

TEST(LocalSessionBots, ASessionOfBotsPlaysAsTheHeadlessRunner) {
    const Value config = MatchRunner::config_for(0, "skirmish", content());
    const Value summary = MatchRunner::play(0, "skirmish", content());
    FakePorts fake;
    const int64_t seed = Val::get_int(config, "seed");
    // create takes the seed from two draws, the first shifted up 16 bits and the low 16 bits of
    // the second, so the runner's seed split at bit 16 comes back whole. The third draw goes into
    // the match id.
    fake.entropy.draws = {static_cast<uint32_t>(seed >> 16), static_cast<uint32_t>(seed & 0xFFFF),
                          1};
    std::vector<std::string> factions = Val::text_list(Val::get(config, "factions"));
    const auto s = LocalSession::create(fake.ports(), content(), factions, {}, "skirmish");
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->master_seed(), seed);
    std::vector<std::string> hashes;
    // Must be connected before finish_with_bots, which plays all the rounds in that one call.
    s->round_resolved.connect([&] { hashes.push_back(Canon::hash_of(s->state())); });
    s->finish_with_bots();
    const std::vector<std::string> want = Val::text_list(Val::get(summary, "hashes"));
    // Two empty lists would compare equal and prove nothing.
    ASSERT_FALSE(want.empty());
    EXPECT_EQ(hashes, want);
    EXPECT_TRUE(Records::load_all(fake.ports()).empty());  // no human seat: not recorded
}
