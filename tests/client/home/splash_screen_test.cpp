// The splash on a manual clock: its hold and fade, taps, turning the window, no display, and a
// click that reaches nothing beneath it.
#include "client/home/splash_screen.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include "client/app/screen_shape.h"
#include "client/ui/kit_button.h"
#include "client/ui/kit_label.h"
#include "client/ui/ui_icon.h"
#include "client/ui/ui_kit.h"
#include "platform/device.h"
#include "tests/support/manual_ui_clock.h"
#include "tests/support/screenshot.h"

namespace {

// Steps the splash through its life on a clock that the tests move by hand, so opacity can be
// checked at exact milliseconds. Each test calls show to lay the splash over a window with a
// button, ends a frame, then advances the clock or taps. The splash deletes itself when its fade
// ends, which turns the guarded pointer null, and the tests read that as gone. The device profile
// and screen shape are global, so TearDown restores them.
class Splash : public ::testing::Test {
  protected:
    void SetUp() override {
        UiKit::load_default_translations();
        Device::use_profile(Device::Profile{});  // a display, on a desktop
    }
    // Clearing the guarded pointer deletes nothing; the window owns the splash and takes it along.
    // This also runs after a skipped SetUp, when both are still empty.
    void TearDown() override {
        splash_.clear();
        window_.reset();
        settle();
        Device::use_profile(std::nullopt);
        ScreenShape::fit_size({720, 1280});
    }
    // A window holding a home button, with the splash laid over it as the shell does.
    void show(QSize size = {720, 1280}) {
        ScreenShape::fit_size(size);
        window_ = std::make_unique<QWidget>();
        window_->resize(size);
        home_button_ = new KitButton(
            "Campaign", [] {}, true, window_.get());
        home_button_->setGeometry(100, 600, 300, 100);
        auto* splash = new SplashScreen;
        // The window now owns the splash. It has no layout to place it, so the geometry is set by
        // hand here and again when a test turns the window.
        splash->setParent(window_.get());
        splash->setGeometry(window_->rect());
        splash_ = splash;
        window_->show();
        splash->show();
        splash->raise();
        settle();
    }
    // Deferred deletions go first, so a splash that has finished is gone and splash_ is null
    // before the next check.
    static void settle() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    void advance(int64_t msec) {
        clock_.advance(msec);
        settle();
    }
    // Sent straight to the splash, without asking which widget lies under the point. The point is
    // inside the window at both design sizes.
    void tap() { QTest::mouseClick(splash_.data(), Qt::LeftButton, {}, QPoint(200, 650)); }

    // Declared first and so destroyed last, which lets the clock outlive the window and the
    // splash.
    ManualUiClock clock_;
    std::unique_ptr<QWidget> window_;
    QPointer<KitButton> home_button_;
    QPointer<SplashScreen> splash_;
};

TEST_F(Splash, HoldsForItsTimeAfterTwoFramesThenFadesAndGoes) {
    show();
    EXPECT_EQ(clock_.pending_timers(), 0U);  // the hold waits for the first frames
    clock_.end_frame();
    clock_.end_frame();
    EXPECT_EQ(clock_.pending_timers(), 1U);
    // The hold lasts 2600 ms and the fade 550 ms. At 2599 it is still opaque, at 2875 it is 275 ms
    // into the fade and half gone, at 3145 it still exists, and at 3150 it is deleted.
    advance(2599);
    ASSERT_TRUE(splash_);
    EXPECT_EQ(splash_->opacity(), 1.0);
    EXPECT_FALSE(splash_->fading());
    advance(276);
    ASSERT_TRUE(splash_);
    EXPECT_NEAR(splash_->opacity(), 0.5, 0.05);
    advance(270);
    ASSERT_TRUE(splash_);
    advance(5);
    EXPECT_FALSE(splash_);
    EXPECT_EQ(clock_.pending_timers(), 0U);
}

TEST_F(Splash, ATapFadesItOutQuicklyAndLaterTapsDoNothing) {
    show();
    clock_.end_frame();
    advance(1000);
    tap();
    EXPECT_TRUE(splash_->dismissed());
    advance(100);
    ASSERT_TRUE(splash_);
    EXPECT_NEAR(splash_->opacity(), 0.5, 0.05);
    // The quick fade takes 200 ms from the first tap. If this second tap restarted it, the splash
    // would outlast the 200 ms mark checked below.
    tap();  // no second fade
    advance(99);
    ASSERT_TRUE(splash_);
    advance(1);
    EXPECT_FALSE(splash_);
}

TEST_F(Splash, ATapDuringTheFadeFadesFromWhereItStands) {
    show();
    clock_.end_frame();
    // Halfway through the slow fade, which has 275 ms left. The tap replaces that with a 200 ms
    // fade starting at the current opacity, so about 0.5 becomes 0.25 after 100 ms.
    advance(2600 + 275);
    ASSERT_TRUE(splash_);
    const double at = splash_->opacity();
    EXPECT_NEAR(at, 0.5, 0.05);
    tap();
    advance(100);
    ASSERT_TRUE(splash_);
    EXPECT_NEAR(splash_->opacity(), at / 2, 0.03);
    advance(100);
    EXPECT_FALSE(splash_);
}

TEST_F(Splash, PressesDragsAndOtherButtonsDoNothing) {
    show();
    clock_.end_frame();
    QTest::mousePress(splash_.data(), Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(splash_.data(), QPoint(300, 300));
    QTest::mouseClick(splash_.data(), Qt::RightButton, {}, QPoint(10, 10));
    EXPECT_FALSE(splash_->dismissed());
    // The hold still runs its full length, so none of these events shortened it.
    advance(2599);
    EXPECT_EQ(splash_->opacity(), 1.0);
}

TEST_F(Splash, AClickWhileItIsUpReachesNothingBeneath) {
    show();
    clock_.end_frame();
    QSignalSpy clicked(home_button_.data(), &QAbstractButton::clicked);
    const QPoint on_button = home_button_->geometry().center();
    // Sent to the window rather than to a widget, so Qt itself picks the receiver under the point.
    // That is what shows whether the splash covers the button.
    QTest::mouseClick(window_->windowHandle(), Qt::LeftButton, {}, on_button);
    settle();
    EXPECT_EQ(clicked.count(), 0);
    ASSERT_TRUE(splash_);
    EXPECT_TRUE(splash_->dismissed());  // the click was the splash's tap
    advance(200);
    EXPECT_FALSE(splash_);
    QTest::mouseClick(window_->windowHandle(), Qt::LeftButton, {}, on_button);
    EXPECT_EQ(clicked.count(), 1);  // once it is gone, the home screen takes clicks
}

TEST_F(Splash, TurningTheWindowRedrawsInTheOtherSizesAndKeepsTheTiming) {
    show();
    clock_.end_frame();
    EXPECT_FALSE(splash_->wide());
    const int upright_title = splash_->findChild<KitLabel*>("HOME_TITLE")->font().pixelSize();
    advance(1000);
    ScreenShape::fit_size({1280, 720});
    window_->resize(1280, 720);
    // The splash does not follow the window by itself in this fixture.
    splash_->resize(1280, 720);
    settle();
    EXPECT_TRUE(splash_->wide());
    KitLabel* title = nullptr;
    for (KitLabel* l : splash_->findChildren<KitLabel*>("HOME_TITLE"))
        if (l->parentWidget()) title = l;
    ASSERT_TRUE(title);
    EXPECT_LT(title->font().pixelSize(), upright_title);
    int emblems = 0;
    for (UiIcon* icon : splash_->findChildren<UiIcon*>())
        emblems += icon->kind().startsWith("emblem_") && icon->minimumWidth() == UiKit::px(48);
    EXPECT_EQ(emblems, 4);
    // With the 1000 ms before the turn this makes 2599, the last moment of the hold, and 551 more
    // reach 3150. A turn that restarted the timing would fail one of these checks.
    advance(1599);
    EXPECT_EQ(splash_->opacity(), 1.0);
    advance(551);
    EXPECT_FALSE(splash_);
}

TEST_F(Splash, WithoutADisplayItNeverFadesByItself) {
    Device::use_profile(Device::Profile{false, false, {}});
    show();
    clock_.end_frame();
    clock_.end_frame();
    // Far beyond the 3150 ms that hold and fade take with a display.
    advance(60000);
    ASSERT_TRUE(splash_);
    EXPECT_EQ(splash_->opacity(), 1.0);
    tap();
    advance(200);
    EXPECT_FALSE(splash_);
}

// Adds picture comparison to the same fixture and skips where there is no display. The base SetUp
// runs first, because TearDown follows even a skipped test.
class SplashScreens : public Splash {
  protected:
    void SetUp() override {
        Splash::SetUp();
        if (!Screenshot::on_display()) GTEST_SKIP() << "pictures are taken under xvfb-run";
    }
};

TEST_F(SplashScreens, BeforeItsFadeAtBothDesignSizes) {
    for (QSize size : {QSize(720, 1280), QSize(1280, 720)}) {
        SCOPED_TRACE(size.width());
        // The second pass replaces the first window, and its splash goes with it.
        show(size);
        clock_.end_frame();
        // Inside the 2600 ms hold, so the picture shows the splash at full opacity.
        advance(1000);
        QTest::qWait(20);
        Screenshot::expect_matches(Screenshot::grab(*window_),
                                   QString("splash_%1x%2").arg(size.width()).arg(size.height()));
    }
}

}  // namespace
