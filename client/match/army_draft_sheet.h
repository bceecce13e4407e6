// What the full-screen sheets over one army's drafted orders share: the view, draft and content
// they were opened with, a rebuild at a turn of the device, and a note with the way back once
// the army is no longer in the view.
#pragma once

#include <array>
#include <cstdint>

#include "client/ui/kit_panel.h"
#include "rules/base/value.h"

class KitBox;
class OrderDraft;

class ArmyDraftSheet : public KitPanel {
    Q_OBJECT

  public:
    static constexpr double WIDE_WIDTH = 1500;

    void open(const Value& view, OrderDraft* draft, const Value& content, std::array<double, 2> pad,
              int64_t army_id);

  Q_SIGNALS:
    void closed();

  protected:
    explicit ArmyDraftSheet(QWidget* parent);
    void resizeEvent(QResizeEvent* event) override;
    virtual void rebuild() = 0;
    // Empties the sheet and lays out its column. Without the army (or a draft) the column holds
    // only the note of `gone_key` and a way back, and `army` is null.
    KitBox* begin_column(const char* gone_key, const Value*& army);

    Value view_ = Value::object();
    OrderDraft* draft_ = nullptr;
    const Value* content_ = nullptr;
    std::array<double, 2> pad_{0, 0};
    int64_t army_id_ = -1;
    bool wide_ = false;
};
