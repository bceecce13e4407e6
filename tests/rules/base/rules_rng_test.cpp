/*
 * Fixes the exact numbers the rules generator yields, since a changed draw count or order would
 * shift everything drawn after it. Seed and stream give a state, each draw advances it, and the
 * dice, ranges and shuffles are built on the 32-bit outputs. Faster paths are run beside the plain
 * one from equal states and must end in equal states. The seed plan then derives round seeds and
 * bot generators from the same streams.
 */
#include "rules/base/rules_rng.h"

#include <gtest/gtest.h>

#include "rules/base/seed_plan.h"

namespace {

TEST(RulesRng, ReferenceOutputs) {
    struct Case {
        const char* name;
        int64_t seed, stream;
        uint32_t want[3];
    };
    const Case cases[] = {
        {"zero", 0, 0, {4216505632u, 947923937u, 2491578854u}},
        {"all ones", -1, 0, {1764797259u, 3877443715u, 254422320u}},
        {"stream one", 0, 1, {1047107358u, 1857996408u, 3863704218u}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RulesRng g = RulesRng::from_seed(c.seed, c.stream);
        for (uint32_t want : c.want) EXPECT_EQ(g.next_u32(), want);
    }
}

TEST(RulesRng, DieDrawsTheSameAsBelowSix) {
    // Outputs 2^32 - 4 .. 2^32 - 1 are rejected: a = 2^32 - 1, b = n = 0 makes the first one so.
    const std::vector<std::vector<int64_t>> states = {
        {4294967295, 0, 0, 0}, {4294967292, 0, 5, 0}, {4294967291, 0, 7, 0}};
    // 2^32 leaves remainder 4 when divided by 6, so the top four outputs are redrawn to keep faces
    // even. Output 4294967291 is the highest one accepted and gives 4294967291 % 6 + 1 = 6.
    // Comparing states catches a path that redraws a different number of times.
    for (const auto& state : states) {
        RulesRng fast = RulesRng::from_state(state);
        RulesRng slow = RulesRng::from_state(state);
        for (int i = 0; i < 8; ++i) ASSERT_EQ(fast.d6(), slow.below(6) + 1);
        EXPECT_EQ(fast.get_state(), slow.get_state());
    }
    RulesRng fast = RulesRng::from_seed(12345, 65536);
    RulesRng slow = RulesRng::from_seed(12345, 65536);
    for (int i = 0; i < 100000; ++i) ASSERT_EQ(fast.d6(), slow.below(6) + 1);
}

TEST(RulesRng, CountedDiceAreTheDieDraws) {
    // The rejection states of above first, then plain seeds; thresholds past both ends too.
    const std::vector<RulesRng> starts = {
        RulesRng::from_state({4294967295, 0, 0, 0}), RulesRng::from_state({4294967292, 0, 5, 0}),
        RulesRng::from_seed(0), RulesRng::from_seed(12345, 65536), RulesRng::from_seed(-7, 131075)};
    for (const RulesRng& start : starts) {
        for (int64_t at_least = -1; at_least <= 8; ++at_least) {
            for (int64_t n : {-3, 0, 1, 5, 20000}) {
                SCOPED_TRACE(testing::Message() << "at_least " << at_least << " n " << n);
                RulesRng fast = start, slow = start;
                int64_t want = 0;
                // A threshold of 1 or less counts each die and one above 6 counts none, yet the
                // dice are still drawn, as the state check demands. A negative n draws nothing.
                for (int64_t i = 0; i < n; ++i) want += slow.d6() >= at_least;
                EXPECT_EQ(fast.count_d6(n, at_least), want);
                EXPECT_EQ(fast.get_state(), slow.get_state());
            }
        }
    }
}

TEST(RulesRng, DrawsConsumeOutputsAsSpecified) {
    RulesRng dice = RulesRng::from_seed(0);
    EXPECT_EQ(dice.roll_d6(5), (std::vector<int64_t>{5, 6, 3, 2, 2}));
    EXPECT_TRUE(dice.roll_d6(0).empty());

    RulesRng one = RulesRng::from_seed(0);
    // A bound of 1 has one possible answer but still uses up an output, so the next one is the
    // second of the sequence.
    EXPECT_EQ(one.below(1), 0);
    EXPECT_EQ(one.next_u32(), 947923937u);

    RulesRng whole = RulesRng::from_seed(0);
    EXPECT_EQ(whole.below(RulesRng::RANGE), 4216505632);

    RulesRng mix = RulesRng::from_seed(0);
    std::vector<int64_t> list{0, 1, 2, 3, 4};
    // The result fits swaps from the end down: 4216505632 % 5 = 2 swaps places 4 and 2, 947923937
    // % 4 = 1 swaps places 3 and 1, and the last two draws move nothing.
    mix.shuffle(list);
    EXPECT_EQ(list, (std::vector<int64_t>{0, 3, 4, 1, 2}));

    RulesRng range = RulesRng::from_seed(77, 3);
    for (int i = 0; i < 1000; ++i) {
        const int64_t v = range.between(-3, 4);
        ASSERT_GE(v, -3);
        ASSERT_LE(v, 4);
    }
}

TEST(RulesRng, StateRoundTripsAndStreamsDiffer) {
    RulesRng g = RulesRng::from_seed(123456789, 42);
    g.next_u32();
    RulesRng copy = RulesRng::from_state(g.get_state());
    for (int i = 0; i < 10; ++i) EXPECT_EQ(copy.next_u32(), g.next_u32());
    // State words are cut to their low 32 bits, so -1 becomes 4294967295 and 2^32 + 5 becomes 5.
    EXPECT_EQ(RulesRng::from_state({-1, 4294967296 + 5, 0, 1}).get_state(),
              (std::vector<int64_t>{4294967295, 5, 0, 1}));

    RulesRng a = RulesRng::from_seed(99, SeedPlan::BATTLE_STREAM + 1);
    RulesRng b = RulesRng::from_seed(99, SeedPlan::BATTLE_STREAM + 2);
    int same = 0;
    for (int i = 0; i < 64; ++i) same += a.next_u32() == b.next_u32();
    EXPECT_LT(same, 2);
}

TEST(SeedPlan, RoundSeedWrapsAndBotStreamsFollowThePlan) {
    EXPECT_EQ(SeedPlan::round_seed(0, 1), -3142049815884386986LL);
    // A generator seeded with a round seed starts from the words it was drawn from.
    RulesRng g = RulesRng::from_seed(0, SeedPlan::ROUND_STREAM + 1);
    // Declarators are evaluated left to right, so the first output becomes the high half.
    const int64_t hi = g.next_u32(), lo = g.next_u32();
    EXPECT_EQ(static_cast<uint64_t>(SeedPlan::round_seed(0, 1)),
              (static_cast<uint64_t>(hi) << 32) | static_cast<uint64_t>(lo));

    RulesRng bot = SeedPlan::bot_rng(5, 3, 2);
    RulesRng want = RulesRng::from_seed(5, 4096 + 3 * 16 + 2);
    EXPECT_EQ(bot.get_state(), want.get_state());
}

}  // namespace
