#pragma once
// What the panels' tests share: one QApplication for the whole program (alerts need widgets,
// texts need fonts; the platform is offscreen, its one screen 1280 × 720 points as a small
// laptop's), the process in UTC so local days are fixed, and an export context over a manual
// clock, a temporary Desktop and a recorded reveal, whose work off the main thread comes back to
// the test's loop.

#include <QApplication>

#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "panels/DesktopExport.h"
#include "platform/foundation/Clock.h"
#include "support/MainThreadLoop.h"
#include "support/TempDir.h"

namespace tinkertent::testsupport {

inline void ensureWidgetsApp() {
    static int argc = 1;
    static char name[] = "panels_tests";
    static char* argv[] = {name, nullptr};
    if (QApplication::instance() != nullptr) return;
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const bool offscreen = platform != nullptr && std::string(platform) == "offscreen";
    const std::filesystem::path screens =
        std::filesystem::temp_directory_path() / ("tinkertent-offscreen-" + std::to_string(::getpid()) + ".json");
    if (offscreen) {
        std::ofstream(screens) << R"({"screens": [{"name": "main", "x": 0, "y": 0, "width": 1280, "height": 720,)"
                                  R"( "logicalDpi": 96, "logicalBpi": 96, "dpr": 1}]})";
        ::setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screens.string()).c_str(), 1);
    }
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
    if (offscreen) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        std::error_code ignored;
        std::filesystem::remove(screens, ignored);
    }
}

inline void useUtc() {
    setenv("TZ", "UTC", 1);
    tzset();
}

// 2025-01-06 (a Monday) at the given UTC time.
inline Date jan6(int hour, int minute, int second = 0) {
    return Date::fromUnix(1736121600.0 + hour * 3600 + minute * 60 + second);
}

class ExportRig {
public:
    ExportRig() {
        ensureWidgetsApp();
        useUtc();
    }

    ExportContext context() {
        return ExportContext{.clock = &clock,
                             .desktopDir = desktop(),
                             .reveal = [this](const std::filesystem::path& f) { revealed.push_back(f); },
                             .sources = sources};
    }
    std::filesystem::path desktop() const { return dir.path() / "Desktop"; }

    MainThreadLoop mainThread;
    TempDir dir;
    ManualClock clock{jan6(21, 45)};
    ExportSources sources;
    std::vector<std::filesystem::path> revealed;
    std::vector<std::string> said;
    std::function<void(const std::string&)> say = [this](const std::string& l) { said.push_back(l); };
};

}  // namespace tinkertent::testsupport
