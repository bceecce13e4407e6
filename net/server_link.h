// What both server clients share: one request in flight with its deadline (`Exchange`), and the
// queue of actions that fails over between the server addresses until one answers (`ActionQueue`).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "net/ports.h"
#include "rules/base/value.h"

using Headers = std::vector<std::pair<std::string, std::string>>;

// One request at a time on one connection. The deadline runs from send to the last byte on the
// scheduler, so a server that trickles its answer cannot hold the connection past it.
class Exchange {
  public:
    // status 0: no answer (no connection, deadline passed, body over the cap, cut off).
    using Done = std::function<void(int64_t status, std::string body)>;

    Exchange(const NetPorts& ports, double timeout_seconds, int64_t max_body);
    ~Exchange();
    Exchange(const Exchange&) = delete;
    Exchange& operator=(const Exchange&) = delete;

    // False when the request cannot start; `done` is then never called.
    bool send(const std::string& method, const std::string& url, const Headers& headers,
              const std::string& body, Done done);
    // The answer in flight, if any, never arrives.
    void cancel();
    bool busy() const { return request_ != 0; }

  private:
    void _finish(int64_t status, std::string body);

    const NetPorts& ports_;
    double timeout_;
    int64_t max_body_;
    uint64_t request_ = 0;
    uint64_t deadline_ = 0;
    uint64_t generation_ = 0;
    Done done_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// One queued action.
struct RequestJob {
    std::string method;  // "GET", "POST" or "PUT"
    std::string path;    // begins with "/"
    Value body;          // sent as JSON text for POST and PUT
    std::function<void(const Value&)> done;
    std::function<void(int64_t, const Value&)> refused;  // optional
};

// Sends one action at a time from a queue. While no base is fixed, a job that goes unanswered
// moves on to the next address; the first address that answers with any status becomes the base.
class ActionQueue {
  public:
    struct Hooks {
        std::function<std::vector<std::string>()> servers;  // the usable bases, in order
        std::function<Headers()> headers;
        std::function<bool()> attached;  // part of the running program yet
        std::function<void()> sending;   // before each send: the status word
        std::function<void(RequestJob&, const Value&)> accepted;
        std::function<void(RequestJob&, int64_t, const Value&)> refused;
        std::function<void(std::vector<RequestJob>)> failed;  // after the queue was emptied
        std::function<void()> changed;
    };

    ActionQueue(const NetPorts& ports, double timeout_seconds, int64_t max_body, Hooks hooks);
    ActionQueue(const ActionQueue&) = delete;
    ActionQueue& operator=(const ActionQueue&) = delete;

    void push(RequestJob job);
    void pump();
    // The fixed base while it is still in the list; "" when none.
    std::string base() const;
    bool in_flight() const { return in_flight_; }

  private:
    void _send_head();
    void _answered(int64_t status, std::string body);
    void _fail();

    const NetPorts& ports_;
    Hooks hooks_;
    Exchange exchange_;
    std::deque<RequestJob> queue_;
    std::string base_;
    size_t position_ = 0;
    std::string sent_to_;
    bool in_flight_ = false;
    bool pump_due_ = false;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// The JSON text of a request body; invalid UTF-8 is replaced rather than thrown on.
std::string body_text(const Value& body);
