// The design size follows the window's orientation; the scale stretches it to the window.
#include "client/app/screen_shape.h"

#include <QEvent>
#include <QPointer>
#include <QSet>
#include <QWidget>

namespace {

// Turns a window's pixel size into a design size and a scale, both held in one record for the
// whole program. A resize of a followed window reaches eventFilter, then fit and fit_size, which
// store the new pair and tell listeners through the one ShapeWatch. With several followed windows,
// the last one fitted decides the pair.
struct Shape {
    QSize design{ScreenShape::SHORT_SIDE, ScreenShape::LONG_SIDE};
    double scale = 1.0;
    QSet<QObject*> followed;
};

Shape& shape() {
    static Shape s;
    return s;
}

}  // namespace

bool ShapeWatch::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && watched->isWidgetType()) {
        ScreenShape::fit(static_cast<QWidget*>(watched));
    }
    return QObject::eventFilter(watched, event);
}

ShapeWatch* ScreenShape::watch() {
    // Never freed: it outlives every window it watches.
    static ShapeWatch* w = new ShapeWatch;
    return w;
}

void ScreenShape::follow(QWidget* window) {
    if (!window) return;
    fit(window);
    if (shape().followed.contains(window)) return;
    // The entry must go when the window dies, or a later widget at the same address would pass for
    // followed and get no filter.
    shape().followed.insert(window);
    window->installEventFilter(watch());
    QObject::connect(window, &QObject::destroyed, watch(),
                     [window] { shape().followed.remove(window); });
}

void ScreenShape::fit(QWidget* window) {
    if (window) fit_size(window->size());
}

void ScreenShape::fit_size(QSize pixels) {
    const QSize design =
        is_landscape(QSizeF(pixels)) ? QSize(LONG_SIDE, SHORT_SIDE) : QSize(SHORT_SIDE, LONG_SIDE);
    // A 1920 x 1080 window gets the design 1280 x 720 and the scale 1.5; one without width or
    // height keeps the last scale.
    double scale = shape().scale;
    if (pixels.width() > 0 && pixels.height() > 0) {
        scale = qMin(double(pixels.width()) / design.width(),
                     double(pixels.height()) / design.height());
    }
    const bool design_moved = design != shape().design;
    const bool scale_moved = scale != shape().scale;
    // Both values are stored before either signal, so a slot that reads the other one finds it
    // current.
    shape().design = design;
    shape().scale = scale;
    if (design_moved) Q_EMIT watch()->design_changed(design);
    if (scale_moved) Q_EMIT watch()->scale_changed(scale);
}

bool ScreenShape::is_landscape(QSizeF size) {
    return size.width() > size.height();
}

bool ScreenShape::of(const QWidget* node) {
    const QWidget* window = node ? node->window() : nullptr;
    if (!window || window->width() <= 0 || window->height() <= 0) {
        return is_landscape(QSizeF(shape().design));
    }
    const double s = scale() > 0 ? scale() : 1.0;
    return is_landscape(QSizeF(window->width() / s, window->height() / s));
}

QSize ScreenShape::design_size() {
    return shape().design;
}

double ScreenShape::scale() {
    return shape().scale;
}
