// Before any Qt header: Qt's `slots` keyword macro would rewrite a rules query of that name.
#include "rules/economy/settlements.h"

#include <memory>

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "client/app/screen_shape.h"
#include "client/match/hold_card.h"
#include "client/match/order_draft.h"
#include "client/match/settlement_screen.h"
#include "client/ui/kit_button.h"
#include "client/ui/kit_label.h"
#include "client/ui/ui_kit.h"
#include "rules/rules.h"
#include "tests/rules/round/round_fixture.h"
#include "tests/support/screenshot.h"

namespace {

using RoundFixture::content;

// Assize (seat 0) with its capital on cell 13 and a plain settlement on cell 30; host beside it.
struct SheetFixture : ::testing::Test {
    // Declaration order matters here: members are initialised from top to bottom, so the state
    // exists before the two ids are read from it. Index 0 is the capital and index 1 the
    // settlement, because make_state adds them in that order.
    Value state = make_state();
    int64_t capital = Val::get_int(Val::at(Val::get_list(state, "strongholds"), 0), "id");
    int64_t settlement = Val::get_int(Val::at(Val::get_list(state, "strongholds"), 1), "id");
    // The draft writes its orders into this shared value and problems() validates the same value,
    // so a press on a sheet is visible to the rules without any copying.
    std::shared_ptr<Value> data = std::make_shared<Value>(Value::object());
    OrderDraft draft{data, content()};

    // Builds the state that also serves as seat 0's view, hence the "me" entry. The host's capital
    // comes third, so tests reach it at index 2 of the strongholds.
    static Value make_state() {
        Value s = RoundFixture::state({"assize", "host"}, 12, 10);
        RoundFixture::add_hold(s, 0, 13, true);
        RoundFixture::add_hold(s, 0, 30, false);
        RoundFixture::add_hold(s, 1, 100, true);
        RoundFixture::player(s, 0)["materiel"] = 200;
        RoundFixture::player(s, 0)["command"] = 6;
        s["me"] = 0;
        return s;
    }
    // Finds a stronghold by id and returns a reference into state, so later changes to state show
    // through it. An unknown id gives the shared null value.
    const Value& hold(int64_t id) {
        for (const Value& h : Val::get_list(state, "strongholds"))
            if (Val::get_int(h, "id") == id) return h;
        return Val::null_value();
    }
    std::vector<std::string> problems() { return Rules::validate(state, 0, *data, content()); }
};

// The sums start from 200 materiel and 6 Command. The barn costs 40 and the yard 70, so the
// capital's works may use 200 - 70 = 130 and the settlement's 200 - 40 = 160. The marshal costs 85
// and 2 Command, which leaves lords 200 - 40 - 70 - 85 = 5 materiel and 6 - 2 = 4 Command.
TEST_F(SheetFixture, PursesLeaveOutThisStrongholdsOwnWorkButCountBuildsForLords) {
    draft.set_work(hold(capital), {{"build", "tithe_barn"}});
    draft.set_work(hold(settlement), {{"build", "war_yard"}});
    draft.set_raise_lord(hold(settlement), "marshal");
    EXPECT_EQ(SettlementScreen::works_purse(state, draft, hold(capital)), 130);
    EXPECT_EQ(SettlementScreen::works_purse(state, draft, hold(settlement)), 160);
    const Value purse = SettlementScreen::lords_purse(state, draft, hold(capital));
    EXPECT_EQ(Val::get_int(purse, "materiel"), 5);
    EXPECT_EQ(Val::get_int(purse, "command"), 4);
    // A justiciar can't be had for the 5 materiel left, while the ready lord added below can still
    // be deployed from the same purse.
    EXPECT_EQ(SettlementScreen::lord_reason(state, draft, hold(capital), "justiciar", content()),
              "cost");
    RoundFixture::player(state, 0)["ready_lords"] =
        Value::array({{{"unit", "assize_marshal"}, {"name", ""}, {"rank", 1}}});
    EXPECT_EQ(SettlementScreen::lord_reason(state, draft, hold(capital), "ready:0", content()), "");
    // Drafted where it stands, the lord has no reason; elsewhere the same ready lord is used.
    draft.set_raise_lord(hold(capital), "ready:0");
    EXPECT_EQ(SettlementScreen::lord_reason(state, draft, hold(capital), "ready:0", content()), "");
    EXPECT_EQ(SettlementScreen::lord_reason(state, draft, hold(settlement), "ready:0", content()),
              "used");
}

// The Command that lords may spend must fall by exactly the draft's break cost. The purse is read
// once before the break, so the check compares a difference and doesn't depend on the starting
// amount.
TEST_F(SheetFixture, BreaksArePaidBeforeLords) {
    state["treaties"] = Value::array({{{"a", 0}, {"b", 1}, {"type", "ceasefire"}}});
    const int64_t before =
        Val::get_int(SettlementScreen::lords_purse(state, draft, hold(capital)), "command");
    draft.toggle_diplomacy("break", 1);
    draft.toggle_diplomacy("break", 1);
    draft.toggle_diplomacy("break", 1);
    EXPECT_EQ(draft.break_cost(state), 3);
    EXPECT_EQ(Val::get_int(SettlementScreen::lords_purse(state, draft, hold(capital)), "command"),
              before - 3);
}

TEST_F(SheetFixture, PlotsShowTheTopLevelsSlotsAndOpenWithTheKeep) {
    // The needs field is the level that opens a locked plot, and 0 for a plot of another kind.
    struct Case {
        const char* name;
        int64_t hold;
        int64_t index;
        const char* kind;
        int64_t needs;
    };
    // The capital starts at level 2 with two buildings and two extra slots (5 of 6 plots open).
    const Case cases[] = {
        {"capital built", capital, 0, "built", 0},
        {"capital built", capital, 1, "built", 0},
        {"capital empty", capital, 4, "empty", 0},
        {"capital locked", capital, 5, "locked", 3},
        {"settlement empty", settlement, 1, "empty", 0},
        {"settlement locked", settlement, 2, "locked", 2},
        {"settlement top", settlement, 3, "locked", 3},
    };
    // The plot count comes from the largest number of slots any level has, which is 4, plus 2 for
    // a capital. The settlement at level 1 has 2 open plots, so index 2 waits for level 2 and
    // index 3 for level 3.
    EXPECT_EQ(SettlementScreen::plot_count(hold(capital), content()), 6);
    EXPECT_EQ(SettlementScreen::plot_count(hold(settlement), content()), 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SettlementScreen::PlotState p =
            SettlementScreen::plot_state(hold(c.hold), c.index, Value::object(), true, content());
        EXPECT_EQ(p.kind, c.kind);
        EXPECT_EQ(p.needs, c.needs);
    }
    // A drafted new building takes the plot right after the built ones.
    const SettlementScreen::PlotState ordered = SettlementScreen::plot_state(
        hold(settlement), 0, {{"build", "tithe_barn"}}, true, content());
    // The settlement has no buildings yet, so the drafted barn lands on plot 0.
    EXPECT_EQ(ordered.kind, "ordered");
    EXPECT_EQ(ordered.id, "tithe_barn");
    // The same draft with the flag set to false leaves the plot empty, so the flag decides whether
    // drafted work is shown.
    EXPECT_EQ(SettlementScreen::plot_state(hold(settlement), 0, {{"build", "tithe_barn"}}, false,
                                           content())
                  .kind,
              "empty");
}

// Plot kinds read left to right: b built, e empty, a digit a plot that level opens.
std::string plot_row(const Value& hold, const Value& content) {
    std::string row;
    // The work passed in is an empty object, so drafted orders don't enter the row. A kind outside
    // the three expected ones becomes "?" and fails the comparison visibly.
    for (int64_t i = 0; i < SettlementScreen::plot_count(hold, content); ++i) {
        const SettlementScreen::PlotState p =
            SettlementScreen::plot_state(hold, i, Value::object(), true, content);
        row += p.kind == "built"    ? "b"
               : p.kind == "empty"  ? "e"
               : p.kind == "locked" ? std::to_string(p.needs)
                                    : "?";
    }
    return row;
}

// A row is as long as the highest slot count of any level, plus 2 for a capital, and never shorter
// than the list of buildings. Five buildings on a level 1 settlement therefore give five plots
// although no level has more than 4 slots.
TEST(SettlementPlots, EveryLevelShowsTheMostSlotsAnyLevelHolds) {
    // Shipped levels hold 2, 3 and 4 slots, a capital 2 more; the odd content's second level
    // holds more than its third.
    Value odd = content();
    // The levels array counts from 0, so index 1 is level 2. With slots of 2, 4 and 3, a level 3
    // hold has two built plots and one empty one, and its fourth plot names level 2, the level
    // that has four: "bbe2".
    odd["settlement"]["levels"][1]["slots"] = 4;
    odd["settlement"]["levels"][2]["slots"] = 3;
    const Value two =
        Value::array({{{"id", "court"}, {"level", 1}}, {{"id", "ley_well"}, {"level", 1}}});
    Value five = Value::array();
    for (const char* id : {"court", "ley_well", "ramparts", "tithe_barn", "war_yard"})
        five.push_back({{"id", id}, {"level", 1}});
    struct Case {
        const char* name;
        // This is a reference, so the changed content has to outlive the table of cases that
        // points to it.
        const Value& content;
        int64_t level;
        // Holds -1 for a plain settlement, or the seat whose capital it is.
        int64_t capital_of;
        Value buildings;
        const char* row;
    };
    const Case cases[] = {
        {"settlement 1", content(), 1, -1, Value::array(), "ee23"},
        {"settlement 2", content(), 2, -1, Value::array(), "eee3"},
        {"settlement 3", content(), 3, -1, Value::array(), "eeee"},
        {"capital 2", content(), 2, 0, two, "bbeee3"},
        {"capital 3", content(), 3, 0, two, "bbeeee"},
        {"a level with fewer slots than the one before", odd, 3, -1, two, "bbe2"},
        {"more buildings than any level holds", content(), 1, -1, five, "bbbbb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Value hold = {{"id", 9},
                            {"owner", 0},
                            {"capital_of", c.capital_of},
                            {"level", c.level},
                            {"buildings", c.buildings},
                            {"work", {{"id", ""}, {"left", 0}}}};
        EXPECT_EQ(plot_row(hold, c.content), c.row);
    }
}

TEST(SettlementNaming, SignsLabelsAndNames) {
    // Zero is written with a plus sign and a negative number only with its own minus, so "+-5"
    // must not appear.
    const QString text =
        SettlementScreen::level_text({{"effects", {{"materiel", 0}, {"walls", -5}}}});
    EXPECT_TRUE(text.contains(QStringLiteral("+0"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("-5"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("+-"))) << text.toStdString();
    // With no effects to list, the text is empty.
    EXPECT_EQ(SettlementScreen::level_text({{"effects", Value::object()}}), QString());

    // There is one ready lord, so index 0 is the only one that resolves.
    const Value player = {
        {"faction", "assize"},
        {"ready_lords", Value::array({{{"unit", "assize_marshal"}, {"name", "LORD_X"}}})}};
    const QString marshal = UiKit::t(QString::fromStdString(Val::get_text(
        Val::get_map(Val::get_map(content(), "units"), "assize_marshal"), "name_key")));
    struct Case {
        const char* key;
        QString want;
    };
    // A "ready:" key is resolved by its number, and "+0" reads as 0. An index past the end, a
    // negative one, a non-number and a number too large for 64 bits all give the key back
    // unchanged. "marshal" goes through the player's faction to the unit assize_marshal, and an
    // unknown kind is also returned as it is.
    const Case cases[] = {
        {"ready:0", UiKit::t(QStringLiteral("LORD_X"))},
        {"ready:+0", UiKit::t(QStringLiteral("LORD_X"))},
        {"ready:1", QStringLiteral("ready:1")},
        {"ready:-1", QStringLiteral("ready:-1")},
        {"ready:x", QStringLiteral("ready:x")},
        {"ready:123456789012345678901234567890",
         QStringLiteral("ready:123456789012345678901234567890")},
        {"marshal", marshal},
        {"nobody", QStringLiteral("nobody")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(SettlementScreen::lord_label(player, c.key, content()), c.want);
    }
    EXPECT_EQ(SettlementScreen::building_name("settlement", content()),
              UiKit::t(QStringLiteral("SET_SETTLEMENT")));
}

template <typename W>
W* named(QWidget& root, const QString& name) {
    // EXPECT is used because the ASSERT macros can only stand in functions that return void. A
    // missing widget is therefore recorded as a failure and null is still returned.
    W* w = root.findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name.toStdString();
    return w;
}

// Follows a mouse press all the way: the sheet writes to the draft, the draft to the shared data,
// and the rules then validate that data.
TEST_F(SheetFixture, PressesDraftWorksTheRulesAccept) {
    SettlementScreen sheet;
    sheet.resize(720, 1280);
    sheet.open(state, &draft, content(), {0, 0}, settlement);
    QTest::mouseClick(named<KitButton>(sheet, "plot/0"), Qt::LeftButton);
    ASSERT_EQ(sheet.detail(), QStringLiteral("plot"));
    KitButton* build = named<KitButton>(sheet, "SET_BUILD/tithe_barn");
    ASSERT_TRUE(build && build->isEnabled());
    QTest::mouseClick(build, Qt::LeftButton);
    // An accepted build also closes the plot page, so the detail name is empty again.
    EXPECT_EQ(sheet.detail(), QString());
    EXPECT_EQ(Val::get_text(draft.work_of(hold(settlement)), "build"), "tithe_barn");
    EXPECT_TRUE(problems().empty());

    // The lords tab raises the marshal at the capital within the purse.
    sheet.open(state, &draft, content(), {0, 0}, capital);
    QTest::mouseClick(named<KitButton>(sheet, "SET_TAB_LORDS"), Qt::LeftButton);
    // The raise button is looked up inside the marshal's card, because its own name doesn't say
    // which lord it belongs to. With the barn drafted, 200 - 40 = 160 materiel remain, enough for
    // the marshal's 85.
    QWidget* card = named<QWidget>(sheet, "lord/marshal");
    ASSERT_NE(card, nullptr);
    KitButton* raise = card->findChild<KitButton*>(QStringLiteral("SET_LORD_RAISE"));
    ASSERT_TRUE(raise && raise->isEnabled());
    QTest::mouseClick(raise, Qt::LeftButton);
    EXPECT_EQ(draft.raise_lord_of(hold(capital)), "marshal");
    // Comparing with an empty list, instead of calling empty(), makes a failure print the rules'
    // messages.
    EXPECT_EQ(problems(), std::vector<std::string>{});
}

TEST_F(SheetFixture, AGoneStrongholdShowsOnlyItsNoteAndBack) {
    SettlementScreen sheet;
    QSignalSpy closed(&sheet, &SettlementScreen::closed);
    // No stronghold in the fixture has the id 999.
    sheet.open(state, &draft, content(), {0, 0}, 999);
    EXPECT_EQ(sheet.findChildren<KitButton*>().size(), 1);
    QTest::mouseClick(named<KitButton>(sheet, "BACK"), Qt::LeftButton);
    EXPECT_EQ(closed.count(), 1);
}

TEST_F(SheetFixture, HoldCardLinesFollowTheOwner) {
    // The work is written into the state before the card is built, and index 1 is the settlement.
    state["strongholds"][1]["work"] = {{"id", "war_yard"}, {"left", 2}};
    HoldCard own;
    own.show_hold(state, content(), hold(settlement), {{"build", "tithe_barn"}}, "marshal");
    // The work under way wins over a drafted build.
    const QString work = named<KitLabel>(own, "work")->text();
    EXPECT_EQ(
        work,
        UiKit::t(QStringLiteral("SET_WORK"),
                 {{"name", SettlementScreen::building_name("war_yard", content()).toStdString()},
                  {"level", 1},
                  {"left", 2}}));
    EXPECT_NE(own.findChild<QWidget*>(QStringLiteral("lord")), nullptr);
    EXPECT_NE(own.findChild<QWidget*>(QStringLiteral("HOLD_MANAGE")), nullptr);

    HoldCard theirs;
    QSignalSpy manage(&theirs, &HoldCard::manage_requested);
    // Index 2 is the host's capital, which seat 0 doesn't own. Its card has no work line and
    // offers a look button in place of the manage button, but both lead to the same signal.
    theirs.show_hold(state, content(), Val::at(Val::get_list(state, "strongholds"), 2));
    EXPECT_EQ(theirs.findChild<QWidget*>(QStringLiteral("work")), nullptr);
    QTest::mouseClick(named<KitButton>(theirs, "HOLD_LOOK"), Qt::LeftButton);
    EXPECT_EQ(manage.count(), 1);
}

}  // namespace

namespace {

class SheetScreens : public SheetFixture {
  protected:
    void SetUp() override {
        // A skip in SetUp keeps the test body from running, though TearDown still follows.
        if (!Screenshot::on_display()) GTEST_SKIP() << "pictures are taken under xvfb-run";
        UiKit::load_default_translations();
    }
    // The screen shape is shared by the whole process, so it is put back to portrait for the tests
    // that run afterwards.
    void TearDown() override { ScreenShape::fit_size({720, 1280}); }
    std::unique_ptr<SettlementScreen> open(QSize size, int64_t id) {
        // The shape is set before the sheet is constructed, and the sheet is shown and its events
        // handled before it is opened, so its contents are built at the final size.
        ScreenShape::fit_size(size);
        auto sheet = std::make_unique<SettlementScreen>();
        sheet->resize(size);
        sheet->show();
        QCoreApplication::processEvents();
        sheet->open(state, &draft, content(), {0, 0}, id);
        settle();
        return sheet;
    }
    // The nested scroll panes take a few passes of layout to reach their sizes; a loaded
    // machine must not catch them halfway.
    static void settle() {
        // Widgets waiting for deleteLater are removed first, so that pages already replaced don't
        // appear in the picture.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (int i = 0; i < 6; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QTest::qWait(20);
        }
    }
};

// Each sheet lives in its own block, so the portrait one is destroyed before the screen shape
// changes to landscape.
TEST_F(SheetScreens, OverviewLordsAndPicker) {
    draft.set_work(hold(capital), {{"build", "tithe_barn"}});
    RoundFixture::player(state, 0)["ready_lords"] =
        Value::array({{{"unit", "assize_marshal"}, {"name", ""}, {"rank", 1}}});
    {
        auto sheet = open({720, 1280}, capital);
        Screenshot::expect_matches(Screenshot::grab(*sheet), "settlement_capital_720x1280");
        sheet->show_tab(QStringLiteral("lords"));
        settle();
        Screenshot::expect_matches(Screenshot::grab(*sheet), "settlement_lords_720x1280");
    }
    {
        auto sheet = open({1280, 720}, capital);
        EXPECT_TRUE(sheet->wide());
        Screenshot::expect_matches(Screenshot::grab(*sheet), "settlement_capital_1280x720");
        // The capital's two buildings take plots 0 and 1 and the drafted barn plot 2, so plot 3 is
        // the first empty one and opens the picker.
        sheet->open_plot(3);
        settle();
        Screenshot::expect_matches(Screenshot::grab(*sheet), "settlement_picker_1280x720");
    }
}

}  // namespace
