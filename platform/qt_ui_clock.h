// The interface's clock on Qt: a steady elapsed timer, single-shot timers and queued calls.
#pragma once

#include <map>
#include <memory>

#include <QElapsedTimer>
#include <QObject>

#include "platform/ui_clock.h"

class QTimer;

class QtUiClock : public UiClock {
  public:
    QtUiClock();
    ~QtUiClock() override;

    int64_t now_msec() const override;
    int64_t after(int64_t msec, std::function<void()> fn) override;
    void cancel(int64_t id) override;
    void end_of_frame(std::function<void()> fn) override;

  private:
    QElapsedTimer elapsed_;
    std::unique_ptr<QObject> context_;  // owns the timers; queued calls die with it
    std::map<int64_t, QTimer*> timers_;
    int64_t next_id_ = 1;
};
