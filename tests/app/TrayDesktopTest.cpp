// The real program in a system tray that knows only the X11 embedding protocol (trayer), as a user
// meets it: its icon clicked for the menu and for the popup, the screen changed under them, and
// what the console says meanwhile. Without a session bus, so the icon goes into the X11 tray.

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "DesktopProgram.h"
#include "TypedInto.h"
#include "support/TempDir.h"
#include "support/XServer.h"

namespace tinkertent {
namespace {

using namespace std::chrono_literals;
using testsupport::Launch;
using testsupport::Meanwhile;
using testsupport::output;
using testsupport::Program;
using testsupport::readFile;
using testsupport::shownMenus;
using testsupport::stripWindowId;
using testsupport::TempDir;
using testsupport::TypedInto;
using testsupport::waitUntil;
using testsupport::XServer;
namespace fs = std::filesystem;

struct Point {
    int x = 0;
    int y = 0;
};

// The middle of the program's icon in the tray: its small window that shows; none while it does
// not.
std::optional<Point> trayIcon() {
    std::istringstream ids(output({"xdotool", "search", "--onlyvisible", "--class", "tinkertent"}));
    for (std::string id; ids >> id;) {
        std::istringstream said(output({"xdotool", "getwindowgeometry", "--shell", id}));
        int x = 0, y = 0, width = 0, height = 0;
        for (std::string line; std::getline(said, line);) {
            const auto eq = line.find('=');
            if (eq == std::string::npos) continue;
            const std::string name = line.substr(0, eq);
            const int value = std::atoi(line.c_str() + eq + 1);
            if (name == "X") x = value;
            if (name == "Y") y = value;
            if (name == "WIDTH") width = value;
            if (name == "HEIGHT") height = value;
        }
        if (width > 0 && width <= 64 && height > 0 && height <= 64) return Point{x + width / 2, y + height / 2};
    }
    return std::nullopt;
}

// Clicks the icon for its menu (3) or its popup (1); the window that came up, or "".
std::string openFromIcon(int button) {
    std::optional<Point> icon;
    if (!waitUntil([&] { return (icon = trayIcon()).has_value(); }, 60s, Meanwhile::sleep)) return "";
    return testsupport::openByClick(icon->x, icon->y, button);
}

// openbox and trayer (along the top edge, at its right end, as wide as its icons ask) on the
// test's X server, and the program there with no session bus, so the X11 tray holds its icon.
struct TrayDesktop {
    TempDir home;
    fs::path log = home / "out.txt";
    std::optional<Program> program;

    // True once the icon shows in the tray.
    bool start(XServer& x) {
        if (!x.startWindowManager()) return false;
        if (x.startHelper({"trayer", "--edge", "top", "--align", "right", "--widthtype", "request", "--height", "32",
                           "--SetPartialStrut", "false"}) <= 0)
            return false;
        program.emplace(
            home, log,
            Launch{.withoutVariables = {"DBUS_SESSION_BUS_ADDRESS"}, .variables = {"TINKERTENT_UI_SCALE=1"}});
        return program->started() && waitUntil([] { return trayIcon().has_value(); }, 60s, Meanwhile::sleep);
    }
    std::string said() const { return readFile(log); }
};

bool stripShows(const std::string& strip) {
    return output({"xwininfo", "-id", strip}).find("IsViewable") != std::string::npos;
}

// The icon taken into the tray, its menu and its popup opened and closed: the console has no word
// from the toolkit of a window's states set as if it were not yet mapped.
TEST(TrayDesktopTest, TheIconGoesIntoTheTrayWithoutAnErrorOnTheConsole) {
    XServer x(1440, 900);
    ASSERT_TRUE(x.ok()) << "Xvfb did not start";
    TrayDesktop desktop;
    ASSERT_TRUE(desktop.start(x)) << desktop.said();
    for (const int button : {3, 1}) {
        ASSERT_FALSE(openFromIcon(button).empty()) << desktop.said();
        XServer::run({"xdotool", "key", "Escape"});
        EXPECT_TRUE(waitUntil([] { return shownMenus().empty(); }, 30s, Meanwhile::sleep));
    }
    ::kill(desktop.program->pid(), SIGTERM);
    EXPECT_EQ(desktop.program->waitForExit(), 0) << desktop.said();
    const std::string said = desktop.said();
    EXPECT_EQ(said.find("setNetWmStateOnUnmappedWindow"), std::string::npos) << said;
    EXPECT_EQ(said.find("internal error"), std::string::npos) << said;
}

// The screen changes size through RandR while the tray's menu (with its submenu, in one case) or
// its popup is open, with the strip shown and with it hidden in menu-bar mode: within 3 s the menu
// or popup has closed, another client can take the keyboard and the pointer, and the window that
// had the keyboard gets the next three keys. "qui" typed then is that window's text, not the menu's
// Q choosing "Quit Tinkertent".
TEST(TrayDesktopTest, AScreenChangeClosesTheTraysMenuAndPopupAndGivesBackTheKeyboardAndPointer) {
    // Xorg's wrapper lets only root (as CI runs) start a server on a configuration of its own.
    if (::geteuid() != 0) GTEST_SKIP() << "Xorg with the dummy video driver runs as root only";
    XServer x({{1920, 1080}, {1024, 768}});
    ASSERT_TRUE(x.ok()) << "Xorg with the dummy video driver did not start";
    TrayDesktop desktop;
    ASSERT_TRUE(desktop.start(x)) << desktop.said();
    std::string strip;
    ASSERT_TRUE(waitUntil([&] { return !(strip = stripWindowId()).empty(); }, 60s, Meanwhile::sleep)) << desktop.said();
    TypedInto typed;

    struct Case {
        const char* name;
        XServer::Mode from, to;
        int button;                     // 3: the menu; 1: the popup
        std::vector<std::string> keys;  // typed into the menu before the change
        bool menuBarMode;
    };
    const Case cases[] = {
        {"the menu, the screen shrinking", {1920, 1080}, {1024, 768}, 3, {}, false},
        // Up from the foot of the menu to "Inner Life" (or "Spotlight" above it), and into it.
        {"the menu and its submenu, the screen growing",
         {1024, 768},
         {1920, 1080},
         3,
         {"Up", "Up", "Up", "Up", "Right"},
         false},
        {"the popup, the screen shrinking", {1920, 1080}, {1024, 768}, 1, {}, false},
        {"the menu in menu-bar mode, the screen shrinking", {1920, 1080}, {1024, 768}, 3, {}, true},
        {"the popup in menu-bar mode, the screen growing", {1024, 768}, {1920, 1080}, 1, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(XServer::run({"xrandr", "--output", "DUMMY0", "--mode", c.from.name()}), 0);
        if (c.menuBarMode && stripShows(strip)) {
            // Switched from the tray's menu: its row two above the foot.
            const std::string menu = openFromIcon(3);
            ASSERT_FALSE(menu.empty()) << desktop.said();
            XServer::run({"xdotool", "key", "--window", menu, "--delay", "80", "Up", "Up", "Return"});
            ASSERT_TRUE(waitUntil([&] { return !stripShows(strip); }, 30s, Meanwhile::sleep));
        }
        ASSERT_TRUE(typed.focus());
        const std::string opened = openFromIcon(c.button);
        ASSERT_FALSE(opened.empty()) << desktop.said();
        if (!c.keys.empty()) {
            std::vector<std::string> typing = {"xdotool", "key", "--window", opened, "--delay", "80"};
            typing.insert(typing.end(), c.keys.begin(), c.keys.end());
            XServer::run(typing);
            ASSERT_TRUE(waitUntil([] { return shownMenus().size() == 2; }, 30s, Meanwhile::sleep));
        }
        ASSERT_FALSE(typed.othersCanGrab()) << "the open menu or popup holds the keyboard and the pointer";
        const int keys = typed.keys();

        ASSERT_EQ(XServer::run({"xrandr", "--output", "DUMMY0", "--mode", c.to.name()}), 0);
        const auto changed = std::chrono::steady_clock::now();
        EXPECT_TRUE(waitUntil([&] { return typed.othersCanGrab(); }, 30s, Meanwhile::sleep))
            << "the keyboard or the pointer is still held";
        EXPECT_LE(std::chrono::steady_clock::now() - changed, 3s);
        EXPECT_TRUE(waitUntil([] { return shownMenus().empty(); }, 30s, Meanwhile::sleep)) << "still open";
        XServer::run({"xdotool", "type", "--delay", "50", "qui"});
        EXPECT_TRUE(waitUntil([&] { return typed.keys() == keys + 3; }, 30s, Meanwhile::sleep))
            << typed.keys() - keys << " of 3 keys reached the window that has the keyboard";
    }
    // Nothing typed chose a row of the menu: the program runs on.
    EXPECT_EQ(stripWindowId(), strip);
    ::kill(desktop.program->pid(), SIGTERM);
    EXPECT_EQ(desktop.program->waitForExit(), 0) << desktop.said();
}

}  // namespace
}  // namespace tinkertent
