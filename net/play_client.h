// The client of the play server: the multiplayer hub (lobbies, invitations, the player's online
// matches, the players online), the held lobby followed by long polling until it becomes a
// match, and the requests of remote match sessions.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "net/chat_client.h"
#include "net/ports.h"
#include "net/server_link.h"
#include "net/signal.h"
#include "rules/base/value.h"

class PlayClient {
  public:
    static constexpr int64_t PROTOCOL = 1;
    static constexpr int64_t WAIT_SECONDS = 20;
    static constexpr double RETRY_SECONDS = 4.0;
    static constexpr double ACTION_SECONDS = 30.0;
    static constexpr double POLL_SECONDS = WAIT_SECONDS + 12;
    // The least time between two polls, and the retry of a poll that could not go out.
    static constexpr double BUSY_RETRY_SECONDS = 0.25;
    static constexpr int64_t MAX_BODY = 4 << 20;

    using Done = std::function<void(const Value&)>;
    using Refused = std::function<void(int64_t, const Value&)>;
    using PathFunction = std::function<std::string()>;
    using PollHandler = std::function<void(int64_t, const Value&)>;

    // `time_scale` multiplies every pause and deadline; loopback tests shorten them so.
    PlayClient(const NetPorts& ports, ChatClient& chat, double time_scale = 1.0);
    ~PlayClient();
    PlayClient(const PlayClient&) = delete;
    PlayClient& operator=(const PlayClient&) = delete;

    // The one client of the run, tied to the shared chat client, made on the first call and
    // never destroyed.
    static PlayClient& shared(const NetPorts* ports = nullptr);

    bool has_profile() const;
    std::string my_id() const;
    bool in_lobby() const;
    bool is_host() const;
    Value me() const;
    Value build_of(const Value& content);

    const std::string& status() const { return status_; }
    const std::string& notice() const { return notice_; }
    const Value& about() const { return about_; }
    const Value& lobbies() const { return lobbies_; }
    const Value& invites() const { return invites_; }
    const Value& matches() const { return matches_; }
    const Value& online() const { return online_; }
    const Value& lobby() const { return lobby_; }
    ChatClient& chat() const { return chat_; }
    void set_notice(std::string notice);
    void clear_notice();

    void refresh();
    void find_online();
    void enter(std::string_view how, const Value& body);
    void lobby_post(std::string_view action, const Value& body = Value::object());
    void leave();
    void kick(std::string_view player_id);
    void invite(std::string_view player_id);
    void decline(std::string_view lobby_id);
    void resign(std::string_view match_id);

    // Queues one action. A "" path (an id that cannot be sent) is refused with status 0 at the
    // end of the frame, like an unanswered request.
    void call_server(std::string method, std::string path, Value body, Done done,
                     Refused refused = {});
    // Starts the one long poll, replacing any under way; gives the poll's id for stop_poll.
    uint64_t poll(PathFunction path, PollHandler handler);
    void stop_poll();
    // Resumes the held lobby's long poll after a screen stopped it; nothing when no lobby is
    // held or a poll runs.
    void watch_lobby();
    // Stops the poll only while it is still the one started with that id.
    void stop_poll(uint64_t id);
    bool polling() const { return static_cast<bool>(poll_path_); }

    Signal<> changed;
    Signal<std::string> match_started;

  private:
    void _attach();
    void _default_refusal(int64_t status, const Value& answer);
    void _lobby_answer(const Value& answer);
    void _start_lobby_poll();
    std::string _lobby_path(std::string_view action) const;
    void _poll_send();
    void _polled(int64_t status, const std::string& body);
    void _poll_retry(double seconds);
    void _emit_changed();

    // A copy: the ports struct a caller passes may not outlive the client.
    const NetPorts ports_;
    ChatClient& chat_;
    double scale_;
    std::string status_ = "idle";
    std::string notice_;
    Value about_ = Value::object();
    Value lobbies_ = Value::array();
    Value invites_ = Value::array();
    Value matches_ = Value::array();
    Value online_ = Value::array();
    Value lobby_ = Value::object();
    std::string ruleset_;
    bool attached_ = false;
    ActionQueue queue_;
    Exchange poll_exchange_;
    PathFunction poll_path_;
    PollHandler poll_handler_;
    uint64_t poll_generation_ = 0;
    uint64_t poll_retry_ = 0;
    uint64_t poll_spacing_ = 0;
    bool poll_after_spacing_ = false;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
