// The card of a selected hex: its terrain and place, what stands and grows there, and a wreck.
#pragma once

#include <cstdint>

#include "client/ui/kit_box.h"
#include "rules/base/value.h"

struct CellIndex;

class HexCard : public KitBox {
    Q_OBJECT

  public:
    explicit HexCard(QWidget* parent = nullptr);

    void show_hex(const Value& view, const CellIndex& index, const Value& content, int64_t cell);
};
