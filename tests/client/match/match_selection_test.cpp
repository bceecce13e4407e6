/*
 * Drives MatchSelection with hand-built views and checks the kind, id and cell it reports, along
 * with its changed signal. Repeated taps on one cell step through what stands there, and the
 * choice depends on the selection left by the tap before, so the order of calls matters in every
 * test. Move mode is layered on a picked army: it holds a pending order until another pick, a
 * clear or an explicit exit drops it.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "client/match/match_selection.h"

namespace {

using Kind = MatchSelection::Kind;

Value army(int64_t id, int64_t owner, int64_t cell, bool garrison = false) {
    return {{"id", id}, {"owner", owner}, {"cell", cell}, {"garrison", garrison}};
}

// The viewer is seat 0, so an army with owner 0 counts as own and one with owner 1 or -1 as
// foreign.
Value view_of(Value armies, Value holds = Value::array()) {
    return {{"me", 0}, {"armies", std::move(armies)}, {"strongholds", std::move(holds)}};
}

// For a HEX pick the id is the cell number itself, so tapping bare cell 7 expects {HEX, 7}.
struct Pick {
    Kind kind;
    int64_t id;
};

// All taps go to the same selection and cell, so picks is an ordered cycle: entry i is right only
// if the earlier taps landed as listed.
void expect_taps(MatchSelection& s, const Value& view, int64_t cell,
                 const std::vector<Pick>& picks) {
    for (size_t i = 0; i < picks.size(); ++i) {
        SCOPED_TRACE("tap " + std::to_string(i + 1));
        EXPECT_TRUE(s.tap(view, cell));
        EXPECT_EQ(s.kind(), picks[i].kind);
        EXPECT_EQ(s.id(), picks[i].id);
        EXPECT_EQ(s.cell(), cell);
    }
}

TEST(MatchSelection, TapsOnOneCellStepThroughWhatStandsThere) {
    struct Case {
        const char* name;
        Value view;
        std::vector<Pick> picks;
    };
    const Value hold = Value::array({{{"id", 50}, {"owner", 0}, {"cell", 7}}});
    // Most lists end with the first pick again to show that the cycle wraps. With foreign armies 4
    // and 5 on cell 7, the taps give 5, the hex, then 5 again, and 4 is not offered.
    const Case cases[] = {
        {"three own armies and a stronghold",
         view_of({army(1, 0, 7), army(2, 0, 7), army(3, 0, 7)}, hold),
         {{Kind::ARMY, 1},
          {Kind::ARMY, 2},
          {Kind::ARMY, 3},
          {Kind::HOLD, 50},
          {Kind::HEX, 7},
          {Kind::ARMY, 1}}},
        {"two foreign armies offer only the later",
         view_of({army(4, 1, 7), army(5, -1, 7)}),
         {{Kind::ARMY, 5}, {Kind::HEX, 7}, {Kind::ARMY, 5}}},
        {"an own garrison comes after the strongholds",
         view_of({army(6, 0, 7, true), army(1, 0, 7)}, hold),
         {{Kind::ARMY, 1}, {Kind::HOLD, 50}, {Kind::ARMY, 6}, {Kind::HEX, 7}, {Kind::ARMY, 1}}},
        {"a bare hex re-picks itself", view_of({army(1, 0, 8)}), {{Kind::HEX, 7}, {Kind::HEX, 7}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MatchSelection s;
        expect_taps(s, c.view, 7, c.picks);
    }
}

TEST(MatchSelection, EmptyGroundDeselectsAnArmyOrStrongholdAndOffTheTableClears) {
    const Value view =
        view_of({army(1, 0, 7)}, Value::array({{{"id", 50}, {"owner", 0}, {"cell", 7}}}));
    MatchSelection s;
    s.tap(view, 7);
    s.tap(view, 7);
    ASSERT_EQ(s.kind(), Kind::HOLD);
    // The spy starts after the two setup taps, so its final count of 4 covers clearing at 9,
    // picking hex 9, picking hex 10 and clearing with -1.
    QSignalSpy spy(&s, &MatchSelection::changed);
    // A tap returns false when it leaves nothing selected.
    EXPECT_FALSE(s.tap(view, 9));
    EXPECT_TRUE(s.is_empty());
    EXPECT_EQ(s.id(), -1);
    EXPECT_EQ(s.cell(), -1);
    EXPECT_TRUE(s.tap(view, 9));
    EXPECT_EQ(s.kind(), Kind::HEX);
    EXPECT_EQ(s.id(), 9);
    // With a hex selected, another empty cell selects that hex.
    EXPECT_TRUE(s.tap(view, 10));
    EXPECT_EQ(s.id(), 10);
    EXPECT_FALSE(s.tap(view, -1));
    EXPECT_TRUE(s.is_empty());
    EXPECT_EQ(spy.count(), 4);
    // Elsewhere the first choice there.
    s.tap(view, 9);
    s.tap(view, 7);
    EXPECT_TRUE(s.is_army());
    EXPECT_EQ(s.id(), 1);
}

TEST(MatchSelection, MoveModeHoldsTheRoutedOrderUntilAPickOrExit) {
    const Value move = {{"type", "move"}, {"path", {8}}, {"stance", "assault"}, {"march", false}};
    const Value drafted = {{"type", "hold"}};
    const Value mine = army(1, 0, 7);
    const Value another = army(2, 0, 7);
    MatchSelection s;
    QSignalSpy spy(&s, &MatchSelection::changed);
    s.pick(Kind::ARMY, 1, 7);
    s.set_pending(move);  // not moving: nothing to hold
    EXPECT_TRUE(s.pending().empty());

    s.begin_move(false, "scout");
    EXPECT_TRUE(s.moving());
    EXPECT_EQ(s.move_type(), "scout");
    EXPECT_EQ(s.order_shown(mine, drafted), drafted);  // before a destination
    // Before a destination the switch only flips.
    s.toggle_march();
    EXPECT_TRUE(s.march());
    EXPECT_TRUE(s.pending().empty());
    s.set_pending(move);
    // The switch also writes its state into the pending order. The stored order came in with march
    // false, so the second flip, which reads back true, shows that the key is really rewritten.
    s.toggle_march();
    EXPECT_FALSE(s.march());
    EXPECT_EQ(Val::get(s.pending(), "march"), false);
    s.toggle_march();
    EXPECT_EQ(Val::get(s.pending(), "march"), true);
    EXPECT_EQ(Val::get_list(s.order_shown(mine, drafted), "path"), Value({8}));
    // The pending order belongs to the selected army alone; army 2 on the same cell still shows
    // its draft.
    EXPECT_EQ(s.order_shown(another, drafted), drafted);
    EXPECT_EQ(spy.count(), 2);  // the pick and the entry; neither march nor pending signal

    s.end_move();
    EXPECT_FALSE(s.moving());
    EXPECT_TRUE(s.pending().empty());
    EXPECT_EQ(s.move_type(), "");
    EXPECT_TRUE(s.is_army());
    EXPECT_TRUE(s.march());  // only entry and the switch change it

    s.begin_move(true);
    s.set_pending(move);
    s.pick(Kind::ARMY, 2, 7);
    EXPECT_FALSE(s.moving());
    EXPECT_TRUE(s.pending().empty());
    s.begin_move(false);
    s.clear();
    EXPECT_FALSE(s.moving());
    EXPECT_TRUE(s.is_empty());
    // Seven signals: pick, enter, exit, enter, pick, enter, clear. A pick or clear that also ends
    // move mode signals once, not twice.
    EXPECT_EQ(spy.count(), 7);
}

}  // namespace
