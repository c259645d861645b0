#pragma once
// A GUI application for tests that paint text: fonts need one. Made once and kept for the whole
// test program (the platform is offscreen, set by the test registration).

#include <QGuiApplication>

namespace tinkertent::testsupport {

inline void ensureGuiApp() {
    static int argc = 1;
    static char name[] = "tests";
    static char* argv[] = {name, nullptr};
    if (QGuiApplication::instance() == nullptr) {
        static QGuiApplication* app = new QGuiApplication(argc, argv);
        (void)app;
    }
}

}  // namespace tinkertent::testsupport
