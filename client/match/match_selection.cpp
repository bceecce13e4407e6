// Selection and move mode: tap cycling over the own field armies, the strongholds, one other
// army and the hex itself.
#include "client/match/match_selection.h"

#include <utility>
#include <vector>

// Keeps one selection and a move mode that hangs on it. Changes of kind, id and cell run through
// `pick`, which drops the move mode first and then emits `changed`; `clear` and `tap` end there
// too. Between `begin_move` and `end_move` the screen stores a routed order with `set_pending`,
// and `order_shown` gives it back for the selected army.
MatchSelection::MatchSelection(QObject* parent) : QObject(parent) {}

// Emits nothing, so listeners hear one `changed` once the caller has finished. `march_` keeps its
// value until `begin_move` sets it.
void MatchSelection::_leave_move() {
    moving_ = false;
    move_type_.clear();
    pending_ = Value::object();
}

void MatchSelection::clear() {
    pick(Kind::NONE, -1, -1);
}

void MatchSelection::pick(Kind kind, int64_t id, int64_t cell) {
    _leave_move();
    kind_ = kind;
    id_ = id;
    cell_ = cell;
    Q_EMIT changed();
}

bool MatchSelection::tap(const Value& view, int64_t cell) {
    if (cell < 0) {
        clear();
        return false;
    }
    const int64_t me = Val::get_int(view, "me", -1);
    std::vector<std::pair<Kind, int64_t>> choices;
    const Value* other = nullptr;
    for (const Value& army : Val::get_list(view, "armies")) {
        if (Val::get_int(army, "cell", -1) != cell) continue;
        if (Val::get_int(army, "owner", -1) == me && !Val::get_bool(army, "garrison"))
            choices.emplace_back(Kind::ARMY, Val::get_int(army, "id"));
        else
            other = &army;
    }
    for (const Value& hold : Val::get_list(view, "strongholds"))
        if (Val::get_int(hold, "cell", -1) == cell)
            choices.emplace_back(Kind::HOLD, Val::get_int(hold, "id"));
    if (other) choices.emplace_back(Kind::ARMY, Val::get_int(*other, "id"));
    // With an army or stronghold selected, a tap on a bare hex deselects; a further tap then picks
    // the hex.
    if (choices.empty() && (kind_ == Kind::ARMY || kind_ == Kind::HOLD)) {
        clear();
        return false;
    }
    choices.emplace_back(Kind::HEX, cell);

    size_t next = 0;
    if (cell == cell_) {
        // Own army 4 and stronghold 9 on one cell give army, stronghold, hex; the tap after the
        // hex wraps round to army 4.
        for (size_t i = 0; i < choices.size(); ++i)
            if (choices[i] == std::pair{kind_, id_}) next = (i + 1) % choices.size();
    }
    pick(choices[next].first, choices[next].second, cell);
    return true;
}

void MatchSelection::begin_move(bool with_march, std::string_view kind_override) {
    march_ = with_march;
    move_type_ = std::string(kind_override);
    pending_ = Value::object();
    moving_ = true;
    Q_EMIT changed();
}

void MatchSelection::end_move() {
    _leave_move();
    Q_EMIT changed();
}

void MatchSelection::toggle_march() {
    march_ = !march_;
    if (!pending_.empty()) pending_["march"] = march_;
}

Value MatchSelection::order_shown(const Value& army, const Value& drafted) const {
    if (moving_ && kind_ == Kind::ARMY && Val::get_int(army, "id", -1) == id_ && !pending_.empty())
        return pending_;
    return drafted;
}

void MatchSelection::set_pending(Value order) {
    // Anything but an object becomes an empty one, which `order_shown` reads as nothing pending.
    if (moving_) pending_ = order.is_object() ? std::move(order) : Value::object();
}
