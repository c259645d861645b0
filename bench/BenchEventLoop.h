#pragma once
// Running the Qt event loop in a benchmark as the program runs it: waiting for events, never
// spinning, until a condition holds or a deadline passes.

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <chrono>

namespace tinkertent::bench {

// A timer looks at the condition every few milliseconds; false when the deadline passed first.
template <class F>
bool runUntil(F&& done, std::chrono::seconds deadline = std::chrono::seconds(600)) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    QTimer wake;
    wake.start(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

}  // namespace tinkertent::bench
