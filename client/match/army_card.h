// The card of a selected army: what it is, and for an own field army its order, points, rank,
// count, supply, recruitment and six actions; a foreign army may offer the verdict. Every button
// only announces the press.
#pragma once

#include <cstdint>

#include "client/ui/kit_box.h"
#include "rules/base/value.h"

class ArmyCard : public KitBox {
    Q_OBJECT

  public:
    // The most stars the rank chip shows.
    static constexpr int64_t MAX_STARS = 3;

    explicit ArmyCard(QWidget* parent = nullptr);

    void show_army(const Value& view, const Value& content, const Value& army, const Value& order,
                   bool drafted, bool wide, const Value& recruit_queue = Value::array(),
                   int64_t skill_pts = 0, int64_t drafted_verdict = 0);

    // The header's title key for the army as the seat sees it.
    static const char* title_key(const Value& view, const Value& army);
    // Whether the seat may pronounce its verdict on the army now.
    static bool offers_verdict(const Value& view, const Value& content, const Value& army);

  Q_SIGNALS:
    void move_requested();
    void recruit_requested();
    void hold_requested();
    void stance_requested();
    void more_requested();
    void undo_requested();
    void verdict_requested();

  private:
    void _status_row(const Value& view, const Value& content, const Value& army,
                     const Value& order);
    void _actions(const Value& order, bool drafted, const Value& recruit_queue, int64_t skill_pts);
    void _verdict_button(const Value& view, const Value& content, const Value& army,
                         int64_t drafted_verdict);
};
