// net's scheduler on Qt: one-shot QTimers, and end-of-frame calls queued on the event loop.
#pragma once

#include <cstdint>
#include <functional>
#include <map>

#include <QObject>

#include "net/ports.h"

class QTimer;

class QtScheduler : public Scheduler {
  public:
    QtScheduler() = default;
    ~QtScheduler() override;

    uint64_t after(double seconds, std::function<void()> fire) override;
    void cancel(uint64_t id) override;
    void end_of_frame(std::function<void()> call) override;

  private:
    QObject context_;
    std::map<uint64_t, QTimer*> timers_;
    uint64_t next_ = 0;
};
