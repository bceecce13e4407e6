#include "rules/military/battle_sim.h"

#include <gtest/gtest.h>

#include <vector>

#include "rules/military/battle.h"
#include "tests/rules/military/battle_fixture.h"

namespace {

using BattleFixture::army;
using BattleFixture::squad;

// One loaded battle fought twice on the same copy, as a forecast does: the defender's "killer"
// slays whatever stands first in column 1, so the second fight must find the squad that took
// the fallen one's place, by sharing its slot (a corrupt save) or by stepping up.
TEST(BattleSim, AFightFindsTheSquadThatTookAFallenOnesPlace) {
    struct Case {
        const char* name;
        int64_t second_slot;
        int64_t want_slot;  // the second squad's slot after the first fight
    };
    const Case cases[] = {
        {"shares the slot", 1, 1},
        {"steps up from behind", 4, 1},
    };
    const Value content = BattleFixture::content();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Value a =
            army(1, 0, 5, "hold", {squad("dummy", 1, 1), squad("dummy", c.second_slot, 10)});
        const Value d = army(2, 1, 6, "hold", {squad("killer", 1, 1)});
        BattleSim sim;
        sim.load(Battle::new_battle(6, 1, 2, false), a, d, DefenderGround{}, content);
        RulesRng rng = RulesRng::from_seed(5, 65537);
        EXPECT_EQ(sim.fight(rng), "");
        ASSERT_EQ(sim.squads(BattleSim::A).size(), 2u);
        EXPECT_EQ(sim.squads(BattleSim::A)[0].pool, 0);
        EXPECT_EQ(sim.squads(BattleSim::A)[1].pool, 10);
        EXPECT_EQ(sim.squads(BattleSim::A)[1].slot, c.want_slot);
        sim.add_age();
        EXPECT_EQ(sim.fight(rng), "d");
        EXPECT_EQ(sim.squads(BattleSim::A)[1].pool, 0);
    }
}

}  // namespace
