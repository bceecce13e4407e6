// Pictures of the covers, the help sheet and the round report at both design shapes, from real
// rounds of a bot match; run under a display (xvfb-run on xcb).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLayout>
#include <QPainter>

#include "client/app/screen_shape.h"
#include "client/match/dispatch.h"
#include "client/match/explain.h"
#include "client/match/match_cards.h"
#include "client/ui/kit_box.h"
#include "client/ui/kit_label.h"
#include "client/ui/kit_panel.h"
#include "client/ui/ui_kit.h"
#include "rules/map/map_index.h"
#include "tests/client/match/bot_rounds.h"
#include "tests/support/manual_ui_clock.h"
#include "tests/support/screenshot.h"

namespace {

// Renders the match's covers, help sheet, round reports and army cards at a portrait and a
// landscape size and compares each picture by name. The rounds come from bot matches, and the two
// that tests pull through helpers are played once and kept in function-local statics. Each test
// sets the screen shape first, then builds the widget, then hands it to `expect_picture`, which
// takes ownership and destroys it after the grab. Widgets are therefore built anew for each shape
// and each picture.
constexpr QSize SHAPES[] = {{720, 1280}, {1280, 720}};

// Gives "720x1280" for the first shape; the text serves both as the trace label and as the picture
// name's suffix.
QString shape_name(QSize s) {
    return QStringLiteral("%1x%2").arg(s.width()).arg(s.height());
}

// A stand-in for the table under a translucent cover: stripes, so the dimming shows.
class Backdrop : public QWidget {
  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(0x4a, 0x6e, 0x3a));
        // A 40-pixel stripe every 80 pixels covers half the width: nine stripes at 720, sixteen at
        // 1280.
        for (int x = 0; x < width(); x += 80)
            p.fillRect(x, 0, 40, height(), QColor(0x3b, 0x6e, 0x9e));
    }
};

class MatchCardsScreens : public ::testing::Test {
  protected:
    void SetUp() override {
        // A skip here also keeps the test body from running, but `TearDown` still runs.
        if (!Screenshot::on_display()) GTEST_SKIP() << "needs a display";
        UiKit::load_default_translations();
    }
    // The loops end on the landscape shape, and the shape is shared by the whole process, so it is
    // put back to portrait for the next test.
    void TearDown() override { ScreenShape::fit_size({720, 1280}); }

    // Lays `overlay` over a backdrop of the shape's size and compares the picture.
    void expect_picture(QSize size, QWidget* overlay, const QString& name) {
        Backdrop screen;
        screen.resize(size);
        // The backdrop lives on the stack and now owns the overlay, so the overlay must come from
        // the heap and must not be touched after this call. Parenting comes before `show()`,
        // because a child added to a visible parent stays hidden until shown itself.
        overlay->setParent(&screen);
        // The backdrop has no layout, so the overlay gets its full size by hand.
        overlay->setGeometry(screen.rect());
        screen.show();
        QCoreApplication::processEvents();
        // The first pass of events handles showing and layout, so whatever they start is already
        // running when the clock jumps; the second pass delivers the repaints that follow.
        clock_.advance(500);  // past any fade
        QCoreApplication::processEvents();
        Screenshot::expect_matches(Screenshot::grab(screen), name + "_" + shape_name(size));
    }
    void report(QSize size, const Value& view, const Value& events, const QString& name) {
        ScreenShape::fit_size(size);
        auto* d = new Dispatch;
        d->resize(size);
        d->show_round(view, events, TestData::shipped_content(), {0, 0});
        expect_picture(size, d, name);
    }
    ManualUiClock clock_;
};

const BotRounds::Round& battle_round() {
    static const BotRounds::Round r = BotRounds::play_until(
        BotRounds::config(21, 4),
        [](const BotRounds::Round& x) {
            return !Explain::battles(BotRounds::events_of(x, 0), 0).empty();
        },
        60);
    return r;
}

const BotRounds::Round& final_round() {
    // The condition is never met, so it cannot stop the match early; `Reports` asserts that the
    // match did reach its end.
    static const BotRounds::Round r = BotRounds::play_until(
        BotRounds::config(4, 2), [](const BotRounds::Round&) { return false; }, 40);
    return r;
}

TEST_F(MatchCardsScreens, Covers) {
    const Value view = BotRounds::view_of(battle_round(), 1);
    for (QSize size : SHAPES) {
        SCOPED_TRACE(shape_name(size).toStdString());
        ScreenShape::fit_size(size);
        expect_picture(size, MatchCards::handoff_cover(view, 1, TestData::shipped_content(), [] {}),
                       "cover_handoff");
        ScreenShape::fit_size(size);
        expect_picture(size,
                       MatchCards::waiting_cover(
                           {"Ada", "Benedikt"}, "", [] {}, [] {}),
                       "cover_waiting");
        ScreenShape::fit_size(size);
        expect_picture(size,
                       MatchCards::waiting_cover(
                           {}, "MP_FAILED_TEAPOT", [] {}, [] {}),
                       "cover_failed");
        ScreenShape::fit_size(size);
        expect_picture(size, MatchCards::help_sheet({0, 0}, [] {}), "help_sheet");
    }
}

TEST_F(MatchCardsScreens, Reports) {
    const Value& content = TestData::shipped_content();
    // Same configuration as `battle_round`, but before any round is played, which is why this
    // report is given an empty event list.
    const Value start =
        Rules::view_for(GameSetup::new_match(BotRounds::config(21, 4), content), 0, content);
    const BotRounds::Round& battles = battle_round();
    const BotRounds::Round& last = final_round();
    ASSERT_EQ(Val::get_text(last.state, "phase"), "finished");
    for (QSize size : SHAPES) {
        SCOPED_TRACE(shape_name(size).toStdString());
        report(size, start, Value::array(), "report_first");
        report(size, BotRounds::view_of(battles, 0), BotRounds::events_of(battles, 0),
               "report_battles");
        report(size, BotRounds::view_of(last, 0), BotRounds::events_of(last, 0), "report_final");
    }
}

// The status bar of an eight-seat match over an army's header, characters and squads.
TEST_F(MatchCardsScreens, Cards) {
    const Value& content = TestData::shipped_content();
    const BotRounds::Round r = BotRounds::play_until(
        BotRounds::config(11, 8), [](const BotRounds::Round& x) { return x.round >= 6; });
    const Value view = BotRounds::view_of(r, 3);
    const Value* army = nullptr;
    // Keeps the first field army of seat 3 with at least three squads; once `army` is set, the
    // later ones fail the first test. An army without an owner reads as -1 and never matches.
    for (const Value& a : Val::get_list(view, "armies"))
        if (!army && Val::get_int(a, "owner", -1) == 3 && !Val::get_bool(a, "garrison") &&
            Val::size(Val::get_list(a, "squads")) >= 3)
            army = &a;
    ASSERT_TRUE(army);
    const auto index = MapIndex::of(Val::get(view, "map"), content);
    for (QSize size : SHAPES) {
        SCOPED_TRACE(shape_name(size).toStdString());
        ScreenShape::fit_size(size);
        auto* panel = UiKit::panel();
        auto* col = UiKit::column(14);
        panel->layout()->addWidget(col);
        col->add(MatchCards::status_bar(view, 3, content));
        auto* card = col->add(UiKit::card(UiKit::seat_color(3)));
        auto* inner = UiKit::column(10);
        card->layout()->addWidget(inner);
        inner->add(MatchCards::header("army",
                                      QStringLiteral("Army %1").arg(Val::get_int(*army, "id")),
                                      UiKit::seat_color(3), "3"));
        inner->add(
            UiKit::label(MatchCards::order_summary(Val::get_map(*army, "order"), view, content)));
        inner->add(MatchCards::character_lines(*army, content));
        inner->add(MatchCards::squad_grid(*army, content));
        inner->add(
            UiKit::label(MatchCards::hex_text(view, *index, content, Val::get_int(*army, "cell")),
                         UiKit::SMALL, UiKit::DIM, true));
        // Runs after the last row has been added, so that it covers every label in the column.
        MatchCards::_fit_wrapped(inner);
        // Takes up the spare height below the card, so the rows keep to the top instead of being
        // spread over the panel.
        panel->layout()->addItem(
            new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
        expect_picture(size, panel, "cards");
    }
}

}  // namespace
