// One squad of the battle replay's grids, painted whole: icon, name and rank stars, models
// left with a status badge and the damage of the step, a health bar, and the step's mark.
#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

class SquadCard : public QWidget {
    Q_OBJECT
  public:
    enum class Mark { None, Acting, Targeted };
    struct Look {
        bool empty = true;  // a slot with no squad: a bare plate
        QString name;
        int stars = 0;
        bool gone = false;
        QString count;
        QString badge;
        QColor badge_color;
        QString damage;
        double pool = 0;
        double full = 1;
        QColor health;
        Mark mark = Mark::None;
        QString icon;  // a drawn icon kind, or an image in `image`
        QColor icon_tint;
        QImage image;
        double icon_size = 26;
        bool operator==(const Look&) const = default;
    };

    SquadCard(double min_height, QWidget* parent = nullptr);
    void set_look(const Look& look);
    const Look& look() const { return look_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    Look look_;
};
