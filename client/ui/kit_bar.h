// A progress bar from 0 to the larger of `full` and 1, without text; it ignores touches.
#pragma once

#include <QColor>
#include <QWidget>

class KitBar : public QWidget {
    Q_OBJECT
  public:
    KitBar(double value, double full, const QColor& color, double height,
           QWidget* parent = nullptr);
    double maximum() const { return full_; }
    double value() const { return value_; }
    // The filled share, 0 to 1.
    double ratio() const { return value_ / full_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    double value_;
    double full_;
    QColor color_;
};
