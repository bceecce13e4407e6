// The design size follows the window; the scale and pixel sizes follow the design size.
#include "client/app/screen_shape.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QWidget>

#include "client/ui/ui_kit.h"

namespace {

TEST(ScreenShape, DesignSizeAndScaleByWindow) {
    struct Case {
        int w, h;
        QSize design;
        int touch, lead;
    };
    const Case cases[] = {
        {720, 1280, {720, 1280}, 96, 26}, {1440, 2560, {720, 1280}, 192, 52},
        {1280, 720, {1280, 720}, 96, 26}, {1920, 1080, {1280, 720}, 144, 39},
        {1000, 600, {1280, 720}, 75, 20}, {900, 900, {720, 1280}, 68, 18},
        {901, 900, {1280, 720}, 68, 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        ScreenShape::fit_size({c.w, c.h});
        EXPECT_EQ(ScreenShape::design_size(), c.design);
        EXPECT_EQ(UiKit::px(UiKit::TOUCH), c.touch);
        EXPECT_EQ(UiKit::px(UiKit::LEAD), c.lead);
        EXPECT_EQ(UiKit::px(0.1), 1);
        EXPECT_EQ(UiKit::px(0), 0);
    }
    ScreenShape::fit_size({720, 1280});
}

TEST(ScreenShape, FollowsTheWindowOnce) {
    QWidget window;  // resize events reach only a shown window
    window.resize(720, 1280);
    window.show();
    ScreenShape::fit_size({720, 1280});
    QSignalSpy design(ScreenShape::watch(), &ShapeWatch::design_changed);
    QSignalSpy scale(ScreenShape::watch(), &ShapeWatch::scale_changed);
    ScreenShape::follow(&window);
    ScreenShape::follow(&window);
    EXPECT_EQ(design.count(), 0);

    window.resize(1280, 720);  // turned sideways: a new design size at once, the same scale
    EXPECT_EQ(ScreenShape::design_size(), QSize(1280, 720));
    EXPECT_EQ(design.count(), 1);
    EXPECT_EQ(scale.count(), 0);
    EXPECT_TRUE(ScreenShape::of(&window));

    window.resize(1920, 1080);  // same orientation: only the scale moves, once
    EXPECT_EQ(design.count(), 1);
    EXPECT_EQ(scale.count(), 1);
    EXPECT_DOUBLE_EQ(ScreenShape::scale(), 1.5);

    window.resize(900, 900);
    EXPECT_EQ(ScreenShape::design_size(), QSize(720, 1280));
    EXPECT_FALSE(ScreenShape::of(&window));
    window.resize(720, 1280);
}

}  // namespace
