// The observation panels in the real program on a private X server: each Super+Shift hotkey opens
// its panel and closes it again; the watch panel leaves on Escape; a click elsewhere sends the
// drag-down log back up. Screenshots of the open panels are kept in the temporary folder.

#include <gtest/gtest.h>

#include <QImage>
#include <QRect>

#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <functional>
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

bool shown(const std::string& namePattern) {
    return !output({"xdotool", "search", "--onlyvisible", "--name", namePattern}).empty();
}

// The window with the keyboard focus.
std::string focusedWindow() {
    const std::string id = output({"xdotool", "getwindowfocus"});
    return id.substr(0, id.find('\n'));
}

// The window manager states and workspace of the first visible window of that name.
std::string hints(const std::string& namePattern) {
    return output({"xprop", "-id", windowNamed(namePattern), "_NET_WM_STATE", "_NET_WM_DESKTOP"});
}

class PanelsDesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(x.ok()) << "Xvfb did not start";
        ASSERT_TRUE(x.startWindowManager()) << "the window manager did not start";
        program = std::make_unique<Program>(home, log);
        ASSERT_TRUE(program->started());
        ASSERT_TRUE(waitUntil([] { return shown("^Tinkertent$"); }, 60s, Meanwhile::sleep)) << readFile(log);
        // The pointer rests away from every panel.
        XServer::run({"xdotool", "mousemove", "700", "450"});
    }

    void press(const std::string& keys) { ASSERT_EQ(XServer::run({"xdotool", "key", keys}), 0); }

    XServer x{1440, 900};
    testsupport::TempDir home;
    fs::path log = home / "out.txt";
    std::unique_ptr<Program> program;
};

TEST_F(PanelsDesktopTest, EachHotkeyOpensItsPanelOnceAndAgainClosesIt) {
    struct Case {
        const char* keys;
        const char* name;
        const char* shot;
        bool allWorkspaces;
    };
    const Case cases[] = {{"super+shift+t", "^Recent thoughts$", "recent-thoughts", false},
                          {"super+shift+i", "Dialogue inspector$", "dialogue-inspector", false},
                          {"super+shift+l", "^Latest thoughts$", "drag-down-log", true},
                          {"super+shift+f", "^Watch the Troupe$", "watch", true},
                          {"super+shift+comma", "^Tinkertent · Agent settings$", "agent-settings", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        press(c.keys);
        ASSERT_TRUE(waitUntil([&] { return shown(c.name); }, 30s, Meanwhile::sleep)) << readFile(log);
        keepScreenshot("panel-" + std::string(c.shot));
        // Above other windows, out of the task bar; on every workspace where the panel says so.
        EXPECT_TRUE(waitUntil(
            [&] {
                const std::string h = hints(c.name);
                return h.find("_NET_WM_STATE_ABOVE") != std::string::npos &&
                       h.find("_NET_WM_STATE_SKIP_TASKBAR") != std::string::npos &&
                       (!c.allWorkspaces || h.find("_NET_WM_DESKTOP(CARDINAL) = 4294967295") != std::string::npos);
            },
            60s, Meanwhile::sleep))
            << hints(c.name);
        press(c.keys);
        EXPECT_TRUE(waitUntil([&] { return !shown(c.name); }, 30s, Meanwhile::sleep)) << readFile(log);
    }
    EXPECT_EQ(readFile(log).find("is not available"), std::string::npos) << readFile(log);
}

TEST_F(PanelsDesktopTest, EscapeLeavesTheWatchPanelAndAClickSendsTheLogUp) {
    press("super+shift+f");
    ASSERT_TRUE(waitUntil([] { return shown("^Watch the Troupe$"); }, 30s, Meanwhile::sleep)) << readFile(log);
    // The watch panel covers the screen.
    const std::string id = windowNamed("^Watch the Troupe$");
    EXPECT_NE(output({"xwininfo", "-id", id}).find("Width: 1440"), std::string::npos);
    // A key goes to the window with the focus: the panel takes it a moment after it shows.
    ASSERT_TRUE(waitUntil([&] { return focusedWindow() == id; }, 30s, Meanwhile::sleep))
        << "the panel never took the keyboard";
    press("Escape");
    EXPECT_TRUE(waitUntil([] { return !shown("^Watch the Troupe$"); }, 30s, Meanwhile::sleep));

    press("super+shift+l");
    ASSERT_TRUE(waitUntil([] { return shown("^Latest thoughts$"); }, 30s, Meanwhile::sleep)) << readFile(log);
    ASSERT_EQ(XServer::run({"xdotool", "mousemove", "700", "450", "click", "1"}), 0);
    EXPECT_TRUE(waitUntil([] { return !shown("^Latest thoughts$"); }, 30s, Meanwhile::sleep));
    // And the next press brings it down again.
    press("super+shift+l");
    EXPECT_TRUE(waitUntil([] { return shown("^Latest thoughts$"); }, 30s, Meanwhile::sleep));
}

// On a small screen at a large interface scale, where the panels' own places and the middle of the
// screen lie over the strip, every window opened from a hotkey or the control menu opens clear of
// it and of its ×, and stays whole on the screen.
TEST(PanelsPlacementDesktopTest, NoWindowOpensOverTheStrip) {
    XServer x(1280, 720);
    ASSERT_TRUE(x.ok()) << "Xvfb did not start";
    ASSERT_TRUE(x.startWindowManager()) << "the window manager did not start";
    testsupport::TempDir home;
    const fs::path log = home / "out.txt";
    Program program(home, log, {.variables = {"TINKERTENT_UI_SCALE=1.25"}});
    ASSERT_TRUE(program.started());
    std::string strip;
    ASSERT_TRUE(waitUntil([&] { return !(strip = testsupport::stripWindowId()).empty(); }, 60s, Meanwhile::sleep))
        << readFile(log);
    QRect stripRect;
    ASSERT_TRUE(waitUntil(
        [&] {
            stripRect = framedRect(strip);
            return stripRect == QRect(0, 720 - 100 - 188, 1280, 188);
        },
        60s, Meanwhile::sleep))
        << describe(stripRect);
    const QRect screen(0, 0, 1280, 720);
    XServer::run({"xdotool", "mousemove", "640", "200"});

    struct Case {
        const char* name;
        std::function<bool(const std::function<bool()>& shown)> open;
    };
    const auto hotkey = [](const char* keys) {
        return [keys](const std::function<bool()>& shown) {
            return XServer::run({"xdotool", "key", keys}) == 0 && waitUntil(shown, 30s, Meanwhile::sleep);
        };
    };
    // The close button sits at the strip's right end, 6 × 1.25 points below its top.
    const auto fromMenu = [&](std::vector<std::string> keys) {
        return [&, keys](const std::function<bool()>& shown) {
            return testsupport::chooseFromControlMenu(1280 - 10 - 14, stripRect.top() + 8 + 14, keys, shown);
        };
    };
    // The menus shown now, newest last: the windows of ours that stand for another and are no notice.
    const auto menus = [] {
        std::vector<std::string> shownMenus;
        std::istringstream ids(output({"xdotool", "search", "--onlyvisible", "--class", "tinkertent"}));
        for (std::string id; ids >> id;) {
            const std::string kind = output({"xprop", "-id", id, "WM_TRANSIENT_FOR", "_NET_WM_WINDOW_TYPE"});
            if (kind.find("window id") != std::string::npos && kind.find("NOTIFICATION") == std::string::npos)
                shownMenus.push_back(id);
        }
        std::sort(shownMenus.begin(), shownMenus.end(),
                  [](const std::string& a, const std::string& b) { return std::stoul(a) < std::stoul(b); });
        return shownMenus;
    };
    // Inner Life, a submenu of the tray's rows, and its first flea: the submenu is a window of its own.
    const auto innerLife = [&](const std::function<bool()>& shown) {
        return fromMenu({"Up", "Up", "Up", "Up", "Right"})([&] {
            if (const auto open = menus(); open.size() > 1)
                XServer::run({"xdotool", "key", "--window", open.back(), "Return"});
            return shown();
        });
    };
    const Case cases[] = {
        {"^Recent thoughts$", hotkey("super+shift+t")},
        {"Dialogue inspector$", hotkey("super+shift+i")},
        {"^Tinkertent · Agent settings$", hotkey("super+shift+comma")},
        {"^Tinkertent Colony$", fromMenu({"c"})},
        {"^Tinkertent Settings$", fromMenu({"Down", "Down", "Return"})},
        // Without a tray the menu ends with the tray's rows: the troupe window, the menu-bar mode, quit.
        {"^Cross-device troupe$", fromMenu({"Up", "Up", "Up", "Return"})},
        {"^Inner Life — Nova$", innerLife},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.open([&] { return shown(c.name); })) << readFile(log);
        const std::string id = windowNamed(c.name);
        QRect rect;
        // Framed and placed by the window manager.
        EXPECT_TRUE(waitUntil(
            [&] {
                rect = framedRect(id);
                return output({"xprop", "-id", id, "_NET_FRAME_EXTENTS"}).find(" = ") != std::string::npos &&
                       !rect.intersects(stripRect) && screen.contains(rect);
            },
            30s, Meanwhile::sleep))
            << describe(rect) << " beside the strip at " << describe(stripRect);
    }
    keepScreenshot("panel-placement");
    ::kill(program.pid(), SIGTERM);
    EXPECT_EQ(program.waitForExit(), 0) << readFile(log);
}

}  // namespace
}  // namespace tinkertent
