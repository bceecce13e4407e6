// The match session of an online match: the last view, events and draft the play server gave
// for the player's seat, uploads of the draft, and the match followed by long polling.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/match_session.h"
#include "net/play_client.h"
#include "rules/base/value.h"

class RemoteSession : public MatchSession {
    struct Made {};

  public:
    // Fetches the match; `done` gets the session once its first packet is taken and its poll
    // started, else `failed_to` gets a text to show (the server's message or "MP_OFFLINE").
    static void open(PlayClient& client, std::string match_id,
                     std::function<void(std::shared_ptr<RemoteSession>)> done,
                     std::function<void(const std::string&)> failed_to = {});
    // A MatchPacket that can be taken whole.
    static bool well_formed(const Value& packet);

    RemoteSession(Made, PlayClient& client, std::string match_id);
    ~RemoteSession() override;

    void watch();
    void stop();

    const std::string& match_id() const { return match_id_; }
    int64_t seat() const { return seat_; }
    int64_t round() const { return round_; }
    const Value& names() const { return names_; }
    const std::vector<int64_t>& waiting_on() const { return waiting_on_; }

    std::vector<int64_t> human_seats() const override { return {seat_}; }
    Value view(int64_t player) const override;
    Value events(int64_t player) const override;
    std::shared_ptr<Value> draft(int64_t player) override;
    void save_draft(int64_t player) override;
    bool has_committed(int64_t player) const override;
    bool commit(int64_t player) override;
    bool is_finished() const override { return finished_; }
    bool is_online() const override { return true; }
    std::vector<std::string> waiting_names() const override;
    void uncommit() override;

  private:
    void _take(const Value& answer);
    void _polled(int64_t status, const Value& answer);
    void _upload(bool commit);
    std::string _path() const;

    PlayClient& client_;
    std::string match_id_;
    int64_t seat_ = 0;
    Value names_ = Value::array();
    int64_t round_ = 0;
    bool has_packet_ = false;
    Value view_ = Value::object();
    Value events_ = Value::array();
    std::shared_ptr<Value> draft_ = std::make_shared<Value>(Value::object());
    bool committed_ = false;
    bool finished_ = false;
    std::vector<int64_t> waiting_on_;
    uint64_t poll_ = 0;
};
