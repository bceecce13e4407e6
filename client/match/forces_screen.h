// The roster: the seat's field armies with the lords waiting off the field, and its strongholds,
// each with a button that selects it on the table.
#pragma once

#include <array>
#include <cstdint>

#include <QString>

#include "client/ui/kit_panel.h"
#include "rules/base/value.h"

class KitBox;
class OrderDraft;

class ForcesScreen : public KitPanel {
    Q_OBJECT

  public:
    explicit ForcesScreen(QWidget* parent = nullptr);

    void open(const Value& view, const OrderDraft* draft, const Value& content,
              std::array<double, 2> pad, const QString& tab = QStringLiteral("armies"));
    void show_tab(const QString& tab);
    const QString& tab() const { return tab_; }

  Q_SIGNALS:
    void army_picked(int64_t army_id);
    void hold_picked(int64_t hold_id);
    void closed();

  private:
    void rebuild();
    void _armies(KitBox* into);
    void _holds(KitBox* into);

    Value view_ = Value::object();
    const OrderDraft* draft_ = nullptr;
    const Value* content_ = nullptr;
    std::array<double, 2> pad_{0, 0};
    QString tab_ = QStringLiteral("armies");
};
