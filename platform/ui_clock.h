// The interface's clock: net's scheduler (one-shot timers, end-of-frame calls) with the time,
// so that screens, sound fades and long presses run on a manual clock in tests.
#pragma once

#include <cstdint>

#include "net/ports.h"

class UiClock : public Scheduler {
  public:
    // Milliseconds on a steady clock; only differences mean anything.
    virtual int64_t now_msec() const = 0;

    // The clock of the whole program: Qt's, unless a test installed its own.
    static UiClock& shared();
    // Installs `clock` (not owned) as the shared one; nullptr restores Qt's.
    static void use(UiClock* clock);
};
