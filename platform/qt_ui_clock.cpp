// The shared interface clock: Qt's, or the one a test installed.
#include "platform/qt_ui_clock.h"

namespace {

UiClock*& installed() {
    static UiClock* clock = nullptr;
    return clock;
}

}  // namespace

UiClock& UiClock::shared() {
    if (installed()) return *installed();
    // Never freed: timers may still be cancelled while statics are torn down.
    static QtUiClock* qt_clock = new QtUiClock;
    return *qt_clock;
}

void UiClock::use(UiClock* clock) {
    installed() = clock;
}
