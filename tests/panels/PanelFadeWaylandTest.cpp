// A panel that fades as a native Wayland window of its own (no layer surface: as every notice is on
// GNOME, whose compositor offers no layer shell), on a private headless sway. The toolkit's
// Wayland platform cannot set a window's opacity and says so on the console each time it is asked:
// a fade in and out asks it nothing, the console never holds that line, and the fade still runs
// its course and ends where it was going. It draws in shared memory, whatever GPU drivers the
// machine has (support/Sway.h).
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>
#include <QWindow>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

#include "panels/PanelWindow.h"
#include "support/Sway.h"
#include "support/Wait.h"

// The toolkit's Wayland platform leaves a few of its connection's objects to the compositor at
// the end of the process; not the program's leaks.
extern "C" const char* __lsan_default_suppressions() { return "leak:libwayland-client.so\n"; }

namespace tinkertent {
namespace {

using namespace std::chrono_literals;
using testsupport::Sway;
using testsupport::waitUntil;

std::atomic<int> cannotLines{0};
QtMessageHandler toolkitHandler = nullptr;

// Counts the platform's word that it cannot set a window's opacity, and passes every line on.
void countCannot(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.contains(QLatin1String("does not support setting window opacity"))) ++cannotLines;
    if (toolkitHandler != nullptr) toolkitHandler(type, context, message);
}

// The libraries of a GPU buffer integration (the toolkit's EGL plugin, Mesa's EGL and drivers) that
// this process has loaded.
std::set<std::string> gpuLibrariesLoaded() {
    std::ifstream maps("/proc/self/maps");
    std::set<std::string> found;
    for (std::string line; std::getline(maps, line);) {
        if (line.find("wayland-graphics-integration-client") != std::string::npos ||
            line.find("_dri.so") != std::string::npos || line.find("libEGL_mesa") != std::string::npos)
            found.insert(line.substr(line.find('/')));
    }
    return found;
}

// Fades the window to `to` and waits until the fade has ended.
bool fadeTo(QWidget& window, double to) {
    QPointer<QVariantAnimation> fade = panelFade(window, to, 300ms, &window);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
    return waitUntil([&] { return fade.isNull(); }, 30s);
}

TEST(PanelFadeWayland, AFadeAsksTheWaylandPlatformForNoOpacityItCannotSet) {
    Sway sway;
    ASSERT_TRUE(sway.ok()) << sway.log();
    ::setenv("QT_QPA_PLATFORM", "wayland", 1);
    toolkitHandler = qInstallMessageHandler(countCannot);
    int argc = 1;
    char name[] = "panels_wayland_tests";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    ASSERT_EQ(QGuiApplication::platformName(), QLatin1String("wayland"));

    QWidget panel;
    panel.setWindowTitle("Fading panel");
    const PanelWindowStyle style{.kind = PanelWindowKind::floating};
    panel.setGeometry(100, 100, 320, 80);
    configurePanelWindow(panel, style);
    setPanelOpacity(panel, 0);
    presentPanelWindow(panel, style);
    ASSERT_TRUE(waitUntil([&] { return panel.windowHandle() != nullptr && panel.windowHandle()->isExposed(); }, 30s))
        << Sway::tree();
    // In shared memory, whatever drivers the machine has.
    EXPECT_EQ(gpuLibrariesLoaded(), std::set<std::string>{});

    ASSERT_TRUE(fadeTo(panel, 1.0));
    EXPECT_DOUBLE_EQ(panelOpacity(panel), 1.0);
    ASSERT_TRUE(fadeTo(panel, 0.0));
    EXPECT_DOUBLE_EQ(panelOpacity(panel), 0.0);
    EXPECT_TRUE(panel.isVisible());
    // Each step of a fade would have said it once.
    EXPECT_EQ(cannotLines.load(), 0);

    panel.hide();
    qInstallMessageHandler(toolkitHandler);
    ::unsetenv("QT_QPA_PLATFORM");
}

}  // namespace
}  // namespace tinkertent
