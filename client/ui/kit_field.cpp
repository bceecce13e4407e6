// The field paints its own plate and border under QLineEdit's text and caret; a validator holds
// the limit in code points, since QLineEdit's own maximum counts UTF-16 units.
#include "client/ui/kit_field.h"

#include <algorithm>

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QValidator>

#include "client/ui/ui_kit.h"

namespace {

// Invalid makes QLineEdit refuse the edit and keep the earlier text. Intermediate is never
// returned, so a text within the limit, even an empty one, does not hold back returnPressed.
class LengthValidator : public QValidator {
  public:
    LengthValidator(int limit, QObject* parent) : QValidator(parent), limit_(limit) {}
    State validate(QString& input, int&) const override {
        return KitField::characters(input) <= limit_ ? Acceptable : Invalid;
    }

  private:
    int limit_;
};

}  // namespace

KitField::KitField(const QString& placeholder, int limit, const QString& text, QWidget* parent)
    : QLineEdit(parent), limit_(limit) {
    setFrame(false);
    setFont(UiKit::body_font(UiKit::LEAD));
    QPalette pal = palette();
    // QLineEdit paints after the plate, so an opaque base would cover it.
    pal.setColor(QPalette::Base, Qt::transparent);
    pal.setColor(QPalette::Text, UiKit::TEXT);
    pal.setColor(QPalette::PlaceholderText, UiKit::DIM);
    pal.setColor(QPalette::Highlight, UiKit::EDGE_DIM);
    pal.setColor(QPalette::HighlightedText, UiKit::TEXT);
    setPalette(pal);
    setAttribute(Qt::WA_TranslucentBackground);
    setTextMargins(UiKit::px(16), 0, UiKit::px(16), 0);
    setMinimumHeight(UiKit::px(UiKit::TOUCH));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setPlaceholderText(placeholder);
    // setValidator() does not take ownership; the parent is what deletes the validator with the
    // field.
    setValidator(new LengthValidator(limit_, this));
    // setText() is not checked by the validator, so the starting text has to be cut here.
    setText(clipped(text, limit_));
    setCursorPosition(static_cast<int>(this->text().size()));
    connect(this, &QLineEdit::returnPressed, this, [this] { Q_EMIT submitted(this->text()); });
}

// A surrogate pair is stepped over as one: "a", an emoji stored as a pair, and "b" make 4 UTF-16
// units but count as 3.
int KitField::characters(const QString& text) {
    int n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        ++n;
    }
    return n;
}

QString KitField::clipped(const QString& text, int limit) {
    int n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The test comes before a character is consumed, so the cut falls at the start of a code
        // point and cannot split a pair. For "a", a pair and "b" with limit 2, n reaches 2 after
        // index 2, and the loop returns left(3). The limit must not be negative: n would never
        // equal it, and the whole text would come back.
        if (n == limit) return text.left(i);
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        ++n;
    }
    return text;
}

void KitField::paintEvent(QPaintEvent* event) {
    {
        // The inner scope ends this painter before QLineEdit opens its own; a widget can have just
        // one active painter at a time.
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double line = UiKit::pxf(2);
        const QRectF r = QRectF(rect()).adjusted(line / 2, line / 2, -line / 2, -line / 2);
        p.setPen(QPen(hasFocus() ? UiKit::EDGE : UiKit::LINE, line));
        p.setBrush(UiKit::PLATE_HI);
        p.drawRoundedRect(r, UiKit::pxf(UiKit::ROUND), UiKit::pxf(UiKit::ROUND));
    }
    QLineEdit::paintEvent(event);
}

void KitField::keyPressEvent(QKeyEvent* event) {
    // A paste longer than the room left takes what fits rather than nothing.
    if (event->matches(QKeySequence::Paste) && !isReadOnly()) {
        // simplified() trims the ends and turns line breaks and runs of whitespace into single
        // spaces, before the length is measured.
        const QString pasted = QGuiApplication::clipboard()->text().simplified();
        const QString kept =
            hasSelectedText() ? text().remove(selectionStart(), selectedText().size()) : text();
        // insert() replaces the selection, so selected characters count as free room: with limit
        // 10 and 8 characters, 3 of them selected, 5 are kept and 5 may be pasted.
        insert(clipped(pasted, std::max(0, limit_ - characters(kept))));
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void KitField::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // The border colour follows the focus, so the whole plate is repainted.
    update();
}

void KitField::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    update();
}

KitField::Carry KitField::carry(const KitField* old, const QString& typed) {
    if (!old) return {typed, false, -1};
    return {old->text(), old->hasFocus(), old->cursorPosition()};
}

void KitField::take(const Carry& carry) {
    // A field that was not being edited must not draw the focus to its replacement.
    if (!carry.focus) return;
    setFocus();
    // The new text may be shorter than the old one, so the caret is held to its end.
    if (carry.caret >= 0) setCursorPosition(std::min<int>(carry.caret, int(text().size())));
}
