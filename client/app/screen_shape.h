// The design size of the 2D layer (720 x 1280 upright, 1280 x 720 sideways) and the scale from
// design units to window pixels, kept in step with the main window.
#pragma once

#include <QObject>
#include <QSize>
#include <QSizeF>

class QWidget;

// Announces changes of the design size or of the scale; at most one of each per resize.
class ShapeWatch : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;

  Q_SIGNALS:
    void design_changed(QSize design);
    void scale_changed(double scale);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

class ScreenShape {
  public:
    static constexpr int SHORT_SIDE = 720;
    static constexpr int LONG_SIDE = 1280;

    // Fits the window now and again at every later size change; a second call adds nothing.
    static void follow(QWidget* window);
    // Chooses the design size for the window's size in pixels and the scale that fits it.
    static void fit(QWidget* window);
    static void fit_size(QSize window_pixels);
    static bool is_landscape(QSizeF size);
    // Whether the node's window, measured in design units, is wide: the sideways layout.
    static bool of(const QWidget* node);

    static QSize design_size();
    // min(window width / design width, window height / design height).
    static double scale();
    static ShapeWatch* watch();
};
