// The client of the chat server: the player's identity, the shared server list, the lobby
// room's messages, reports and blocks, and the unread count.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "net/ports.h"
#include "net/server_link.h"
#include "net/signal.h"
#include "rules/base/value.h"

class ChatClient {
  public:
    static constexpr std::string_view ROOM = "lobby";
    static constexpr int64_t KEEP = 200;
    static constexpr int64_t WAIT_SECONDS = 20;
    static constexpr double RETRY_SECONDS = 6.0;
    static constexpr int64_t MAX_TEXT = 280;
    static constexpr std::array<std::string_view, 4> REASONS = {"abuse", "spam", "cheating",
                                                                "other"};
    static constexpr std::array<std::string_view, 2> SERVERS = {"https://eu.sealedorders.net:8898",
                                                                "https://us.sealedorders.net:8898"};
    static constexpr double ACTION_SECONDS = 6.0;
    static constexpr double POLL_SECONDS = WAIT_SECONDS + 12;
    static constexpr double BUSY_RETRY_SECONDS = 0.25;
    static constexpr int64_t MAX_BODY = 1 << 20;
    // A bearer token longer than this, or with characters outside visible ASCII, is refused.
    static constexpr size_t MAX_TOKEN = 4096;
    static constexpr std::string_view PROFILE_FILE = "chat.json";

    // `time_scale` multiplies every pause and deadline; loopback tests shorten them so.
    explicit ChatClient(const NetPorts& ports, double time_scale = 1.0);
    ~ChatClient();
    ChatClient(const ChatClient&) = delete;
    ChatClient& operator=(const ChatClient&) = delete;

    // The one client of the run, made with `ports` on the first call and never destroyed.
    static ChatClient& shared(const NetPorts* ports = nullptr);

    static std::string name_problem(std::string_view text);
    // The held messages (as earlier merges left them) move into the result; of each incoming
    // one only "seq", "from", "name" and "text" are kept, each text through `shown_text`.
    static Value merged(Value held, const Value& incoming,
                        const std::vector<std::string>& blocked_ids);
    // The text as the room shows it: at most MAX_TEXT code points, a longer one cut to make
    // room for an ellipsis.
    static std::string shown_text(std::string_view text);
    static int64_t unread_in(const Value& messages, int64_t seen, std::string_view my_id);
    // Whether a bearer token may go into a header: visible ASCII, at most MAX_TOKEN long.
    static bool token_usable(const Value& token);

    bool has_profile() const;
    int64_t unread() const;
    std::vector<std::string> blocked_ids() const;
    // The player's id as text, "" without a profile.
    std::string my_id() const;

    const Value& profile() const { return profile_; }
    const Value& messages() const { return messages_; }
    const Value& blocked() const { return blocked_; }
    int64_t last_seen() const { return last_seen_; }
    const std::string& status() const { return status_; }
    const std::string& notice() const { return notice_; }
    const std::vector<std::string>& servers() const { return servers_; }
    bool following() const { return following_; }

    void set_servers(std::vector<std::string> servers);
    void set_notice(std::string notice);
    // The entries of `servers` that may carry the token (https, or loopback), in order; each
    // other entry is left out with one warning.
    std::vector<std::string> usable_servers() const;
    // The request headers of both clients: JSON, and the bearer token while there is a profile.
    Headers headers() const;

    void register_(std::string_view name);
    void rename(std::string_view name);
    void start();
    void stop();
    void peek();
    void send(std::string_view text);
    void report(int64_t seq, std::string_view reason);
    void block(std::string_view player_id, bool on);
    void mark_seen();
    void clear_notice();

    Signal<> changed;

  private:
    void _attach();
    void _read_profile();
    void _save_profile();
    bool _store_token();
    std::filesystem::path _profile_path() const;
    std::string _read_path(int64_t wait) const;
    void _read_handling(const Value& answer);
    void _block_handling(const Value& answer);
    void _refusal(int64_t status, const Value& answer);
    void _poll();
    void _polled(int64_t status, const std::string& body);
    void _retry_poll(double seconds);
    void _queue(std::string method, std::string path, Value body,
                std::function<void(const Value&)> done);
    void _emit_changed();

    // A copy: the ports struct a caller passes may not outlive the client.
    const NetPorts ports_;
    double scale_;
    Value profile_ = Value::object();
    Value messages_ = Value::array();
    Value blocked_ = Value::array();
    int64_t last_seen_ = 0;
    std::string status_ = "idle";
    std::string notice_;
    std::vector<std::string> servers_;
    bool attached_ = false;
    bool following_ = false;
    // The token has not reached the credential store yet; it came from an older chat.json.
    bool token_unstored_ = false;
    bool legacy_token_ = false;
    uint64_t retry_ = 0;
    mutable std::set<std::string> warned_;
    ActionQueue queue_;
    Exchange poll_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
