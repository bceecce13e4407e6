// Panels, cards and sheets paint their own fill and border.
#include "client/ui/kit_panel.h"

#include <QPainter>
#include <QPainterPath>

#include "client/ui/ui_kit.h"

KitPanel::KitPanel(const Look& look, QWidget* parent) : QWidget(parent), look_(look) {
    setAttribute(Qt::WA_StyledBackground, false);
}

void KitPanel::set_look(const Look& look) {
    look_ = look;
    update();
}

void KitPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A border width of zero or less becomes 0, which ends painting after the fill.
    const double bw = look_.border_width > 0 ? UiKit::pxf(look_.border_width) : 0.0;
    const double radius = UiKit::pxf(look_.radius);
    const QRectF area = QRectF(rect());
    p.setPen(Qt::NoPen);
    // The fill covers the whole area first, and the border is laid over its edge, so a translucent
    // border lets the fill show through.
    p.setBrush(UiKit::alpha(look_.fill, look_.fill_opacity));
    if (radius > 0) {
        p.drawRoundedRect(area, radius, radius);
    } else {
        p.drawRect(area);
    }
    if (bw <= 0) return;
    const QColor border = UiKit::alpha(look_.border, look_.border_opacity);
    if (look_.border_all) {
        QPen pen(border, bw);
        pen.setJoinStyle(Qt::RoundJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        const QRectF inner = area.adjusted(bw / 2, bw / 2, -bw / 2, -bw / 2);
        // The pen runs half a border width inside the edge, so its radius shrinks by the same
        // amount to keep the outer curve on the fill's corner: radius 10 with a border of 2 gives
        // 9. The floor at 0 covers borders wider than twice the radius.
        const double r = std::max(0.0, radius - bw / 2);
        p.drawRoundedRect(inner, r, r);
        return;
    }
    // The two edges are independent; both may be drawn.
    if (look_.border_top) p.fillRect(QRectF(0, 0, area.width(), bw), border);
    if (look_.border_bottom) p.fillRect(QRectF(0, area.height() - bw, area.width(), bw), border);
}
