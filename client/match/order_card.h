// The move preview of one army and one ArmyOrder: its summary, the rounds its route takes and,
// for an assault, the battle forecast against what stands on the target.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include <QColor>
#include <QString>

#include "rules/base/value.h"
#include "rules/map/cell_index.h"

class KitPanel;
class QWidget;

namespace OrderCard {

inline constexpr int64_t FORECAST_RUNS = 150;
// Rounds of a route that get a chip of their own.
inline constexpr int64_t CHIP_ROUNDS = 3;

// What the card shows, as texts; `build` lays them out.
struct Preview {
    QColor accent;
    QString title;
    QString hint;                                 // no path: the note or the reach hint
    std::vector<std::pair<QString, bool>> chips;  // text, first (filled) chip
    QString eta;
    QString last;  // the note, else an assault's forecast; "" for none
};

// The chips and the arrival line of a route whose steps are reached in `rounds`.
void route_lines(const std::vector<int64_t>& rounds, Preview& into);
// The forecast text of the army's assault on `target`, "" when nothing foreign stands there.
QString forecast_text(const Value& view, int64_t army_id, int64_t target, const Value& content);
Preview preview(const Value& view, const CellIndex& index, const Value& content, const Value& army,
                const Value& order, const QString& note);
// Lets a wrapping label report its height for a width, so the layout can size the bar's words.
QWidget* wrapped(QWidget* label);
// A new card without a parent.
KitPanel* build(const Value& view, const CellIndex& index, const Value& content, const Value& army,
                const Value& order, const QString& note);

}  // namespace OrderCard
