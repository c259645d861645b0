// The click-through notices (the signature toast and the drag-down log) on a private X server with
// a window manager that frames the windows it manages (openbox, or xfwm4 as TT_WINDOW_MANAGER
// says): a click where a notice shows reaches the window beneath, whose keyboard focus stays. In
// an X11 session every click is seen: the log's hint says a click anywhere sends it up, and one on
// the desktop does.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <cstdlib>
#include <string>

#include "ShownDragDownLog.h"
#include "panels/TinkertentSignatureToast.h"
#include "platform/input/InputMonitor.h"
#include "support/TempPreferences.h"
#include "support/Wait.h"
#include "support/WidgetsOnXServer.h"

namespace tinkertent {
namespace {

using testsupport::waitUntil;
using testsupport::XServer;

std::string output(std::vector<std::string> args) {
    std::string out;
    XServer::run(std::move(args), &out);
    return out;
}

// The window the user works in, under the notices, counting the presses it gets.
class Beneath : public QWidget {
public:
    Beneath() {
        setWindowTitle("Typing here");
        setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
        show();
    }
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

bool clickAt(QPoint at) {
    return XServer::run({"xdotool", "mousemove", std::to_string(at.x()), std::to_string(at.y()), "click", "1"}) == 0;
}

bool focusedOn(const QWidget& window) {
    return std::stoul("0" + output({"xdotool", "getwindowfocus"})) == static_cast<unsigned long>(window.winId());
}

TEST(NoticesClickThrough, AClickWhereANoticeShowsReachesTheWindowBeneath) {
    Beneath beneath;
    // The focus is asked for once the window manager shows the window: a request before that,
    // for a window it does not manage yet, goes unheard.
    ASSERT_TRUE(waitUntil([&] { return beneath.windowHandle()->isExposed(); }));
    beneath.activateWindow();
    ASSERT_TRUE(waitUntil([&] { return focusedOn(beneath); }));

    testsupport::TempPreferences prefs;
    TinkertentSignatureToast toast({.preferences = &*prefs, .chime = [] {}});
    toast.surface("Pip", AgentAction::perform_signature, "Behold the wire!");
    ASSERT_NE(toast.panel(), nullptr);
    QWidget& shown = *toast.panel();
    ASSERT_TRUE(waitUntil([&] { return shown.windowHandle()->isExposed(); }));
    EXPECT_TRUE(clickAt(shown.geometry().center()));
    EXPECT_TRUE(waitUntil([&] { return beneath.presses == 1; })) << "the toast took the click";

    testsupport::ShownDragDownLog shownLog;
    TinkertentDragDownLog& log = shownLog.log;
    const int down = QGuiApplication::primaryScreen()->availableGeometry().top() + TinkertentDragDownLog::belowTop;
    ASSERT_TRUE(
        waitUntil([&] { return log.window()->windowHandle()->isExposed() && log.window()->geometry().top() == down; }));
    EXPECT_TRUE(clickAt(log.window()->geometry().center()));
    EXPECT_TRUE(waitUntil([&] { return beneath.presses == 2; })) << "the drag-down log took the click";
    EXPECT_TRUE(focusedOn(beneath)) << output({"xdotool", "getwindowfocus"});
}

TEST(NoticesClickThrough, InAnX11SessionTheLogSaysAClickAnywhereSendsItUpAndOneDoes) {
    ::unsetenv("WAYLAND_DISPLAY");
    testsupport::ShownDragDownLog shownLog(true);
    TinkertentDragDownLog& log = shownLog.log;
    ASSERT_EQ(shownLog.input.globalSource(), InputMonitor::GlobalSource::x11);
    EXPECT_EQ(log.hintLabel()->text(), "Super+Shift+L close · click anywhere to dismiss");
    EXPECT_FALSE(log.goingUpByItself()) << "it waits for the click";
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_TRUE(waitUntil([&] {
        return log.window()->windowHandle()->isExposed() && log.window()->geometry().top() == screen.top() + 28;
    }));
    // On the desktop, below the log: no window of this program's there.
    EXPECT_TRUE(clickAt(QPoint(screen.center().x(), screen.bottom() - 60)));
    EXPECT_TRUE(waitUntil([&] { return !log.window()->isVisible(); })) << "the click did not send the log up";
    EXPECT_FALSE(log.monitoring());
}

}  // namespace
}  // namespace tinkertent

int main(int argc, char** argv) {
    const char* manager = std::getenv("TT_WINDOW_MANAGER");
    std::vector<std::string> command = {"openbox"};
    if (manager != nullptr && std::string(manager) == "xfwm4") {
        // xfwm4 reads its settings over a session bus of its own; the whole group goes when told
        // to, the bus with it.
        command = {"setsid", "sh", "-c",
                   "trap 'trap - TERM; kill 0' TERM; NO_AT_BRIDGE=1 dbus-run-session -- xfwm4 --compositor=off & "
                   "wait"};
    }
    return tinkertent::testsupport::runTestsOnXServer(argc, argv, {}, std::move(command));
}
