// Icons: art when packaged, drawn shapes otherwise, crisp sampling from 64 units up.
#include "client/ui/ui_icon.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "client/app/screen_shape.h"
#include "client/ui/ui_kit.h"

namespace {

// Tests which picture an icon shows and how it is drawn. The packaged root points at a temporary
// directory, so a test decides what art exists by saving PNG files under assets/ui before it
// builds the icon. render paints the widget into a clear image and the tests read single pixels
// from it; the table of drawn kinds asks the shape's path directly. The root is shared by the
// whole program, so TearDown resets it.
class Icons : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(root_.isValid());
        QDir().mkpath(root_.filePath("assets/ui"));
        UiKit::use_packaged_root(root_.path());
        ScreenShape::fit_size({720, 1280});
    }
    void TearDown() override { UiKit::use_packaged_root({}); }
    void add_art(const char* file, const QImage& image) {
        ASSERT_TRUE(image.save(root_.filePath(QString("assets/ui/%1.png").arg(file))));
    }
    static QImage render(UiIcon& icon, QSize size) {
        icon.resize(size);
        QImage out(size, QImage::Format_ARGB32_Premultiplied);
        // Starts fully transparent, and the render call leaves out the widget's background, so an
        // alpha of 0 means that the icon painted nothing there.
        out.fill(Qt::transparent);
        icon.render(&out, QPoint(), QRegion(), QWidget::DrawChildren);
        return out;
    }
    QTemporaryDir root_;
};

TEST_F(Icons, ArtShowsTheImageElseTheShape) {
    UiIcon drawn("materiel", Qt::white, 100);
    EXPECT_FALSE(drawn.shows_image());
    QImage nut = render(drawn, {100, 100});
    EXPECT_LT(qRed(nut.pixel(50, 50)), 40);   // the hole
    EXPECT_GT(qRed(nut.pixel(50, 20)), 200);  // the nut between hole and rim
    EXPECT_EQ(qAlpha(nut.pixel(2, 2)), 0);

    QImage red(8, 8, QImage::Format_ARGB32);
    red.fill(Qt::red);
    add_art("icon_materiel", red);
    UiIcon art("materiel", Qt::white, 100);
    EXPECT_TRUE(art.shows_image());
    QImage shown = render(art, {100, 100});
    EXPECT_EQ(shown.pixel(50, 50), QColor(Qt::red).rgba());  // no hole drawn over the art
}

TEST_F(Icons, MissingOrBrokenArtDrawsTheDot) {
    QFile broken(root_.filePath("assets/ui/emblem_kiln.png"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a png");
    broken.close();
    // Opening for writing creates an empty file, so the kinds below cover missing, unreadable and
    // empty art as well as an unknown name.
    QFile(root_.filePath("assets/ui/emblem_gale.png")).open(QIODevice::WriteOnly);
    for (const char* kind : {"emblem_host", "emblem_kiln", "emblem_gale", "no_such_kind", "dot"}) {
        SCOPED_TRACE(kind);
        UiIcon icon(kind, Qt::white, 100);
        EXPECT_FALSE(icon.shows_image());
        QImage dot = render(icon, {100, 100});
        EXPECT_GT(qAlpha(dot.pixel(50, 50)), 200);
        EXPECT_EQ(qAlpha(dot.pixel(50, 15)), 0);  // radius 0.6 x 0.46 x 100 = 27.6
        // (50, 24) lies 26 from the centre, inside the radius of 27.6; (50, 15) lies 35 away,
        // outside it.
        EXPECT_GT(qAlpha(dot.pixel(50, 24)), 200);
    }
    // True although no file exists for it here: in_art does not depend on whether the image can be
    // loaded.
    EXPECT_TRUE(UiIcon::in_art("emblem_host"));
    EXPECT_FALSE(UiIcon::in_art("role_lord"));
    EXPECT_EQ(UiIcon::ART.size(), 28u);
}

TEST_F(Icons, CrispFrom64Units) {
    EXPECT_FALSE(UiIcon("materiel", Qt::white, 64).smooth());
    EXPECT_TRUE(UiIcon("materiel", Qt::white, 63).smooth());
}

TEST_F(Icons, ShapeCentredAndSizedByTheSmallerSide) {
    // The declared 28 does not decide the drawing; the resized widget's smaller side does, so the
    // radius is 0.46 x 40 = 18.4.
    UiIcon icon("vp", Qt::white, 28);
    QImage wide = render(icon, {200, 40});
    // A diamond 0.46 x 40 high about (100, 20): its tips at y = 1.6 and 38.4, x = 86.2..113.8.
    EXPECT_GT(qAlpha(wide.pixel(100, 20)), 200);
    EXPECT_GT(qAlpha(wide.pixel(112, 20)), 100);
    EXPECT_EQ(qAlpha(wide.pixel(116, 20)), 0);
    EXPECT_EQ(qAlpha(wide.pixel(84, 20)), 0);
    EXPECT_TRUE(icon.testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST_F(Icons, EveryDrawnKindFillsItsOwnShape) {
    // Points are multiples of the radius, measured from the centre: in a square of 100 the radius
    // is 46, so (0, 0.45) tests (50, 70.7). Swapped pairs, as for down and up, catch a shape drawn
    // the wrong way round.
    struct Case {
        const char* kind;
        QPointF inside;  // unit coordinates, y down
        QPointF outside;
    };
    const Case cases[] = {
        {"down", {0, 0.45}, {0, -0.45}},
        {"up", {0, -0.45}, {0, 0.45}},
        {"energy", {0, 0}, {0.6, 0.6}},
        {"command", {0, -0.45}, {0, 0.9}},
        {"vp", {0, 0.5}, {0.6, 0.6}},
        {"army", {0, 0.5}, {0.7, 0.7}},
        {"hold", {0, 0.5}, {-0.25, -0.8}},
        {"role_garrison", {0, 0.5}, {-0.25, -0.8}},
        {"role_lord", {0, 0.3}, {0, -0.95}},
        {"role_hero", {0.5, 0}, {0.5, 0.5}},
        {"role_fire_support", {0.72, 0}, {0.4, 0.4}},
        {"role_artillery", {0, 0.9}, {0.4, 0.4}},
        {"role_fast", {0.3, -0.1}, {-0.5, -0.5}},
        {"role_elite", {0, 0.85}, {0.5, 0.9}},
        {"role_armour", {0, 0}, {0.95, 0.95}},
        {"role_line", {0, 0.5}, {0.8, 0.5}},
        {"materiel", {0, 0.7}, {0.95, 0.95}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const QPainterPath path = UiIcon::shape(c.kind, QPointF(50, 50), 100);
        const double r = 46;
        EXPECT_TRUE(path.contains(QPointF(50, 50) + c.inside * r));
        EXPECT_FALSE(path.contains(QPointF(50, 50) + c.outside * r));
    }
}

}  // namespace
