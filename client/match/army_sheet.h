// The sheet behind an army card's More button: tactics, bombardment targets, skills, founding,
// the stratagem and the formation. Every control only announces the choice.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "client/ui/kit_panel.h"
#include "rules/base/value.h"

struct CellIndex;

class ArmySheet : public KitPanel {
    Q_OBJECT

  public:
    // One army the sheet offers as a bombardment target.
    struct Target {
        int64_t army = -1;
        int64_t owner = -1;
        int64_t cell = -1;
    };

    explicit ArmySheet(QWidget* parent = nullptr);

    void open(const Value& view, const CellIndex& index, const Value& content, const Value& army,
              const Value& order, int64_t command_left, std::array<double, 2> pad,
              int64_t skill_pts = 0);

    // The hostile armies within bombardment range of the army, in the view's order; none without
    // standing artillery.
    static std::vector<Target> bombard_targets(const Value& view, const Value& content,
                                               const Value& army);

  Q_SIGNALS:
    void found_requested();
    void overwatch_requested();
    void bombard_picked(int64_t target_cell);
    void scout_requested();
    void raid_requested();
    void skills_requested();
    void stratagem_picked(const std::string& stratagem);
    void formation_requested();
    void closed();
};
