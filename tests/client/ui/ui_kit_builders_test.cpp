// The kit's builders at every design scale, the sheet's reading column, `clear` and buttons.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLayout>
#include <QScrollArea>
#include <QTest>

#include "client/app/screen_shape.h"
#include "client/ui/kit_bar.h"
#include "client/ui/kit_box.h"
#include "client/ui/kit_button.h"
#include "client/ui/kit_chip.h"
#include "client/ui/kit_label.h"
#include "client/ui/kit_panel.h"
#include "client/ui/ui_icon.h"
#include "client/ui/ui_kit.h"
#include "platform/device.h"
#include "tests/support/test_sound.h"

namespace {

// Builds the kit's widgets at several window shapes and compares their pixel sizes, margins,
// colours and mouse behaviour with worked-out values. A test sets ScreenShape, and Device where
// insets or vibration matter, before the calls that depend on them. Both are program-wide, so
// TearDown puts the 720 x 1280 shape back and drops the profile; tests that set no shape count on
// a scale of 1. Builders return widgets without a parent, so the tests hold them in unique_ptr or
// give them an owner.
struct Window {
    int w, h;
    int touch, lead;
};

// touch is 96 units and lead 26 units, scaled and rounded. At 900 x 900 the scale is 900 / 1280 =
// 0.703, so 67.5 becomes 68 and 18.3 becomes 18; at 1000 x 600 it is 1000 / 1280 = 0.781, giving
// 75 and 20.
const Window WINDOWS[] = {
    {720, 1280, 96, 26},   {1440, 2560, 192, 52}, {1280, 720, 96, 26},
    {1920, 1080, 144, 39}, {1000, 600, 75, 20},   {900, 900, 68, 18},
};

class Builders : public ::testing::Test {
  protected:
    void TearDown() override {
        ScreenShape::fit_size({720, 1280});
        Device::use_profile(std::nullopt);
    }
};

TEST_F(Builders, SizesFollowTheScale) {
    for (const Window& win : WINDOWS) {
        SCOPED_TRACE(std::to_string(win.w) + "x" + std::to_string(win.h));
        ScreenShape::fit_size({win.w, win.h});
        const double s = ScreenShape::scale();
        // Rounds on its own instead of calling UiKit::px, so the test does not borrow the code it
        // checks.
        auto px = [s](double u) { return int(std::lround(u * s)); };

        std::unique_ptr<KitButton> button(UiKit::button("Go", [] {}));
        EXPECT_EQ(button->minimumHeight(), win.touch);
        EXPECT_EQ(button->font().pixelSize(), win.lead);
        EXPECT_TRUE(button->font().bold());
        EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);

        std::unique_ptr<KitLabel> label(UiKit::label("text"));
        EXPECT_EQ(label->font().pixelSize(), win.lead);
        EXPECT_EQ(label->textFormat(), Qt::PlainText);

        std::unique_ptr<KitPanel> panel(UiKit::panel(true));
        EXPECT_EQ(panel->layout()->contentsMargins(), QMargins(px(20), px(14), px(20), px(16)));
        std::unique_ptr<KitPanel> card(UiKit::card());
        EXPECT_EQ(card->layout()->contentsMargins(), QMargins(px(18), px(14), px(16), px(14)));

        std::unique_ptr<KitButton> close(UiKit::close_button([] {}));
        EXPECT_EQ(close->size(), QSize(win.touch, win.touch));

        std::unique_ptr<KitButton> nav(UiKit::nav_button(
            "nav_map", "Map", [] {}, 3));
        EXPECT_EQ(nav->minimumHeight(), px(112));
        // The badge hangs from the right edge, so the button needs its real width first.
        nav->resize(px(200), px(112));
        nav->show();
        auto* badge = nav->findChild<KitChip*>("badge");
        ASSERT_TRUE(badge);
        EXPECT_EQ(badge->text(), "3");
        EXPECT_TRUE(badge->filled());
        // Both terms are rounded before the subtraction: at 1000 x 600 that is 156 - 41 = 115,
        // where 148 units rounded at once would give 116.
        EXPECT_EQ(badge->pos(), QPoint(px(200) - px(52), px(6)));
        // Without this the badge would take presses meant for the button.
        EXPECT_TRUE(badge->testAttribute(Qt::WA_TransparentForMouseEvents));
        auto* icon = nav->findChild<UiIcon*>();
        ASSERT_TRUE(icon);
        EXPECT_EQ(icon->minimumSize(), QSize(px(64), px(64)));
        EXPECT_EQ(icon->tint(), UiKit::EDGE);
    }
}

TEST_F(Builders, NavButtonLooks) {
    std::unique_ptr<KitButton> plain(UiKit::nav_button("nav_map", "Map", [] {}));
    EXPECT_FALSE(plain->findChild<KitChip*>("badge"));
    std::unique_ptr<KitButton> active(UiKit::nav_button(
        "nav_map", "Map", [] {}, 0, true));
    EXPECT_EQ(active->findChild<UiIcon*>()->tint(), UiKit::INK);
    EXPECT_EQ(active->findChild<KitLabel*>()->color(), UiKit::INK);
    // The caption is a child label; text on the button itself would be drawn as well.
    EXPECT_TRUE(active->text().isEmpty());
}

TEST_F(Builders, BarClampsIntoItsRange) {
    struct Case {
        double value, full;
        double max, ratio;
    };
    // A full of 0 makes the value itself the ratio, with a maximum of 1. Otherwise 5 of 10 gives
    // 0.5, and values past either end stop at 0 or 1. NaN compares false with everything, so an
    // ordinary clamp would pass it on; the bar must give 0.
    const Case cases[] = {{0.5, 0, 1, 0.5}, {3, 0, 1, 1},    {-2, 0, 1, 0},
                          {5, 10, 10, 0.5}, {12, 10, 10, 1}, {NAN, 10, 10, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + " of " + std::to_string(c.full));
        std::unique_ptr<KitBar> bar(UiKit::bar(c.value, c.full, UiKit::GOOD));
        EXPECT_DOUBLE_EQ(bar->maximum(), c.max);
        EXPECT_DOUBLE_EQ(bar->ratio(), c.ratio);
        EXPECT_TRUE(bar->testAttribute(Qt::WA_TransparentForMouseEvents));
        EXPECT_EQ(bar->height(), 10);
    }
}

TEST_F(Builders, TextBuilders) {
    // The tags must appear as typed, since a label in plain text does not read markup.
    std::unique_ptr<KitLabel> title(UiKit::title("<b>Hi</b>"));
    EXPECT_EQ(title->color(), UiKit::EDGE);
    EXPECT_EQ(title->font().pixelSize(), 30);
    EXPECT_EQ(title->textFormat(), Qt::PlainText);
    std::unique_ptr<KitLabel> mark(UiKit::wordmark("Sealed Orders"));
    EXPECT_EQ(mark->text(), "SEALED ORDERS");
    EXPECT_EQ(mark->font().pixelSize(), 60);
    EXPECT_FALSE(mark->wordWrap());
    std::unique_ptr<KitBox> section(UiKit::section("Icons"));
    auto* heading = section->findChild<KitLabel*>();
    EXPECT_EQ(heading->text(), "ICONS");
    EXPECT_EQ(heading->color(), UiKit::DIM);
    EXPECT_EQ(section->box()->spacing(), 4);
    std::unique_ptr<KitBox> stat(UiKit::stat("materiel", UiKit::MATERIEL, "30"));
    EXPECT_EQ(stat->findChild<UiIcon*>()->minimumSize(), QSize(40, 40));
    EXPECT_EQ(stat->findChild<KitLabel*>()->text(), "30");
    std::unique_ptr<KitChip> chip(UiKit::chip("Ready", UiKit::GOOD));
    EXPECT_FALSE(chip->filled());
}

TEST_F(Builders, SheetKeepsAReadingColumn) {
    struct Case {
        const char* name;
        int window_w;
        QMargins insets;
        bool mobile;
        int left, right;
    };
    // The column is at most 960 wide and centred in what the insets leave. Left inset: 1280 - 40 =
    // 1240, less 960 is 280, so 140 remains on each side and the left adds its 40 to make 180. A
    // narrow window keeps 20 a side plus the inset: 10 + 20 = 30 and 30 + 20 = 50.
    const Case cases[] = {
        {"desktop", 1280, {}, false, 160, 160},
        {"left inset", 1280, {40, 30, 0, 20}, true, 180, 140},
        {"narrow", 720, {}, false, 20, 20},
        {"narrow with insets", 720, {10, 0, 30, 0}, true, 30, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Device::use_profile(Device::Profile{c.mobile, true, c.insets});
        // Gives 1280 x 720 or 720 x 1280, both at scale 1, so units and pixels agree in the
        // expected margins.
        const int h = c.window_w > 720 ? 720 : 1280;
        ScreenShape::fit_size({c.window_w, h});
        QWidget window;
        window.resize(c.window_w, h);
        auto* owner = UiKit::panel();
        owner->setParent(&window);
        owner->setGeometry(window.rect());
        const auto padding = UiKit::safe_padding(&window);
        KitBox* col = UiKit::sheet(owner, padding);
        window.show();
        ASSERT_TRUE(col);
        const QMargins m = owner->layout()->contentsMargins();
        EXPECT_EQ(m.left(), c.left);
        EXPECT_EQ(m.right(), c.right);
        EXPECT_EQ(m.top(), int(padding[0]) + 16);
        EXPECT_EQ(m.bottom(), int(padding[1]) + 14);
        EXPECT_EQ(col->box()->spacing(), 10);
        EXPECT_EQ(owner->look().fill, UiKit::SOLID);
    }
}

TEST_F(Builders, SafeAreaOffAPhoneIsZero) {
    // Asked just on the offscreen platform, as the tests can also be started on a real display.
    if (QGuiApplication::platformName() == "offscreen") {
        EXPECT_FALSE(Device::has_display());
    }
    QWidget window;
    window.resize(720, 1280);
    Device::use_profile(Device::Profile{false, true, {40, 50, 60, 70}});
    EXPECT_EQ(UiKit::safe_padding(&window), (std::array<double, 2>{0, 0}));
    EXPECT_EQ(UiKit::safe_sides(&window), (std::array<double, 2>{0, 0}));
    Device::use_profile(Device::Profile{true, true, {40, 50, 60, 70}});
    ScreenShape::fit_size({1440, 2560});  // scale 2: window pixels to half as many units
    window.resize(1440, 2560);
    // Top 50 and bottom 70 are halved to 25 and 35; below, left 40 and right 60 become 20 and 30.
    EXPECT_EQ(UiKit::safe_padding(&window), (std::array<double, 2>{25, 35}));
    EXPECT_EQ(UiKit::safe_sides(&window), (std::array<double, 2>{20, 30}));
}

TEST_F(Builders, ClearTakesChildrenOutAtOnceAndFreesThemLater) {
    QWidget node;
    auto* box = new QVBoxLayout(&node);
    // QPointer turns null when its widget is destroyed, which tells being taken out of the parent
    // from being freed.
    QPointer<QWidget> a = UiKit::label("a");
    QPointer<QWidget> b = UiKit::button("b", [] {});
    QPointer<QWidget> c = UiKit::row();
    new QWidget(c);
    box->addWidget(a);
    box->addWidget(b);
    box->addWidget(c);
    UiKit::clear(&node);
    EXPECT_EQ(box->count(), 0);
    EXPECT_TRUE(node.findChildren<QWidget*>().isEmpty());
    // Still alive, so a button's action can clear the page that holds that button without
    // destroying it in the middle of the call.
    EXPECT_TRUE(a);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    EXPECT_FALSE(c);
}

TEST_F(Builders, ScrollColumnTakesTheRestAndNeverScrollsSideways) {
    QWidget into;
    new QVBoxLayout(&into);
    KitBox* col = UiKit::scroll_column(&into, 12);
    auto* area = into.findChild<QScrollArea*>();
    ASSERT_TRUE(area);
    EXPECT_EQ(area->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(col->box()->spacing(), 12);
    // The column must lie inside the area, or what is added to it would not scroll.
    EXPECT_TRUE(area->isAncestorOf(col));
}

TEST_F(Builders, ButtonPressPlaysThenVibratesThenActs) {
    ManualUiClock clock;
    TestSound sound(clock, {"sfx/ui_tap"});
    Device::use_profile(Device::Profile{true, true, {}});
    int pressed = 0;
    std::vector<size_t> vibrations_seen;  // by the action: the tap and the vibration came first
    std::vector<int> taps_seen;
    std::unique_ptr<KitButton> button(UiKit::button("Go", [&] {
        ++pressed;
        vibrations_seen.push_back(Device::vibrations().size());
        taps_seen.push_back(sound.effects_played());
    }));
    button->resize(200, 96);
    button->show();
    QTest::mouseClick(button.get(), Qt::LeftButton);
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(Device::vibrations(), std::vector<int>{12});
    EXPECT_EQ(vibrations_seen, std::vector<size_t>{1});
    EXPECT_EQ(taps_seen, std::vector<int>{1});
    EXPECT_EQ(sound.out.players.at(TestSound::POOL0).file, sound.path("sfx/ui_tap"));
    button->setEnabled(false);
    QTest::mouseClick(button.get(), Qt::LeftButton);
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(Device::vibrations().size(), 1u);

    // Switching the profile starts an empty vibration record, and off a phone a press adds none,
    // though the tap still sounds.
    Device::use_profile(Device::Profile{false, true, {}});
    button->setEnabled(true);
    QTest::mouseClick(button.get(), Qt::LeftButton);
    EXPECT_EQ(pressed, 2);
    EXPECT_TRUE(Device::vibrations().empty());
    EXPECT_EQ(sound.effects_played(), 2);
}

TEST_F(Builders, PressOnAnIconPressesItsButton) {
    int pressed = 0;
    std::unique_ptr<KitButton> nav(UiKit::nav_button("nav_map", "Map", [&] { ++pressed; }));
    nav->resize(200, 112);
    nav->show();
    auto* icon = nav->findChild<UiIcon*>();
    QTest::mouseClick(nav.get(), Qt::LeftButton, {}, icon->geometry().center());
    EXPECT_EQ(pressed, 1);
}

}  // namespace
