// Pictures of the army sheets and the roster at both design shapes, on the sheets' fixture
// saves; run under a display (xvfb-run on xcb).
#include "rules/economy/settlements.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>

#include "client/app/screen_shape.h"
#include "client/match/army_card.h"
#include "client/match/army_recruit_sheet.h"
#include "client/match/army_sheet.h"
#include "client/match/character_skills_sheet.h"
#include "client/match/forces_bar.h"
#include "client/match/forces_screen.h"
#include "client/match/formation_screen.h"
#include "client/match/hex_card.h"
#include "client/match/hold_card.h"
#include "client/match/order_draft.h"
#include "client/ui/kit_box.h"
#include "client/ui/kit_panel.h"
#include "client/ui/ui_kit.h"
#include "net/local_session.h"
#include "rules/map/map_index.h"
#include "rules/military/armies.h"
#include "tests/support/fake_ports.h"
#include "tests/support/screenshot.h"
#include "tests/support/test_data.h"

namespace {

// Portrait and landscape. Each picture is taken once per shape, and the size in its name gives
// each shape a reference of its own.
constexpr QSize SHAPES[] = {{720, 1280}, {1280, 720}};

const Value& content() {
    return TestData::shipped_content();
}

QString shape_name(QSize s) {
    return QStringLiteral("%1x%2").arg(s.width()).arg(s.height());
}

// Loads a saved match for one seat, keeps that seat's view and draft at hand, and compares widgets
// filled from them with stored pictures.
class SheetsScreens : public ::testing::Test {
  protected:
    void SetUp() override {
        // Skipping here keeps the test body from running, so without a display no picture is
        // compared.
        if (!Screenshot::on_display()) GTEST_SKIP() << "pictures are taken under xvfb-run";
        UiKit::load_default_translations();
    }
    // The shape is shared beyond one test, and the loops end on landscape. Putting portrait back
    // keeps that from reaching the next test.
    void TearDown() override { ScreenShape::fit_size({720, 1280}); }

    void load(const char* name, int64_t seat = 0) {
        session_ = LocalSession::from_save(
            fake_.ports(), TestData::read_fixture(std::string("sheets/") + name), content());
        ASSERT_NE(session_, nullptr);
        view_ = session_->view(seat);
        draft_ = std::make_unique<OrderDraft>(session_->draft(seat), content());
    }
    // The result isn't checked for null, so the id must exist in the loaded save. The reference
    // leads into view_ and doesn't outlast the next load().
    const Value& army(int64_t id) { return *Armies::by_id(view_, id); }
    const Value& hold(int64_t id) {
        for (const Value& h : Val::get_list(view_, "strongholds"))
            if (Val::get_int(h, "id") == id) return h;
        return Val::null_value();
    }
    // Shows the widget at `size`, lets it settle and compares the picture.
    void expect_picture(QWidget& w, QSize size, const QString& name) {
        // The size is set before the widget is shown, so the first layout is already the final
        // one. Deferred deletes are sent by hand because processEvents() leaves them waiting, and
        // replaced child widgets could otherwise still be in the picture.
        w.resize(size);
        w.show();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTest::qWait(20);
        Screenshot::expect_matches(Screenshot::grab(w), name + "_" + shape_name(size));
    }
    // Members are destroyed in reverse order, so the draft wrapper goes before the session it was
    // made from, and the session before its ports. Keep this order.
    TestPorts::FakePorts fake_;
    std::shared_ptr<LocalSession> session_;
    Value view_;
    std::unique_ptr<OrderDraft> draft_;
};

TEST_F(SheetsScreens, ArmyCardsAndSheets) {
    load("armies.json");
    // Depends on the map and not on the picture size, so one index serves both shapes. The shared
    // pointer keeps it alive while sheets are given a reference to it.
    const std::shared_ptr<const CellIndex> index =
        MapIndex::of(Val::get_map(view_, "map"), content());
    for (QSize size : SHAPES) {
        SCOPED_TRACE(shape_name(size).toStdString());
        // Set before any widget is built, so that each one is created under the shape it is
        // pictured in.
        ScreenShape::fit_size(size);
        {
            ArmySheet sheet;
            sheet.open(view_, *index, content(), army(6), draft_->order_of(army(6)), 4, {0, 0});
            expect_picture(sheet, size, QStringLiteral("army_more"));
        }
        {
            ArmyRecruitSheet sheet;
            // Resized before open(), so the contents are built at the final size. expect_picture()
            // then sets the same size again, which changes nothing.
            sheet.resize(size);
            sheet.open(view_, draft_.get(), content(), {0, 0}, 5);
            expect_picture(sheet, size, QStringLiteral("army_recruit_full"));
        }
        {
            CharacterSkillsSheet sheet;
            sheet.resize(size);
            sheet.open(view_, draft_.get(), content(), {0, 0}, 3);
            expect_picture(sheet, size, QStringLiteral("army_skills"));
        }
        {
            FormationScreen sheet;
            sheet.resize(size);
            sheet.open(army(5), session_->draft(0), content(), {0, 0});
            expect_picture(sheet, size, QStringLiteral("army_formation"));
        }
        {
            ForcesScreen roster;
            roster.resize(size);
            roster.open(view_, draft_.get(), content(), {0, 0});
            expect_picture(roster, size, QStringLiteral("forces_roster"));
        }
    }
}

// The cards of the plate and the forces bar, as the host sees its crowded capital and its army:
// a hex with a wreck and the hold card; its own army with every chip and the bar.
TEST_F(SheetsScreens, CardsAndTheForcesBar) {
    // Seat 1 applies to both the view and the draft, so the cards show what that seat knows and
    // has ordered.
    load("cards.json", 1);
    const std::shared_ptr<const CellIndex> index =
        MapIndex::of(Val::get_map(view_, "map"), content());
    for (QSize size : SHAPES) {
        SCOPED_TRACE(shape_name(size).toStdString());
        ScreenShape::fit_size(size);
        const bool wide = size.width() > size.height();
        // Each card on a plate of its own, as the match screen shows it.
        auto picture = [&](const QString& name, std::initializer_list<QWidget*> cards) {
            KitPanel* panel = UiKit::panel(false, false, true);
            KitBox* col = UiKit::column(14);
            panel->layout()->addWidget(col);
            for (QWidget* card : cards) {
                // The bar goes straight into the column without a plate, and left alignment keeps
                // it from being stretched across.
                if (qobject_cast<ForcesBar*>(card)) {
                    col->add(card, 0, Qt::AlignLeft);
                    continue;
                }
                KitPanel* plate = col->add(UiKit::card());
                plate->layout()->addWidget(card);
            }
            // The stretch takes up the spare height, so the cards stay together at the top.
            col->box()->addStretch(1);
            expect_picture(*panel, size, name);
            delete panel;
        };
        auto* hex = new HexCard;
        hex->show_hex(view_, *index, content(), 32);
        auto* hold_card = new HoldCard;
        hold_card->show_hold(view_, content(), hold(2));
        picture(QStringLiteral("cards_hex_hold"), {hex, hold_card});
        auto* own = new ArmyCard;
        own->show_army(view_, content(), army(4), draft_->order_of(army(4)), false, wide);
        auto* bar = new ForcesBar;
        bar->show_forces(view_, content(), *draft_, 4);
        // Fitted after show_forces(), once the bar has its contents, and before the picture is
        // taken.
        bar->fit_width(size.width());
        picture(QStringLiteral("cards_army_bar"), {own, bar});
    }
}

}  // namespace
