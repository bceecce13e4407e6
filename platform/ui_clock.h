// The interface's clock: the time, one-shot timers and end-of-frame calls, without Qt types, so
// that screens, sound fades and long presses run on a manual clock in tests.
#pragma once

#include <cstdint>
#include <functional>

class UiClock {
  public:
    virtual ~UiClock() = default;

    // Milliseconds on a steady clock; only differences mean anything.
    virtual int64_t now_msec() const = 0;
    // Calls `fn` once, `msec` from now; gives an id above 0 for `cancel`.
    virtual int64_t after(int64_t msec, std::function<void()> fn) = 0;
    // Forgets a pending call; an unknown or spent id is ignored.
    virtual void cancel(int64_t id) = 0;
    // Calls `fn` once the events of the current frame have been handled.
    virtual void end_of_frame(std::function<void()> fn) = 0;

    // The clock of the whole program: Qt's, unless a test installed its own.
    static UiClock& shared();
    // Installs `clock` (not owned) as the shared one; nullptr restores Qt's.
    static void use(UiClock* clock);
};
