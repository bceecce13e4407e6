// Before any Qt header: Qt's `slots` keyword macro would rewrite a rules query of that name.
#include "rules/economy/settlements.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include "client/match/army_recruit_sheet.h"
#include "client/match/character_skills_sheet.h"
#include "client/match/formation_screen.h"
#include "client/match/order_draft.h"
#include "client/ui/kit_button.h"
#include "client/ui/ui_text.h"
#include "rules/military/armies.h"
#include "rules/rules.h"
#include "tests/rules/round/round_fixture.h"

namespace {

using RoundFixture::content;

TEST(FormationTaps, PickMoveSwapAndDrop) {
    struct Case {
        const char* name;
        // Entry i is the slot of squad i, so {0, 4, 2} puts the second squad in slot 4.
        std::vector<int64_t> slots;
        // The value -1 means that nothing is picked up.
        int64_t picked;
        int64_t tap;
        std::vector<int64_t> want;
        int64_t picked_after;
        bool moved;
    };
    // A move or a swap clears the pick and returns true. Picking up and dropping return false and
    // leave the list as it was. In the swap, slot 0 is picked and 2 tapped, so the first and third
    // squads trade places: {0, 1, 2} becomes {2, 1, 0}.
    const Case cases[] = {
        {"pick", {0, 1, 2}, -1, 1, {0, 1, 2}, 1, false},
        {"empty slot picks nothing", {0, 1, 2}, -1, 4, {0, 1, 2}, -1, false},
        {"move to an empty slot", {0, 1, 2}, 1, 4, {0, 4, 2}, -1, true},
        {"swap", {0, 1, 2}, 0, 2, {2, 1, 0}, -1, true},
        {"second tap drops", {0, 1, 2}, 2, 2, {0, 1, 2}, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The tap changes both the list and the pick in place, so each case works on copies.
        std::vector<int64_t> slots = c.slots;
        int64_t picked = c.picked;
        EXPECT_EQ(FormationScreen::tap(slots, picked, c.tap), c.moved);
        EXPECT_EQ(slots, c.want);
        EXPECT_EQ(picked, c.picked_after);
    }
    const Value army = {{"squads", Value::array({{{"slot", 3}}, {{"slot", 0}}})}};
    // A drafted list counts only as a whole: it needs one number for each squad. Too few entries,
    // an entry that is not a number, or no list at all fall back to the army's own slots, here {3,
    // 0}.
    EXPECT_EQ(FormationScreen::working_slots(army, Value::array({1, 2})),
              (std::vector<int64_t>{1, 2}));
    EXPECT_EQ(FormationScreen::working_slots(army, Value::array({1})),
              (std::vector<int64_t>{3, 0}));
    EXPECT_EQ(FormationScreen::working_slots(army, Value::array({1, "x"})),
              (std::vector<int64_t>{3, 0}));
    EXPECT_EQ(FormationScreen::working_slots(army, Value()), (std::vector<int64_t>{3, 0}));
}

struct RecruitFixture : ::testing::Test {
    // Must precede the hold and the armies, whose initializers change it in declaration order.
    Value state = RoundFixture::state({"assize", "host"}, 12, 10);
    int64_t capital = RoundFixture::add_hold(state, 0, 13, true);
    int64_t led = RoundFixture::add_army(state, 0, 14, {"assize_justiciar", "writ_bearers"});
    int64_t unled = RoundFixture::add_army(state, 0, 15, {"writ_bearers"});
    // Cell 119 is the last of the 12 x 10 map, far from the capital on cell 13. This army has a
    // lord, so that distance alone keeps it from recruiting.
    int64_t far = RoundFixture::add_army(state, 0, 119, {"assize_justiciar"});
    // Shared with the draft below, which writes into it. That lets the tests pass the same data to
    // the rules without asking the draft for it, and it must be declared before the draft.
    std::shared_ptr<Value> data = std::make_shared<Value>(Value::object());
    OrderDraft draft{data, content()};
    RecruitFixture() { state["me"] = 0; }
    const Value& army(int64_t id) { return RoundFixture::army(state, id); }
};

TEST_F(RecruitFixture, TheFirstReasonNamesTheButton) {
    struct Case {
        const char* name;
        int64_t army;
        const char* unit;
        const char* key;
        bool locked;
    };
    const Case cases[] = {
        {"ready", led, "writ_bearers", "HOLD_UNIT", false},
        {"no lord", unled, "writ_bearers", "ARMY_UNIT_NO_LORD", true},
        {"out of reach", far, "writ_bearers", "ARMY_UNIT_NO_RANGE", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ArmyRecruitSheet::Offer offer =
            ArmyRecruitSheet::unit_offer(state, content(), army(c.army), Value::array(), c.unit);
        EXPECT_EQ(offer.key, QString::fromLatin1(c.key));
        EXPECT_EQ(offer.locked, c.locked);
    }
    // Added after the table has run, so that the ready case above still finds the led army free.
    state["battles"] = Value::array({{{"a", led}, {"d", 99}, {"cell", 14}}});
    const ArmyRecruitSheet::Offer engaged =
        ArmyRecruitSheet::unit_offer(state, content(), army(led), Value::array(), "writ_bearers");
    // A battle locks the offer but keeps the plain unit key, so the key alone does not tell
    // whether a unit can be had; callers need the locked flag as well.
    EXPECT_EQ(engaged.key, QStringLiteral("HOLD_UNIT"));
    EXPECT_TRUE(engaged.locked);
}

TEST_F(RecruitFixture, PressesQueueUnitsTheRulesAcceptAndSlotsRemoveThem) {
    ArmyRecruitSheet sheet;
    sheet.open(state, &draft, content(), {0, 0}, led);
    KitButton* unit = sheet.findChild<KitButton*>(QStringLiteral("unit/writ_bearers"));
    ASSERT_TRUE(unit && unit->isEnabled());
    QTest::mouseClick(unit, Qt::LeftButton);
    EXPECT_EQ(draft.recruit_of(army(led)), Value::array({"writ_bearers"}));
    // An empty list of errors means that the rules accept what the press wrote into the shared
    // data.
    EXPECT_EQ(Rules::validate(state, 0, *data, content()), std::vector<std::string>{});
    QTest::mouseClick(sheet.findChild<KitButton*>(QStringLiteral("slot/0")), Qt::LeftButton);
    EXPECT_EQ(draft.recruit_of(army(led)), Value::array());
    // The emptied slot keeps its button, but disabled. It is looked up again by name instead of
    // being kept from before the press, so the test does not rely on the sheet keeping its
    // widgets.
    EXPECT_FALSE(sheet.findChild<KitButton*>(QStringLiteral("slot/0"))->isEnabled());
}

TEST_F(RecruitFixture, SkillsOpenWithAPointAndAPickTogglesTheDraft) {
    // A reference into the state, so the rank changes below reach the sheets, each of which is
    // opened after its change.
    Value& lord = RoundFixture::army(state, led)["squads"][0];
    // Rank 1 gives no point yet: the sheet shows the locked text and offers no skill. Rank 2 is
    // enough to open the choice.
    lord["rank"] = 1;
    {
        CharacterSkillsSheet sheet;
        sheet.open(state, &draft, content(), {0, 0}, led);
        EXPECT_EQ(sheet.findChild<QLabel*>(QStringLiteral("points"))->text(),
                  UiKit::t(QStringLiteral("SKILLS_LOCKED")));
        EXPECT_TRUE(sheet.findChildren<KitButton*>(QRegularExpression("^skill/")).isEmpty());
    }
    lord["rank"] = 2;
    CharacterSkillsSheet sheet;
    sheet.open(state, &draft, content(), {0, 0}, led);
    const QList<KitButton*> options =
        sheet.findChildren<KitButton*>(QRegularExpression("^skill/lord/"));
    ASSERT_FALSE(options.isEmpty());
    for (KitButton* option : options) {
        // Names have the form skill/lord/ followed by the id, and the section from index 2 is that
        // id.
        const std::string id = option->objectName().section('/', 2).toStdString();
        EXPECT_TRUE(
            Armies::skill_matches(Val::get_map(Val::get_map(content(), "skills"), id), "lord"))
            << id;
    }
    // The id is copied before the click, so the second press can find its button by name even if
    // the first one rebuilds the sheet.
    const std::string first = options.first()->objectName().section('/', 2).toStdString();
    QTest::mouseClick(options.first(), Qt::LeftButton);
    EXPECT_EQ(draft.skill_of(led, "lord"), first);
    EXPECT_EQ(Rules::validate(state, 0, *data, content()), std::vector<std::string>{});
    QTest::mouseClick(sheet.findChild<KitButton*>(QString::fromStdString("skill/lord/" + first)),
                      Qt::LeftButton);
    // Pressing the chosen skill again takes it out of the draft, which then reads as an empty
    // string.
    EXPECT_EQ(draft.skill_of(led, "lord"), "");
}

TEST_F(RecruitFixture, AFormationMoveWritesTheWholeListOnce) {
    // Orders of its own, apart from the fixture's draft, so that the formation is all they hold.
    auto orders = std::make_shared<Value>(Value::object());
    FormationScreen screen;
    QSignalSpy changed(&screen, &FormationScreen::changed);
    screen.open(army(led), orders, content(), {0, 0});
    // Opening the screen may not write anything, or merely looking at a formation would count as
    // an order.
    EXPECT_TRUE(Val::get_map(*orders, "formations").empty());
    // The slot of the second squad, read from the screen so that the test does not depend on where
    // the army starts.
    const int64_t from = screen.slots()[1];
    QTest::mouseClick(screen.findChild<KitButton*>(QStringLiteral("slot/%1").arg(from)),
                      Qt::LeftButton);
    EXPECT_NE(screen.findChild<QWidget*>(QStringLiteral("stats")), nullptr);
    QTest::mouseClick(screen.findChild<KitButton*>(QStringLiteral("slot/5")), Qt::LeftButton);
    // One signal for two clicks: picking the squad up is silent, and the move to slot 5 reports
    // the change.
    EXPECT_EQ(changed.count(), 1);
    const Value& written = Val::get(Val::get_map(*orders, "formations"), Val::id_key(led));
    ASSERT_TRUE(written.is_array());
    // The list is stored under the army's id as a key and in squad order, so index 1 is the squad
    // that moved.
    EXPECT_EQ(Val::to_int(written[1]), 5);
    EXPECT_EQ(Rules::validate(state, 0, *orders, content()), std::vector<std::string>{});
}

}  // namespace
