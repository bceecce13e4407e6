// A kit surface that paints itself: fill, corner radius and a border on all or some sides.
#pragma once

#include <QColor>
#include <QWidget>

class KitPanel : public QWidget {
    Q_OBJECT
  public:
    struct Look {
        QColor fill;
        double fill_opacity = 1.0;
        double radius = 0;  // design units
        QColor border;
        double border_opacity = 1.0;
        double border_width = 0;  // design units; 0 draws none
        bool border_all = true;   // else only along the edges below
        bool border_top = false;
        bool border_bottom = false;
    };

    explicit KitPanel(const Look& look, QWidget* parent = nullptr);
    const Look& look() const { return look_; }
    void set_look(const Look& look);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    Look look_;
};
