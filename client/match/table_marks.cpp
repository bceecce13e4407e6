// Table marks: the moving army shows its pending route over its drafted one.
#include "client/match/table_marks.h"

#include "client/match/match_selection.h"
#include "client/match/order_draft.h"
#include "rules/military/armies.h"
#include "rules/military/movement.h"

namespace TableMarks {

// Turns the view and the seat's unsent choices into plain data for drawing. paths combines each
// army's drafted order with the selection's say on it, while reach depends on the selection alone.
// Both only read their arguments and build a fresh result on each call.
Value paths(const Value& view, const CellIndex& index, const Value& content,
            const OrderDraft& draft, const MatchSelection& selection) {
    Value out = Value::array();
    const int64_t me = Val::get_int(view, "me", -1);
    for (const Value& army : Val::get_list(view, "armies")) {
        if (Val::get_int(army, "owner", -1) != me) continue;
        const Value order = selection.order_shown(army, draft.order_of(army));
        const Value& path = Val::get_list(order, "path");
        if (path.empty()) continue;
        const std::string type = Val::get_text(order, "type");
        // The march flag and type come from the same shown order as the path, so the rounds fit
        // the route drawn.
        const std::vector<int64_t> rounds = Movement::rounds_for_path(
            index, content, army, path, Val::get_bool(order, "march"), view, type);
        const int64_t id = Val::get_int(army, "id");
        Value mark = Value::object();
        mark["from"] = Val::get_int(army, "cell", -1);
        mark["cells"] = path;
        mark["rounds"] = rounds;
        mark["assault"] = type == "assault";
        // The id alone is not enough; is_army rules out a selection of another kind with an equal
        // number.
        mark["selected"] = selection.is_army() && selection.id() == id;
        out.push_back(std::move(mark));
    }
    return out;
}

std::set<int64_t> reach(const Value& view, const CellIndex& index, const Value& content,
                        const MatchSelection& selection) {
    if (!selection.moving() || !selection.is_army()) return {};
    const Value* army = Armies::by_id(view, selection.id());
    // The selected id may have no army in this view; that gives an empty set as well.
    if (!army) return {};
    return Movement::reach(index, content, *army, selection.march(), view, selection.move_type());
}

}  // namespace TableMarks
