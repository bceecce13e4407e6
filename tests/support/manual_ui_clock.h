// A hand-driven interface clock for the client tests, over the online tests' manual scheduler:
// time moves only by `advance`, and end-of-frame calls run at `end_frame` (and before timers).
#pragma once

#include <cmath>

#include "platform/ui_clock.h"
#include "tests/support/fake_online.h"

class ManualUiClock : public UiClock {
  public:
    ManualUiClock() { UiClock::use(this); }
    ~ManualUiClock() override { UiClock::use(nullptr); }

    int64_t now_msec() const override { return std::llround(scheduler_.now * 1000.0); }
    uint64_t after(double seconds, std::function<void()> fire) override {
        return scheduler_.after(seconds, std::move(fire));
    }
    void cancel(uint64_t id) override { scheduler_.cancel(id); }
    void end_of_frame(std::function<void()> call) override {
        scheduler_.end_of_frame(std::move(call));
    }

    void advance(int64_t msec) { scheduler_.advance(double(msec) / 1000.0); }
    void end_frame() { scheduler_.run_frame(); }
    size_t pending_timers() const { return scheduler_.pending(); }

  private:
    TestPorts::ManualScheduler scheduler_;
};
