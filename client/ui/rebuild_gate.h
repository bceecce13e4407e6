// For a screen that rebuilds itself from its model's reports: a report that comes while a
// rebuild is under way asks for one more at the end of the frame, once however many came
// meanwhile, and none once the screen is gone.
#pragma once

#include <functional>

#include <QObject>
#include <QPointer>

#include "platform/ui_clock.h"

class RebuildGate {
  public:
    bool building = false;  // set by the screen around its rebuild

    void ask(QObject* owner, const std::function<void()>& rebuild) {
        if (!building) {
            rebuild();
            return;
        }
        if (queued_) return;
        queued_ = true;
        QPointer<QObject> alive(owner);
        UiClock::shared().end_of_frame([this, alive, rebuild] {
            if (!alive) return;
            queued_ = false;
            rebuild();
        });
    }

  private:
    bool queued_ = false;
};
