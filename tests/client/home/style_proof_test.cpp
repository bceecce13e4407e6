// The style proof page: what it holds, Back, its rebuild, and its pictures under a display.
#include "client/home/style_proof.h"

#include <gtest/gtest.h>

#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>

#include "client/app/screen_shape.h"
#include "client/ui/explain_popover.h"
#include "client/ui/kit_button.h"
#include "client/ui/kit_label.h"
#include "client/ui/ui_icon.h"
#include "client/ui/ui_kit.h"
#include "tests/support/manual_ui_clock.h"
#include "tests/support/screenshot.h"

namespace {

// Opens the style proof page at a chosen size and inspects its child widgets, then compares
// pictures of it where a display exists. A test gets the page from open and owns it, so the page
// is gone before TearDown restores the global screen shape. The plain fixture checks texts, icon
// sizes, Back and the rebuild; the derived one takes the pictures, including a popover and a sheet
// of single icons.
class Proof : public ::testing::Test {
  protected:
    void SetUp() override { UiKit::load_default_translations(); }
    void TearDown() override { ScreenShape::fit_size({720, 1280}); }
    // The shape is set before the page is built, so its sizes come from the right scale. Events
    // are processed once so that the layout is done when the caller looks.
    std::unique_ptr<StyleProof> open(QSize size) {
        ScreenShape::fit_size(size);
        auto page = std::make_unique<StyleProof>();
        page->resize(size);
        page->show();
        QCoreApplication::processEvents();
        return page;
    }
};

TEST_F(Proof, HoldsTheIconsStatsArtAndBack) {
    auto page = open({720, 1280});
    ASSERT_TRUE(page->built());
    QStringList texts;
    for (auto* label : page->findChildren<KitLabel*>()) texts << label->text();
    // These must match whole label texts, not parts of them. The two "not packaged yet" notices
    // are expected, so this list has to change once the page no longer shows them.
    for (const char* want :
         {"Style proof", "ICONS", "PORTRAIT", "PANEL AND BUTTON", "30", "6", "4", "50",
          "portrait_judge.png is not packaged yet", "ui_panel.png is not packaged yet"}) {
        SCOPED_TRACE(want);
        EXPECT_TRUE(texts.contains(want));
    }
    int large = 0;
    // Each comparison adds 0 or 1, so this counts the icons whose minimum width is exactly 128 at
    // this screen size.
    for (auto* icon : page->findChildren<UiIcon*>()) large += icon->minimumWidth() == 128;
    EXPECT_EQ(large, 4);

    QSignalSpy back(page.get(), &Screen::back_requested);
    auto* button = page->findChild<KitButton*>("back");
    ASSERT_TRUE(button);
    EXPECT_TRUE(button->active());
    EXPECT_FALSE(page->findChild<QScrollArea*>()->isAncestorOf(button));  // below the scroll
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(back.count(), 1);
}

TEST_F(Proof, RebuildsAtTheNewScale) {
    auto page = open({720, 1280});
    ScreenShape::fit_size({1440, 2560});
    page->resize(1440, 2560);
    page->rebuild();
    // Removes the widgets that the rebuild has replaced. Otherwise the old Back button could still
    // be found, and the count below would not be one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto buttons = page->findChildren<KitButton*>("back");
    ASSERT_EQ(buttons.size(), 1);
    // Both sides of the screen are twice those the page was opened at, so a height kept from the
    // first build would not match.
    EXPECT_EQ(buttons[0]->minimumHeight(), 192);
}

// Skips the picture tests where there is no display, after the base SetUp has run.
class ProofScreens : public Proof {
  protected:
    void SetUp() override {
        Proof::SetUp();
        if (!Screenshot::on_display()) GTEST_SKIP() << "pictures are taken under xvfb-run";
    }
};

TEST_F(ProofScreens, UprightAndWide) {
    for (QSize size : {QSize(720, 1280), QSize(1920, 1080)}) {
        SCOPED_TRACE(size.width());
        // Local to the loop, so this page is destroyed before the next size is set.
        auto page = open(size);
        QTest::qWait(20);
        Screenshot::expect_matches(
            Screenshot::grab(*page),
            QString("style_proof_%1x%2").arg(size.width()).arg(size.height()));
    }
}

TEST_F(ProofScreens, Popover) {
    // Declared before the page, so it is destroyed after the page and the popover.
    ManualUiClock clock;
    auto page = open({720, 1280});
    auto icons = page->findChildren<UiIcon*>();
    ASSERT_FALSE(icons.isEmpty());
    ExplainPopover* p = ExplainPopover::show_for(
        icons.first(), "Materiel",
        "Built from strongholds and the claimed land around them; spent on recruits and works.");
    ASSERT_TRUE(p);
    clock.end_frame();
    QTest::qWait(20);
    Screenshot::expect_matches(Screenshot::grab(*page), "popover_720x1280");
}

TEST_F(ProofScreens, DrawnIcons) {
    ScreenShape::fit_size({720, 1280});
    QWidget sheet;
    // Without this the sheet would not paint its own background from the palette colour set below.
    sheet.setAutoFillBackground(true);
    QPalette pal = sheet.palette();
    pal.setColor(QPalette::Window, UiKit::SOLID);
    sheet.setPalette(pal);
    const char* kinds[] = {"down",       "up",          "materiel",       "energy",
                           "command",    "vp",          "army",           "hold",
                           "role_lord",  "role_hero",   "role_artillery", "role_fast",
                           "role_elite", "role_armour", "role_line",      "dot"};
    // Eight tints for eight columns, so the two icons in a column share a tint.
    const QColor tints[] = {UiKit::EDGE, UiKit::MATERIEL, UiKit::ENERGY, UiKit::COMMAND,
                            UiKit::GOOD, UiKit::BAD,      UiKit::TEXT,   UiKit::SEATS[1]};
    // Two rows of eight cells, 72 pixels each, hold exactly the 16 kinds. A seventeenth would land
    // in a third row, outside the picture.
    sheet.resize(8 * 72, 2 * 72);
    int i = 0;
    for (const char* kind : kinds) {
        auto* icon = new UiIcon(kind, tints[i % 8], 64, &sheet);
        // A 64 pixel icon sits 4 pixels inside its cell. For i = 9, "role_hero", column 1 and row
        // 1 give the position 76, 76.
        icon->setGeometry((i % 8) * 72 + 4, (i / 8) * 72 + 4, 64, 64);
        ++i;
    }
    sheet.show();
    QTest::qWait(20);
    Screenshot::expect_matches(Screenshot::grab(sheet), "drawn_icons");
}

}  // namespace
