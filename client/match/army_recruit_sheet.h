// The sheet behind an army card's Recruit button: where the army draws recruits from, its queue
// with one slot per place, and one button per recruitable unit with its price or first reason.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include <QString>

#include "client/ui/kit_panel.h"
#include "rules/base/value.h"

class KitBox;
class OrderDraft;

class ArmyRecruitSheet : public KitPanel {
    Q_OBJECT

  public:
    static constexpr double WIDE_WIDTH = 1500;

    // What one unit button offers: its text key, filled text and whether it is locked.
    struct Offer {
        QString key;
        QString text;
        bool locked = false;
    };

    explicit ArmyRecruitSheet(QWidget* parent = nullptr);

    void open(const Value& view, OrderDraft* draft, const Value& content, std::array<double, 2> pad,
              int64_t army_id);

    // The offer of one unit to the army with the shown queue.
    static Offer unit_offer(const Value& view, const Value& content, const Value& army,
                            const Value& queue, std::string_view unit_id);

  Q_SIGNALS:
    void closed();

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void rebuild();
    void _supply(KitBox* into, const Value& army, const Value& queue);
    void _units(KitBox* into, const Value& army, const Value& queue);

    Value view_ = Value::object();
    OrderDraft* draft_ = nullptr;
    const Value* content_ = nullptr;
    std::array<double, 2> pad_{0, 0};
    int64_t army_id_ = -1;
    bool wide_ = false;
};
