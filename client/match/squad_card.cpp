// Painted in one pass, so that a replay step redraws twelve cards without rebuilding any.
#include "client/match/squad_card.h"

#include <QPainter>
#include <QPainterPath>

#include "client/match/battle_replay.h"
#include "client/ui/ui_icon.h"
#include "client/ui/ui_kit.h"

namespace {

// Holds the last Look handed in and draws the entire card from it. set_look stores a changed Look
// and asks for a repaint; paintEvent later works from the outside in, from glow and plate to the
// top line, the count line and the bar. Each text is placed by the measured width of what stands
// before it, so the drawing order is also the layout order.
QColor mix(const QColor& a, const QColor& b, double f) {
    // Each channel moves linearly from a (f = 0) to b (f = 1): 0.2 and 0.8 at f = 0.25 give 0.35.
    // Alpha is not carried over, so the result is opaque.
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * f),
                            float(a.greenF() + (b.greenF() - a.greenF()) * f),
                            float(a.blueF() + (b.blueF() - a.blueF()) * f));
}

}  // namespace

SquadCard::SquadCard(double min_height, QWidget* parent) : QWidget(parent) {
    setMinimumHeight(UiKit::px(min_height));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The card does not cover its whole rectangle: the margin for the glow and the
    // half-transparent empty plate let the parent show through, so Qt must still prepare the
    // background.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void SquadCard::set_look(const Look& look) {
    // An equal Look stops here, before a repaint is scheduled. The comparison is the defaulted
    // one, so a field added to Look takes part by itself.
    if (look == look_) return;
    look_ = look;
    update();
}

void SquadCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double radius = UiKit::pxf(UiKit::ROUND_CARD);
    const double glow = UiKit::pxf(6);
    // Painting is cut off at the widget's edge, so the plate is inset by the glow's reach whether
    // or not a mark is set; the card keeps its size when marked.
    const QRectF box = QRectF(rect()).adjusted(glow, glow, -glow, -glow);
    if (look_.empty) {
        p.setPen(QPen(UiKit::alpha(UiKit::LINE, 0.5), UiKit::pxf(BattleReplay::PLAIN_BORDER),
                      Qt::DashLine));
        p.setBrush(UiKit::alpha(UiKit::PLATE, 0.5));
        p.drawRoundedRect(box, radius, radius);
        return;
    }
    QColor fill = UiKit::PLATE_HI;
    QColor border = UiKit::LINE;
    double border_width = BattleReplay::PLAIN_BORDER;
    if (look_.mark == Mark::Acting) {
        fill = UiKit::PLATE_HI.lighter(135);
        border = UiKit::EDGE;
        border_width = BattleReplay::MARK_BORDER;
    } else if (look_.mark == Mark::Targeted) {
        fill = mix(UiKit::PLATE_HI, UiKit::BAD, BattleReplay::TARGET_TINT);
        border = UiKit::BAD;
        border_width = BattleReplay::MARK_BORDER;
    }
    if (look_.mark != Mark::None) {
        // A glow of the mark's colour round the card: one wide stroke, cheap to tessellate.
        p.setBrush(Qt::NoBrush);
        // The stroke is centred on the outline, so at glow * 2 half of it falls outside and ends
        // at the widget's edge. The plate must come afterwards, to go over the inner half.
        p.setPen(QPen(UiKit::alpha(border, 0.22), glow * 2));
        p.drawRoundedRect(box, radius, radius);
    }
    const double bw = UiKit::pxf(border_width);
    p.setPen(QPen(border, bw));
    p.setBrush(fill);
    // The border is centred on its path too; insetting by half its width keeps all of it within
    // the box.
    p.drawRoundedRect(box.adjusted(bw / 2, bw / 2, -bw / 2, -bw / 2), radius, radius);

    const double pad = UiKit::pxf(12);
    const QRectF inner = box.adjusted(pad, UiKit::pxf(8), -pad, -UiKit::pxf(10));
    const double icon = UiKit::pxf(look_.icon_size);
    const QFont name_font = UiKit::bold_font(UiKit::SMALL);
    const QFont line_font = UiKit::bold_font(UiKit::FINE);
    const QFontMetricsF name_metrics(name_font);
    const double top_h = std::max(icon, name_metrics.height());

    // Top line: icon, name, stars.
    const QRectF icon_box(inner.left(), inner.top() + (top_h - icon) / 2, icon, icon);
    // An image wins over a drawn icon. With neither, the space stays reserved and the name starts
    // at the same place.
    if (!look_.image.isNull()) {
        p.drawImage(icon_box, look_.image);
    } else if (!look_.icon.isEmpty()) {
        p.setPen(Qt::NoPen);
        p.setBrush(look_.icon_tint);
        p.drawPath(UiIcon::shape(look_.icon, icon_box.center(), icon));
    }
    const QString stars = QString(QChar(0x2605)).repeated(look_.stars);
    // Includes the gap before the stars, so the name gives up room for both: from 50 to 200 with
    // stars_w 40 leaves the name 110.
    const double stars_w =
        stars.isEmpty() ? 0 : name_metrics.horizontalAdvance(stars) + UiKit::pxf(6);
    const double name_x = icon_box.right() + UiKit::pxf(8);
    const double name_w = std::max(0.0, inner.right() - name_x - stars_w);
    p.setFont(name_font);
    p.setPen(look_.gone ? UiKit::DIM : UiKit::TEXT);
    const QString name = name_metrics.elidedText(look_.name, Qt::ElideRight, name_w);
    const QRectF name_box(name_x, inner.top(), name_w, top_h);
    p.drawText(name_box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, name);
    if (!stars.isEmpty()) {
        p.setPen(UiKit::EDGE);
        // Starts from the width of the name as drawn, after any cut, so the stars follow a short
        // name directly instead of standing at the right edge.
        p.drawText(QRectF(name_x + name_metrics.horizontalAdvance(name) + UiKit::pxf(6),
                          inner.top(), stars_w, top_h),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, stars);
    }

    // Count line: models, badge, damage; then the health bar at the bottom.
    const double bar_h = UiKit::pxf(BattleReplay::HEALTH_HEIGHT);
    const QRectF bar(inner.left(), inner.bottom() - bar_h, inner.width(), bar_h);
    const QRectF line(inner.left(), name_box.bottom(), inner.width(),
                      std::max(0.0, bar.top() - name_box.bottom()));
    p.setFont(line_font);
    const QFontMetricsF line_metrics(line_font);
    p.setPen(look_.gone ? UiKit::DIM : UiKit::EDGE);
    p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, look_.count);
    double x = inner.left() + line_metrics.horizontalAdvance(look_.count) + UiKit::pxf(10);
    const double damage_w =
        look_.damage.isEmpty() ? 0 : line_metrics.horizontalAdvance(look_.damage) + UiKit::pxf(6);
    // The damage text is reserved before the badge: with x at 80, the right edge at 200 and
    // damage_w 40, the badge may take 80. At 24 or less it is dropped.
    const double room = inner.right() - damage_w - x;
    if (!look_.badge.isEmpty() && room > UiKit::pxf(24)) {
        // A narrow card cuts its badge rather than spill it.
        const double w =
            std::min(room, line_metrics.horizontalAdvance(look_.badge) + UiKit::pxf(12));
        const QString badge =
            line_metrics.elidedText(look_.badge, Qt::ElideRight, w - UiKit::pxf(12));
        const QRectF chip(x, line.center().y() - line_metrics.height() / 2 - UiKit::pxf(2), w,
                          line_metrics.height() + UiKit::pxf(4));
        p.setPen(QPen(look_.badge_color, UiKit::pxf(1.5)));
        p.setBrush(UiKit::alpha(look_.badge_color, 0.14));
        p.drawRoundedRect(chip, chip.height() / 2, chip.height() / 2);
        p.setPen(look_.badge_color);
        p.drawText(chip, Qt::AlignCenter | Qt::TextSingleLine, badge);
        x = chip.right() + UiKit::pxf(8);
    }
    if (!look_.damage.isEmpty()) {
        p.setPen(UiKit::BAD);
        p.drawText(QRectF(x, line.top(), std::max(0.0, inner.right() - x), line.height()),
                   Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, look_.damage);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(UiKit::alpha(UiKit::LINE, 0.8));
    p.drawRoundedRect(bar, bar_h / 2, bar_h / 2);
    // The floor of 1 prevents a division by zero, and the clamp keeps the fill inside the track:
    // 30 of 40 fills 0.75, 50 of 40 fills it all.
    const double share = std::clamp(look_.pool / std::max(1.0, look_.full), 0.0, 1.0);
    if (share > 0) {
        p.setBrush(look_.health);
        p.drawRoundedRect(QRectF(bar.left(), bar.top(), bar.width() * share, bar_h), bar_h / 2,
                          bar_h / 2);
    }
}
