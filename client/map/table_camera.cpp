// The table camera: placement, framing, focusing and the input that pans and zooms it.
#include "client/map/table_camera.h"

#include <algorithm>
#include <cmath>

#include <QEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QTouchEvent>
#include <QWheelEvent>

#include "client/app/game_settings.h"
#include "client/map/hex_map_view.h"
#include "platform/ui_clock.h"

namespace {

// Keeps a camera at a fixed angle over a focus point on the ground and turns input into changes of
// focus_ and distance_. eventFilter translates touches, mouse, wheel and gestures into the touch
// and zoom methods; panning and zooming find ground points with _ground, change the two values and
// end in _place, which clamps the focus, rebuilds camera_, hands it to the view and signals moved.
// frame sets the limits and distances that later moves are held to, so it comes before them for a
// given map.
constexpr double DEG = M_PI / 180.0;

bool finite(QPointF p) {
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

double gap(QPointF a, QPointF b) {
    return std::max(1.0, std::hypot(a.x() - b.x(), a.y() - b.y()));
}

// The camera at `distance` from `focus`, looking down at the fixed pitch toward -z.
ViewCamera placed(QVector3D focus, double distance) {
    // The constant is negative for looking down; with the sign turned, 58 degrees puts an eye at
    // distance 10 about 8.48 up and 5.30 back toward +z.
    const double pitch = -TableCamera::PITCH_DEGREES * DEG;
    ViewCamera c;
    c.eye =
        focus + QVector3D(0, float(distance * std::sin(pitch)), float(distance * std::cos(pitch)));
    c.target = focus;
    c.up = QVector3D(0, 1, 0);
    c.fov_degrees = TableCamera::FOV_DEGREES;
    c.near_plane = TableCamera::NEAR_PLANE;
    c.far_plane = TableCamera::FAR_PLANE;
    return c;
}

}  // namespace

TableCamera::TableCamera(HexMapView* view, UiClock& clock, QObject* parent)
    : QObject(parent), view_(view), clock_(clock) {
    if (view_) {
        view_->setAttribute(Qt::WA_AcceptTouchEvents);
        view_->installEventFilter(this);
    }
    _place();
}

TableCamera::TableCamera(HexMapView* view, QObject* parent)
    : TableCamera(view, UiClock::shared(), parent) {}

double TableCamera::sensitivity() {
    return GameSettings::get_camera_sensitivity();
}

QSizeF TableCamera::viewport() const {
    if (!view_) return {1, 1};
    return {std::max(1.0, double(view_->width())), std::max(1.0, double(view_->height()))};
}

void TableCamera::_place() {
    focus_.setX(float(std::clamp(double(focus_.x()), limits_.left(), limits_.right())));
    focus_.setZ(float(std::clamp(double(focus_.z()), limits_.top(), limits_.bottom())));
    focus_.setY(0);
    const ViewCamera next = placed(focus_, distance_);
    // Angle and heading are fixed, so an unmoved eye means an unmoved camera; a pan pressed
    // against the limits signals nothing.
    const bool changed = !placed_ || next.eye != camera_.eye;
    camera_ = next;
    placed_ = true;
    if (view_) view_->set_camera(camera_);
    if (changed) Q_EMIT moved();
}

bool TableCamera::_ground(QPointF screen, QVector3D& hit) const {
    if (!finite(screen)) return false;
    const CameraRay ray = ray_through(camera_, viewport(), screen);
    // A ray that rises, or is level to within a hair, has no useful meeting with the ground. The
    // negated test also turns away NaN.
    if (!(ray.direction.y() < -1e-6F)) return false;
    const float t = -ray.origin.y() / ray.direction.y();
    if (!(t >= 0) || !std::isfinite(t)) return false;
    hit = ray.origin + ray.direction * t;
    return true;
}

double TableCamera::_fit_distance(const QRectF& area) const {
    // The least distance at which the area's four corners lie inside the view with the margin;
    // the perspective makes the near half the one that decides on most shapes.
    const QSizeF vp = viewport();
    const QVector3D centre(float(area.center().x()), 0, float(area.center().y()));
    const QVector3D corners[4] = {
        {float(area.left()), 0, float(area.top())},
        {float(area.right()), 0, float(area.top())},
        {float(area.left()), 0, float(area.bottom())},
        {float(area.right()), 0, float(area.bottom())},
    };
    // Half the spare share goes to each side: 1000 pixels with a margin of 1.08 leave about 37 at
    // either edge.
    const double inset_x = vp.width() * (1.0 - 1.0 / FRAME_MARGIN) / 2.0;
    const double inset_y = vp.height() * (1.0 - 1.0 / FRAME_MARGIN) / 2.0;
    auto fits = [&](double d) {
        const ViewCamera c = placed(centre, d);
        for (const QVector3D& p : corners) {
            const QPointF s = ::screen_of(c, vp, p);
            if (s.x() < inset_x || s.x() > vp.width() - inset_x || s.y() < inset_y ||
                s.y() > vp.height() - inset_y) {
                return false;
            }
        }
        return true;
    };
    // Doubling finds a distance that fits, then halving narrows the gap below it. high moves down
    // only to distances that fit, so it is the end to return; the cap ends the search for an area
    // that fits nowhere.
    double low = 0.0, high = 1.0;
    while (!fits(high) && high < 1.0e5) high *= 2.0;
    for (int i = 0; i < 60; ++i) {
        const double mid = 0.5 * (low + high);
        (fits(mid) ? high : low) = mid;
    }
    return high;
}

void TableCamera::frame(const QRectF& area) {
    if (!std::isfinite(area.x()) || !std::isfinite(area.y()) || !std::isfinite(area.width()) ||
        !std::isfinite(area.height())) {
        return;
    }
    const QRectF a = area.normalized();
    framed_ = a;
    // Without a real view size the fit below is provisional, so framed_ is kept and the first
    // resize frames it again.
    frame_pending_ =
        view_ && !view_->testAttribute(Qt::WA_Resized) && !view_->isVisible() && !sized_;
    limits_ = a.adjusted(-EDGE_SLACK, -EDGE_SLACK, EDGE_SLACK, EDGE_SLACK);
    focus_ = QVector3D(float(a.center().x()), 0, float(a.center().y()));
    const QSizeF vp = viewport();
    const double half_v = std::tan(FOV_DEGREES / 2.0 * DEG);
    const double half_h = half_v * vp.width() / vp.height();
    const double fit_width = (a.width() / 2.0) / half_h;
    const double fit_depth = (a.height() / 2.0) * std::sin(-PITCH_DEGREES * DEG) / half_v;
    // An estimate taken at the centre's depth: an area of 20 by 20 in a square view gives 31.7 for
    // width and 26.9 for depth, so 34.3 with the margin. The floor keeps the maximum above
    // MIN_DISTANCE, as std::clamp needs in look_at_point.
    max_distance_ = std::max(std::max(fit_width, fit_depth) * FRAME_MARGIN, MIN_DISTANCE + 1.0);
    distance_ = std::max(MIN_DISTANCE, _fit_distance(a));
    // The whole area fits only from the framed distance, which can lie past the maximum, so
    // zooming out must reach it again.
    farthest_ = std::max(max_distance_, distance_);
    _place();
}

void TableCamera::look_at_point(QVector3D point, double closeness) {
    if (!std::isfinite(point.x()) || !std::isfinite(point.z()) || !std::isfinite(closeness)) return;
    focus_ = QVector3D(point.x(), 0, point.z());
    // closeness is a share of the maximum distance, 0.5 of 60 giving 30; zero or less keeps the
    // present distance.
    if (closeness > 0) {
        distance_ = std::clamp(max_distance_ * closeness, MIN_DISTANCE, max_distance_);
    }
    _place();
}

QPointF TableCamera::screen_of(QVector3D point) const {
    return ::screen_of(camera_, viewport(), point);
}

void TableCamera::place_on_screen(QVector3D point, QPointF screen) {
    QVector3D hit;
    if (!std::isfinite(point.x()) || !std::isfinite(point.z()) || !_ground(screen, hit)) return;
    // With the angle fixed, moving the focus slides the view over the ground by the same step, so
    // this brings the point to where hit was, unless _place stops at the limits.
    focus_ += QVector3D(point.x() - hit.x(), 0, point.z() - hit.z());
    _place();
}

void TableCamera::pan(QPointF from, QPointF to) {
    QVector3D a, b;
    if (!_ground(from, a) || !_ground(to, b)) return;
    // From minus to, so the ground follows the finger; at sensitivity 1 and inside the limits the
    // grabbed spot stays under it.
    const QVector3D step = (a - b) * float(sensitivity());
    focus_ += QVector3D(step.x(), 0, step.z());
    _place();
}

void TableCamera::zoom_about(QPointF pos, double factor) {
    if (!std::isfinite(factor) || !finite(pos)) return;
    QVector3D before, after;
    const bool had = _ground(pos, before);
    // A factor below 1 moves closer. Sensitivity is an exponent, so 0.5 at sensitivity 2 acts as
    // 0.25; the floor keeps the power's base positive.
    distance_ = std::clamp(distance_ * std::pow(std::max(factor, 0.01), sensitivity()),
                           MIN_DISTANCE, farthest_);
    // after has to be read through the new camera, so the first placement comes before it; the
    // second puts the spot back under pos.
    _place();
    if (had && _ground(pos, after)) {
        focus_ += QVector3D(before.x() - after.x(), 0, before.z() - after.z());
        _place();
    }
}

void TableCamera::touch_press(int index, QPointF pos) {
    if (!finite(pos)) return;
    touches_[index] = pos;
    tap_possible_ = touches_.size() == 1;
    tap_start_ = pos;
    tap_msec_ = clock_.now_msec();
}

void TableCamera::touch_release(int index, QPointF pos) {
    touches_.erase(index);
    const bool tap = tap_possible_ && touches_.empty() && finite(pos) &&
                     clock_.now_msec() - tap_msec_ <= TAP_MAX_MSEC;
    // Cleared on any release, so the last finger lifted from a pinch does not count as a tap.
    tap_possible_ = false;
    if (tap) {
        const CameraRay ray = ray_through(camera_, viewport(), pos);
        Q_EMIT table_tapped(ray.origin, ray.direction);
    }
}

void TableCamera::touch_drag(int index, QPointF pos) {
    auto it = touches_.find(index);
    if (it == touches_.end() || !finite(pos)) return;
    const QPointF before = it->second;
    if (tap_possible_ &&
        std::hypot(pos.x() - tap_start_.x(), pos.y() - tap_start_.y()) > TAP_MAX_TRAVEL) {
        tap_possible_ = false;
    }
    if (touches_.size() == 1) {
        it->second = pos;
        pan(before, pos);
    } else if (touches_.size() == 2) {
        const auto other = std::find_if(touches_.begin(), touches_.end(),
                                        [&](const auto& t) { return t.first != index; });
        const QPointF o = other->second;
        it->second = pos;
        // Fingers going from 100 to 200 apart give a factor of 0.5, halving the distance at
        // sensitivity 1. The pan comes first, so the zoom holds the ground now under the new
        // midpoint.
        const double gap_before = gap(before, o);
        const double gap_after = gap(pos, o);
        const QPointF mid_after = (pos + o) / 2.0;
        pan((before + o) / 2.0, mid_after);
        zoom_about(mid_after, gap_before / gap_after);
    } else {
        // With three or more fingers nothing moves, but positions stay current so that the camera
        // does not jump when fingers lift and a drag resumes.
        it->second = pos;
    }
}

bool TableCamera::eventFilter(QObject* watched, QEvent* event) {
    if (watched != view_) return QObject::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd: {
            auto* touch = static_cast<QTouchEvent*>(event);
            for (const QEventPoint& p : touch->points()) {
                // From the global position, which every sender of touches fills in.
                const QPointF at = view_->mapFromGlobal(p.globalPosition());
                switch (p.state()) {
                    case QEventPoint::Pressed:
                        touch_press(p.id(), at);
                        break;
                    case QEventPoint::Released:
                        touch_release(p.id(), at);
                        break;
                    case QEventPoint::Updated:
                        touch_drag(p.id(), at);
                        break;
                    default:
                        break;
                }
            }
            event->accept();
            return true;
        }
        case QEvent::TouchCancel:
            // No release follows a cancel, so fingers left here would turn the next single touch
            // into a pinch.
            touches_.clear();
            tap_possible_ = false;
            event->accept();
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // Mice made from touches were seen as touches already.
            if (mouse->pointingDevice() &&
                mouse->pointingDevice()->type() == QInputDevice::DeviceType::TouchScreen) {
                return false;
            }
            if (event->type() == QEvent::MouseMove) {
                if (mouse->buttons() & Qt::LeftButton) touch_drag(-1, mouse->position());
            } else if (mouse->button() == Qt::LeftButton) {
                if (event->type() == QEvent::MouseButtonPress) {
                    touch_press(-1, mouse->position());
                } else {
                    touch_release(-1, mouse->position());
                }
            }
            return false;
        }
        case QEvent::Wheel: {
            auto* wheel = static_cast<QWheelEvent*>(event);
            // A standard wheel step is 120 units; one step away from the user gives 1 / 1.12,
            // about 0.89, and so moves closer.
            const double notches = wheel->angleDelta().y() / 120.0;
            if (notches != 0) zoom_about(wheel->position(), std::pow(WHEEL_STEP, -notches));
            return false;
        }
        case QEvent::NativeGesture: {
            auto* gesture = static_cast<QNativeGestureEvent*>(event);
            if (gesture->gestureType() == Qt::ZoomNativeGesture) {
                const double f = 1.0 + gesture->value();
                if (std::isfinite(f)) zoom_about(gesture->position(), 1.0 / std::max(f, 0.01));
            }
            return false;
        }
        case QEvent::Resize:
            if (frame_pending_ || !sized_) {
                // Set before frame runs, since frame could otherwise take the view as unsized and
                // mark itself pending again.
                sized_ = true;
                if (frame_pending_) {
                    frame_pending_ = false;
                    frame(framed_);
                    break;
                }
            }
            _place();
            break;
        default:
            break;
    }
    return false;
}
