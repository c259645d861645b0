#pragma once
// A Qt event loop for tests of main-thread code: the application object made once, and a wait
// that runs the loop until a condition holds or a generous deadline passes.

#include <QCoreApplication>
#include <QEventLoop>

#include <chrono>

namespace tinkertent::testsupport {

inline QCoreApplication& qtApplication() {
    if (QCoreApplication::instance() == nullptr) {
        static int argc = 1;
        static char name[] = "tinkertent-tests";
        static char* argv[] = {name, nullptr};
        static QCoreApplication* app = new QCoreApplication(argc, argv);
        (void)app;
    }
    return *QCoreApplication::instance();
}

// Runs the event loop until `condition()` is true (true) or the deadline passes (false).
template <class Condition>
bool runUntil(Condition&& condition, std::chrono::milliseconds deadline = std::chrono::seconds(30)) {
    qtApplication();
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

// Runs the event loop for a while (to show that something does not happen).
inline void runFor(std::chrono::milliseconds span) {
    qtApplication();
    const auto end = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < end) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    }
}

}  // namespace tinkertent::testsupport
