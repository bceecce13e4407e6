// A match dropped and reopened from its file after every operation plays exactly as one played
// straight through.
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ai/simple_bot.h"
#include "net/local_session.h"
#include "net/match_store.h"
#include "rules/base/canon.h"
#include "rules/base/seed_plan.h"
#include "rules/rules.h"
#include "tests/net/net_fixture.h"

namespace {

using NetFixture::content;
using TestPorts::FakePorts;

constexpr int SEEDS = 10;
const std::vector<int64_t> HUMANS = {0, 2};
const char* const PINNED = "saves/resume_seed1.json";

struct Played {
    std::vector<std::string> hashes;  // the state's after every resolved round
    std::string envelope;             // the final one, as canonical text
};

class Player {
  public:
    Player(FakePorts& fake, bool reload) : fake_(fake), reload_(reload) {}

    std::shared_ptr<LocalSession> s;

    void start(uint32_t seed) {
        fake_.entropy.draws = {0, seed, seed};
        s = LocalSession::create(fake_.ports(), content(), {"assize", "host", "kiln", "gale"},
                                 HUMANS, "skirmish");
        watch();
        drop();
    }

    // The human seats fill their drafts with what a bot would order, one entry at a time, and
    // commit; the second commit resolves the round.
    void play_round(Played& run) {
        for (int64_t seat : HUMANS) {
            RulesRng rng =
                SeedPlan::bot_rng(s->master_seed(), Val::get_int(s->state(), "round"), seat + 100);
            const Value orders = SimpleBot::plan(s->view(seat), content(), rng, 2);
            for (const auto& [key, value] : orders.items()) {
                if (value.is_object() && !value.empty()) {
                    for (const auto& [entry, order] : value.items()) {
                        (*s->draft(seat))[key][entry] = order;
                        s->save_draft(seat);
                        drop();
                    }
                } else {
                    (*s->draft(seat))[key] = value;
                    s->save_draft(seat);
                    drop();
                }
            }
        }
        for (int64_t seat : HUMANS) {
            s->commit(seat);
            if (!resolved_.empty()) {
                run.hashes.insert(run.hashes.end(), resolved_.begin(), resolved_.end());
                resolved_.clear();
            }
            drop();
        }
    }

  private:
    void watch() {
        s->round_resolved.connect([this] { resolved_.push_back(Canon::hash_of(s->state())); });
    }
    // Forgets the session and opens the match again from its file.
    void drop() {
        if (!reload_) return;
        const std::string id = s->id();
        s.reset();
        MatchStore::Loaded l = MatchStore::load_match(fake_.ports(), id, content());
        ASSERT_EQ(l.status, MatchStore::CURRENT) << ::testing::PrintToString(l.problems);
        s = l.session;
        watch();
    }

    FakePorts& fake_;
    bool reload_;
    std::vector<std::string> resolved_;
};

Played play(uint32_t seed, bool reload) {
    FakePorts fake;
    Player p(fake, reload);
    Played run;
    p.start(seed);
    while (p.s && !p.s->is_finished() && run.hashes.size() < 200) p.play_round(run);
    if (p.s) run.envelope = Canon::to_text(p.s->envelope());
    return run;
}

std::string first_difference(const std::vector<std::string>& want,
                             const std::vector<std::string>& got) {
    for (size_t i = 0; i < std::max(want.size(), got.size()); ++i)
        if (i >= want.size() || i >= got.size() || want[i] != got[i])
            return "first differs after round " + std::to_string(i + 1);
    return "";
}

class ResumeSeeds : public ::testing::TestWithParam<int> {};

}  // namespace

TEST_P(ResumeSeeds, ReopeningAfterEveryOperationChangesNothing) {
    const uint32_t seed = static_cast<uint32_t>(GetParam()) * 7919u;
    const Played straight = play(seed, false);
    const Played resumed = play(seed, true);
    ASSERT_FALSE(straight.hashes.empty());
    EXPECT_EQ(first_difference(straight.hashes, resumed.hashes), "");
    EXPECT_EQ(resumed.envelope, straight.envelope);

    if (GetParam() != 1) return;
    // One run is pinned, so that drift in the rules, the bots or the session shows here too.
    // After an intended change, SO_WRITE_PINNED=1 rewrites the file.
    const std::string path = std::string(SO_FIXTURE_DIR) + "/" + PINNED;
    if (std::getenv("SO_WRITE_PINNED")) {
        std::ofstream(path) << Value{{"seed", seed}, {"hashes", straight.hashes}}.dump(1) << "\n";
        return;
    }
    const Value pinned = TestData::read_fixture(PINNED);
    EXPECT_EQ(first_difference(Val::text_list(Val::get(pinned, "hashes")), straight.hashes), "")
        << "the pinned run of tests/support/fixtures/" << PINNED
        << " moved; after a change of the rules or bots made on purpose, rerun this test with "
           "SO_WRITE_PINNED=1 and commit the file with the change";
}

INSTANTIATE_TEST_SUITE_P(Seeds, ResumeSeeds, ::testing::Range(1, SEEDS + 1));
