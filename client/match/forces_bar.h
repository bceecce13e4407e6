// The strip of the seat's field armies, a tile each with its size and status, and the roster
// button at its end; and the status record that tiles, roster and checklist share.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include <QColor>
#include <QPointer>
#include <QString>

#include "client/ui/kit_panel.h"
#include "rules/base/value.h"

class KitButton;
class OrderDraft;
class QScrollArea;

class ForcesBar : public KitPanel {
    Q_OBJECT

  public:
    static constexpr double TILE_WIDTH = 114;
    static constexpr double TILE_HEIGHT = 96;
    static constexpr double ROSTER_WIDTH = 96;
    static constexpr double GAP = 8;
    static constexpr double PAD_X = 10;
    static constexpr double PAD_Y = 8;

    struct Status {
        QString tag;
        QColor color;
        bool idle = false;
    };
    // The bar's size and its scroller's width for n tiles in `max_width` design units; a
    // scroller width of 0 hides it.
    struct Fit {
        double width = 0;
        double height = 0;
        double scroller = 0;
    };

    explicit ForcesBar(QWidget* parent = nullptr);

    void show_forces(const Value& view, const Value& content, const OrderDraft& draft,
                     int64_t selected_army_id);
    void fit_width(double max_width);

    static std::vector<const Value*> player_armies(const Value& view, int64_t seat);
    static Status status_info(const Value& view, const OrderDraft& draft, const Value& army,
                              const std::set<int64_t>& engaged);
    static const Value* lord_of(const Value& army, const Value& content);
    static QString lord_name(const Value& army, const Value& content);
    static QString status_text(const Status& status);
    // The lord's portrait at `side` units when the army's lord has one, else null.
    static QWidget* portrait(const Value& army, const Value& content, double side);
    static Fit fit(int64_t tiles, double max_width);

    int64_t tiles() const { return tiles_; }

  Q_SIGNALS:
    void army_selected(int64_t army_id);
    void roster_requested();

  private:
    int64_t tiles_ = -1;
    QPointer<QScrollArea> scroller_;
    QPointer<KitButton> roster_;
};
