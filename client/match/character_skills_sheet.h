// The sheet where an army's lord and hero choose the skill they learn this round.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "client/ui/kit_panel.h"
#include "rules/base/value.h"

class KitBox;
class OrderDraft;

class CharacterSkillsSheet : public KitPanel {
    Q_OBJECT

  public:
    static constexpr double WIDE_WIDTH = 1500;

    explicit CharacterSkillsSheet(QWidget* parent = nullptr);

    void open(const Value& view, OrderDraft* draft, const Value& content, std::array<double, 2> pad,
              int64_t army_id);

  Q_SIGNALS:
    void closed();

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void rebuild();
    void _character(KitBox* into, std::string_view kind, const Value& squad);

    Value view_ = Value::object();
    OrderDraft* draft_ = nullptr;
    const Value* content_ = nullptr;
    std::array<double, 2> pad_{0, 0};
    int64_t army_id_ = -1;
    bool wide_ = false;
};
