// The bottom bar of the match screen: the checklist's summary with the next-item and commit
// buttons between moves, the move preview with march, cancel and confirm in move mode.
#pragma once

#include <cstdint>

#include "client/ui/kit_box.h"
#include "rules/base/value.h"

class QScrollArea;
class KitButton;
class KitPanel;

class TurnBar : public KitBox {
    Q_OBJECT

  public:
    explicit TurnBar(bool wide, QWidget* parent = nullptr);

    void add_tip(const QString& text);
    void show_checklist(const Value& items, int64_t seat);
    void show_move(const Value& army, const Value& order, KitPanel* preview, bool picked,
                   bool can_march);

    // The scroll area of the words (wide only, else null) and the column of the buttons.
    QScrollArea* scroll() const { return scroll_; }
    KitBox* actions() const { return actions_; }
    KitBox* words() const { return words_; }

  Q_SIGNALS:
    void next_requested();
    void commit_requested();
    void march_toggled();
    void move_cancelled();
    void move_confirmed();

  private:
    KitButton* _sized(KitButton* button);

    bool wide_;
    QScrollArea* scroll_ = nullptr;
    KitBox* words_ = nullptr;
    KitBox* actions_ = nullptr;
};
