// A kit row or column: a bare widget holding a box layout with the kit's separation.
#pragma once

#include <QBoxLayout>
#include <QWidget>

class KitBox : public QWidget {
    Q_OBJECT
  public:
    KitBox(QBoxLayout::Direction direction, double separation, QWidget* parent = nullptr);
    QBoxLayout* box() const { return box_; }
    // Adds an item; returns it so builders can be nested in one expression.
    template <typename W>
    W* add(W* widget, int stretch = 0, Qt::Alignment align = {}) {
        box_->addWidget(widget, stretch, align);
        return widget;
    }

  private:
    QBoxLayout* box_;
};
