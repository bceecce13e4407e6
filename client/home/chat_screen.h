// The full-screen chat room over the shared chat client: a name form without an identity,
// else the room's messages as bubbles with a write bar, and the report, block and unblock
// actions. Its bubble and field builders serve the chat strip and the lobby too.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include <QPointer>
#include <QString>
#include <QWidget>

#include "client/ui/rebuild_gate.h"
#include "net/signal.h"
#include "rules/base/value.h"

class ChatClient;
class KitBox;
class KitField;
class KitPanel;
class QScrollArea;

class ChatScreen : public QWidget {
    Q_OBJECT
  public:
    explicit ChatScreen(QWidget* parent = nullptr);
    ~ChatScreen() override;

    // Follows the client (not owned), starts its polling and draws.
    void open(ChatClient& chat, std::array<double, 2> padding);
    const QString& mode() const { return mode_; }
    // The stored on-screen keyboard height in design units.
    double keyboard() const { return keyboard_; }
    // Lifts the foot spacer to the on-screen keyboard's height; called when the keyboard
    // changes and at every rebuild.
    void lift_keyboard();

    static KitPanel* bubble(const Value& message, bool mine, bool picked, double size);
    static KitField* field(const QString& placeholder, int limit, const QString& text);
    // Registers the name on the chat, or sets the chat's notice to why it cannot be taken.
    static bool join_as(ChatClient& chat, const QString& name);
    // A sender's tint: FNV-1a 32 of the UTF-8 id, mod 8.
    static int64_t tint_of(std::string_view sender_id);
    // Keyboard pixels in design units at `scale`, less the bottom padding, at least 0.
    static double lift_of(int keyboard_pixels, double scale, double bottom_padding);

  Q_SIGNALS:
    void closed();

  protected:
    bool event(QEvent* event) override;

  private:
    void _rebuild();
    void _changed();
    void _head(KitBox* col);
    void _join_form(KitBox* col);
    void _join();
    void _messages(KitBox* col);
    void _write_bar(KitBox* col);
    void _send();
    void _actions(KitBox* col);
    void _reasons(KitBox* col);
    void _blocked(KitBox* col);
    void _switch(const QString& mode);
    void _pick(const Value& message);
    void _scroll_to_end();
    void _leave_display();

    ChatClient* chat_ = nullptr;
    Signal<>::Id changed_id_ = 0;
    std::array<double, 2> padding_{0, 0};
    QString mode_ = QStringLiteral("write");
    Value picked_ = Value::object();
    QString typed_;
    double keyboard_ = 0;
    QPointer<QScrollArea> area_;
    QPointer<KitField> field_;
    QPointer<QWidget> foot_;
    RebuildGate gate_;
    bool left_ = false;
    uint64_t scroll_call_ = 0;
};
