// Before any Qt header: Qt's `slots` keyword macro would rewrite a rules query of that name.
#include "rules/economy/settlements.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include "client/match/army_card.h"
#include "client/match/army_sheet.h"
#include "client/ui/kit_button.h"
#include "client/ui/kit_chip.h"
#include "client/ui/ui_kit.h"
#include "rules/map/map_index.h"
#include "tests/rules/round/round_fixture.h"

namespace {

using RoundFixture::content;

// Assize (seat 0) with a field army, a trebuchet army and a garrison; host (seat 1) with armies
// two and five hexes off; neutral wardens beside.
struct ArmyFixture : ::testing::Test {
    // The state must come first: the initializers below run in declaration order and each adds an
    // army to it. That order also fixes the places in the army list, where far is the fifth, at
    // index 4.
    Value state = RoundFixture::state({"assize", "host"}, 12, 10);
    int64_t mine = RoundFixture::add_army(state, 0, 14, {"assize_justiciar", "writ_bearers"});
    int64_t gunners = RoundFixture::add_army(state, 0, 30, {"judgment_trebuchet"});
    int64_t garrison = RoundFixture::add_army(state, 0, 13, {"writ_bearers"});
    int64_t near = RoundFixture::add_army(state, 1, 32, {"pall_levy"});
    int64_t far = RoundFixture::add_army(state, 1, 36, {"pall_levy"});
    int64_t wardens = RoundFixture::add_army(state, -1, 31, {"pall_levy"});
    // Shares cell 30 with the gunners, to show that bombardment leaves out hostiles on the army's
    // own hex.
    int64_t stacked = RoundFixture::add_army(state, 1, 30, {"pall_levy"});

    ArmyFixture() {
        state["me"] = 0;
        RoundFixture::army(state, garrison)["garrison"] = true;
    }
    // Looks the army up in the fixture's state, not in the changed copies that some tests make.
    const Value& army(int64_t id) { return RoundFixture::army(state, id); }
    Value order(const char* type) {
        return {{"type", type}, {"path", Value::array()}, {"stance", "hold"}};
    }
};

// Gives null when no such button exists, which the tests use to tell a missing button from a
// disabled one.
KitButton* button(QWidget& root, const char* name) {
    return root.findChild<KitButton*>(QString::fromLatin1(name));
}

TEST_F(ArmyFixture, TitlesAndTheVerdictFollowWhoseArmyItIs) {
    struct Case {
        const char* name;
        int64_t army;
        const char* title;
        bool verdict;
    };
    const Case cases[] = {
        {"own field", mine, "ARMY_TITLE", false},
        {"own garrison", garrison, "ARMY_GARRISON_TITLE", false},
        {"hostile", near, "ARMY_ENEMY_TITLE", true},
        {"wardens", wardens, "ARMY_WARDENS_TITLE", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(ArmyCard::title_key(state, army(c.army)), c.title);
        EXPECT_EQ(ArmyCard::offers_verdict(state, content(), army(c.army)), c.verdict);
        ArmyCard card;
        card.show_army(state, content(), army(c.army), order("none"), false, false);
        EXPECT_EQ(button(card, "verdict") != nullptr, c.verdict);
        // Of the four cases, only the player's own field army can be moved; the garrison is his
        // too, but gets no move button.
        EXPECT_EQ(button(card, "ARMY_MOVE") != nullptr, c.army == mine);
    }
    // A ceasefire or a verdict already in force takes the verdict away.
    Value truce = state;
    // Set on a copy, so the fixture's state keeps the seats without a treaty for the checks that
    // follow.
    truce["treaties"] = Value::array({{{"a", 0}, {"b", 1}, {"type", "ceasefire"}}});
    EXPECT_FALSE(ArmyCard::offers_verdict(truce, content(), army(near)));
    Value judged = state;
    // The verdict in force is on far, yet it is near that loses the offer: one running verdict by
    // seat 0 blocks a further one against another army.
    judged["verdicts"] = Value::array({{{"by", 0}, {"target", far}, {"until", 5}}});
    EXPECT_FALSE(ArmyCard::offers_verdict(judged, content(), army(near)));
    ArmyCard chip;
    // Index 4 is far, the judged army, taken from the changed copy because army() reads the
    // unchanged state.
    chip.show_army(judged, content(), Val::at(Val::get_list(judged, "armies"), 4), order("none"),
                   false, false);
    EXPECT_NE(chip.findChild<KitChip*>(QStringLiteral("verdict_chip")), nullptr);
}

TEST_F(ArmyFixture, ActionsLightUpForTheShownOrderAndClearNeedsADraft) {
    RoundFixture::army(state, mine)["squads"][1]["rank"] = 5;
    Value move = {{"type", "move"}, {"path", Value::array({15, 16})}, {"stance", "assault"}};
    ArmyCard card;
    // The shown order and the queued recruits light their buttons independently: the move order
    // lights Move, the one queued unit lights Recruit, and Hold stays dark.
    card.show_army(state, content(), army(mine), move, false, false, Value::array({"writ_bearers"}),
                   2);
    EXPECT_TRUE(button(card, "ARMY_MOVE")->active());
    EXPECT_TRUE(button(card, "ARMY_RECRUIT")->active());
    EXPECT_FALSE(button(card, "ARMY_HOLD")->active());
    EXPECT_TRUE(button(card, "ARMY_MORE")->active());  // skill points to spend
    // Both flags were passed as false above. The second card gets both as true, and there the same
    // button takes a click.
    EXPECT_FALSE(button(card, "ARMY_CLEAR")->isEnabled());
    EXPECT_EQ(card.findChild<KitChip*>(QStringLiteral("rank_chip"))->text(), QStringLiteral("★★★"));
    EXPECT_EQ(card.findChild<QLabel*>(QStringLiteral("recruit_line"))->text(),
              UiKit::t(QStringLiteral("ARMY_RECRUIT_PAUSED"),
                       {{"units", UiKit::t(QStringLiteral("UNIT_WRIT_BEARERS")).toStdString()}}));

    ArmyCard drafted;
    // A spy records from its creation on, so both have to exist before the clicks.
    QSignalSpy undo(&drafted, &ArmyCard::undo_requested);
    QSignalSpy hold(&drafted, &ArmyCard::hold_requested);
    drafted.show_army(state, content(), army(mine), order("hold"), true, true);
    EXPECT_TRUE(button(drafted, "ARMY_HOLD")->active());
    QTest::mouseClick(button(drafted, "ARMY_CLEAR"), Qt::LeftButton);
    // Hold is already lit here and still has to report the press. The card just sends signals: the
    // press on Clear before it leaves the Hold button in place.
    QTest::mouseClick(button(drafted, "ARMY_HOLD"), Qt::LeftButton);
    EXPECT_EQ(undo.count(), 1);
    EXPECT_EQ(hold.count(), 1);
}

TEST_F(ArmyFixture, AnArmyInBattleShowsTheNoteAndNoButtons) {
    // The army is the defender here, so being attacked is enough to lock the card. The cell is the
    // army's own, 14.
    state["battles"] = Value::array({{{"a", near}, {"d", mine}, {"cell", 14}}});
    ArmyCard card;
    card.show_army(state, content(), army(mine), order("none"), true, false);
    EXPECT_NE(card.findChild<QWidget*>(QStringLiteral("in_battle")), nullptr);
    EXPECT_TRUE(card.findChildren<KitButton*>().isEmpty());
}

TEST_F(ArmyFixture, BombardReachesHostilesInRangeOffItsOwnHex) {
    // This army has no trebuchet, so its list is empty whoever stands nearby.
    EXPECT_TRUE(ArmySheet::bombard_targets(state, content(), army(mine)).empty());
    std::vector<int64_t> ids;
    for (const ArmySheet::Target& t : ArmySheet::bombard_targets(state, content(), army(gunners)))
        ids.push_back(t.army);
    // The order counts too: near on cell 32 comes before wardens on cell 31, as in the army list,
    // not by distance. Missing are far, which is out of range, and stacked, which shares the
    // gunners' hex.
    EXPECT_EQ(ids, (std::vector<int64_t>{near, wardens}));
    Value truce = state;
    // An alliance with seat 1 takes near off the list; the neutral wardens belong to no seat in
    // the treaty and stay.
    truce["treaties"] = Value::array({{{"a", 0}, {"b", 1}, {"type", "alliance"}}});
    ids.clear();
    for (const ArmySheet::Target& t : ArmySheet::bombard_targets(truce, content(), army(gunners)))
        ids.push_back(t.army);
    EXPECT_EQ(ids, (std::vector<int64_t>{wardens}));
}

// Compares two sheets: one with 2 to spend and onslaught already in the order, one with 1 to spend
// and no stratagem. Onslaught can be pressed in the first and not in the second.
TEST_F(ArmyFixture, AStratagemNeedsItsWholeCostBesideTheCurrentOne) {
    // Held in a local because the sheets take the index by reference.
    const std::shared_ptr<const CellIndex> index =
        MapIndex::of(Val::get_map(state, "map"), content());
    Value order = {{"type", "hold"}, {"stratagem", "onslaught"}};
    ArmySheet sheet;
    QSignalSpy picked(&sheet, &ArmySheet::stratagem_picked);
    sheet.open(state, *index, content(), army(mine), order, 2, {0, 0});
    EXPECT_TRUE(button(sheet, "STRAT_NONE")->isEnabled());
    EXPECT_TRUE(sheet.findChild<KitButton*>(QStringLiteral("stratagem/onslaught"))->isEnabled());
    EXPECT_TRUE(sheet.findChild<KitButton*>(QStringLiteral("stratagem/bulwark"))->isEnabled());
    ArmySheet poor;
    poor.open(state, *index, content(), army(mine), Value{{"type", "hold"}}, 1, {0, 0});
    EXPECT_FALSE(poor.findChild<KitButton*>(QStringLiteral("stratagem/onslaught"))->isEnabled());
    EXPECT_NE(button(poor, "MORE_SKILLS"), nullptr);  // the justiciar is a lord
    QTest::mouseClick(button(sheet, "STRAT_NONE"), Qt::LeftButton);
    // Reading the first record is valid only if there is one, so a wrong count ends the test here.
    ASSERT_EQ(picked.count(), 1);
    // Dropping the stratagem is reported as an empty string through the same signal as a pick.
    EXPECT_EQ(picked.at(0).at(0).value<std::string>(), "");
}

}  // namespace
