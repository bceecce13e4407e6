// The online lobby over the shared play and chat clients: a name form without a chat identity,
// the hub (claim, invitations, quick play, creating and joining lobbies, the player's online
// matches, the open lobbies), the claim sheet, the lobby room and the invitation list; it opens
// online matches and hands them out.
#pragma once

#include <array>
#include <memory>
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
class MatchSession;
class PlayClient;

class MultiplayerScreen : public QWidget {
    Q_OBJECT
  public:
    static constexpr std::array<std::string_view, 3> PRESETS = {"skirmish", "standard", "campaign"};
    static constexpr double REFRESH_SECONDS = 5.0;
    static constexpr int64_t MIN_SEATS = 2;
    static constexpr int64_t MAX_SEATS = 8;
    static constexpr int NAME_LIMIT = 16;
    static constexpr int CODE_LENGTH = 5;

    explicit MultiplayerScreen(QWidget* parent = nullptr);
    ~MultiplayerScreen() override;

    // Keeps the content and the clients (neither owned), follows them, starts the refresh
    // timer and draws.
    void open(const Value& content, PlayClient& client, ChatClient& chat,
              std::array<double, 2> padding);
    const QString& mode() const { return mode_; }
    bool open_pending() const { return pending_; }
    const std::string& faction() const { return faction_; }
    const std::string& lord() const { return lord_; }

    // The typed code trimmed and in upper case; "" unless it is 5 characters long.
    static std::string code_of(std::string_view typed);
    // The body of one host setting ("preset", "seats", "bot_level" or "public") for the lobby.
    static Value settings_body(const Value& lobby, std::string_view setting);
    // Whether every member other than the host is ready.
    static bool can_start(const Value& lobby);
    // The key of an online match row: done, the player's move, or waiting.
    static QString match_key(const Value& entry);

  Q_SIGNALS:
    void closed();
    void match_chosen(std::shared_ptr<MatchSession> session);

  protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void _rebuild();
    void _changed();
    void _chat_changed();
    void _tick();
    void _head(KitBox* col);
    void _notice(KitBox* col);
    void _name_form(KitBox* col);
    void _join_name();
    void _update_notice(KitBox* col);
    void _claim_sheet(KitBox* col);
    void _hub(KitBox* col);
    void _hub_matches(KitBox* list);
    void _hub_lobbies(KitBox* list);
    void _lobby_room(KitBox* col);
    void _member_card(KitBox* list, const Value& member, int64_t seat, bool host_view);
    void _host_settings(KitBox* list, const Value& lobby);
    void _invite_list(KitBox* col);
    void _switch(const QString& mode);
    Value _base_body();
    void _quick();
    void _create(bool listed);
    void _join_lobby(const std::string& lobby_id);
    void _join_code();
    void _open_match(const std::string& match_id);
    void _leave_display();
    KitBox* _scroll(KitBox* col, double spacing);

    const Value* content_ = nullptr;
    PlayClient* client_ = nullptr;
    ChatClient* chat_ = nullptr;
    Signal<>::Id play_changed_ = 0;
    Signal<std::string>::Id play_started_ = 0;
    Signal<>::Id chat_changed_ = 0;
    std::array<double, 2> padding_{0, 0};
    QString mode_ = QStringLiteral("hub");
    std::string faction_;
    std::string lord_;
    size_t preset_ = 0;
    QString typed_;
    bool pending_ = false;
    uint64_t timer_ = 0;
    QPointer<KitField> field_;
    bool wide_ = false;
    RebuildGate gate_;
    bool left_ = false;
    // Callbacks of the clients and of an open under way test it, so a freed screen is never
    // called.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
