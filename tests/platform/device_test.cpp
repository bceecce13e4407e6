// The device services on a desktop without a window system, the test profile, the user's data
// directory and the interface clock on Qt's event loop.
#include "platform/device.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "platform/qt_ui_clock.h"
#include "platform/user_data_dir.h"

namespace {

TEST(Device, PlainAnswersOnADesktopWithoutWindows) {
    Device::use_profile(std::nullopt);
    EXPECT_FALSE(Device::is_mobile());
    EXPECT_FALSE(Device::has_display());  // a core application has no window system
    EXPECT_EQ(Device::safe_insets(), QMargins());
    Device::vibrate(12);
    EXPECT_TRUE(Device::vibrations().empty());
    EXPECT_FALSE(Device::open_address("https://example.org/so.apk"));  // no handler to take it
    EXPECT_TRUE(Device::opened_addresses().empty());
}

TEST(Device, TestProfileStandsInForAPhone) {
    Device::use_profile(Device::Profile{true, true, {1, 2, 3, 4}});
    EXPECT_TRUE(Device::is_mobile());
    EXPECT_TRUE(Device::has_display());
    EXPECT_EQ(Device::safe_insets(), QMargins(1, 2, 3, 4));
    Device::vibrate(12);
    Device::vibrate(30);
    EXPECT_EQ(Device::vibrations(), (std::vector<int>{12, 30}));
    EXPECT_TRUE(Device::open_address("https://example.org/so.apk"));
    EXPECT_EQ(Device::opened_addresses(), (std::vector<QString>{"https://example.org/so.apk"}));
    Device::use_profile(std::nullopt);
    EXPECT_TRUE(Device::vibrations().empty());
    EXPECT_TRUE(Device::opened_addresses().empty());
    EXPECT_FALSE(Device::is_mobile());
}

TEST(UserDataDir, ChosenDirIsMadeAndTheDefaultComesBack) {
    QTemporaryDir root;
    const QString dir = root.filePath("deep/data");
    UserDataDir::use(dir);
    EXPECT_EQ(UserDataDir::path(), dir);
    EXPECT_TRUE(QDir(dir).exists());
    UserDataDir::use({});
    EXPECT_NE(UserDataDir::path(), dir);
    EXPECT_FALSE(UserDataDir::path().isEmpty());
}

// Runs the event loop until `done` or a second has passed.
void spin_until(const std::function<bool()>& done) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 1000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

TEST(QtUiClock, TimersFireOnceAndCancelledOnesNever) {
    QtUiClock clock;
    const int64_t start = clock.now_msec();
    int fired = 0, cancelled = 0, frame = 0;
    clock.after(0.02, [&] { ++fired; });
    const uint64_t id = clock.after(0.01, [&] { ++cancelled; });
    EXPECT_GT(id, 0u);
    clock.cancel(id);
    clock.cancel(id);  // a spent id is ignored
    clock.end_of_frame([&] { ++frame; });
    EXPECT_EQ(frame, 0);  // not from inside the call
    spin_until([&] { return fired == 1; });
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(frame, 1);
    EXPECT_EQ(cancelled, 0);
    EXPECT_GE(clock.now_msec() - start, 20);
    EXPECT_EQ(&UiClock::shared(), &UiClock::shared());
    UiClock::use(&clock);
    EXPECT_EQ(&UiClock::shared(), &clock);
    UiClock::use(nullptr);
    EXPECT_NE(&UiClock::shared(), &clock);
}

}  // namespace
