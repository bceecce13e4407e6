// Timers are owned here and freed once fired or cancelled; calls queued for the end of the frame
// die with the scheduler.
#include "platform/qt_scheduler.h"

#include <cmath>

#include <QMetaObject>
#include <QTimer>

// A delay becomes a single-shot timer held in a map under a rising id; firing or cancelling
// removes the entry, so a spent id is ignored.
QtScheduler::~QtScheduler() {
    for (auto& [id, timer] : timers_) delete timer;
}

uint64_t QtScheduler::after(double seconds, std::function<void()> fire) {
    const uint64_t id = ++next_;
    auto* timer = new QTimer();
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    // NaN and infinities become 0, as do negatives; 0.25 gives 250. The cap below keeps the cast
    // within int.
    const double ms = std::isfinite(seconds) ? std::max(0.0, seconds * 1000.0) : 0.0;
    timer->setInterval(static_cast<int>(std::min(ms, 2.0e9)));
    QObject::connect(timer, &QTimer::timeout, &context_, [this, id, fire = std::move(fire)] {
        const auto found = timers_.find(id);
        if (found == timers_.end()) return;
        // Deletion waits because this runs inside the timer's own signal; erasing before the call
        // lets `fire` cancel its own id harmlessly.
        found->second->deleteLater();
        timers_.erase(found);
        fire();
    });
    timers_[id] = timer;
    timer->start();
    return id;
}

void QtScheduler::cancel(uint64_t id) {
    const auto found = timers_.find(id);
    if (found == timers_.end()) return;
    found->second->stop();
    found->second->deleteLater();
    timers_.erase(found);
}

void QtScheduler::end_of_frame(std::function<void()> call) {
    // Queued, so the call never runs inside the caller.
    QMetaObject::invokeMethod(&context_, std::move(call), Qt::QueuedConnection);
}
