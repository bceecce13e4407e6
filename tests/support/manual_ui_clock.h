// A hand-driven interface clock for the client tests: time moves only by `advance`, and
// end-of-frame calls run only at `end_frame`.
#pragma once

#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "platform/ui_clock.h"

class ManualUiClock : public UiClock {
  public:
    ManualUiClock() { UiClock::use(this); }
    ~ManualUiClock() override { UiClock::use(nullptr); }

    int64_t now_msec() const override { return now_; }
    int64_t after(int64_t msec, std::function<void()> fn) override {
        const int64_t id = next_id_++;
        timers_[id] = {now_ + std::max<int64_t>(0, msec), std::move(fn)};
        return id;
    }
    void cancel(int64_t id) override { timers_.erase(id); }
    void end_of_frame(std::function<void()> fn) override { frame_.push_back(std::move(fn)); }

    // Moves time on, firing every timer that falls due on the way at its own time, in order
    // (timers set by a firing timer included).
    void advance(int64_t msec) {
        const int64_t until = now_ + msec;
        while (true) {
            auto due = timers_.end();
            for (auto it = timers_.begin(); it != timers_.end(); ++it) {
                if (it->second.first <= until &&
                    (due == timers_.end() || it->second.first < due->second.first)) {
                    due = it;
                }
            }
            if (due == timers_.end()) break;
            now_ = due->second.first;
            auto fn = std::move(due->second.second);
            timers_.erase(due);
            fn();
        }
        now_ = until;
    }
    // Runs the calls queued for the end of this frame, and those they queue in turn.
    void end_frame() {
        for (int round = 0; round < 16 && !frame_.empty(); ++round) {
            auto calls = std::move(frame_);
            frame_.clear();
            for (auto& fn : calls) fn();
        }
    }
    size_t pending_timers() const { return timers_.size(); }

  private:
    int64_t now_ = 1000000;
    int64_t next_id_ = 1;
    std::map<int64_t, std::pair<int64_t, std::function<void()>>> timers_;
    std::vector<std::function<void()>> frame_;
};
