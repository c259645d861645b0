#pragma once
// The source of "now". Everything that reads the time takes a Clock, so tests can use a manual one.

#include <atomic>

#include "Date.h"

namespace tinkertent {

class Clock {
public:
    virtual ~Clock() = default;
    virtual Date now() const = 0;
    // Seconds on a monotonic clock, for measuring intervals.
    virtual double monotonicSeconds() const = 0;
};

class SystemClock final : public Clock {
public:
    Date now() const override;
    double monotonicSeconds() const override;
    static SystemClock& shared();
};

// A clock that moves only when told to; its monotonic reading moves with its date, except when
// its wall time alone is set, as a user setting the system clock would.
class ManualClock final : public Clock {
public:
    explicit ManualClock(Date start = Date::fromReference(0)) : seconds_(start.secondsSinceReference) {}
    Date now() const override { return Date::fromReference(seconds_.load()); }
    double monotonicSeconds() const override { return seconds_.load() + monotonicOffset_.load(); }
    void set(Date d) { seconds_.store(d.secondsSinceReference); }
    void advance(double seconds) { seconds_.store(seconds_.load() + seconds); }
    // Moves the date to `d` and leaves the monotonic reading where it is.
    void setWall(Date d) {
        monotonicOffset_.store(monotonicSeconds() - d.secondsSinceReference);
        seconds_.store(d.secondsSinceReference);
    }

private:
    std::atomic<double> seconds_;
    std::atomic<double> monotonicOffset_{0};  // the monotonic reading less the date
};

}  // namespace tinkertent
