// Before any Qt header: Qt's `slots` keyword macro would rewrite a rules query of that name.
#include "rules/economy/settlements.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "client/match/forces_bar.h"
#include "client/match/forces_screen.h"
#include "client/match/order_draft.h"
#include "client/ui/kit_button.h"
#include "client/ui/kit_label.h"
#include "client/ui/ui_text.h"
#include "rules/military/armies.h"
#include "tests/rules/round/round_fixture.h"

namespace {

using RoundFixture::content;

// Each row goes through one call to fit, which needs no widget. The height is 112 in all of them,
// so only the width and the scroller depend on the tiles and the room.
TEST(ForcesBarFit, SizesForTheRoomGiven) {
    struct Case {
        int64_t tiles;
        double room;
        double width;
        double scroller;
    };
    // Where a scroller is left, the bar is 124 wider than it: three tiles of 114 with two gaps of
    // 8 make 358, and 358 + 124 = 482. One tile would want 114 + 124 = 238, so a room of 190 caps
    // the bar and leaves 66. A room of 171 would leave only 47, and there the bar drops the
    // scroller and takes the same 116 as with no tiles.
    const Case cases[] = {
        {0, 1280, 116, 0},
        {3, 1280, 482, 3 * 114 + 2 * 8},
        {1, 171, 116, 0},
        {1, 190, 190, 66},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.room);
        const ForcesBar::Fit f = ForcesBar::fit(c.tiles, c.room);
        EXPECT_DOUBLE_EQ(f.width, c.width);
        EXPECT_DOUBLE_EQ(f.height, 112);
        EXPECT_DOUBLE_EQ(f.scroller, c.scroller);
    }
}

// Members are initialised in the order they are declared, and this order matters: state must exist
// before the calls that add the hold and armies to it, and data before the draft built on it.
struct ForcesFixture : ::testing::Test {
    Value state = RoundFixture::state({"assize", "host"}, 12, 10);
    int64_t capital = RoundFixture::add_hold(state, 0, 13, true);
    int64_t a = RoundFixture::add_army(state, 0, 14, {"assize_justiciar", "writ_bearers"});
    int64_t b = RoundFixture::add_army(state, 0, 40, {"writ_bearers"});
    int64_t garrison = RoundFixture::add_army(state, 0, 13, {"writ_bearers"});
    std::shared_ptr<Value> data = std::make_shared<Value>(Value::object());
    OrderDraft draft{data, content()};
    ForcesFixture() {
        state["me"] = 0;
        RoundFixture::army(state, garrison)["garrison"] = true;
    }
    const Value& army(int64_t id) { return RoundFixture::army(state, id); }
    // The engaged set is worked out anew from state on each call, so a change to the draft or to
    // the battles shows in the next tag without a refresh.
    QString tag(int64_t id) {
        return ForcesBar::status_info(state, draft, army(id), Armies::engaged_set(state)).tag;
    }
};

// The test undoes nothing between the steps for army a, so each new tag has to win over what was
// set before it.
TEST_F(ForcesFixture, StatusFollowsBattleRecruitmentAndOrder) {
    EXPECT_EQ(ForcesBar::player_armies(state, 0).size(), 2u);  // the garrison is left out
    EXPECT_EQ(tag(a), QStringLiteral("IDLE"));
    draft.recruit_add(army(a), "writ_bearers");
    EXPECT_EQ(tag(a), QStringLiteral("RECRUIT"));
    draft.set_order(army(a), {{"type", "move"}, {"path", Value::array({15})}});
    EXPECT_EQ(tag(a), QStringLiteral("MOVE"));
    // A move order with an empty path leads nowhere and reads as IDLE, like no order at all.
    draft.set_order(army(b), {{"type", "move"}, {"path", Value::array()}});
    EXPECT_EQ(tag(b), QStringLiteral("IDLE"));
    draft.order_overwatch(army(b));
    EXPECT_EQ(tag(b), QStringLiteral("OVERWATCH"));
    state["battles"] = Value::array({{{"a", a}, {"d", 99}, {"cell", 14}}});
    EXPECT_EQ(tag(a), QStringLiteral("FIGHTING"));
}

TEST_F(ForcesFixture, TilesSelectAndTheRosterListsArmiesLordsAndHolds) {
    ForcesBar bar;
    QSignalSpy selected(&bar, &ForcesBar::army_selected);
    QSignalSpy roster(&bar, &ForcesBar::roster_requested);
    bar.show_forces(state, content(), draft, a);
    EXPECT_EQ(bar.tiles(), 2);
    // This has to be an ASSERT, as the next line dereferences the button it finds.
    ASSERT_NE(bar.findChild<KitButton*>(QStringLiteral("tile/%1").arg(a)), nullptr);
    EXPECT_TRUE(bar.findChild<KitButton*>(QStringLiteral("tile/%1").arg(a))->active());
    QTest::mouseClick(bar.findChild<KitButton*>(QStringLiteral("tile/%1").arg(b)), Qt::LeftButton);
    QTest::mouseClick(bar.findChild<KitButton*>(QStringLiteral("roster")), Qt::LeftButton);
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(0).value<int64_t>(), b);
    EXPECT_EQ(roster.count(), 1);

    // Set before the screen opens, since the wounded section is looked for right after open.
    RoundFixture::player(state, 0)["wounded"] =
        Value::array({{{"unit", "assize_marshal"}, {"name", ""}, {"rank", 0}, {"back", 4}}});
    ForcesScreen screen;
    QSignalSpy picked(&screen, &ForcesScreen::army_picked);
    QSignalSpy hold(&screen, &ForcesScreen::hold_picked);
    screen.open(state, &draft, content(), {0, 0});
    EXPECT_NE(screen.findChild<QWidget*>(QStringLiteral("wounded")), nullptr);
    QTest::mouseClick(screen.findChild<KitButton*>(QStringLiteral("army/%1").arg(a)),
                      Qt::LeftButton);
    EXPECT_EQ(picked.count(), 1);
    screen.show_tab(QStringLiteral("holds"));
    EXPECT_EQ(screen.findChild<KitLabel*>(QStringLiteral("work"))->text(),
              UiKit::t(QStringLiteral("HOLD_WORK_NONE")));
    QTest::mouseClick(screen.findChild<KitButton*>(QStringLiteral("hold/%1").arg(capital)),
                      Qt::LeftButton);
    ASSERT_EQ(hold.count(), 1);
    EXPECT_EQ(hold.at(0).at(0).value<int64_t>(), capital);
}

}  // namespace
