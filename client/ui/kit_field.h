// The kit's one-line text field: a raised plate with a line-coloured border that turns gold
// while it has focus, a dim hint, and a limit counted in characters (code points), pastes
// included.
#pragma once

#include <QLineEdit>

class KitField : public QLineEdit {
    Q_OBJECT
  public:
    KitField(const QString& placeholder, int limit, const QString& text, QWidget* parent = nullptr);

    int limit() const { return limit_; }
    // Code points of a text; a lone surrogate counts as one.
    static int characters(const QString& text);
    // The longest start of `text` that holds at most `limit` code points.
    static QString clipped(const QString& text, int limit);

    // What a rebuild carries from the field it replaces to the new one: the typed text, the
    // focus and the caret.
    struct Carry {
        QString text;
        bool focus = false;
        int caret = -1;
    };
    // From the old field, or only `typed` when there was none.
    static Carry carry(const KitField* old, const QString& typed);
    // Takes the focus and caret back; the text was given when the field was made.
    void take(const Carry& carry);

  Q_SIGNALS:
    // Return was pressed; carries the text as it stands.
    void submitted(const QString& text);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    int limit_;
};
