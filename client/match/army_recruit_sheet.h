// The sheet behind an army card's Recruit button: where the army draws recruits from, its queue
// with one slot per place, and one button per recruitable unit with its price or first reason.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include <QString>

#include "client/match/army_draft_sheet.h"
#include "rules/base/value.h"

class KitBox;
class OrderDraft;

class ArmyRecruitSheet : public ArmyDraftSheet {
    Q_OBJECT

  public:
    // What one unit button offers: its text key, filled text and whether it is locked.
    struct Offer {
        QString key;
        QString text;
        bool locked = false;
    };

    explicit ArmyRecruitSheet(QWidget* parent = nullptr);

    // The offer of one unit to the army with the shown queue.
    static Offer unit_offer(const Value& view, const Value& content, const Value& army,
                            const Value& queue, std::string_view unit_id);

  private:
    void rebuild() override;
    void _supply(KitBox* into, const Value& army, const Value& queue);
    void _units(KitBox* into, const Value& army, const Value& queue);
};
