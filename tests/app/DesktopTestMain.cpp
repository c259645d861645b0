// The desktop tests' main: a private X server, the X11 platform plugin (not the offscreen one the
// test registration names), the program's folders in a fresh temporary home, then the tests inside
// one QApplication.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>

#include <cstdio>
#include <filesystem>
#include <string>

#include "DesktopTestEnvironment.h"
#include "platform/foundation/MainThread.h"

namespace tinkertent::testsupport {

namespace {
XServer* server = nullptr;
}

XServer& desktopServer() { return *server; }

void screenshot(const std::string& name) {
    const char* prefix = std::getenv("TT_SCREENSHOT_PREFIX");
    if (prefix == nullptr) return;
    QCoreApplication::processEvents();
    XServer::run({"import", "-window", "root", std::string(prefix) + name + ".png"});
}

}  // namespace tinkertent::testsupport

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);

    // Preferences, data and the runtime lock go to a home of the run's own.
    char pattern[] = "/tmp/tt-desktop-XXXXXX";
    const char* home = ::mkdtemp(pattern);
    if (home == nullptr) return 1;
    const std::filesystem::path root(home);
    ::setenv("HOME", home, 1);
    ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", root.c_str(), 1);
    // The tray is X11's own (XEmbed): no session bus offers another kind, and none is started.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (root / "no-bus").string()).c_str(), 1);

    static tinkertent::testsupport::XServer x;
    if (!x.ok()) {
        std::fprintf(stderr, "no private X server (Xvfb) could be started\n");
        return 1;
    }
    tinkertent::testsupport::server = &x;
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);

    int status = 0;
    {
        QApplication app(argc, argv);
        // Work finished on other threads (the troupe log's load, its rewrites) comes back to the
        // main thread as it does in the program.
        tinkertent::mainthread::install([](tinkertent::mainthread::Task work) {
            QMetaObject::invokeMethod(qApp, std::move(work), Qt::QueuedConnection);
        });
        status = RUN_ALL_TESTS();
        tinkertent::mainthread::install({});
    }
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    return status;
}
