// Bars clamp their value into the range once, when made.
#include "client/ui/kit_bar.h"

#include <algorithm>
#include <cmath>

#include <QPainter>

#include "client/ui/ui_kit.h"

// full_ is at least 1, and a full of NaN or infinity also becomes 1, so ratio() cannot divide by
// zero. value_ waits for the body: it is declared before full_, so an initialiser would read full_
// unset.
KitBar::KitBar(double value, double full, const QColor& color, double height, QWidget* parent)
    : QWidget(parent), full_(std::isfinite(full) ? std::max(full, 1.0) : 1.0), color_(color) {
    // An infinite value becomes 0 like NaN, not a full bar.
    value_ = std::isfinite(value) ? std::clamp(value, 0.0, full_) : 0.0;
    setFixedHeight(UiKit::px(height));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void KitBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QRectF area = QRectF(rect());
    const double radius = std::min(UiKit::pxf(6), area.height() / 2);
    p.setBrush(UiKit::alpha(UiKit::LINE, 0.6));
    p.drawRoundedRect(area, radius, radius);
    // With value 30 of 120, the fill covers a quarter of the track.
    if (ratio() <= 0) return;
    p.setBrush(color_);
    p.drawRoundedRect(QRectF(0, 0, area.width() * ratio(), area.height()), radius, radius);
}
