// The match screen's model of one seat's turn: its view, cell index, order draft and round
// events, asked of the session once per round and again only when the session reports a change.
#pragma once

#include <cstdint>
#include <memory>

#include <QObject>

#include "net/signal.h"
#include "rules/base/value.h"
#include "rules/map/cell_index.h"

class MatchSession;
class OrderDraft;

class TurnState : public QObject {
    Q_OBJECT

  public:
    TurnState(std::shared_ptr<MatchSession> session, const Value& content,
              QObject* parent = nullptr);
    ~TurnState() override;

    const std::shared_ptr<MatchSession>& session() const { return session_; }
    const Value& content() const { return content_; }

    int64_t seat() const { return seat_; }
    // Another seat takes the turn; its view is asked for at the next read.
    void set_seat(int64_t seat);
    // Drops the view, so the next read asks the session again.
    void invalidate() { stale_ = true; }

    // The seat's PlayerView, its map's CellIndex and its events of the last resolved round.
    const Value& view();
    const CellIndex& index();
    const std::shared_ptr<const CellIndex>& index_ptr();
    const Value& events();
    // The seat's Orders through the one draft editor, remade when the session's map changes.
    OrderDraft& draft();
    // The seat's Player record of the view; an empty map when missing.
    const Value& player();

  Q_SIGNALS:
    // An edit through the draft; the screen saves it.
    void draft_changed();

  private:
    void _update();

    std::shared_ptr<MatchSession> session_;
    const Value& content_;
    int64_t seat_ = 0;
    bool stale_ = true;
    Value view_ = Value::object();
    Value events_ = Value::array();
    std::shared_ptr<const CellIndex> index_;
    OrderDraft* draft_ = nullptr;
    Signal<>::Id on_round_ = 0;
    Signal<int64_t>::Id on_commit_ = 0;
    Signal<>::Id on_waiting_ = 0;
};
