// What the player has picked on the match screen (an army, a stronghold or a bare hex) and the
// move mode in which a tapped destination is routed before it is confirmed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <QObject>

#include "rules/base/value.h"

class MatchSelection : public QObject {
    Q_OBJECT

  public:
    enum class Kind { NONE, ARMY, HOLD, HEX };

    explicit MatchSelection(QObject* parent = nullptr);

    Kind kind() const { return kind_; }
    int64_t id() const { return id_; }
    int64_t cell() const { return cell_; }
    bool moving() const { return moving_; }
    const Value& pending() const { return pending_; }
    bool march() const { return march_; }
    const std::string& move_type() const { return move_type_; }

    bool is_empty() const { return kind_ == Kind::NONE; }
    bool is_army() const { return kind_ == Kind::ARMY; }

    void clear();
    void pick(Kind kind, int64_t id, int64_t cell);
    // Steps through what stands on the tapped cell; false when the tap only cleared.
    bool tap(const Value& view, int64_t cell);
    void begin_move(bool with_march, std::string_view kind_override = "");
    void end_move();
    // No signal: the screen refreshes itself.
    void toggle_march();
    Value order_shown(const Value& army, const Value& drafted) const;
    // The order the screen routed from a destination tap while moving; no signal.
    void set_pending(Value order);

  Q_SIGNALS:
    void changed();

  private:
    void _leave_move();

    Kind kind_ = Kind::NONE;
    int64_t id_ = -1;
    int64_t cell_ = -1;
    bool moving_ = false;
    Value pending_ = Value::object();
    bool march_ = false;
    std::string move_type_;
};
