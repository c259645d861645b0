// The click-through notices (the signature toast and the drag-down log) on a private X server with
// a window manager that frames the windows it manages (openbox, or xfwm4 as TT_WINDOW_MANAGER
// says): a click where a notice shows reaches the window beneath, whose keyboard focus stays. In
// an X11 session every click is seen: the log's hint says a click anywhere sends it up, and one on
// the desktop does.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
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

// Anywhere means anywhere: on the desktop, and in a window of the program's own (the Colony, say).
// A click on a row of one of the program's menus chooses that row and leaves the log down.
TEST(NoticesClickThrough, InAnX11SessionTheLogSaysAClickAnywhereSendsItUpAndOneDoes) {
    ::unsetenv("WAYLAND_DISPLAY");
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // One of the program's windows, in the screen's left half, below where the log comes down.
    QWidget own;
    own.setWindowTitle("Tinkertent Colony");
    own.setGeometry(screen.left() + 40, screen.top() + 200, screen.width() / 2 - 80, 300);
    own.show();
    ASSERT_TRUE(waitUntil([&] { return own.windowHandle()->isExposed(); }));
    struct Case {
        const char* where;
        QPoint at;
    };
    const Case cases[] = {
        {"the desktop", QPoint(screen.center().x() + screen.width() / 4, screen.bottom() - 60)},
        {"a window of the program's own", own.geometry().center()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        testsupport::ShownDragDownLog shownLog(true);
        TinkertentDragDownLog& log = shownLog.log;
        ASSERT_EQ(shownLog.input.globalSource(), InputMonitor::GlobalSource::x11);
        EXPECT_EQ(log.hintLabel()->text(), "Super+Shift+L close · click anywhere to dismiss");
        EXPECT_FALSE(log.goingUpByItself()) << "it waits for the click";
        ASSERT_TRUE(waitUntil([&] {
            return log.window()->windowHandle()->isExposed() && log.window()->geometry().top() == screen.top() + 28;
        }));
        EXPECT_TRUE(clickAt(c.at));
        EXPECT_TRUE(waitUntil([&] { return !log.window()->isVisible(); })) << "the click did not send the log up";
        EXPECT_FALSE(log.monitoring());
    }

    // A click on a menu's row (one that does nothing, as a row of the log's own would toggle it).
    testsupport::ShownDragDownLog shownLog(true);
    TinkertentDragDownLog& log = shownLog.log;
    ASSERT_TRUE(waitUntil([&] { return log.window()->windowHandle()->isExposed() && log.visible(); }));
    int clicks = 0;
    shownLog.input.addListener(nullptr, [&](const InputClick&, InputMonitor::Source source) {
        if (source == InputMonitor::Source::global) ++clicks;
    });
    QMenu menu;
    menu.addAction("Nothing here")->setEnabled(false);
    menu.popup(own.geometry().center());
    ASSERT_TRUE(waitUntil([&] { return menu.windowHandle() != nullptr && menu.windowHandle()->isExposed(); }));
    const QAction* row = menu.actions().front();
    EXPECT_TRUE(clickAt(menu.mapToGlobal(menu.actionGeometry(const_cast<QAction*>(row)).center())));
    // Met: the click was seen, and the log has heard of it too (it hears a turn of the loop later).
    ASSERT_TRUE(waitUntil([&] {
        shownLog.input.readPending();
        return clicks == 1;
    }));
    testsupport::runEventsFor(std::chrono::milliseconds(200));
    EXPECT_TRUE(log.visible()) << "a click on a menu sent the log up";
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
