// The interface's clock on Qt: a steady elapsed timer over the Qt scheduler.
#pragma once

#include <QElapsedTimer>

#include "platform/qt_scheduler.h"
#include "platform/ui_clock.h"

class QtUiClock : public UiClock {
  public:
    QtUiClock() { elapsed_.start(); }

    int64_t now_msec() const override { return elapsed_.elapsed(); }
    uint64_t after(double seconds, std::function<void()> fire) override {
        return scheduler_.after(seconds, std::move(fire));
    }
    void cancel(uint64_t id) override { scheduler_.cancel(id); }
    void end_of_frame(std::function<void()> call) override {
        scheduler_.end_of_frame(std::move(call));
    }

  private:
    QElapsedTimer elapsed_;
    QtScheduler scheduler_;
};
