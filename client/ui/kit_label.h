// A line of plain text at a kit size and colour; never read as rich text.
#pragma once

#include <QLabel>

class KitLabel : public QLabel {
    Q_OBJECT
  public:
    KitLabel(const QString& text, const QFont& font, const QColor& color, bool wrap,
             QWidget* parent = nullptr);
    QColor color() const;
};
