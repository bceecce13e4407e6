// Qt's timers behind the interface's clock.
#include "platform/qt_ui_clock.h"

#include <algorithm>
#include <climits>

#include <QTimer>

QtUiClock::QtUiClock() : context_(std::make_unique<QObject>()) {
    elapsed_.start();
}

QtUiClock::~QtUiClock() = default;

int64_t QtUiClock::now_msec() const {
    return elapsed_.elapsed();
}

int64_t QtUiClock::after(int64_t msec, std::function<void()> fn) {
    const int64_t id = next_id_++;
    auto* timer = new QTimer(context_.get());
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, context_.get(), [this, id, fn = std::move(fn)] {
        auto it = timers_.find(id);
        if (it == timers_.end()) return;
        it->second->deleteLater();
        timers_.erase(it);
        fn();
    });
    timers_[id] = timer;
    timer->start(static_cast<int>(std::clamp<int64_t>(msec, 0, INT32_MAX)));
    return id;
}

void QtUiClock::cancel(int64_t id) {
    auto it = timers_.find(id);
    if (it == timers_.end()) return;
    it->second->stop();
    it->second->deleteLater();
    timers_.erase(it);
}

void QtUiClock::end_of_frame(std::function<void()> fn) {
    QMetaObject::invokeMethod(context_.get(), std::move(fn), Qt::QueuedConnection);
}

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
