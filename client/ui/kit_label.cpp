// Labels set their face and colour once; the shell rebuilds them when the scale changes.
#include "client/ui/kit_label.h"

KitLabel::KitLabel(const QString& text, const QFont& font, const QColor& color, bool wrap,
                   QWidget* parent)
    : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setText(text);
    setFont(font);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, color);
    pal.setColor(QPalette::Text, color);
    setPalette(pal);
    // Inside a button a label would take the button's text role, which the kit never sets.
    setForegroundRole(QPalette::WindowText);
    setWordWrap(wrap);
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    if (wrap) setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
}

QColor KitLabel::color() const {
    return palette().color(QPalette::WindowText);
}
