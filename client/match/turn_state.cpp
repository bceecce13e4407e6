// The per-turn model: the session's signals only mark the view stale, so edits, cards and marks
// between two changes read the same view without asking the session again.
#include "client/match/turn_state.h"

#include <utility>

#include "client/match/order_draft.h"
#include "net/match_session.h"
#include "rules/map/map_index.h"

TurnState::TurnState(std::shared_ptr<MatchSession> session, const Value& content, QObject* parent)
    : QObject(parent), session_(std::move(session)), content_(content) {
    if (!session_) session_ = std::make_shared<MatchSession>();
    on_round_ = session_->round_resolved.connect([this] { stale_ = true; });
    on_commit_ = session_->committed.connect([this](int64_t) { stale_ = true; });
    on_waiting_ = session_->waiting_changed.connect([this] { stale_ = true; });
}

TurnState::~TurnState() {
    session_->round_resolved.disconnect(on_round_);
    session_->committed.disconnect(on_commit_);
    session_->waiting_changed.disconnect(on_waiting_);
}

void TurnState::set_seat(int64_t seat) {
    if (seat == seat_ && !stale_) return;
    seat_ = seat;
    stale_ = true;
}

void TurnState::_update() {
    if (!stale_) return;
    stale_ = false;
    view_ = session_->view(seat_);
    if (!view_.is_object()) view_ = Value::object();
    events_ = session_->events(seat_);
    if (!events_.is_array()) events_ = Value::array();
    // MapIndex keeps the last few indexes, so a new view of the same map costs no rebuild.
    index_ = MapIndex::of(Val::get_map(view_, "map"), content_);
}

const Value& TurnState::view() {
    _update();
    return view_;
}

const CellIndex& TurnState::index() {
    return *index_ptr();
}

const std::shared_ptr<const CellIndex>& TurnState::index_ptr() {
    _update();
    return index_;
}

const Value& TurnState::events() {
    _update();
    return events_;
}

OrderDraft& TurnState::draft() {
    std::shared_ptr<Value> data = session_->draft(seat_);
    if (!draft_ || draft_->data() != data) {
        if (draft_) draft_->deleteLater();
        draft_ = new OrderDraft(std::move(data), content_, this);
        connect(draft_, &OrderDraft::changed, this, &TurnState::draft_changed);
    }
    return *draft_;
}

const Value& TurnState::player() {
    const Value& players = Val::get_list(view(), "players");
    const Value& p = Val::at(players, seat_);
    return p.is_object() ? p : Val::empty_map();
}
