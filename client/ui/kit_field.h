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
