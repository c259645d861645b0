#pragma once
// Waiting in a test for a condition something else brings about: true as soon as it holds, false
// when the deadline passes first. The deadline is generous (a minute unless the test says
// otherwise): a loaded machine only makes the wait longer. Never a fixed sleep.

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

namespace tinkertent::testsupport {

// What the test's thread does between two looks at the condition.
enum class Meanwhile {
    // Runs this thread's Qt event loop: timers, sockets, windows and queued calls go on.
    runEventLoop,
    // Sleeps: the condition comes from another thread or process, or there is no event loop.
    sleep,
};

inline constexpr std::chrono::seconds kWaitDeadline{60};

inline bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds deadline = kWaitDeadline,
                      Meanwhile meanwhile = Meanwhile::runEventLoop) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    if (meanwhile == Meanwhile::runEventLoop) {
        QTimer wake;  // keeps a quiet event loop looking at the condition
        wake.start(5);
        while (!condition()) {
            if (std::chrono::steady_clock::now() >= end) return false;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        return true;
    }
    // Quick to see what comes at once, and gentle on a condition that asks another process.
    std::chrono::milliseconds pause{2};
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(50));
    }
    return true;
}

// Runs the event loop for a while without waiting for anything: for proving that something does
// NOT happen within a stretch of time (a request that must not be sent).
inline void runEventsFor(std::chrono::milliseconds span) {
    (void)waitUntil([] { return false; }, span);
}

}  // namespace tinkertent::testsupport
