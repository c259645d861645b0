#include "QtHostTimers.h"

#include <QTimer>

#include <cmath>

namespace tinkertent {

QtHostTimers::QtHostTimers() = default;

QtHostTimers::~QtHostTimers() {
    for (auto& [handle, timer] : timers_) timer->stop();
}

QTimer* QtHostTimers::make(double seconds, bool single, Fire fire, Handle handle) {
    auto timer = std::make_unique<QTimer>();
    timer->setTimerType(Qt::PreciseTimer);
    timer->setSingleShot(single);
    timer->setInterval(static_cast<int>(std::lround(std::max(0.0, seconds) * 1000)));
    QTimer* raw = timer.get();
    QObject::connect(raw, &QTimer::timeout, raw, [this, single, handle, fire = std::move(fire)] {
        const Fire keep = fire;  // the timer may be dropped below
        if (single) cancel(handle);
        keep();
    });
    timers_.emplace(handle, std::move(timer));
    raw->start();
    return raw;
}

HostTimers::Handle QtHostTimers::repeating(double seconds, Fire fire) {
    const Handle handle = next_++;
    make(seconds, false, std::move(fire), handle);
    return handle;
}

void QtHostTimers::once(double seconds, Fire fire) {
    const Handle handle = next_++;
    make(seconds, true, std::move(fire), handle);
}

void QtHostTimers::cancel(Handle handle) {
    if (const auto it = timers_.find(handle); it != timers_.end()) {
        // Deleted later: the timer may be the one whose signal is running.
        it->second->stop();
        it->second.release()->deleteLater();
        timers_.erase(it);
    }
}

}  // namespace tinkertent
