// The real program on a private X server whose screen changes size through RandR (as display
// settings do) at awkward moments: while the drag-down log is coming down, it comes down across the
// new width; the program's windows that the window manager leaves outside a smaller screen come
// back inside it, clear of the strip.

#include <gtest/gtest.h>

#include <QImage>
#include <QRect>

#include <signal.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "DesktopProgram.h"

namespace tinkertent {
namespace {

using namespace std::chrono_literals;
using testsupport::describe;
using testsupport::framedRect;
using testsupport::keepScreenshot;
using testsupport::Meanwhile;
using testsupport::output;
using testsupport::Program;
using testsupport::readFile;
using testsupport::waitUntil;
using testsupport::windowNamed;
using testsupport::XServer;
namespace fs = std::filesystem;

struct Screen : XServer::Mode {
    QRect rect() const { return QRect(0, 0, width, height); }
    std::string mode() const { return name(); }
};

bool addModes(const std::vector<Screen>& screens) { return XServer::addModes({screens.begin(), screens.end()}); }

bool setMode(const Screen& s) { return XServer::setMode(s); }

// The strip on a screen of that size: 150 points high, 80 above the bottom edge, across it.
QRect stripOn(const Screen& s) { return QRect(0, s.height - 80 - 150, s.width, 150); }

bool stripFollowed(const std::string& strip, const Screen& s) { return framedRect(strip) == stripOn(s); }

class ScreenChangeDesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(x.ok()) << "Xvfb did not start";
        ASSERT_TRUE(x.startWindowManager()) << "the window manager did not start";
        ASSERT_TRUE(addModes({{1280, 720}, {1024, 768}}));
        program = std::make_unique<Program>(home, log, testsupport::Launch{.variables = {"TINKERTENT_UI_SCALE=1"}});
        ASSERT_TRUE(program->started());
        ASSERT_TRUE(waitUntil([&] { return !(strip = testsupport::stripWindowId()).empty(); }, 60s, Meanwhile::sleep))
            << readFile(log);
        // The pointer rests away from every window.
        XServer::run({"xdotool", "mousemove", "300", "300"});
    }
    void TearDown() override {
        if (!program) return;
        ::kill(program->pid(), SIGTERM);
        EXPECT_EQ(program->waitForExit(), 0) << readFile(log);
    }

    XServer x{1920, 1080};
    testsupport::TempDir home;
    fs::path log = home / "out.txt";
    std::unique_ptr<Program> program;
    std::string strip;
};

// The screen changes size while the drag-down log slides down (Super+Shift+L a moment before): it
// comes down across the new width, whole, as a log already down follows a change; smaller or
// larger.
TEST_F(ScreenChangeDesktopTest, ALogComingDownTakesTheScreensNewWidth) {
    struct Case {
        Screen from, to;
    };
    const Case cases[] = {{{1920, 1080}, {1024, 768}}, {{1280, 720}, {1920, 1080}}};
    const auto logWindow = [] { return windowNamed("^Latest thoughts$"); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from.mode() + " to " + c.to.mode());
        ASSERT_TRUE(setMode(c.from));
        ASSERT_TRUE(waitUntil([&] { return stripFollowed(strip, c.from); }, 60s, Meanwhile::sleep))
            << describe(framedRect(strip));
        // The log comes down, and is seen on the screen still above its place (28 points below the
        // top) as the screen changes; a slide that ended before it was seen is tried again.
        bool sliding = false;
        for (int attempt = 0; attempt < 5 && !sliding; ++attempt) {
            if (!logWindow().empty()) {
                XServer::run({"xdotool", "key", "super+shift+l"});
                ASSERT_TRUE(waitUntil([&] { return logWindow().empty(); }, 30s, Meanwhile::sleep));
            }
            XServer::run({"xdotool", "key", "super+shift+l"});
            std::string id;
            ASSERT_TRUE(waitUntil([&] { return !(id = logWindow()).empty(); }, 30s, Meanwhile::sleep)) << readFile(log);
            sliding = framedRect(id).top() < 28;
            if (sliding) {
                ASSERT_TRUE(setMode(c.to));
            }
        }
        ASSERT_TRUE(sliding) << "the log was down each time before the screen could change under it";
        QRect rect;
        EXPECT_TRUE(waitUntil(
            [&] {
                rect = framedRect(logWindow());
                return rect.topLeft() == QPoint(0, 28) && rect.width() == c.to.width;
            },
            30s, Meanwhile::sleep))
            << describe(rect);
        keepScreenshot("log-" + c.to.mode());
    }
}

// The screen shrinks under the Colony and the Settings window, opened in the middle of the larger
// one, and the watch panel over all of it: each window comes back inside the smaller screen, whole
// and clear of the strip there, and the watch panel covers that screen. The strip stays across its
// bottom, though a panel there (trayer, 100 pixels high) keeps the bottom of the screen to itself
// and the strip reaches into it.
TEST_F(ScreenChangeDesktopTest, WindowsLeftOutsideASmallerScreenComeBackInside) {
    const Screen large{1920, 1080}, small{1024, 768};
    x.startHelper({"trayer", "--edge", "bottom", "--align", "left", "--widthtype", "request", "--height", "100",
                   "--SetPartialStrut", "true", "--SetDockType", "true"});
    const QRect onLarge = stripOn(large);
    // The tray's strut changes the work area, and a change of the strip's screen closes its menus:
    // the menu is opened once the window manager has taken the strut in.
    ASSERT_TRUE(waitUntil(
        [] {
            const std::string said = output({"xprop", "-root", "_NET_WORKAREA"});
            if (said.find('=') == std::string::npos) return false;
            std::istringstream area(said.substr(said.find('=') + 1));
            int left = 0, top = 0, width = 0, height = 0;
            char comma = 0;
            return static_cast<bool>(area >> left >> comma >> top >> comma >> width >> comma >> height) &&
                   height < 1080;
        },
        30s, Meanwhile::sleep))
        << output({"xprop", "-root", "_NET_WORKAREA"});
    // The program may hear of that change a moment later and close a menu that opened first: such a
    // menu is opened again.
    const auto fromMenu = [&](std::vector<std::string> keys, const std::string& name) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (testsupport::chooseFromControlMenu(large.width - 10 - 11, onLarge.top() + 6 + 11, keys,
                                                   [&] { return !windowNamed(name).empty(); }))
                return true;
        }
        return false;
    };
    const std::vector<std::pair<std::string, std::vector<std::string>>> windows = {
        {"^Tinkertent Colony$", {"c"}},
        {"^Tinkertent Settings$", {"Down", "Down", "Return"}},
    };
    for (const auto& [name, keys] : windows) {
        ASSERT_TRUE(fromMenu(keys, name)) << name << "\n" << readFile(log);
        // Framed by the window manager, and out past the smaller screen's right edge.
        ASSERT_TRUE(waitUntil(
            [&] {
                return output({"xprop", "-id", windowNamed(name), "_NET_FRAME_EXTENTS"}).find(" = ") !=
                           std::string::npos &&
                       framedRect(windowNamed(name)).right() >= small.width;
            },
            30s, Meanwhile::sleep))
            << name << " at " << describe(framedRect(windowNamed(name)));
    }

    XServer::run({"xdotool", "key", "super+shift+f"});
    ASSERT_TRUE(waitUntil([] { return !windowNamed("^Watch the Troupe$").empty(); }, 30s, Meanwhile::sleep))
        << readFile(log);

    ASSERT_TRUE(setMode(small));
    ASSERT_TRUE(waitUntil([&] { return stripFollowed(strip, small); }, 60s, Meanwhile::sleep))
        << describe(framedRect(strip));
    for (const auto& [name, keys] : windows) {
        SCOPED_TRACE(name);
        QRect rect;
        EXPECT_TRUE(waitUntil(
            [&] {
                rect = framedRect(windowNamed(name));
                return small.rect().contains(rect) && !rect.intersects(stripOn(small));
            },
            30s, Meanwhile::sleep))
            << describe(rect);
    }
    QRect watch;
    EXPECT_TRUE(waitUntil([&] { return (watch = framedRect(windowNamed("^Watch the Troupe$"))) == small.rect(); }, 30s,
                          Meanwhile::sleep))
        << describe(watch);
    EXPECT_EQ(describe(framedRect(strip)), describe(stripOn(small)));
    keepScreenshot("windows-back-watch-" + small.mode());
    // The windows beneath it, to look at.
    XServer::run({"xdotool", "key", "Escape"});
    (void)waitUntil([] { return windowNamed("^Watch the Troupe$").empty(); }, 10s, Meanwhile::sleep);
    keepScreenshot("windows-back-" + small.mode());
}

}  // namespace
}  // namespace tinkertent
