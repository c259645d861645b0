#pragma once
// The main of a test program for windows on a private X server: Xvfb with openbox, waited for
// until the window manager runs (before that a new window gets no focus), the X11 platform
// plugin, one QApplication, then the tests. `helpers` are started beside the window manager (a
// compositing manager, say); `windowManager` is the command that starts another one.
//
//   int main(int argc, char** argv) { return tinkertent::testsupport::runTestsOnXServer(argc, argv); }

#include <gtest/gtest.h>

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "support/XServer.h"

namespace tinkertent::testsupport {

inline int runTestsOnXServer(int argc, char** argv, std::vector<std::vector<std::string>> helpers = {},
                             std::vector<std::string> windowManager = {"openbox"}) {
    ::testing::InitGoogleTest(&argc, argv);
    XServer x;
    if (!x.ok()) {
        std::fprintf(stderr, "no X server could be started\n");
        return 1;
    }
    if (!x.startWindowManager(std::move(windowManager))) std::fprintf(stderr, "the window manager did not start\n");
    for (auto& helper : helpers) x.startHelper(std::move(helper));
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    // The private server is no Wayland session's XWayland, whatever session the tests run in.
    ::unsetenv("WAYLAND_DISPLAY");
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}

}  // namespace tinkertent::testsupport
