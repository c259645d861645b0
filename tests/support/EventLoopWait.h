#pragma once
// Waiting for a condition in a test that needs the Qt event loop: events are processed until the
// condition holds or a generous deadline passes (a minute: a loaded machine only makes it slower).
// Never a fixed sleep.

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <functional>

namespace tinkertent::testsupport {

inline bool processEventsUntil(const std::function<bool()>& condition,
                               std::chrono::milliseconds deadline = std::chrono::seconds(60)) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    QTimer wake;  // keeps a quiet event loop checking the condition
    wake.start(5);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Processes events for a while without waiting for anything: for proving that something does
// NOT happen within a stretch of time (a request that must not be sent).
inline void runEventsFor(std::chrono::milliseconds span) {
    (void)processEventsUntil([] { return false; }, span);
}

}  // namespace tinkertent::testsupport
