// Test fakes of the online ports: a transport that records every request and is answered by
// hand, a scheduler on a manual clock, an in-memory credential store and a counting sound cue.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "net/ports.h"

namespace TestPorts {

class RecordingTransport : public HttpTransport {
  public:
    struct Sent {
        uint64_t id = 0;
        HttpRequest request;
        std::function<void(HttpAnswer)> done;
        bool open = true;  // neither answered nor cancelled
        bool cancelled = false;
    };

    uint64_t send(const HttpRequest& request, std::function<void(HttpAnswer)> done) override {
        if (refuse_next > 0) {
            --refuse_next;
            return 0;
        }
        Sent sent;
        sent.id = ++next_;
        sent.request = request;
        sent.done = std::move(done);
        log.push_back(std::move(sent));
        return next_;
    }
    void cancel(uint64_t id) override {
        for (Sent& s : log)
            if (s.id == id && s.open) {
                s.open = false;
                s.cancelled = true;
            }
    }

    // The requests still waiting for an answer, oldest first.
    std::vector<Sent*> open() {
        std::vector<Sent*> out;
        for (Sent& s : log)
            if (s.open) out.push_back(&s);
        return out;
    }
    // The oldest open request whose method, a space and URL contain `part` (end with it, when
    // `part` ends in "$"); nullptr when none.
    Sent* find(const std::string& part) {
        const bool at_end = !part.empty() && part.back() == '$';
        const std::string text = at_end ? part.substr(0, part.size() - 1) : part;
        for (Sent& s : log) {
            if (!s.open) continue;
            const std::string line = s.request.method + " " + s.request.url;
            const size_t at = line.rfind(text);
            if (at != std::string::npos && (!at_end || at + text.size() == line.size())) return &s;
        }
        return nullptr;
    }
    // Answers the oldest open request containing `part` (any when ""); false when none.
    bool answer(const std::string& part, int64_t status, const std::string& body = "{}") {
        Sent* s = find(part);
        if (!s) return false;
        s->open = false;
        auto done = s->done;
        done(HttpAnswer{status, body});
        return true;
    }
    // Answers the oldest open request with no answer (a transport failure).
    bool fail(const std::string& part) { return answer(part, 0, ""); }
    std::vector<std::string> urls() const {
        std::vector<std::string> out;
        for (const Sent& s : log) out.push_back(s.request.method + " " + s.request.url);
        return out;
    }

    int refuse_next = 0;  // so many sends cannot start
    std::vector<Sent> log;

  private:
    uint64_t next_ = 0;
};

// Time moves only through advance(); end-of-frame calls run on run_frame() (advance runs them
// too, first).
class ManualScheduler : public Scheduler {
  public:
    uint64_t after(double seconds, std::function<void()> fire) override {
        const uint64_t id = ++next_;
        timers_[id] = Timer{now + seconds, std::move(fire)};
        return id;
    }
    void cancel(uint64_t id) override { timers_.erase(id); }
    void end_of_frame(std::function<void()> call) override { frame_.push_back(std::move(call)); }

    void run_frame() {
        while (!frame_.empty()) {
            std::vector<std::function<void()>> calls;
            calls.swap(frame_);
            for (auto& call : calls) call();
        }
    }
    // Moves the clock forward, firing due timers in time order.
    void advance(double seconds) {
        run_frame();
        const double until = now + seconds;
        for (;;) {
            auto due = timers_.end();
            for (auto it = timers_.begin(); it != timers_.end(); ++it)
                if (it->second.at <= until + 1e-9 &&
                    (due == timers_.end() || it->second.at < due->second.at))
                    due = it;
            if (due == timers_.end()) break;
            now = std::max(now, due->second.at);
            auto fire = std::move(due->second.fire);
            timers_.erase(due);
            fire();
            run_frame();
        }
        now = until;
    }
    // Seconds until the next timer fires; nullopt when none is set.
    std::optional<double> next_due() const {
        std::optional<double> best;
        for (const auto& [id, t] : timers_)
            if (!best || t.at - now < *best) best = t.at - now;
        return best;
    }
    size_t pending() const { return timers_.size(); }

    double now = 0;

  private:
    struct Timer {
        double at;
        std::function<void()> fire;
    };
    std::map<uint64_t, Timer> timers_;
    std::vector<std::function<void()>> frame_;
    uint64_t next_ = 0;
};

class MemoryCredentials : public CredentialStore {
  public:
    bool store(const std::string& secret) override {
        ++stores;
        if (broken) return false;
        value = secret;
        return true;
    }
    std::optional<std::string> read() override { return broken ? std::nullopt : value; }
    bool remove() override {
        ++removes;
        if (broken) return false;
        value.reset();
        return true;
    }
    std::optional<std::string> value;
    bool broken = false;
    int stores = 0;
    int removes = 0;
};

class CountingSound : public SoundCue {
  public:
    void play(const std::string& event, double pitch = 1.0) override {
        played.push_back(event);
        last_pitch = pitch;
    }
    std::vector<std::string> played;
    double last_pitch = 0;
};

}  // namespace TestPorts
