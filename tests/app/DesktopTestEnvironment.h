#pragma once
// The desktop test program's surroundings: one private X server for the whole run (the Qt
// application is connected to it), a system tray that tests start and stop, and screenshots.

#include <QSystemTrayIcon>

#include <memory>
#include <string>

#include "stage/TinkertentView.h"
#include "support/Wait.h"
#include "support/XServer.h"

namespace tinkertent::testsupport {

// The program's X server (made by its main before the application).
XServer& desktopServer();

// A system tray host (trayer along the top edge) for the life of the object.
class TrayHost {
public:
    TrayHost() {
        pid_ = desktopServer().startHelper({"trayer", "--edge", "top", "--align", "right", "--widthtype", "request",
                                            "--height", "32", "--SetPartialStrut", "false"});
        ready_ = waitUntil([] { return QSystemTrayIcon::isSystemTrayAvailable(); });
    }
    ~TrayHost() {
        desktopServer().stopHelper(pid_);
        (void)waitUntil([] { return !QSystemTrayIcon::isSystemTrayAvailable(); });
    }
    TrayHost(const TrayHost&) = delete;
    TrayHost& operator=(const TrayHost&) = delete;

    bool ready() const { return ready_; }

private:
    pid_t pid_ = -1;
    bool ready_ = false;
};

// Waits for a strip's first frame to be handed to its window; false when it never came.
inline bool waitForFirstFrame(TinkertentView& strip) {
    auto shown = std::make_shared<bool>(false);
    strip.afterFirstFrame([shown] { *shown = true; });
    return waitUntil([&] { return *shown; });
}

// Saves the whole screen as <TT_SCREENSHOT_PREFIX><name>.png when that variable is set.
void screenshot(const std::string& name);

}  // namespace tinkertent::testsupport
