// A perspective camera of the table and the two ways it meets the screen: the world ray through
// a widget point and the widget point of a world position.
#pragma once

#include <QMatrix4x4>
#include <QPointF>
#include <QSizeF>
#include <QVector3D>

struct ViewCamera {
    QVector3D eye{0, 10, 10};
    QVector3D target;
    QVector3D up{0, 1, 0};
    double fov_degrees = 35.0;  // vertical
    double near_plane = 0.5;
    double far_plane = 400.0;
    // A sideways shift of eye and target along the view's right, in world units: positive moves
    // the scene to the left without turning the camera.
    double offset = 0.0;

    QVector3D forward() const;
    QVector3D right() const;
    QVector3D shifted_eye() const { return eye + right() * float(offset); }
    QMatrix4x4 view_matrix() const;
    // Width and height are each taken as at least 1.
    QMatrix4x4 projection(QSizeF viewport) const;

    bool operator==(const ViewCamera&) const = default;
};

struct CameraRay {
    QVector3D origin;
    QVector3D direction;  // unit length
};

// Where screen_of puts a point behind the camera or at its eye: far off any viewport.
inline constexpr double OFF_SCREEN = -1.0e6;

// `point` in logical widget pixels from the top left.
CameraRay ray_through(const ViewCamera& camera, QSizeF viewport, QPointF point);
// The widget pixel at which a world point is drawn; (OFF_SCREEN, OFF_SCREEN) for a point that
// is not in front of the camera.
QPointF screen_of(const ViewCamera& camera, QSizeF viewport, QVector3D point);
