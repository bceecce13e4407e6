// The wrapping button: a kit button drawing no text of its own under a label that wraps.
#include "client/home/wrap_button.h"

#include <QEvent>
#include <QVBoxLayout>

#include "client/ui/kit_label.h"
#include "client/ui/ui_kit.h"

namespace {

constexpr double PAD = 12;

}  // namespace

WrapButton::WrapButton(const QString& text, double size, const QColor& color, double min_height,
                       std::function<void()> on_press, bool active, QWidget* parent)
    : KitButton(QString(), std::move(on_press), active, parent),
      color_(color),
      min_height_(min_height) {
    label_ = new KitLabel(text, UiKit::bold_font(size), active ? UiKit::INK : color, true, this);
    label_->setAlignment(Qt::AlignCenter);
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A button's children would take its button-text role, which the label's palette leaves.
    label_->setForegroundRole(QPalette::WindowText);
    auto* box = new QVBoxLayout(this);
    const int pad = UiKit::px(PAD);
    box->setContentsMargins(pad, pad / 2, pad, pad / 2);
    box->addWidget(label_);
    setAccessibleName(text);
    setMinimumHeight(UiKit::px(min_height));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QString WrapButton::shown_text() const {
    return label_->text();
}

int WrapButton::heightForWidth(int width) const {
    const int pad = UiKit::px(PAD);
    const int inner = std::max(1, width - 2 * pad);
    return std::max(UiKit::px(min_height_), label_->heightForWidth(inner) + 2 * pad);
}

QSize WrapButton::sizeHint() const {
    const int pad = UiKit::px(PAD);
    const QSize label = label_->sizeHint();
    return {std::min(label.width(), UiKit::px(600)) + 2 * pad,
            std::max(UiKit::px(min_height_), label.height() + 2 * pad)};
}

void WrapButton::resizeEvent(QResizeEvent* event) {
    KitButton::resizeEvent(event);
    // Layouts of plain boxes ask no height for a width: keep the least height in step.
    const int want = heightForWidth(width());
    if (minimumHeight() != want) setMinimumHeight(want);
}

void WrapButton::changeEvent(QEvent* event) {
    KitButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        QPalette pal = label_->palette();
        const QColor c = !isEnabled() ? UiKit::alpha(UiKit::DIM, 0.4)
                         : active()   ? UiKit::INK
                                      : color_;
        pal.setColor(QPalette::WindowText, c);
        label_->setPalette(pal);
    }
}
