// Pictures of the command screen and the coach's card, upright and wide, under a display.
#include <gtest/gtest.h>

#include <QScrollArea>
#include <QScrollBar>

#include "client/match/coach.h"
#include "client/ui/kit_box.h"
#include "client/ui/kit_panel.h"
#include "rules/military/armies.h"
#include "tests/client/match/command_fixture.h"
#include "tests/support/screenshot.h"

namespace {

using CommandFixture::content;
using CommandFixture::player;

// Each test below runs its body once per entry, so the picture name has to carry the shape: under
// one shared name the wide pass would be compared with the upright picture.
constexpr QSize SHAPES[] = {{720, 1280}, {1280, 720}};

// QSize(720, 1280) becomes "720x1280", used both to label a failure and to end a picture's name.
QString shape_name(QSize size) {
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

class CommandScreens : public CommandFixture::Sheet {
  protected:
    // The base set-up goes first, because googletest still calls TearDown after a skip and the
    // fixture should be whole by then. A skip here also keeps the test body from running.
    void SetUp() override {
        Sheet::SetUp();
        if (!Screenshot::on_display()) GTEST_SKIP() << "pictures are taken under xvfb-run";
    }

    void expect_picture(const QString& name) {
        // Lets pending layout and paint work finish, so the grab shows the screen as the last
        // press or scroll left it.
        QCoreApplication::processEvents();
        Screenshot::expect_matches(Screenshot::grab(*screen), name);
    }

    // The body scrolled to its end, for the sections below the fold.
    void scroll_to_end() {
        auto* area = screen->findChild<QScrollArea*>();
        // The assert leaves this helper before a null pointer is used; the calling test goes on
        // with the failure recorded.
        ASSERT_NE(area, nullptr);
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    }
};

}  // namespace

TEST_F(CommandScreens, Research) {
    for (QSize size : SHAPES) {
        SCOPED_TRACE(shape_name(size).toStdString());
        load("two_seats", [](Value& state) {
            player(state, 0)["research"] = "drill";
            player(state, 0)["research_progress"] = 8;
            player(state, 0)["techs"] = {"tithe_rolls", "assize_circuit_courts"};
        });
        draft()["research"] = "assize_sworn_orders";
        open("research", size);
        expect_picture("command_research_" + shape_name(size));
    }
}

TEST_F(CommandScreens, DoctrineAndAgendasInRoundsOneAndThree) {
    for (QSize size : SHAPES) {
        SCOPED_TRACE(shape_name(size).toStdString());
        load("two_seats");
        draft()["agenda_picks"] = {"relic_keeper"};
        open("doctrine", size);
        expect_picture("command_doctrine_r1_" + shape_name(size));

        // Here two agendas are already held in the state, while in the round-one picture a single
        // pick exists in the draft alone.
        load("two_seats", [](Value& state) {
            state["round"] = 3;
            player(state, 0)["agendas"] = {"settler", "scholar"};
        });
        draft()["doctrine"] = "assize_rigour";
        open("doctrine", size);
        expect_picture("command_doctrine_r3_" + shape_name(size));
    }
}

TEST_F(CommandScreens, DiplomacyWithTreatiesOffersAndWhispers) {
    for (QSize size : SHAPES) {
        SCOPED_TRACE(shape_name(size).toStdString());
        load("five_seats");
        open("diplomacy", size);
        // All presses come before the first grab, so both pictures of a shape show the same
        // drafted offer, term, break and whisper.
        press("treaty_1", "offer_alliance");
        press("treaty_1", "term_no_near_capital");
        press("treaty_3", "break");
        press("whisper_2", "whisper_armies");
        expect_picture("command_diplomacy_" + shape_name(size));
        scroll_to_end();
        expect_picture("command_whispers_" + shape_name(size));
    }
}

// The card the turn bar makes of the coach's tip.
TEST_F(CommandScreens, CoachCard) {
    for (QSize size : SHAPES) {
        SCOPED_TRACE(shape_name(size).toStdString());
        load("two_seats");
        // No command screen is opened in this test, so it fits the shape itself, before it builds
        // any widget.
        ScreenShape::fit_size(size);
        KitPanel::Look look;
        look.fill = UiKit::SOLID;
        KitPanel page(look);
        // The width follows the shape; the height is 300 for both.
        page.resize(size.width(), 300);
        KitBox* col = UiKit::sheet(&page, {0, 0});
        // One picture covers the tip for both values, the card without a selection above the one
        // with it.
        for (bool selected : {false, true}) {
            KitPanel* card = col->add(UiKit::card(UiKit::GOOD, UiKit::PLATE));
            card->layout()->addWidget(
                UiKit::title(UiKit::t("COACH_TITLE").toUpper(), UiKit::FINE, UiKit::GOOD));
            card->layout()->addWidget(UiKit::label(
                Coach::tip(session->view(0), draft(), session->events(0), selected, content()),
                UiKit::SMALL, UiKit::TEXT, true));
        }
        // The stretch takes the spare height, so the cards stay together at the top.
        col->box()->addStretch(1);
        page.show();
        QCoreApplication::processEvents();
        Screenshot::expect_matches(Screenshot::grab(page), "coach_card_" + shape_name(size));
    }
}
