// The table camera's framing, zoom, pan, focusing and taps, on the manual clock; no drawing.
#include "client/map/table_camera.h"

#include <cmath>
#include <limits>
#include <memory>

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTouchEvent>
#include <QWheelEvent>

#include "client/app/game_settings.h"
#include "client/map/board_grid.h"
#include "client/map/hex_map_view.h"
#include "platform/user_data_dir.h"
#include "tests/client/map/table_fixture.h"
#include "tests/support/manual_ui_clock.h"

namespace {

// Drives a TableCamera through its own calls and through wheel, touch, mouse and pinch events sent
// to an unshown HexMapView, then reads back its distance, focus and signals. Most tests first
// frame a board's bounds, which sets the limits and the maximum distance that later zooms and pans
// are held to. Time moves only when a test advances the manual clock, so tap durations are exact.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

QRectF bounds_of(int64_t w, int64_t h) {
    return BoardGrid(TableFixture::plain_map(w, h), TableFixture::content()).bounds();
}

// Finds where the ray through a screen point meets the plane y = 0. A level or rising ray never
// gets there, so the result is false and hit stays untouched. From a height of 10 with a direction
// y of -0.5, the ray is followed for 20 lengths.
bool ground(const TableCamera& camera, QPointF screen, QVector3D& hit) {
    const CameraRay ray = ray_through(camera.camera(), camera.viewport(), screen);
    if (ray.direction.y() >= 0) return false;
    hit = ray.origin + ray.direction * (-ray.origin.y() / ray.direction.y());
    return true;
}

// Owns the view, the camera, the clock and the touch device that the tests share. Settings are
// kept in a temporary directory, so a sensitivity set by one test reaches neither the next test
// nor the user's own settings.
class CameraTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        UserDataDir::use(dir_.path());
        GameSettings::set_path({});
        device_ = QTest::createTouchDevice();
    }
    void TearDown() override {
        // The camera goes first because it was given a plain pointer to the view.
        camera_.reset();
        view_.reset();
        // QTest hands the touch device to the test, which frees it.
        delete device_;
        device_ = nullptr;
        GameSettings::set_path({});
        UserDataDir::use({});
    }
    // Each call replaces both view and camera, so a reference returned by an earlier call must not
    // be used again. The clock is shared by all of them and keeps its time.
    TableCamera& make(int w, int h) {
        view_ = std::make_unique<HexMapView>();
        view_->resize(w, h);
        camera_ = std::make_unique<TableCamera>(view_.get(), clock_);
        return *camera_;
    }
    // Touch events sent straight to the view: QTest's touch sequences need a shown window, and
    // a shown GL widget has no context on the offscreen platform.
    void touch(QEvent::Type type, int id, QEventPoint::State state, QPointF pos) {
        const QEventPoint point(id, state, pos, view_->mapToGlobal(pos));
        QTouchEvent event(type, device_, Qt::NoModifier, {point});
        QCoreApplication::sendEvent(view_.get(), &event);
    }
    // Finger 0 opens and closes the touch sequence, while other fingers come and go as updates
    // within it. A test must therefore press finger 0 first and release it last.
    void press(int id, QPointF pos) {
        touch(id == 0 ? QEvent::TouchBegin : QEvent::TouchUpdate, id, QEventPoint::Pressed, pos);
    }
    void move(int id, QPointF pos) { touch(QEvent::TouchUpdate, id, QEventPoint::Updated, pos); }
    void release(int id, QPointF pos) {
        touch(id == 0 ? QEvent::TouchEnd : QEvent::TouchUpdate, id, QEventPoint::Released, pos);
    }
    // A delta of 120 is one wheel notch. Positive values turn the wheel up, which brings the
    // camera closer.
    void wheel(QPointF pos, int delta) {
        QWheelEvent event(pos, pos, QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(view_.get(), &event);
    }

    QTemporaryDir dir_;
    ManualUiClock clock_;
    QPointingDevice* device_ = nullptr;
    std::unique_ptr<HexMapView> view_;
    std::unique_ptr<TableCamera> camera_;
};

TEST_F(CameraTest, FrameFitsEachMapAtBothDesignSizes) {
    struct Case {
        int w, h;
        int64_t cols, rows;
        double max_distance;
    };
    const Case cases[] = {
        {1280, 720, 6, 6, 13.798},   {720, 1280, 6, 6, 34.2786},   {1280, 720, 8, 13, 29.0484},
        {720, 1280, 8, 13, 44.8258}, {1280, 720, 25, 36, 79.1568}, {720, 1280, 25, 36, 134.4775},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cols << "x" << c.rows << " at " << c.w << "x" << c.h);
        TableCamera& camera = make(c.w, c.h);
        const QRectF area = bounds_of(c.cols, c.rows);
        camera.frame(area);
        EXPECT_NEAR(camera.max_distance(), c.max_distance, 0.001);
        EXPECT_NEAR(camera.focus().x(), area.center().x(), 1e-5);
        EXPECT_NEAR(camera.focus().z(), area.center().y(), 1e-5);
        // The focus may leave the framed area by 12 units on each side, the same for small and
        // large boards.
        EXPECT_EQ(camera.limits(), area.adjusted(-12, -12, 12, 12));
        // The whole area, near edge included, lies inside the view.
        for (const QPointF corner :
             {area.topLeft(), area.topRight(), area.bottomLeft(), area.bottomRight()}) {
            const QPointF s = camera.screen_of(QVector3D(float(corner.x()), 0, float(corner.y())));
            EXPECT_GT(s.x(), 0);
            EXPECT_LT(s.x(), c.w);
            EXPECT_GT(s.y(), 0);
            EXPECT_LT(s.y(), c.h);
        }
    }
    TableCamera& camera = make(1280, 720);
    camera.frame(QRectF(0, 0, 1, 1));
    // A tiny area would ask for a very short distance, so the maximum has a floor of 10.
    EXPECT_DOUBLE_EQ(camera.max_distance(), 10.0);
}

// The framed distance can lie past the maximum distance: from the opening view a step out never
// comes closer, a step in comes 1.12 closer, and zooming all the way out shows the whole map
// again, by wheel, by two fingers and by the trackpad's pinch alike.
TEST_F(CameraTest, ZoomFromTheFramedViewGoesTheWayAskedAndComesBackToIt) {
    struct Case {
        int w, h;
        int64_t cols, rows;
    };
    const Case cases[] = {
        {1280, 720, 6, 6},  {720, 1280, 6, 6},   {1280, 720, 8, 13},
        {720, 1280, 8, 13}, {1280, 720, 25, 36}, {720, 1280, 25, 36},
    };
    enum class Input { Wheel, Fingers, Pinch };
    for (const Case& c : cases) {
        for (const Input input : {Input::Wheel, Input::Fingers, Input::Pinch}) {
            SCOPED_TRACE(testing::Message() << c.cols << "x" << c.rows << " at " << c.w << "x"
                                            << c.h << " by input " << int(input));
            TableCamera& camera = make(c.w, c.h);
            const QRectF area = bounds_of(c.cols, c.rows);
            const QPointF centre(c.w / 2.0, c.h / 2.0);
            // One step by `factor` about the centre: above 1 farther, below 1 closer.
            auto step = [&](double factor) {
                if (input == Input::Wheel) {
                    // Only the direction of the factor matters here, as one notch is itself a step
                    // of 1.12.
                    wheel(centre, factor > 1 ? -120 : 120);
                } else if (input == Input::Fingers) {
                    const QPointF a = centre - QPointF(100, 0);
                    press(0, a);
                    press(1, centre + QPointF(100, 0));
                    // The fingers start 200 apart and end 200 / factor apart. For 1.12 the gap
                    // shrinks to about 178.6 and the camera moves 1.12 times farther away; for 1 /
                    // 1.12 it grows to 224 and the camera comes closer.
                    move(1, a + QPointF(200 / factor, 0));
                    release(1, a + QPointF(200 / factor, 0));
                    release(0, a);
                } else {
                    // The gesture's value is the change in magnification, so 1 + value must equal
                    // 1 / factor: a step in by 1.12 sends 0.12.
                    QNativeGestureEvent pinch(Qt::ZoomNativeGesture, device_, 2, centre, centre,
                                              centre, 1.0 / factor - 1.0, QPointF(), 0);
                    QCoreApplication::sendEvent(view_.get(), &pinch);
                }
            };
            auto whole_map_shown = [&] {
                for (const QPointF corner :
                     {area.topLeft(), area.topRight(), area.bottomLeft(), area.bottomRight()}) {
                    const QPointF s =
                        camera.screen_of(QVector3D(float(corner.x()), 0, float(corner.y())));
                    if (s.x() <= 0 || s.x() >= c.w || s.y() <= 0 || s.y() >= c.h) return false;
                }
                return true;
            };
            camera.frame(area);
            const double framed = camera.distance();
            // Where framing needs more than the maximum distance, the framed distance itself
            // becomes the outer limit. Without that, a first step outward would pull the camera
            // in.
            EXPECT_DOUBLE_EQ(camera.farthest(), std::max(framed, camera.max_distance()));
            ASSERT_TRUE(whole_map_shown());

            step(1.12);
            EXPECT_GE(camera.distance(), framed - 1e-9);
            EXPECT_NEAR(camera.distance(), std::min(framed * 1.12, camera.farthest()), 1e-6);

            // Framing again undoes the step out, so the step in is measured from the opening
            // distance.
            camera.frame(area);
            step(1 / 1.12);
            EXPECT_NEAR(camera.distance(), std::max(framed / 1.12, 9.0), 1e-6);

            // Thirty steps multiply the distance by about 30, enough to reach the outer limit from
            // any of these views.
            for (int i = 0; i < 30; ++i) step(1.12);
            EXPECT_DOUBLE_EQ(camera.distance(), camera.farthest());
            // Two fingers also pan; recentred at that distance, the whole map shows again.
            camera.look_at_point(QVector3D(float(area.center().x()), 0, float(area.center().y())));
            EXPECT_TRUE(whole_map_shown());
            // Focusing by closeness still keeps to the maximum distance.
            camera.look_at_point(camera.focus(), 1.0);
            // A closeness of 1.0 stands for max_distance, not for farthest, so this can bring the
            // camera closer than the framed view.
            EXPECT_DOUBLE_EQ(camera.distance(), camera.max_distance());
        }
    }
}

TEST_F(CameraTest, FrameBeforeTheViewHasASizeIsMadeAgainAtItsFirstResize) {
    view_ = std::make_unique<HexMapView>();
    camera_ = std::make_unique<TableCamera>(view_.get(), clock_);
    camera_->frame(bounds_of(6, 6));
    view_->resize(1280, 720);
    // A hidden widget gets no resize event until it is shown, so the test sends one by hand. The
    // expected value is the one that framing at 1280 x 720 gives directly.
    QResizeEvent resized(QSize(1280, 720), QSize());
    QCoreApplication::sendEvent(view_.get(), &resized);
    EXPECT_NEAR(camera_->max_distance(), 13.798, 0.001);

    TableCamera zero(nullptr, clock_);  // no view: a viewport of 1 x 1, still finite
    zero.frame(bounds_of(6, 6));
    EXPECT_TRUE(std::isfinite(zero.distance()));
    EXPECT_TRUE(std::isfinite(zero.max_distance()));
}

TEST_F(CameraTest, WheelZoomsAboutThePointerWithinTheLimits) {
    TableCamera& camera = make(1280, 720);
    camera.frame(bounds_of(25, 36));
    // 0.55 x 79.1568 is about 43.5, which leaves room to zoom both ways before a limit interferes.
    camera.look_at_point(camera.focus(), 0.55);
    const double start = camera.distance();
    ASSERT_NEAR(start, 0.55 * 79.1568, 0.001);
    const QVector3D focus = camera.focus();

    wheel(QPointF(640, 360), 120);  // one notch up: closer
    EXPECT_NEAR(camera.distance(), start / 1.12, 1e-3);
    // The pointer is at the centre of the view, so zooming about it must leave the focus in place.
    EXPECT_NEAR(camera.focus().distanceToPoint(focus), 0, 1e-3);

    const QPointF off(300, 200);
    QVector3D before, after;
    ASSERT_TRUE(ground(camera, off, before));
    wheel(off, -120);
    // Away from the centre the focus has to shift while zooming. What must hold still is the
    // ground point under the pointer, so it is measured before and after.
    ASSERT_TRUE(ground(camera, off, after));
    EXPECT_NEAR(before.distanceToPoint(after), 0, 2e-3);

    // Forty notches are a factor of about 93, far more than the way to either limit, so both loops
    // end exactly on their limit.
    for (int i = 0; i < 40; ++i) wheel(QPointF(640, 360), 120);
    EXPECT_DOUBLE_EQ(camera.distance(), TableCamera::MIN_DISTANCE);
    for (int i = 0; i < 40; ++i) wheel(QPointF(640, 360), -120);
    EXPECT_DOUBLE_EQ(camera.distance(), camera.farthest());
    EXPECT_GE(camera.farthest(), camera.max_distance());
}

TEST_F(CameraTest, SensitivityScalesZoomAndPanAtOnce) {
    TableCamera& camera = make(1280, 720);
    camera.frame(bounds_of(25, 36));
    camera.look_at_point(camera.focus(), 0.5);
    // The setting changes after the camera was made, and the camera must follow without being
    // built again.
    GameSettings::set_camera_sensitivity(1.6);
    EXPECT_DOUBLE_EQ(camera.sensitivity(), 1.6);
    const double start = camera.distance();
    wheel(QPointF(640, 360), -120);
    // Sensitivity acts as an exponent on the zoom step: 1.12 to the power 1.6 is 1.1988. Scaling
    // the 12 percent instead would give 1.192 and fail here.
    EXPECT_NEAR(camera.distance() / start, 1.1988, 1e-4);

    const QPointF a(640, 360), b(700, 400);
    QVector3D ga, gb;
    // Both ground points are taken before the drag, since the drag moves the camera and would
    // change what lies under them.
    ASSERT_TRUE(ground(camera, a, ga));
    ASSERT_TRUE(ground(camera, b, gb));
    const QVector3D focus = camera.focus();
    press(0, a);
    move(0, b);
    const QVector3D moved = camera.focus() - focus;
    // The focus moves against the finger, from the ground under b towards that under a. At a
    // sensitivity of 1 the ground would stay under the finger; here it runs 1.6 times as far.
    const QVector3D want = (ga - gb) * 1.6F;
    EXPECT_NEAR(moved.x(), want.x(), 1e-3);
    EXPECT_NEAR(moved.z(), want.z(), 1e-3);
}

TEST_F(CameraTest, LookAtPointKeepsOrSetsTheDistanceAndPansStayInTheLimits) {
    TableCamera& camera = make(1280, 720);
    camera.frame(bounds_of(6, 6));
    const double framed = camera.distance();
    camera.look_at_point(QVector3D(3, 5, 4));
    EXPECT_DOUBLE_EQ(camera.distance(), framed);
    // Only x and z of the point are used; its height of 5 is dropped, as the focus stays on the
    // plane y = 0.
    EXPECT_EQ(camera.focus(), QVector3D(3, 0, 4));
    camera.look_at_point(QVector3D(3, 0, 4), 0.55);
    EXPECT_DOUBLE_EQ(camera.distance(), 9.0);  // 0.55 x 13.798 is below the least distance

    camera.frame(bounds_of(25, 36));
    camera.look_at_point(QVector3D(), 0.55);
    EXPECT_NEAR(camera.distance(), 0.55 * camera.max_distance(), 1e-9);

    const QRectF limits = camera.limits();
    camera.look_at_point(QVector3D(-500, 0, 900));
    // Each axis is clamped by itself. The rectangle's y stands for z, so its bottom is the largest
    // z allowed.
    EXPECT_EQ(camera.focus(), QVector3D(float(limits.left()), 0, float(limits.bottom())));
    // Each pan starts from the focus the last one left, so thirty long drags would carry it far
    // off the board if pan skipped the limits.
    for (int i = 0; i < 30; ++i) camera.pan(QPointF(100, 100), QPointF(1200, 700));
    EXPECT_GE(camera.focus().x(), limits.left());
    EXPECT_LE(camera.focus().x(), limits.right());
    EXPECT_GE(camera.focus().z(), limits.top());
    EXPECT_LE(camera.focus().z(), limits.bottom());
}

TEST_F(CameraTest, PlaceOnScreenShowsThePointWhereAsked) {
    TableCamera& camera = make(720, 1280);
    camera.frame(bounds_of(8, 13));
    const QVector3D point(4, 0, 6);
    camera.place_on_screen(point, QPointF(360, 900));
    const QPointF s = camera.screen_of(point);
    EXPECT_NEAR(s.x(), 360, 0.05);
    EXPECT_NEAR(s.y(), 900, 0.05);
    const QVector3D focus = camera.focus();
    camera.place_on_screen(point, QPointF(360, -5000));  // above the horizon: nothing
    EXPECT_EQ(camera.focus(), focus);
}

TEST_F(CameraTest, TapsByTouchAndMouse) {
    TableCamera& camera = make(1280, 720);
    camera.frame(bounds_of(6, 6));
    QSignalSpy taps(&camera, &TableCamera::table_tapped);

    // A quick short press taps once, with the ray through the release point.
    press(0, QPointF(600, 300));
    // 300 ms and a slip of about 11 pixels still count as a tap. The cases below fail at 351 ms
    // and at 17 pixels, so the limits lie between these values.
    clock_.advance(300);
    move(0, QPointF(610, 305));
    release(0, QPointF(610, 305));
    ASSERT_EQ(taps.count(), 1);
    const CameraRay ray = ray_through(camera.camera(), camera.viewport(), QPointF(610, 305));
    EXPECT_EQ(taps.at(0).at(0).value<QVector3D>(), ray.origin);
    EXPECT_EQ(taps.at(0).at(1).value<QVector3D>(), ray.direction);

    struct Case {
        const char* name;
        int hold_msec;
        QPointF to;
    };
    // Each case breaks one rule only: the first does not move at all, and the second is well
    // within the time.
    const Case none[] = {{"held too long", 351, QPointF(600, 300)},
                         {"moved too far", 100, QPointF(617, 300)}};
    for (const Case& c : none) {
        SCOPED_TRACE(c.name);
        taps.clear();
        const QVector3D focus = camera.focus();
        press(0, QPointF(600, 300));
        clock_.advance(c.hold_msec);
        move(0, c.to);
        release(0, c.to);
        EXPECT_EQ(taps.count(), 0);
        if (c.to != QPointF(600, 300)) {
            EXPECT_NE(camera.focus(), focus);  // the move panned
        }
    }

    // Two fingers never tap, and no tap while another finger is down.
    taps.clear();
    // No time passes and no finger moves, so the second finger alone must prevent the tap, even
    // though finger 0 is the last to lift.
    press(0, QPointF(600, 300));
    press(1, QPointF(700, 300));
    release(1, QPointF(700, 300));
    release(0, QPointF(600, 300));
    EXPECT_EQ(taps.count(), 0);

    // The left button is a touch; a mouse made from a touch is not.
    QTest::mouseClick(view_.get(), Qt::LeftButton, {}, QPoint(640, 360));
    EXPECT_EQ(taps.count(), 1);
    QTest::mouseClick(view_.get(), Qt::RightButton, {}, QPoint(640, 360));
    EXPECT_EQ(taps.count(), 1);
    // The event names the touch device as its source, which marks it as made from a touch.
    // Counting it would turn one touch into two taps. From here on, press and release in this test
    // are these events and hide the fixture's helpers.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(640, 360), QPointF(640, 360),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier, device_);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(640, 360), QPointF(640, 360),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier, device_);
    QCoreApplication::sendEvent(view_.get(), &press);
    QCoreApplication::sendEvent(view_.get(), &release);
    EXPECT_EQ(taps.count(), 1);
}

TEST_F(CameraTest, SpreadingFingersAtTheLeastDistanceStillPans) {
    TableCamera& camera = make(1280, 720);
    camera.frame(bounds_of(25, 36));
    // A hundredth of the maximum distance is below 1, so the camera is held at the least distance,
    // 9.
    camera.look_at_point(camera.focus(), 0.01);
    ASSERT_DOUBLE_EQ(camera.distance(), 9.0);
    const QVector3D focus = camera.focus();
    press(0, QPointF(600, 360));
    press(1, QPointF(680, 360));
    // The gap grows from 80 to about 171 pixels, which asks for a closer view that the limit
    // denies. The midpoint also moves from (640, 360) to (680, 390), and that pan must still go
    // through.
    move(1, QPointF(760, 420));
    EXPECT_DOUBLE_EQ(camera.distance(), 9.0);
    EXPECT_NE(camera.focus(), focus);

    // Pinching in moves the camera back out.
    move(1, QPointF(620, 360));
    EXPECT_GT(camera.distance(), 9.0);
}

TEST_F(CameraTest, NonFiniteInputChangesNothing) {
    TableCamera& camera = make(1280, 720);
    camera.frame(bounds_of(8, 13));
    // The spy starts after framing, so any signal it counts comes from the bad input below.
    QSignalSpy moved(&camera, &TableCamera::moved);
    const ViewCamera before = camera.camera();
    camera.zoom_about(QPointF(640, 360), NaN);
    // In this call and the two-part look_at_point calls below, one argument is valid and the other
    // is not. The valid half must not be applied alone.
    camera.zoom_about(QPointF(NaN, 360), 0.5);
    camera.pan(QPointF(640, 360), QPointF(NaN, 0));
    camera.look_at_point(QVector3D(float(NaN), 0, 0), 0.5);
    camera.look_at_point(QVector3D(1, 0, 1), NaN);
    camera.frame(QRectF(0, 0, NaN, 3));
    QNativeGestureEvent pinch(Qt::ZoomNativeGesture, device_, 2, QPointF(640, 360),
                              QPointF(640, 360), QPointF(640, 360), NaN, QPointF(), 0);
    QCoreApplication::sendEvent(view_.get(), &pinch);
    press(0, QPointF(600, 300));
    move(0, QPointF(NaN, NaN));
    EXPECT_EQ(camera.camera(), before);
    EXPECT_EQ(moved.count(), 0);

    // A finite pinch after all the rejected input shows that the camera still responds. A value of
    // 0.25 divides the distance by 1.25, with 9 as the lower bound.
    QNativeGestureEvent spread(Qt::ZoomNativeGesture, device_, 2, QPointF(640, 360),
                               QPointF(640, 360), QPointF(640, 360), 0.25, QPointF(), 0);
    const double distance = camera.distance();
    QCoreApplication::sendEvent(view_.get(), &spread);
    EXPECT_NEAR(camera.distance(), std::max(9.0, distance / 1.25), 1e-4);
}

}  // namespace
