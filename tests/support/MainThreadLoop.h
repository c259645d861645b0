#pragma once
// The test's thread as the program's main thread, for as long as the object lives: work finished
// on other threads comes back to its Qt event loop (MainThread.h), as the program's dispatcher
// brings it there. Made on the thread that runs the loop, after the Qt application.

#include <QCoreApplication>
#include <QMetaObject>

#include "platform/foundation/MainThread.h"

namespace tinkertent::testsupport {

class MainThreadLoop {
public:
    MainThreadLoop() {
        mainthread::install([](mainthread::Task task) {
            QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(task), Qt::QueuedConnection);
        });
    }
    ~MainThreadLoop() { mainthread::install({}); }
    MainThreadLoop(const MainThreadLoop&) = delete;
    MainThreadLoop& operator=(const MainThreadLoop&) = delete;
};

}  // namespace tinkertent::testsupport
