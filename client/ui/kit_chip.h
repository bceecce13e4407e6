// A pill of bold text: outlined in its colour, or filled with it.
#pragma once

#include <QColor>
#include <QWidget>

class KitChip : public QWidget {
    Q_OBJECT
  public:
    KitChip(const QString& text, const QColor& color, bool filled, QWidget* parent = nullptr);
    const QString& text() const { return text_; }
    bool filled() const { return filled_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString text_;
    QColor color_;
    bool filled_;
};
