// A local server for the online clients' loopback tests: both protocols (chat and play) on one
// address at 127.0.0.1, with matches resolved by the rules once every seat committed, long polls
// that honour "since"/"after" and "wait", and faults to inject per path.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "rules/base/value.h"

class TestServer {
  public:
    enum class FaultKind { Refuse, Garbage, Slow, Trickle, Drop, Redirect, Huge };
    struct Fault {
        FaultKind kind = FaultKind::Refuse;
        int status = 500;      // Refuse
        std::string error;     // Refuse: the "error" code, none when ""
        std::string message;   // Refuse: the "message", none when ""
        double seconds = 0;    // Slow: the delay; Trickle: the whole time the body takes
        std::string location;  // Redirect
        size_t bytes = 0;      // Huge: the length of a 200 answer of padding
        int times = -1;        // how many requests it spoils; -1: until cleared
    };
    struct Seen {
        std::string method;
        std::string target;  // path and query as sent
        std::string authorization;
        std::string body;
    };
    // One resolved round as the server played it.
    struct Round {
        int64_t round = 0;
        int64_t seed = 0;
        std::map<int64_t, Value> orders;
    };
    // {"state", "events"} of a round; the rules' resolve in the loopback tests.
    using Resolver = std::function<Value(const Value& state, const std::map<int64_t, Value>& orders,
                                         int64_t round_seed)>;

    // `time_scale` multiplies the long polls' waits and the faults' delays, like the clients'.
    TestServer(Value content, Resolver resolver, double time_scale = 1.0);
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    // Listens on 127.0.0.1 at `port` (0: any free port); gives the port, 0 when it cannot bind.
    int start(int port = 0);
    // Wakes every long poll and closes every connection; the state stays for a restart.
    void stop();
    int port() const { return port_; }
    std::string base() const;

    // Requests whose path begins with `path` get the fault.
    void fault(const std::string& path, Fault fault);
    void clear_faults();

    // The update server: `<prefix>version.json` (prefix "/" or "/a/", so two prefixes stand for
    // two servers) answers with this status and these bytes as they are; faults set on the
    // prefix spoil it.
    void set_manifest(const std::string& prefix, int status, std::string body);

    std::vector<Seen> seen() const;
    // The match's MatchState, its initial state, the rounds resolved, and its last events.
    Value state_of(const std::string& match_id) const;
    Value initial_state_of(const std::string& match_id) const;
    std::vector<Round> rounds_of(const std::string& match_id) const;
    Value events_of(const std::string& match_id) const;
    int64_t seed_of(const std::string& match_id) const;
    std::vector<std::string> match_ids() const;
    // The token issued to a registered name ("" when none), for tests that look for it.
    std::string token_of(const std::string& name) const;
    const Value& content() const;

    // Chat read-back: every report as posted ({"seq", "reason"} and the reporter's id under
    // "by"), and the ids a registered name has blocked.
    Value reports() const;
    std::vector<std::string> blocks_of(const std::string& name) const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int port_ = 0;
};
