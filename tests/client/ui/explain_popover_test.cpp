// Long presses on the manual clock, the card's placement, and one popover per layer.
#include "client/ui/explain_popover.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "client/app/screen_shape.h"
#include "client/ui/kit_box.h"
#include "client/ui/kit_button.h"
#include "client/ui/kit_label.h"
#include "client/ui/kit_panel.h"
#include "client/ui/ui_icon.h"
#include "client/ui/ui_kit.h"
#include "tests/support/test_sound.h"

namespace {

// Tests hold-to-explain and the card it opens, using synthetic mouse events and a clock that moves
// when a test advances it. A test first calls open_window, which sets the screen scale and builds
// a window, a layer marked with LAYER_PROPERTY and a button inside it. It then attaches texts or
// opens a popover directly, and asks shown() for the layer's current popover. TearDown frees the
// window and flushes deferred deletions before clock_ and sound_ go. The placement table needs no
// window: it checks compute_rect as plain arithmetic.
class Explain : public ::testing::Test {
  protected:
    // Must run before a test uses layer_ or element_. The scale is set before UiKit::px is called,
    // so the button grows with the window: 200 x 96 pixels at 720 x 1280, and 400 x 192 at 1440 x
    // 2560, where the scale is 2. Its corner stays at (100, 200) in raw pixels.
    void open_window(QSize size) {
        window_ = std::make_unique<QWidget>();
        window_->resize(size);
        ScreenShape::fit_size(size);
        layer_ = new QWidget(window_.get());
        layer_->setProperty(ExplainPopover::LAYER_PROPERTY, true);
        layer_->setGeometry(window_->rect());
        element_ = UiKit::button("Hold me", [this] { ++pressed_; });
        element_->setParent(layer_);
        element_->setGeometry(100, 200, UiKit::px(200), UiKit::px(96));
        window_->show();
    }
    void TearDown() override {
        window_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ScreenShape::fit_size({720, 1280});
    }
    ExplainPopover* shown() const { return ExplainPopover::active_on(layer_); }

    ManualUiClock clock_;
    TestSound sound_{clock_, {"sfx/ui_tap"}};
    std::unique_ptr<QWidget> window_;
    QWidget* layer_ = nullptr;
    KitButton* element_ = nullptr;
    int pressed_ = 0;
};

TEST_F(Explain, HoldOpensAfter450Msec) {
    open_window({720, 1280});
    UiKit::attach_explain(element_, "Title", "Body");
    QTest::mousePress(element_, Qt::LeftButton, {}, QPoint(10, 10));
    clock_.advance(400);
    EXPECT_FALSE(shown());
    QTest::mouseRelease(element_, Qt::LeftButton, {}, QPoint(10, 10));
    // Brings the total to 500 ms since the press, so a hold timer that outlived the release would
    // open the popover here.
    clock_.advance(100);
    EXPECT_FALSE(shown());   // released after 0.4 s
    EXPECT_EQ(pressed_, 1);  // the button's own press went on as usual
    // Taken after the button's own tap sound, so the difference below counts what opening the
    // popover played.
    const int taps = sound_.effects_played();

    QTest::mousePress(element_, Qt::LeftButton, {}, QPoint(10, 10));
    clock_.advance(450);
    ASSERT_TRUE(shown());
    EXPECT_EQ(sound_.effects_played(), taps + 1);  // "ui_tap"
    EXPECT_EQ(shown()->findChildren<KitLabel*>().at(0)->text(), "Title");
    EXPECT_EQ(shown()->findChildren<KitLabel*>().at(1)->text(), "Body");
    EXPECT_EQ(shown()->geometry(), layer_->rect());
}

TEST_F(Explain, RightButtonBeginsNoHold) {
    open_window({720, 1280});
    UiKit::attach_explain(element_, "Title", "Body");
    QTest::mousePress(element_, Qt::RightButton, {}, QPoint(10, 10));
    clock_.advance(1000);
    EXPECT_FALSE(shown());
}

TEST_F(Explain, DragBeyond16UnitsCancels) {
    // The limit is in design units: at 1440 x 2560 a move of 16 becomes 32 pixels and still holds,
    // while 17 becomes 34 and cancels.
    struct Case {
        QSize window;
        double units;
        bool opens;
    };
    const Case cases[] = {{{720, 1280}, 16, true},
                          {{720, 1280}, 17, false},
                          {{1440, 2560}, 16, true},
                          {{1440, 2560}, 17, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.window.width()) + " moved " + std::to_string(c.units));
        open_window(c.window);
        UiKit::attach_explain(element_, "Title", "Body");
        const QPoint start(20, 20);
        QTest::mousePress(element_, Qt::LeftButton, {}, start);
        QTest::mouseMove(element_, start + QPoint(UiKit::px(c.units), 0));
        clock_.advance(450);
        EXPECT_EQ(shown() != nullptr, c.opens);
        QTest::mouseRelease(element_, Qt::LeftButton, {}, start);
        window_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(Explain, AttachingAgainKeepsOneTrigger) {
    open_window({720, 1280});
    auto* first = ExplainPopover::attach(element_, "A", "a");
    auto* second = UiKit::attach_explain(element_, "B", "b");
    EXPECT_EQ(first, second);
    EXPECT_EQ(second->title(), "B");
    EXPECT_EQ(second->body(), "b");
    int triggers = 0;
    for (QObject* child : element_->children()) {
        triggers += dynamic_cast<ExplainPopover::Trigger*>(child) != nullptr;
    }
    EXPECT_EQ(triggers, 1);
}

TEST_F(Explain, HiddenOrFreedElementGetsNone) {
    open_window({720, 1280});
    UiKit::attach_explain(element_, "Title", "Body");
    QTest::mousePress(element_, Qt::LeftButton, {}, QPoint(10, 10));
    // No release follows, so hiding by itself must end the hold.
    element_->hide();
    clock_.advance(450);
    EXPECT_FALSE(shown());

    element_->show();
    QTest::mousePress(element_, Qt::LeftButton, {}, QPoint(10, 10));
    // The element goes while its hold is still counting; no timer may be left to fire for a freed
    // widget.
    delete element_;
    clock_.advance(450);
    EXPECT_FALSE(shown());
    EXPECT_EQ(clock_.pending_timers(), 0u);

    QWidget lone;  // in no viewport
    EXPECT_EQ(ExplainPopover::show_for(&lone, "T", "B"), nullptr);
}

TEST_F(Explain, HoldOnAnIconInsideAButton) {
    open_window({720, 1280});
    auto* icon = new UiIcon("vp", Qt::white, 40, element_);
    icon->move(4, 4);
    icon->show();
    UiKit::attach_explain(icon, "Relics", "Victory points");
    // A UiIcon lets the mouse through by default, so attaching has to switch that off for the icon
    // to get the press itself.
    EXPECT_FALSE(icon->testAttribute(Qt::WA_TransparentForMouseEvents));
    QTest::mousePress(icon, Qt::LeftButton, {}, QPoint(5, 5));
    clock_.advance(450);
    EXPECT_TRUE(shown());
    // The release goes to the button: (5, 5) in the icon, which sits at (4, 4), is (9, 9) in the
    // button.
    QTest::mouseRelease(element_, Qt::LeftButton, {}, QPoint(9, 9));
}

TEST_F(Explain, OnePopoverPerLayerAndTapsOutsideClose) {
    open_window({720, 1280});
    ExplainPopover* first = ExplainPopover::show_for(element_, "One", "1");
    QSignalSpy first_gone(first, &ExplainPopover::dismissed);
    ExplainPopover* second = ExplainPopover::show_for(element_, "Two", "2");
    QSignalSpy second_gone(second, &ExplainPopover::dismissed);
    EXPECT_EQ(first_gone.count(), 1);
    EXPECT_EQ(shown(), second);

    clock_.end_frame();
    const QPoint on_card = second->card()->geometry().topLeft() + QPoint(30, 30);
    QTest::mouseClick(second, Qt::LeftButton, {}, on_card);
    EXPECT_EQ(shown(), second);
    // (2, 2) is outside the card, which keeps 16 from the edges, yet still on the popover, which
    // covers the whole layer.
    QTest::mouseClick(second, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(second_gone.count(), 1);
    EXPECT_FALSE(shown());
    // A closed popover is still used here, so closing must not free it at once, and a repeated
    // dismiss must not signal again.
    second->dismiss();
    EXPECT_EQ(second_gone.count(), 1);

    ExplainPopover* third = ExplainPopover::show_for(element_, "Three", "3");
    QSignalSpy third_gone(third, &ExplainPopover::dismissed);
    QTest::mouseClick(third->close_button(), Qt::LeftButton);
    EXPECT_EQ(third_gone.count(), 1);
    EXPECT_EQ(pressed_, 0);  // nothing beneath took a press
}

TEST_F(Explain, CardGoesBesideTheElementWithinTheView) {
    open_window({720, 1280});
    ExplainPopover* p = ExplainPopover::show_for(element_, "Title", "A body text that wraps.");
    clock_.end_frame();
    const QRect card = p->card()->geometry();
    EXPECT_EQ(card.top(), 200 + 96 + 12);  // just below the element
    EXPECT_EQ(card.width(), 520);
    // Centred under the button the card would start at 200 - 260 = -60, so the margin of 16 takes
    // over.
    EXPECT_GE(card.left(), 16);

    layer_->resize(300, 1280);  // a narrower view: the card keeps 16 from each edge
    EXPECT_EQ(p->geometry(), layer_->rect());
    EXPECT_EQ(p->card()->geometry().left(), 16);
    EXPECT_EQ(p->card()->geometry().width(), 300 - 32);
}

TEST(ExplainRect, Placement) {
    struct Case {
        const char* name;
        QRectF anchor;
        QSizeF card, view;
        QRectF want;
    };
    // Rectangles are x, y, width, height; the gap is 12 and the margin 16. Goes above: below would
    // end at 1200 + 40 + 12 + 300 = 1552, past the view, so the top is 1200 - 12 - 300 = 888. Fits
    // neither way: the card is pinned to the bottom margin, 1280 - 16 - 1000 = 264. Least width:
    // 100 is raised to 300 and centred on 350, giving x = 200. Right edge: centring gives 440,
    // pulled back to 720 - 16 - 520 = 184.
    const Case cases[] = {
        {"goes above", {100, 1200, 80, 40}, {520, 300}, {720, 1280}, {16, 888, 520, 300}},
        {"fits neither way", {300, 500, 100, 100}, {520, 1000}, {720, 1280}, {90, 264, 520, 1000}},
        {"below", {300, 100, 100, 100}, {400, 300}, {720, 1280}, {150, 212, 400, 300}},
        {"narrow view", {50, 100, 40, 40}, {520, 300}, {200, 1280}, {16, 152, 168, 300}},
        {"least width", {300, 100, 100, 100}, {100, 50}, {720, 1280}, {200, 212, 300, 50}},
        {"right edge", {680, 100, 40, 40}, {520, 300}, {720, 1280}, {184, 152, 520, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ExplainPopover::compute_rect(c.anchor, c.card, c.view), c.want);
    }
}

}  // namespace
