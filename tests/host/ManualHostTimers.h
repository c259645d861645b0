#pragma once
// Host timers driven by a manual clock: `advance` moves the clock forward and fires every timer
// that falls due on the way, in time order, each at its own moment, settling the main loop after
// each firing. Like the system's timers they run on the monotonic reading: setting the clock's
// wall time moves none of them.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <utility>

#include "host/HostTimers.h"
#include "platform/foundation/Clock.h"

namespace tinkertent::testsupport {

class ManualHostTimers final : public HostTimers {
public:
    explicit ManualHostTimers(ManualClock& clock) : clock_(clock) {}

    Handle repeating(double seconds, Fire fire) override {
        const Handle h = next_++;
        timers_[h] = {clock_.monotonicSeconds() + seconds, seconds, std::move(fire)};
        return h;
    }
    void once(double seconds, Fire fire) override {
        timers_[next_++] = {clock_.monotonicSeconds() + seconds, 0, std::move(fire)};
    }
    void cancel(Handle handle) override { timers_.erase(handle); }

    // Moves the clock `seconds` forward, firing what falls due; `settle` runs after each firing.
    void advance(double seconds, const std::function<void()>& settle) {
        const double end = clock_.monotonicSeconds() + seconds;
        while (true) {
            auto due = timers_.end();
            for (auto it = timers_.begin(); it != timers_.end(); ++it) {
                if (it->second.due <= end && (due == timers_.end() || it->second.due < due->second.due)) due = it;
            }
            if (due == timers_.end()) break;
            clock_.advance(due->second.due - clock_.monotonicSeconds());
            Fire fire = due->second.fire;
            if (due->second.interval > 0) {
                due->second.due += due->second.interval;
            } else {
                timers_.erase(due);
            }
            fire();
            settle();
        }
        clock_.advance(end - clock_.monotonicSeconds());
    }

    std::size_t count() const { return timers_.size(); }

private:
    struct Timer {
        double due = 0;
        double interval = 0;  // 0: once
        Fire fire;
    };
    ManualClock& clock_;
    std::map<Handle, Timer> timers_;
    Handle next_ = 1;
};

}  // namespace tinkertent::testsupport
