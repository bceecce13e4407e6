// The table's camera: a fixed pitch and heading over a focus on the ground, framing a map,
// panning and zooming under fingers, mouse and trackpad, and turning short taps into rays.
#pragma once

#include <map>

#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QVector3D>

#include "client/map/view_camera.h"

class HexMapView;
class UiClock;

class TableCamera : public QObject {
    Q_OBJECT

  public:
    static constexpr double PITCH_DEGREES = -58.0;
    static constexpr double FOV_DEGREES = 35.0;
    static constexpr double MIN_DISTANCE = 9.0;
    static constexpr double TAP_MAX_TRAVEL = 16.0;
    static constexpr int TAP_MAX_MSEC = 350;
    static constexpr double WHEEL_STEP = 1.12;
    static constexpr double EDGE_SLACK = 12.0;
    static constexpr double NEAR_PLANE = 0.5;
    static constexpr double FAR_PLANE = 400.0;
    // The framed area keeps this share of the view free around it.
    static constexpr double FRAME_MARGIN = 1.08;

    // Watches the view's input and sets its camera at every placement; `view` may be null.
    TableCamera(HexMapView* view, UiClock& clock, QObject* parent = nullptr);
    explicit TableCamera(HexMapView* view, QObject* parent = nullptr);

    void frame(const QRectF& area);
    void look_at_point(QVector3D point, double closeness = 0);
    QPointF screen_of(QVector3D point) const;
    void place_on_screen(QVector3D point, QPointF screen);
    static double sensitivity();

    QVector3D focus() const { return focus_; }
    double distance() const { return distance_; }
    double max_distance() const { return max_distance_; }
    // How far zooming out goes: the maximum distance, or the framed one when that is farther.
    double farthest() const { return farthest_; }
    QRectF limits() const { return limits_; }
    const ViewCamera& camera() const { return camera_; }
    // The view's size in logical pixels, each side at least 1.
    QSizeF viewport() const;

    // Input as the event filter hands it on; also the way tests drive the camera.
    void touch_press(int index, QPointF pos);
    void touch_release(int index, QPointF pos);
    void touch_drag(int index, QPointF pos);
    void pan(QPointF from, QPointF to);
    void zoom_about(QPointF pos, double factor);

  Q_SIGNALS:
    void table_tapped(QVector3D origin, QVector3D direction);
    void moved();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void _place();
    bool _ground(QPointF screen, QVector3D& hit) const;
    double _fit_distance(const QRectF& area) const;

    HexMapView* view_;
    UiClock& clock_;
    ViewCamera camera_;
    QVector3D focus_;
    double distance_ = 30.0;
    double max_distance_ = 60.0;
    double farthest_ = 60.0;
    QRectF limits_{-10, -10, 20, 20};
    std::map<int, QPointF> touches_;
    QPointF tap_start_;
    int64_t tap_msec_ = 0;
    bool tap_possible_ = false;
    bool placed_ = false;
    QRectF framed_;
    bool frame_pending_ = false;  // framed before the view had a size
    bool sized_ = false;          // a resize event has been seen
};
