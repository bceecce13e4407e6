// Chips size themselves from their text and margins.
#include "client/ui/kit_chip.h"

#include <QFontMetrics>
#include <QPainter>

#include "client/ui/ui_kit.h"

KitChip::KitChip(const QString& text, const QColor& color, bool filled, QWidget* parent)
    : QWidget(parent), text_(text), color_(color), filled_(filled) {
    setFont(UiKit::bold_font(UiKit::SMALL));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize KitChip::sizeHint() const {
    const QFontMetrics fm(font());
    // The fixed size policy, with a minimum hint equal to this one, keeps layouts from squeezing
    // the text. A text 40 wide and 16 high, with paddings of 14 and 3 pixels, gives 68 by 22.
    return {fm.horizontalAdvance(text_) + 2 * UiKit::px(14), fm.height() + 2 * UiKit::px(3)};
}

void KitChip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect());
    // Half the height is the largest radius that fits, and it makes the ends full half circles.
    const double radius = std::min(UiKit::pxf(UiKit::ROUND_PILL), area.height() / 2);
    const double bw = UiKit::pxf(2);
    if (filled_) {
        p.setPen(Qt::NoPen);
        p.setBrush(color_);
        p.drawRoundedRect(area, radius, radius);
    } else {
        p.setPen(QPen(UiKit::alpha(color_, 0.5), bw));
        p.setBrush(UiKit::alpha(color_, 0.14));
        // Drawn in by half the pen width so that the whole outline stays inside the widget.
        p.drawRoundedRect(area.adjusted(bw / 2, bw / 2, -bw / 2, -bw / 2), radius, radius);
    }
    // Text in color_ would vanish on a fill of the same colour.
    p.setPen(filled_ ? UiKit::INK : color_);
    p.setFont(font());
    p.drawText(area, Qt::AlignCenter, text_);
}
