// Selection and move mode: tap cycling over the own field armies, the strongholds, one other
// army and the hex itself.
#include "client/match/match_selection.h"

#include <utility>
#include <vector>

MatchSelection::MatchSelection(QObject* parent) : QObject(parent) {}

void MatchSelection::_leave_move() {
    _moving = false;
    _move_type.clear();
    _pending = Value::object();
}

void MatchSelection::clear() {
    pick(Kind::NONE, -1, -1);
}

void MatchSelection::pick(Kind kind, int64_t id, int64_t cell) {
    _leave_move();
    _kind = kind;
    _id = id;
    _cell = cell;
    emit changed();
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
    if (choices.empty() && (_kind == Kind::ARMY || _kind == Kind::HOLD)) {
        clear();
        return false;
    }
    choices.emplace_back(Kind::HEX, cell);

    size_t next = 0;
    if (cell == _cell) {
        for (size_t i = 0; i < choices.size(); ++i)
            if (choices[i] == std::pair{_kind, _id}) next = (i + 1) % choices.size();
    }
    pick(choices[next].first, choices[next].second, cell);
    return true;
}

void MatchSelection::begin_move(bool with_march, std::string_view kind_override) {
    _march = with_march;
    _move_type = std::string(kind_override);
    _pending = Value::object();
    _moving = true;
    emit changed();
}

void MatchSelection::end_move() {
    _leave_move();
    emit changed();
}

void MatchSelection::toggle_march() {
    _march = !_march;
    if (!_pending.empty()) _pending["march"] = _march;
}

Value MatchSelection::order_shown(const Value& army, const Value& drafted) const {
    if (_moving && _kind == Kind::ARMY && Val::get_int(army, "id", -1) == _id && !_pending.empty())
        return _pending;
    return drafted;
}

void MatchSelection::set_pending(Value order) {
    if (_moving) _pending = order.is_object() ? std::move(order) : Value::object();
}
