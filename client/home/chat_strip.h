// The chat docked on the match screen: collapsed, one header line with the newest message and
// the unread count; open, the latest messages and a write bar, long-polling while open.
#pragma once

#include <QPointer>
#include <QString>

#include "client/ui/kit_panel.h"
#include "client/ui/rebuild_gate.h"
#include "net/signal.h"

class ChatClient;
class KitBox;
class KitField;
class QScrollArea;

class ChatStrip : public KitPanel {
    Q_OBJECT
  public:
    static constexpr int SHOWN = 4;
    static constexpr double LIST_HEIGHT = 250.0;
    static constexpr double HEADER_HEIGHT = 48.0;
    static constexpr double BUTTON_WIDTH = 130.0;

    explicit ChatStrip(QWidget* parent = nullptr);
    ~ChatStrip() override;

    // Follows the client (not owned) and draws the collapsed strip.
    void open(ChatClient& chat);
    void set_expanded(bool open);
    bool expanded() const { return expanded_; }

  Q_SIGNALS:
    void resized_by_player();
    void full_chat_requested();

  protected:
    bool event(QEvent* event) override;

  private:
    void _rebuild();
    void _changed();
    void _header(KitBox* col);
    void _open_part(KitBox* col);
    void _send();
    void _scroll_to_end();
    void _leave_display();

    ChatClient* chat_ = nullptr;
    Signal<>::Id changed_id_ = 0;
    bool expanded_ = false;
    QString typed_;
    QPointer<KitField> field_;
    QPointer<QScrollArea> area_;
    RebuildGate gate_;
    bool left_ = false;
    uint64_t scroll_call_ = 0;
};
