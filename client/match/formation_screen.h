// The sheet where an army's squads take their places in two ranks of three: tap a squad, then
// the slot it should take; the whole slot list goes into the draft's "formations".
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "client/ui/kit_panel.h"
#include "rules/base/value.h"

class FormationScreen : public KitPanel {
    Q_OBJECT

  public:
    static constexpr int64_t SLOTS = 6;

    explicit FormationScreen(QWidget* parent = nullptr);

    void open(const Value& army, std::shared_ptr<Value> draft, const Value& content,
              std::array<double, 2> pad);

    // The working slots after a tap on `slot`, with the pick before and after it; true when the
    // tap completed a move.
    static bool tap(std::vector<int64_t>& slots, int64_t& picked, int64_t slot);
    // One slot per squad: the drafted list when it holds one whole number per squad, else the
    // squads' own slots.
    static std::vector<int64_t> working_slots(const Value& army, const Value& drafted);

    const std::vector<int64_t>& slots() const { return slots_; }
    int64_t picked() const { return picked_; }

  Q_SIGNALS:
    void changed();
    void closed();

  private:
    void rebuild();
    void _tapped(int64_t slot);
    int64_t _squad_in(int64_t slot) const;

    Value army_ = Value::object();
    std::shared_ptr<Value> draft_;
    const Value* content_ = nullptr;
    std::array<double, 2> pad_{0, 0};
    std::vector<int64_t> slots_;
    int64_t picked_ = -1;
};
