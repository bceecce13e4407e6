// The one icon element: a packaged image for the kinds that have art, else a flat shape drawn
// in a tint, so that every screen works without any art.
#pragma once

#include <array>
#include <string_view>
#include <utility>

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QWidget>

class UiIcon : public QWidget {
    Q_OBJECT
  public:
    // Kind -> image file under "assets/ui", without ".png".
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 28> ART{{
        {"materiel", "icon_materiel"},
        {"energy", "icon_energy"},
        {"command", "icon_command"},
        {"vp", "icon_relic"},
        {"nav_map", "nav_map"},
        {"nav_command", "nav_command"},
        {"nav_dispatch", "nav_dispatch"},
        {"nav_menu", "nav_menu"},
        {"nav_research", "nav_research"},
        {"nav_diplomacy", "nav_diplomacy"},
        {"emblem_assize", "emblem_assize"},
        {"emblem_host", "emblem_host"},
        {"emblem_kiln", "emblem_kiln"},
        {"emblem_gale", "emblem_gale"},
        {"building_muster_hall", "building_muster_hall"},
        {"building_war_yard", "building_war_yard"},
        {"building_tithe_barn", "building_tithe_barn"},
        {"building_ley_well", "building_ley_well"},
        {"building_ramparts", "building_ramparts"},
        {"building_court", "building_court"},
        {"building_hall_of_writs", "building_hall_of_writs"},
        {"building_ossuary", "building_ossuary"},
        {"building_great_kiln", "building_great_kiln"},
        {"building_counting_house", "building_counting_house"},
        {"settlement_1", "settlement_1"},
        {"settlement_2", "settlement_2"},
        {"settlement_3", "settlement_3"},
        {"plot_empty", "plot_empty"},
    }};
    // Images at this size or more are drawn with crisp, unsmoothed sampling.
    static constexpr double CRISP_SIZE = 64;

    explicit UiIcon(const QString& kind = QStringLiteral("dot"), const QColor& tint = Qt::white,
                    double size = 28, QWidget* parent = nullptr);

    // Whether ART lists the kind.
    static bool in_art(const QString& kind);
    // The packaged image of an ART kind; null when the kind has no art or the file is missing,
    // empty or corrupt.
    static QImage art_image(const QString& kind);
    // The drawn shape of a kind in a square of side `side` centred on `centre`.
    static QPainterPath shape(const QString& kind, QPointF centre, double side);

    const QString& kind() const { return kind_; }
    const QColor& tint() const { return tint_; }
    bool shows_image() const { return !image_.isNull(); }
    bool smooth() const { return size_ < CRISP_SIZE; }
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString kind_;
    QColor tint_;
    double size_;
    QImage image_;
};
