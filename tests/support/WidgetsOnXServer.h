#pragma once
// The main of a test program for windows on a private X server: Xvfb with openbox, waited for
// until the window manager runs (before that a new window gets no focus), the X11 platform
// plugin, one QApplication, then the tests.
//
//   int main(int argc, char** argv) { return tinkertent::testsupport::runTestsOnXServer(argc, argv); }

#include <gtest/gtest.h>

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "support/XServer.h"

namespace tinkertent::testsupport {

inline int runTestsOnXServer(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    XServer x;
    if (!x.ok()) {
        std::fprintf(stderr, "no X server could be started\n");
        return 1;
    }
    x.startHelper({"openbox"});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (std::string out; std::chrono::steady_clock::now() < deadline;) {
        out.clear();
        XServer::run({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}, &out);
        if (out.find("window id") != std::string::npos) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}

}  // namespace tinkertent::testsupport
