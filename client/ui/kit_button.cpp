// Buttons paint every state themselves; the glow of the active look is a drop shadow in gold.
#include "client/ui/kit_button.h"

#include <algorithm>

#include <QEnterEvent>
#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include "client/sfx/sfx.h"
#include "client/ui/ui_kit.h"
#include "platform/device.h"

namespace {

// The base tint of the idle and disabled looks, which differ in the opacity laid over it.
const QColor GLASS = QColor::fromRgbF(0.62f, 0.68f, 0.82f);

}  // namespace

// active_ starts as the opposite of the wanted state so that the closing set_active() call gets
// past its early return and applies the look, glow included. Starting it at the wanted state would
// leave an active button without its glow.
KitButton::KitButton(const QString& text, std::function<void()> on_press, bool active,
                     QWidget* parent)
    : QAbstractButton(parent),
      on_press_(std::move(on_press)),
      active_(!active),
      anim_(new QVariantAnimation(this)) {
    setText(text);
    setFont(UiKit::bold_font(UiKit::LEAD));
    setFocusPolicy(Qt::NoFocus);
    setMinimumHeight(UiKit::px(UiKit::TOUCH));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
    anim_->setDuration(PRESS_MSEC);
    anim_->setEasingCurve(QEasingCurve::InOutSine);
    connect(anim_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        scale_ = v.toDouble();
        update();
    });
    // QAbstractButton also emits released when the pointer is dragged off the button, so the scale
    // recovers there too, while clicked, and with it the action, needs a release inside.
    connect(this, &QAbstractButton::pressed, this, [this] { animate_to(PRESSED_SCALE); });
    connect(this, &QAbstractButton::released, this, [this] { animate_to(1.0); });
    connect(this, &QAbstractButton::clicked, this, &KitButton::pressed_through);
    set_active(active);
}

KitButton::~KitButton() = default;

void KitButton::set_active(bool active) {
    if (active == active_) return;
    active_ = active;
    if (active_) {
        // The widget owns its effect: setting another one, or null in the other branch, deletes
        // the one before, so no pointer to the glow is kept.
        auto* glow = new QGraphicsDropShadowEffect(this);
        glow->setColor(UiKit::alpha(UiKit::EDGE, 0.22));
        glow->setBlurRadius(UiKit::pxf(14));
        glow->setOffset(0, UiKit::pxf(4));
        setGraphicsEffect(glow);
    } else {
        setGraphicsEffect(nullptr);
    }
    update();
}

void KitButton::set_text_size(double size) {
    setFont(UiKit::bold_font(size));
    // Both size hints are computed from the font, so the layout has to ask for them again.
    updateGeometry();
}

// A text with line breaks (a price over the reason it cannot be paid) stands on several lines.
QSize KitButton::sizeHint() const {
    const QFontMetrics fm(font());
    const QStringList lines = text().split(QLatin1Char('\n'));
    int widest = 0;
    for (const QString& line : lines) widest = std::max(widest, fm.horizontalAdvance(line));
    // The padding equals the side margin paintEvent() leaves, so a button at its hinted width
    // shows its widest line uncut.
    return {widest + 2 * UiKit::px(8), std::max(minimumHeight(), lines_height(lines.size()))};
}

QSize KitButton::minimumSizeHint() const {
    // The text width is left out on purpose of the minimum: a layout may squeeze the button
    // narrower than its text, and paintEvent() then clips what does not fit.
    return {2 * UiKit::px(8),
            std::max(minimumHeight(), lines_height(text().count(QLatin1Char('\n')) + 1))};
}

int KitButton::lines_height(qsizetype lines) const {
    // Zero lets the minimum height win in the callers' std::max. With two lines at a spacing of 20
    // pixels and a padding of 12, the result is 2 * 20 + 24 = 64.
    if (lines <= 1) return 0;
    return static_cast<int>(lines) * QFontMetrics(font()).lineSpacing() + 2 * UiKit::px(12);
}

void KitButton::animate_to(double scale) {
    // A hidden button has nothing to animate, so it goes straight to full size and will not appear
    // shrunken when shown.
    if (!isVisible()) {
        scale_ = 1.0;
        return;
    }
    anim_->stop();
    // Starting from the current scale lets a quick release turn a half-finished shrink around
    // without a jump.
    anim_->setStartValue(scale_);
    anim_->setEndValue(scale);
    anim_->start();
}

void KitButton::pressed_through() {
    if (!isEnabled()) return;
    Sfx::play(QStringLiteral("ui_tap"));
    if (Device::is_mobile()) Device::vibrate(VIBRATE_MSEC);
    // An empty action is allowed; the press then gives just its sound and vibration. The action
    // comes last, after the feedback has been started.
    if (on_press_) on_press_();
}

void KitButton::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void KitButton::leaveEvent(QEvent* event) {
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void KitButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    // Scaling about the centre keeps the button in place while it shrinks: at width 200 and scale
    // 0.97 the left edge moves in to 3 and the right edge to 197.
    p.translate(centre);
    p.scale(scale_, scale_);
    p.translate(-centre);

    const QRectF area = QRectF(rect());
    const double radius = UiKit::pxf(UiKit::ROUND);
    const double bw = UiKit::pxf(2);
    const bool down = isDown();
    QColor text_color;
    // Disabled is tested first, so it overrides the gold look and the hover and press shades.
    if (!isEnabled()) {
        p.setPen(QPen(UiKit::alpha(GLASS, 0.08), bw));
        p.setBrush(UiKit::alpha(GLASS, 0.04));
        // A pen is centred on its path, so the rectangle is drawn in by half the border width;
        // otherwise the outer half would be cut off at the widget's edge.
        p.drawRoundedRect(area.adjusted(bw / 2, bw / 2, -bw / 2, -bw / 2), radius, radius);
        text_color = UiKit::alpha(UiKit::DIM, 0.4);
    } else if (active_) {
        // A press outranks hover; 100 leaves the colour unchanged and 122 makes it 22 percent
        // brighter.
        const QColor fill = UiKit::EDGE.lighter(down ? 122 : hovered_ ? 108 : 100);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(area, radius, radius);
        // The border runs only along the top: clip a rim of the rounded shape.
        QPainterPath shape;
        shape.addRoundedRect(area, radius, radius);
        // Unclipped, the straight strip would stick out past the rounded corners. The save and
        // restore confine this clip to the strip.
        p.save();
        p.setClipPath(shape);
        p.fillRect(QRectF(area.left(), area.top(), area.width(), bw), UiKit::EDGE.lighter(125));
        p.restore();
        text_color = UiKit::INK;
    } else {
        const double opacity = down ? 0.24 : hovered_ ? 0.15 : 0.11;
        p.setPen(QPen(UiKit::alpha(GLASS, 0.22), bw));
        p.setBrush(UiKit::alpha(GLASS, opacity));
        p.drawRoundedRect(area.adjusted(bw / 2, bw / 2, -bw / 2, -bw / 2), radius, radius);
        text_color = UiKit::TEXT;
    }
    if (text().isEmpty()) return;
    const int margin = UiKit::px(8);
    const QRectF text_area = area.adjusted(margin, 0, -margin, 0);
    p.setClipRect(text_area);
    p.setPen(text_color);
    p.setFont(font());
    // A line break in the text is kept (the sound switches show the kind over its state).
    const int lines = text().contains(QLatin1Char('\n')) ? 0 : int(Qt::TextSingleLine);
    p.drawText(text_area, int(Qt::AlignCenter) | lines, text());
}
