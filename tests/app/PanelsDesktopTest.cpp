// The observation panels in the real program on a private X server: each Super+Shift hotkey opens
// its panel and closes it again; the watch panel leaves on Escape; a click elsewhere sends the
// drag-down log back up. Screenshots of the open panels are kept in the temporary folder.

#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <string>

#include "DesktopProgram.h"

namespace tinkertent {
namespace {

using namespace std::chrono_literals;
using testsupport::Meanwhile;
using testsupport::output;
using testsupport::Program;
using testsupport::readFile;
using testsupport::waitUntil;
using testsupport::XServer;
namespace fs = std::filesystem;

bool shown(const std::string& namePattern) {
    return !output({"xdotool", "search", "--onlyvisible", "--name", namePattern}).empty();
}

// The first visible window of that name ("" when none).
std::string windowNamed(const std::string& namePattern) {
    const std::string ids = output({"xdotool", "search", "--onlyvisible", "--name", namePattern});
    return ids.substr(0, ids.find('\n'));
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

void keepScreenshot(const std::string& name) {
    const fs::path shot = fs::temp_directory_path() / ("tinkertent-panel-" + name + ".png");
    XServer::run({"import", "-window", "root", shot.string()});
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
        keepScreenshot(c.shot);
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

}  // namespace
}  // namespace tinkertent
