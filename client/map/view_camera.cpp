// Camera rays and projections on the same basis as the drawn frame.
#include "client/map/view_camera.h"

#include <algorithm>
#include <cmath>

namespace {

// Directions and half extents of the view at distance 1 from `eye`: half_v and half_h are
// tangents, not angles, and `eye` already includes the sideways offset.
struct Basis {
    QVector3D eye, f, r, u;
    double half_v = 0, half_h = 0;
};

// Both screen conversions start here, so a ray and a projected point agree. At 35 degrees half_v
// is tan(17.5 degrees), about 0.315, and a 1600 by 800 viewport gives half_h 0.63.
Basis basis(const ViewCamera& c, QSizeF viewport) {
    Basis b;
    b.f = c.forward();
    b.r = c.right();
    b.u = QVector3D::crossProduct(b.r, b.f);
    b.eye = c.eye + b.r * float(c.offset);
    const double w = std::max(1.0, viewport.width());
    const double h = std::max(1.0, viewport.height());
    b.half_v = std::tan(c.fov_degrees * M_PI / 360.0);
    b.half_h = b.half_v * w / h;
    return b;
}

}  // namespace

QVector3D ViewCamera::forward() const {
    const QVector3D f = (target - eye).normalized();
    // Null when eye and target coincide; the fallback keeps the later cross products usable.
    return f.isNull() ? QVector3D(0, 0, -1) : f;
}

QVector3D ViewCamera::right() const {
    const QVector3D r = QVector3D::crossProduct(forward(), up).normalized();
    // A view straight along `up` has no cross product, so the x axis stands in.
    return r.isNull() ? QVector3D(1, 0, 0) : r;
}

QMatrix4x4 ViewCamera::view_matrix() const {
    QMatrix4x4 m;
    // Eye and target move together, which keeps the viewing direction.
    const QVector3D shift = right() * float(offset);
    m.lookAt(eye + shift, target + shift, up);
    return m;
}

QMatrix4x4 ViewCamera::projection(QSizeF viewport) const {
    const double w = std::max(1.0, viewport.width());
    const double h = std::max(1.0, viewport.height());
    QMatrix4x4 m;
    m.perspective(float(fov_degrees), float(w / h), float(near_plane), float(far_plane));
    return m;
}

CameraRay ray_through(const ViewCamera& camera, QSizeF viewport, QPointF point) {
    const Basis b = basis(camera, viewport);
    const double w = std::max(1.0, viewport.width());
    const double h = std::max(1.0, viewport.height());
    const double nx = 2.0 * point.x() / w - 1.0;
    // Widget y grows downwards, so y 0 maps to 1 and the bottom edge to -1.
    const double ny = 1.0 - 2.0 * point.y() / h;
    const QVector3D dir = b.f + b.r * float(nx * b.half_h) + b.u * float(ny * b.half_v);
    return {b.eye, dir.normalized()};
}

QPointF screen_of(const ViewCamera& camera, QSizeF viewport, QVector3D point) {
    const Basis b = basis(camera, viewport);
    const QVector3D d = point - b.eye;
    const double z = QVector3D::dotProduct(d, b.f);
    // Written as a negation so that a NaN depth is refused too, before the divisions by z.
    if (!(z > 1e-6) || !std::isfinite(z)) return {OFF_SCREEN, OFF_SCREEN};
    const double nx = QVector3D::dotProduct(d, b.r) / (z * b.half_h);
    const double ny = QVector3D::dotProduct(d, b.u) / (z * b.half_v);
    const double w = std::max(1.0, viewport.width());
    const double h = std::max(1.0, viewport.height());
    const QPointF out((nx + 1.0) * 0.5 * w, (1.0 - ny) * 0.5 * h);
    if (!std::isfinite(out.x()) || !std::isfinite(out.y())) return {OFF_SCREEN, OFF_SCREEN};
    return out;
}
