// The card of a selected stronghold: its name and level, defences, buildings, the seat's drafted
// work and lord, and the one button that opens its settlement sheet.
#pragma once

#include <string_view>

#include "client/ui/kit_box.h"
#include "rules/base/value.h"

class HoldCard : public KitBox {
    Q_OBJECT

  public:
    explicit HoldCard(QWidget* parent = nullptr);

    void show_hold(const Value& view, const Value& content, const Value& hold,
                   const Value& work = Value::object(), std::string_view lord = "");

  Q_SIGNALS:
    void manage_requested();
};
