// The one interface through which the match screen drives a match, local or online.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/signal.h"
#include "rules/base/value.h"

// Held by std::shared_ptr. Every default is harmless: the base answers empty and emits nothing.
// Implementations emit synchronously from the operations; a slot may drop the last owner, so an
// implementation that works on after emitting keeps `shared_from_this()` for the call.
class MatchSession : public std::enable_shared_from_this<MatchSession> {
  public:
    virtual ~MatchSession() = default;

    // A new round is available (view, events and draft answer for it), or the match finished.
    Signal<> round_resolved;
    // That seat's orders were locked.
    Signal<int64_t> committed;
    // An operation failed; the code says why ("finished", "save", a server's code).
    Signal<std::string> failed;
    // The set of seats still awaited may have changed.
    Signal<> waiting_changed;

    virtual std::vector<int64_t> human_seats() const { return {}; }
    // A PlayerView.
    virtual Value view(int64_t /*player*/) const { return Value::object(); }
    // A list of RoundEvents.
    virtual Value events(int64_t /*player*/) const { return Value::array(); }
    // The live Orders map the screens edit in place; the base gives a new empty one per call.
    virtual std::shared_ptr<Value> draft(int64_t /*player*/) {
        return std::make_shared<Value>(Value::object());
    }
    virtual void save_draft(int64_t /*player*/) {}
    virtual bool has_committed(int64_t /*player*/) const { return false; }
    // True when the commit resolved the round.
    virtual bool commit(int64_t /*player*/) { return false; }
    virtual bool is_tutorial() const { return false; }
    virtual bool can_finish() const { return false; }
    virtual void finish_with_bots() {}
    virtual bool is_finished() const { return false; }
    virtual bool is_online() const { return false; }
    virtual std::vector<std::string> waiting_names() const { return {}; }
    virtual void uncommit() {}
};
