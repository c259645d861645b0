// The program as a user runs it: the real executable on a private X server with a window
// manager that speaks EWMH and a compositor, its own XDG folders, typed at and clicked on with
// xdotool, looked at through xwininfo, xprop and a screenshot.

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "DesktopProgram.h"
#include "TypedInto.h"
#include "support/CompositeOverlay.h"
#include "support/TempDir.h"
#include "support/XServer.h"

extern char** environ;

namespace tinkertent {
namespace {

using namespace std::chrono_literals;
using testsupport::Meanwhile;
using testsupport::output;
using testsupport::Program;
using testsupport::readFile;
using testsupport::stripWindowId;
using testsupport::TypedInto;
using testsupport::waitUntil;
using testsupport::XServer;
namespace fs = std::filesystem;

// Asks a window to close as a window manager does for Alt+F4 or a panel's close button: the
// WM_DELETE_WINDOW message of the WM_PROTOCOLS it offers. True once the server has it.
bool askToClose(const std::string& windowId) {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return false;
    }
    const auto atom = [c](const std::string& name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(name.size()), name.c_str()), nullptr);
        const xcb_atom_t a = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
        return a;
    };
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = static_cast<xcb_window_t>(std::stoul(windowId));
    event.type = atom("WM_PROTOCOLS");
    event.data.data32[0] = atom("WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(c, 0, event.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    // A round trip: the message has reached the server before we go.
    xcb_get_input_focus_reply_t* sync = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    const bool sent = sync != nullptr;
    std::free(sync);
    xcb_disconnect(c);
    return sent;
}

// The kind of the troupe log's last event.
std::string lastEventKind(const fs::path& home) {
    const std::string events = readFile(home / "data" / "tinkertent" / "Troupe" / "events.jsonl");
    if (events.empty()) return "";
    std::smatch m;
    const auto lastLine = events.substr(events.rfind('\n', events.size() - 2) + 1);
    return std::regex_search(lastLine, m, std::regex(R"re("kind":"([a-z_]+)")re")) ? m[1].str() : "";
}

// A visible window of ours titled exactly so, in the title a window manager shows (_NET_WM_NAME,
// where the toolkit would append a display name); "" when there is none.
std::string shownWindowTitled(const std::string& title) {
    std::istringstream ids(output({"xdotool", "search", "--onlyvisible", "--class", "tinkertent"}));
    for (std::string id; ids >> id;) {
        if (output({"xprop", "-id", id, "_NET_WM_NAME"}) == "_NET_WM_NAME(UTF8_STRING) = \"" + title + "\"\n")
            return id;
    }
    return "";
}

int geometryValue(const std::string& info, const std::string& label) {
    std::smatch m;
    if (!std::regex_search(info, m, std::regex(label + R"(:\s+(-?\d+))"))) return -99999;
    return std::stoi(m[1]);
}

TEST(StripWindowDesktopTest, TheStripShowsWindsQuitsAndStaysSingle) {
    XServer x(1440, 900);
    ASSERT_TRUE(x.ok()) << "Xvfb did not start";
    ASSERT_TRUE(x.startWindowManager()) << "the window manager did not start";
    x.startHelper({"xcompmgr"});

    testsupport::TempDir home;
    const fs::path log = home / "out.txt";
    // With the troupe mirror on, every experience award is a line of the troupe log to count.
    fs::create_directories(home / "config" / "tinkertent");
    testsupport::TempDir::writeFile(home / "config" / "tinkertent" / "preferences.json",
                                    R"({"tt_troupe_dual_write_enabled":true})");
    // The lines of each click are asked for: they show the click came through.
    Program program(home, log, {.variables = {"TINKERTENT_DEBUG=1"}});
    ASSERT_TRUE(program.started());

    std::string id;
    ASSERT_TRUE(waitUntil([&] { return !(id = stripWindowId()).empty(); }, 60s, Meanwhile::sleep)) << readFile(log);

    // Across the whole screen, 150 points high, 80 above the bottom edge.
    ASSERT_TRUE(waitUntil(
        [&] {
            return geometryValue(output({"xwininfo", "-id", id}), "Absolute upper-left Y") == 670;
        },
        60s, Meanwhile::sleep))
        << output({"xwininfo", "-id", id});
    const std::string info = output({"xwininfo", "-id", id});
    EXPECT_EQ(geometryValue(info, "Absolute upper-left X"), 0);
    EXPECT_EQ(geometryValue(info, "Width"), 1440);
    EXPECT_EQ(geometryValue(info, "Height"), 150);

    const std::string props = output({"xprop", "-id", id, "_NET_WM_STATE", "_NET_WM_DESKTOP"});
    for (const char* state : {"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"})
        EXPECT_NE(props.find(state), std::string::npos) << state << "\n" << props;
    EXPECT_NE(props.find("_NET_WM_DESKTOP(CARDINAL) = 4294967295"), std::string::npos) << props;

    // A second start brings the running one forward, its Colony window, says so and ends; the
    // window is closed again before the picture is taken.
    {
        const fs::path secondLog = home / "second.txt";
        Program second(home, secondLog);
        ASSERT_TRUE(second.started());
        EXPECT_EQ(second.waitForExit(), 0) << readFile(secondLog);
        EXPECT_NE(readFile(secondLog).find("already running"), std::string::npos) << readFile(secondLog);
        std::string colony;
        EXPECT_TRUE(waitUntil([&] { return !(colony = shownWindowTitled("Tinkertent Colony")).empty(); }, 60s,
                              Meanwhile::sleep))
            << readFile(log);
        if (!colony.empty()) {
            EXPECT_TRUE(askToClose(colony));
            EXPECT_TRUE(
                waitUntil([] { return shownWindowTitled("Tinkertent Colony").empty(); }, 60s, Meanwhile::sleep));
        }
    }

    // Typing and clicking elsewhere on the desktop winds the circus.
    ASSERT_EQ(XServer::run({"xdotool", "mousemove", "700", "300", "type", "--delay", "10", "the circus is wound"}), 0);
    ASSERT_EQ(XServer::run({"xdotool", "click", "1"}), 0);
    ASSERT_TRUE(waitUntil([&] { return readFile(log).find("🖱️ Global click detected") != std::string::npos; }, 60s,
                          Meanwhile::sleep))
        << readFile(log);
    EXPECT_TRUE(waitUntil([&] { return readFile(log).find("💥 Particles created") != std::string::npos; }, 60s,
                          Meanwhile::sleep));
    EXPECT_TRUE(std::regex_search(readFile(log), std::regex("⚡ Energy: [1-9][0-9]*%")) ||
                waitUntil([&] { return std::regex_search(readFile(log), std::regex("⚡ Energy: [1-9][0-9]*%")); }, 60s,
                          Meanwhile::sleep))
        << readFile(log);
    // No key the user typed shows up in any output.
    EXPECT_EQ(readFile(log).find("wound"), std::string::npos);

    // The picture: the close button at its place, the ground across the bottom, the desktop
    // through the sky.
    const fs::path shot = home / "root.png";
    ASSERT_EQ(XServer::run({"import", "-window", "root", shot.string()}), 0);
    const QImage image(QString::fromStdString(shot.string()));
    ASSERT_FALSE(image.isNull());
    // Kept for a person to look at.
    image.save(QString::fromStdString((fs::temp_directory_path() / "tinkertent-desktop.png").string()));
    const QColor button = image.pixelColor(1440 - 10 - 11, 670 + 6 + 3);
    EXPECT_GT(button.red(), 110);
    EXPECT_LT(button.green(), 40);
    const QRgb desktop = image.pixel(700, 200);
    int clearSky = 0;
    // Above the bunting's rope, where only a star or a particle could be.
    for (const int px : {150, 380, 520, 900, 1000, 1100, 1250})
        if (image.pixel(px, 670 + 4) == desktop) ++clearSky;
    EXPECT_GE(clearSky, 5) << "the sky should let the desktop through";
    EXPECT_NE(image.pixel(720, 670 + 145), desktop) << "the ground";

    // A plain click on the close button quits cleanly, the session end written last.
    ASSERT_EQ(XServer::run(
                  {"xdotool", "mousemove", std::to_string(1440 - 10 - 11), std::to_string(670 + 6 + 11), "click", "1"}),
              0);
    EXPECT_EQ(program.waitForExit(), 0) << readFile(log);
    const std::string events = readFile(home / "data" / "tinkertent" / "Troupe" / "events.jsonl");
    ASSERT_FALSE(events.empty());
    const auto lastLine = events.substr(events.rfind('\n', events.size() - 2) + 1);
    EXPECT_NE(lastLine.find("\"kind\":\"device_session_end\""), std::string::npos) << lastLine;
    EXPECT_NE(events.find("\"kind\":\"device_session_start\""), std::string::npos);

    // Each of the 19 keys typed elsewhere earned every flea 1 experience from each of the two
    // stage views (the strip and the tray's popup), a click 2 from each: two awards an event,
    // made once for the process however many listeners heard it.
    std::size_t perKey = 0, perClick = 0;
    std::istringstream lines(events);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("\"kind\":\"xp_earned\"") == std::string::npos) continue;
        if (std::regex_search(line, std::regex("\"amount\":1[,}]"))) ++perKey;
        if (std::regex_search(line, std::regex("\"amount\":2[,}]"))) ++perClick;
    }
    EXPECT_EQ(perKey, 2 * std::string("the circus is wound").size()) << events;
    EXPECT_EQ(perClick % 2, 0u) << events;
    EXPECT_GE(perClick, 2u);
    EXPECT_LE(perClick, 4u) << "the click elsewhere and perhaps the close button's";
}

// The window managers that frame, mark or shadow what they manage, each started as a helper of
// the X server: metacity, and xfwm4 with its compositor (its settings come over a session bus of
// its own; the whole process group goes when the helper is stopped).
const std::vector<std::pair<const char*, std::vector<std::string>>> kWindowManagers = {
    {"metacity", {"metacity"}},
    {"xfwm4",
     {"setsid", "sh", "-c",
      "trap 'trap - TERM; kill 0' TERM; NO_AT_BRIDGE=1 dbus-run-session -- xfwm4 --compositor=on --vblank=off & "
      "wait"}},
};

TEST(StripWindowDesktopTest, NoWindowManagerMarksTheStripOrShadowsTheDesktopAboveIt) {
    for (const auto& [name, command] : kWindowManagers) {
        SCOPED_TRACE(name);
        XServer x(1440, 900);
        ASSERT_TRUE(x.ok()) << "Xvfb did not start";
        ASSERT_TRUE(x.startWindowManager(command)) << name << " did not start";
        const auto shot = [](const fs::path& file) {
            return XServer::run({"import", "-window", "root", file.string()}) == 0
                       ? QImage(QString::fromStdString(file.string()))
                       : QImage();
        };
        testsupport::TempDir home;
        // A window in a colour of its own under the strip's place, for a shadow to show on.
        x.startHelper({"xmessage", "-bg", "#3a6ea5", "-geometry", "1440x900+0+0", "desktop"});
        QImage desktop;
        ASSERT_TRUE(waitUntil(
            [&] {
                desktop = shot(home / "desktop.png");
                return !desktop.isNull() && desktop.pixelColor(720, 660) == QColor("#3a6ea5");
            },
            60s, Meanwhile::sleep));

        const fs::path log = home / "out.txt";
        Program program(home, log);
        ASSERT_TRUE(program.started());
        std::string id;
        ASSERT_TRUE(waitUntil([&] { return !(id = stripWindowId()).empty(); }, 60s, Meanwhile::sleep)) << readFile(log);
        ASSERT_TRUE(
            waitUntil([&] { return lastEventKind(home.path()) == "device_session_start"; }, 60s, Meanwhile::sleep))
            << readFile(log);
        // Drawn: the ground along the strip's bottom.
        QImage image;
        ASSERT_TRUE(waitUntil(
            [&] {
                image = shot(home / "strip.png");
                return !image.isNull() && image.pixel(720, 670 + 145) != desktop.pixel(720, 670 + 145);
            },
            60s, Meanwhile::sleep))
            << readFile(log);
        image.save(QString::fromStdString(
            (fs::temp_directory_path() / ("tinkertent-" + std::string(name) + ".png")).string()));

        // Asking for nothing a window manager refuses, the strip is not marked as wanting attention.
        std::string states = output({"xprop", "-id", id, "_NET_WM_STATE", "WM_HINTS"});
        EXPECT_EQ(states.find("DEMANDS_ATTENTION"), std::string::npos) << states;
        std::transform(states.begin(), states.end(), states.begin(), [](unsigned char c) { return std::tolower(c); });
        EXPECT_EQ(states.find("urgen"), std::string::npos) << states;
        // The desktop just above the strip shows as it was: no shadow cast over it.
        int shaded = 0;
        for (int y = 670 - 24; y < 670; ++y)
            for (int px = 40; px < 1400; px += 9) shaded += image.pixel(px, y) != desktop.pixel(px, y);
        EXPECT_EQ(shaded, 0) << "a shadow above the strip";

        ::kill(program.pid(), SIGTERM);
        EXPECT_EQ(program.waitForExit(), 0) << readFile(log);
    }
}

// The process id written into the single-instance lock file.
pid_t lockHolder(const fs::path& runtime) {
    try {
        return static_cast<pid_t>(std::stol(readFile(runtime / "tinkertent.lock")));
    } catch (...) {
        return -1;
    }
}

// Right-clicks the close button (at the right end of the strip, 670 points down) and chooses from
// its control menu by `keys`.
bool chooseFromControlMenu(const std::vector<std::string>& keys, const std::function<bool()>& done) {
    return testsupport::chooseFromControlMenu(1440 - 10 - 11, 670 + 6 + 11, keys, done);
}

// A dock window that asks for nothing: no input, no WM_TAKE_FOCUS, no user time. What a window
// manager marks on it, it marks on any dock of its own accord.
class BareDock {
public:
    BareDock() : c_(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(c_)) return;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        window_ = xcb_generate_id(c_);
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 200, 20, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        const xcb_atom_t dock = atom("_NET_WM_WINDOW_TYPE_DOCK");
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window_, atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1,
                            &dock);
        const std::uint32_t hints[9] = {1 /* the input field is set */, 0 /* and false */};
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, 9, hints);
        xcb_map_window(c_, window_);
        xcb_flush(c_);
    }
    ~BareDock() { xcb_disconnect(c_); }
    BareDock(const BareDock&) = delete;
    BareDock& operator=(const BareDock&) = delete;
    std::string id() const { return std::to_string(window_); }

private:
    xcb_atom_t atom(const std::string& name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            c_, xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(name.size()), name.c_str()), nullptr);
        const xcb_atom_t a = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
        return a;
    }
    xcb_connection_t* c_;
    xcb_window_t window_ = XCB_WINDOW_NONE;
};

// The window the window manager calls active, as xdotool names windows ("" when none).
std::string activeWindow() {
    std::smatch m;
    const std::string said = output({"xprop", "-root", "_NET_ACTIVE_WINDOW"});
    return std::regex_search(said, m, std::regex("# (0x[0-9a-f]+)")) ? std::to_string(std::stoul(m[1], nullptr, 16))
                                                                     : "";
}

bool markedFocused(const std::string& id) {
    return output({"xprop", "-id", id, "_NET_WM_STATE"}).find("_NET_WM_STATE_FOCUSED") != std::string::npos;
}

// Under the window managers that guard the focus: while the user types into another window, the
// strip never takes the focus (not at its start, not when its control menu opens and closes) and
// asks for none; what they mark on it is what they mark on any dock. A second launch brings the
// Colony back out of its icon, in front with the keyboard.
TEST(StripWindowDesktopTest, TheStripLeavesTheFocusWhereItIsAndASecondLaunchBringsTheColonyBack) {
    for (const auto& [name, command] : kWindowManagers) {
        SCOPED_TRACE(name);
        XServer x(1440, 900);
        ASSERT_TRUE(x.ok()) << "Xvfb did not start";
        ASSERT_TRUE(x.startWindowManager(command)) << name << " did not start";
        // The window the user types into, above the strip's place.
        x.startHelper({"xmessage", "-geometry", "600x300+100+100", "typing here"});
        std::string typing;
        ASSERT_TRUE(waitUntil(
            [&] {
                typing = output({"xdotool", "search", "--onlyvisible", "--name", "^xmessage$"});
                typing = typing.substr(0, typing.find('\n'));
                if (!typing.empty()) XServer::run({"xdotool", "windowactivate", typing});
                return !typing.empty() && activeWindow() == typing;
            },
            60s, Meanwhile::sleep));
        const BareDock bare;
        ASSERT_TRUE(waitUntil(
            [&] {
                return output({"xprop", "-id", bare.id(), "_NET_WM_STATE"}).find(" = ") != std::string::npos;
            },
            60s, Meanwhile::sleep));

        testsupport::TempDir home;
        const fs::path log = home / "out.txt";
        Program program(home, log);
        ASSERT_TRUE(program.started());
        std::string strip;
        ASSERT_TRUE(waitUntil([&] { return !(strip = stripWindowId()).empty(); }, 60s, Meanwhile::sleep))
            << readFile(log);
        ASSERT_TRUE(
            waitUntil([&] { return lastEventKind(home.path()) == "device_session_start"; }, 60s, Meanwhile::sleep))
            << readFile(log);
        const auto focusStaysWith = [&](const char* when) {
            SCOPED_TRACE(when);
            EXPECT_EQ(activeWindow(), typing);
            EXPECT_EQ(output({"xdotool", "getwindowfocus"}), typing + "\n");
            const std::string asks = output({"xprop", "-id", strip, "WM_HINTS", "WM_PROTOCOLS", "_NET_WM_USER_TIME"});
            EXPECT_NE(asks.find("accepts input or input focus: False"), std::string::npos) << asks;
            EXPECT_EQ(asks.find("WM_TAKE_FOCUS"), std::string::npos) << asks;
            EXPECT_EQ(markedFocused(strip), markedFocused(bare.id())) << "marked otherwise than any dock";
        };
        focusStaysWith("shown");
        // The control menu opens on a right-click on the ×, and goes again on Escape.
        EXPECT_TRUE(chooseFromControlMenu({"Escape"}, [] { return testsupport::shownMenus().empty(); }))
            << readFile(log);
        focusStaysWith("after the control menu");

        // A second start opens the Colony, in front; minimised, and another window in front, a third
        // start brings it back.
        const auto launch = [&] {
            Program again(home, home / "again.txt");
            return again.started() && again.waitForExit() == 0;
        };
        ASSERT_TRUE(launch()) << readFile(home / "again.txt");
        std::string colony;
        ASSERT_TRUE(waitUntil([&] { return !(colony = shownWindowTitled("Tinkertent Colony")).empty(); }, 60s,
                              Meanwhile::sleep));
        ASSERT_TRUE(waitUntil([&] { return activeWindow() == colony; }, 60s, Meanwhile::sleep));
        ASSERT_EQ(XServer::run({"xdotool", "windowminimize", colony}), 0);
        ASSERT_TRUE(waitUntil(
            [&] {
                return output({"xprop", "-id", colony, "WM_STATE"}).find("Iconic") != std::string::npos;
            },
            60s, Meanwhile::sleep));
        XServer::run({"xdotool", "windowactivate", typing});
        ASSERT_TRUE(waitUntil([&] { return activeWindow() == typing; }, 60s, Meanwhile::sleep));
        ASSERT_TRUE(launch()) << readFile(home / "again.txt");
        EXPECT_TRUE(waitUntil(
            [&] {
                const std::string state = output({"xprop", "-id", colony, "WM_STATE", "_NET_WM_STATE"});
                return state.find("Normal") != std::string::npos && state.find("HIDDEN") == std::string::npos &&
                       activeWindow() == colony;
            },
            60s, Meanwhile::sleep))
            << output({"xprop", "-id", colony, "WM_STATE", "_NET_WM_STATE"});

        ::kill(program.pid(), SIGTERM);
        EXPECT_EQ(program.waitForExit(), 0) << readFile(log);
    }
}

TEST(StripWindowDesktopTest, ClosingTheStripFromOutsideQuitsAsTheCloseButtonDoes) {
    struct Case {
        const char* how;
        std::function<bool(const std::string& id)> close;
    };
    const Case cases[] = {
        {"the window manager's close", askToClose},
        {"another client destroying it",
         [](const std::string& id) {
             return XServer::run({"xdotool", "windowclose", id}) == 0;
         }},
    };
    XServer x(1440, 900);
    ASSERT_TRUE(x.ok()) << "Xvfb did not start";
    ASSERT_TRUE(x.startWindowManager()) << "the window manager did not start";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        testsupport::TempDir home;
        const fs::path log = home / "out.txt";
        Program program(home, log);
        ASSERT_TRUE(program.started());
        std::string id;
        ASSERT_TRUE(waitUntil([&] { return !(id = stripWindowId()).empty(); }, 60s, Meanwhile::sleep)) << readFile(log);
        ASSERT_TRUE(
            waitUntil([&] { return lastEventKind(home.path()) == "device_session_start"; }, 60s, Meanwhile::sleep))
            << readFile(log);

        ASSERT_TRUE(c.close(id));
        // It ends cleanly, the session end written last, and leaves nothing that keeps the next
        // start from running.
        EXPECT_EQ(program.waitForExit(), 0) << readFile(log);
        EXPECT_EQ(lastEventKind(home.path()), "device_session_end");
        EXPECT_EQ(readFile(log).find("XCB error"), std::string::npos) << readFile(log);
        ASSERT_TRUE(waitUntil([] { return stripWindowId().empty(); }, 60s, Meanwhile::sleep));
    }
}

// The screen's size changed while the program runs (RandR, as display settings do): the strip
// follows within seconds, across the new width 80 points above the new bottom edge, its close
// button drawn at the right end; and back again.
TEST(StripWindowDesktopTest, TheStripFollowsTheScreenToANewSize) {
    XServer x(1440, 900);
    ASSERT_TRUE(x.ok()) << "Xvfb did not start";
    ASSERT_TRUE(x.startWindowManager()) << "the window manager did not start";
    x.startHelper({"xcompmgr"});
    // A smaller mode for the server's one output (Xvfb starts with only its own).
    ASSERT_EQ(XServer::run({"xrandr", "--newmode", "1280x800", "60", "1280", "1300", "1400", "1500", "800", "810",
                            "820", "830"}),
              0);
    ASSERT_EQ(XServer::run({"xrandr", "--addmode", "screen", "1280x800"}), 0);

    testsupport::TempDir home;
    const fs::path log = home / "out.txt";
    Program program(home, log, {.variables = {"TINKERTENT_UI_SCALE=1"}});
    ASSERT_TRUE(program.started());
    std::string id;
    ASSERT_TRUE(waitUntil([&] { return !(id = stripWindowId()).empty(); }, 60s, Meanwhile::sleep)) << readFile(log);

    struct Size {
        const char* mode;
        int width, height;
    };
    for (const Size size : {Size{"1440x900", 1440, 900}, Size{"1280x800", 1280, 800}, Size{"1440x900", 1440, 900}}) {
        SCOPED_TRACE(size.mode);
        ASSERT_EQ(XServer::run({"xrandr", "--output", "screen", "--mode", size.mode}), 0);
        const int top = size.height - 80 - 150;
        const auto changed = std::chrono::steady_clock::now();
        const auto placed = [&] {
            const std::string info = output({"xwininfo", "-id", id});
            return geometryValue(info, "Absolute upper-left X") == 0 &&
                   geometryValue(info, "Absolute upper-left Y") == top && geometryValue(info, "Width") == size.width &&
                   geometryValue(info, "Height") == 150;
        };
        ASSERT_TRUE(waitUntil(placed, 60s, Meanwhile::sleep)) << output({"xwininfo", "-id", id});
        // The button's dark red at its place; the stage laid out anew: its ground across the
        // bottom, the hub of its gear 30 points from the right end.
        const fs::path shot = home / "root.png";
        const auto drawn = [&] {
            if (XServer::run({"import", "-window", "root", shot.string()}) != 0) return false;
            const QImage image(QString::fromStdString(shot.string()));
            if (image.width() != size.width) return false;
            const QColor desktop = image.pixelColor(size.width - 40, 100);
            const QColor button = image.pixelColor(size.width - 10 - 11, top + 6 + 3);
            return button.red() > 110 && button.green() < 40 &&
                   image.pixelColor(size.width - 40, top + 145) != desktop &&
                   image.pixelColor(size.width - 30, top + 50) != desktop;
        };
        ASSERT_TRUE(waitUntil(drawn, 60s, Meanwhile::sleep));
        EXPECT_LE(std::chrono::steady_clock::now() - changed, 5s);
        QImage(QString::fromStdString(shot.string()))
            .save(QString::fromStdString(
                (fs::temp_directory_path() / ("tinkertent-randr-" + std::string(size.mode) + ".png")).string()));
    }
    ::kill(program.pid(), SIGTERM);
    EXPECT_EQ(program.waitForExit(), 0) << readFile(log);
}

// The screen changes size through RandR while the strip's control menu is open (with its submenu,
// in one case): the menu closes, wherever the change left it, and the window that had the
// keyboard gets the next keys and the next click. "quiet" typed then is that window's text, not
// the menu's Q choosing "Quit Tinkertent" (no tray runs, so the menu has that row).
TEST(StripWindowDesktopTest, AScreenChangeClosesTheOpenControlMenuAndGivesBackTheKeyboard) {
    // Xorg's wrapper lets only root (as CI runs) start a server on a configuration of its own.
    if (::geteuid() != 0) GTEST_SKIP() << "Xorg with the dummy video driver runs as root only";
    XServer x({{1920, 1080}, {1280, 720}});
    ASSERT_TRUE(x.ok()) << "Xorg with the dummy video driver did not start";
    ASSERT_TRUE(x.startWindowManager()) << "the window manager did not start";
    testsupport::TempDir home;
    const fs::path log = home / "out.txt";
    Program program(home, log, {.variables = {"TINKERTENT_UI_SCALE=1"}});
    ASSERT_TRUE(program.started());
    std::string strip;
    ASSERT_TRUE(waitUntil([&] { return !(strip = stripWindowId()).empty(); }, 60s, Meanwhile::sleep)) << readFile(log);
    TypedInto typed;

    struct Screen {
        int width, height;
        std::string mode() const { return std::to_string(width) + "x" + std::to_string(height); }
    };
    struct Case {
        const char* name;
        Screen from, to;
        std::vector<std::string> keys;  // typed into the menu before the change
    };
    const Case cases[] = {
        {"shrinking", {1920, 1080}, {1280, 720}, {}},
        {"growing", {1280, 720}, {1920, 1080}, {}},
        // Down to "Display scale", whose submenu opens to the right.
        {"shrinking under the open submenu", {1920, 1080}, {1280, 720}, {"Down", "Down", "Down", "Down", "Right"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(XServer::run({"xrandr", "--output", "DUMMY0", "--mode", c.from.mode()}), 0);
        const int top = c.from.height - 80 - 150;
        ASSERT_TRUE(waitUntil(
            [&] {
                const std::string info = output({"xwininfo", "-id", strip});
                return geometryValue(info, "Width") == c.from.width &&
                       geometryValue(info, "Absolute upper-left Y") == top;
            },
            60s, Meanwhile::sleep));
        ASSERT_TRUE(typed.focus());
        const std::string menu = testsupport::openControlMenu(c.from.width - 10 - 11, top + 6 + 11);
        ASSERT_FALSE(menu.empty()) << readFile(log);
        if (!c.keys.empty()) {
            std::vector<std::string> typing = {"xdotool", "key", "--window", menu, "--delay", "80"};
            typing.insert(typing.end(), c.keys.begin(), c.keys.end());
            XServer::run(typing);
            ASSERT_TRUE(waitUntil([] { return testsupport::shownMenus().size() == 2; }, 30s, Meanwhile::sleep));
        }
        const int keys = typed.keys();
        const int clicks = typed.clicks();

        ASSERT_EQ(XServer::run({"xrandr", "--output", "DUMMY0", "--mode", c.to.mode()}), 0);
        EXPECT_TRUE(waitUntil([] { return testsupport::shownMenus().empty(); }, 30s, Meanwhile::sleep))
            << "a menu is still open";
        XServer::run({"xdotool", "type", "--delay", "50", "quiet"});
        EXPECT_TRUE(waitUntil([&] { return typed.keys() == keys + 5; }, 30s, Meanwhile::sleep))
            << typed.keys() - keys << " of 5 keys reached the window that has the keyboard";
        XServer::run({"xdotool", "mousemove", "--window", typed.id(), "200", "150", "click", "1"});
        EXPECT_TRUE(waitUntil([&] { return typed.clicks() == clicks + 1; }, 30s, Meanwhile::sleep))
            << "the click went elsewhere";
    }
    // Nothing typed chose a row of the menu: the program runs on.
    EXPECT_EQ(stripWindowId(), strip);
    ::kill(program.pid(), SIGTERM);
    EXPECT_EQ(program.waitForExit(), 0) << readFile(log);
}

// A compositing manager started while the program runs: picom, which draws the screen on the
// composite overlay window, xcompmgr, which draws on the root window, or only a client of the
// test's own taking that overlay. The strip goes on drawing while it runs, at least 40 repaints a
// second as without one (fps-probe counts them from the server's damage reports), and once it
// has gone.
TEST(StripWindowDesktopTest, ACompositorStartedWhileTheProgramRunsLeavesTheStripDrawing) {
    XServer x(1440, 900);
    ASSERT_TRUE(x.ok()) << "Xvfb did not start";
    ASSERT_TRUE(x.startWindowManager()) << "the window manager did not start";
    ASSERT_FALSE(testsupport::compositingManagerRuns());
    testsupport::TempDir home;
    const fs::path log = home / "out.txt";
    Program program(home, log);
    ASSERT_TRUE(program.started());
    std::string strip;
    ASSERT_TRUE(waitUntil([&] { return !(strip = stripWindowId()).empty(); }, 60s, Meanwhile::sleep)) << readFile(log);
    const auto repaints = [&](int seconds) {
        const std::string said = output({TT_FPS_PROBE, strip, std::to_string(seconds)});
        double perSecond = 0;
        EXPECT_EQ(std::sscanf(said.c_str(), "fps %lf", &perSecond), 1) << said;
        return perSecond * seconds;
    };

    // Each starts the compositor and waits until it draws the screen; what it gives back ends it.
    const auto manager = [&](std::vector<std::string> command, bool onOverlay) {
        return [&x, command, onOverlay]() -> std::function<void()> {
            const pid_t pid = x.startHelper(command);
            EXPECT_TRUE(waitUntil(
                [&] {
                    return testsupport::compositingManagerRuns() && (!onOverlay || testsupport::overlayHeldElsewhere());
                },
                60s, Meanwhile::sleep))
                << command.front();
            return [&x, pid] {
                x.stopHelper(pid);
                EXPECT_TRUE(waitUntil([] { return !testsupport::compositingManagerRuns(); }, 60s, Meanwhile::sleep));
            };
        };
    };
    struct Case {
        const char* name;
        std::function<std::function<void()>()> start;
    };
    const Case cases[] = {
        {"picom", manager({"picom", "--config", "/dev/null"}, true)},
        {"xcompmgr", manager({"xcompmgr"}, false)},
        {"the overlay taken alone",
         [] {
             auto overlay = std::make_shared<testsupport::OverlayTaken>();
             EXPECT_TRUE(overlay->shown());
             return std::function<void()>([overlay]() mutable { overlay.reset(); });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto stop = c.start();
        EXPECT_GE(repaints(5), 200) << "while it runs";
        stop();
        EXPECT_GE(repaints(2), 80) << "once it has gone";
    }
    ::kill(program.pid(), SIGTERM);
    EXPECT_EQ(program.waitForExit(), 0) << readFile(log);
}

TEST(StripWindowDesktopTest, WhereNoSessionBusRunsNoneIsStarted) {
    XServer x(1440, 900);
    ASSERT_TRUE(x.ok()) << "Xvfb did not start";
    ASSERT_TRUE(x.startWindowManager()) << "the window manager did not start";
    testsupport::TempDir home;
    const fs::path log = home / "out.txt";
    // A dbus-launch of the test's own, first on the path, says when it is run.
    const fs::path bin = home / "bin";
    const fs::path launched = home / "dbus-launch-ran";
    fs::create_directories(bin);
    testsupport::TempDir::writeFile(bin / "dbus-launch", "#!/bin/sh\ntouch '" + launched.string() + "'\nexit 1\n");
    fs::permissions(bin / "dbus-launch", fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    Program program(home, log,
                    {.withoutVariables = {"DBUS_SESSION_BUS_ADDRESS", "PATH"},
                     .variables = {"PATH=" + bin.string() + ":" + (path != nullptr ? path : "/usr/bin:/bin")}});
    ASSERT_TRUE(program.started());
    ASSERT_TRUE(waitUntil([&] { return !stripWindowId().empty(); }, 60s, Meanwhile::sleep)) << readFile(log);
    ASSERT_TRUE(waitUntil([&] { return lastEventKind(home.path()) == "device_session_start"; }, 60s, Meanwhile::sleep))
        << readFile(log);

    // Everything that asks for the bus has asked once the program has run and quit.
    ::kill(program.pid(), SIGTERM);
    EXPECT_EQ(program.waitForExit(), 0) << readFile(log);
    EXPECT_FALSE(fs::exists(launched)) << "a session bus was started on demand";
}

TEST(StripWindowDesktopTest, TheControlMenuOpensTheColonyWindow) {
    XServer x(1440, 900);
    ASSERT_TRUE(x.ok()) << "Xvfb did not start";
    ASSERT_TRUE(x.startWindowManager()) << "the window manager did not start";

    testsupport::TempDir home;
    const fs::path log = home / "out.txt";
    Program program(home, log);
    ASSERT_TRUE(program.started());
    ASSERT_TRUE(waitUntil([&] { return !stripWindowId().empty(); }, 60s, Meanwhile::sleep)) << readFile(log);
    // Each window is titled as it should read, with nothing appended.
    const auto titled = [](const std::string& title) { return !shownWindowTitled(title).empty(); };
    const auto colonyShown = [&] { return titled("Tinkertent Colony"); };
    EXPECT_FALSE(colonyShown());

    // The menu's first row opens the Colony window, by the letter it underlines; its third the
    // settings. Each window is titled as it should read, with nothing appended.
    EXPECT_TRUE(chooseFromControlMenu({"c"}, colonyShown)) << readFile(log);
    EXPECT_TRUE(chooseFromControlMenu({"Down", "Down", "Return"}, [&] { return titled("Tinkertent Settings"); }))
        << readFile(log);
    ::kill(lockHolder(home / "run"), SIGTERM);
    EXPECT_EQ(program.waitForExit(), 0) << readFile(log);
}

TEST(StripWindowDesktopTest, ExportedDiagnosticsAreShownInTheFileBrowserAndNamedInFull) {
    XServer x(1440, 900);
    ASSERT_TRUE(x.ok()) << "Xvfb did not start";
    ASSERT_TRUE(x.startWindowManager()) << "the window manager did not start";
    testsupport::TempDir home;
    // A session bus of the test's own, every message on it written down. Its socket's name must
    // be short: a socket address holds little over a hundred bytes.
    char busFolder[] = "/tmp/tt-bus-XXXXXX";
    ASSERT_NE(::mkdtemp(busFolder), nullptr);
    const fs::path bus = fs::path(busFolder) / "bus";
    const std::string address = "unix:path=" + bus.string();
    ASSERT_GE(x.startHelper({"dbus-daemon", "--session", "--nofork", "--address=" + address}), 0);
    ASSERT_TRUE(waitUntil([&] { return fs::exists(bus); }, 60s, Meanwhile::sleep));
    const fs::path monitor = home / "monitor.txt";
    testsupport::TempDir::writeFile(monitor, "");
    ASSERT_GE(x.startHelper({"dbus-monitor", "--address", address}, monitor.string()), 0);
    ASSERT_TRUE(
        waitUntil([&] { return readFile(monitor).find("NameAcquired") != std::string::npos; }, 60s, Meanwhile::sleep));

    const fs::path log = home / "out.txt";
    Program program(
        home, log,
        {.withoutVariables = {"DBUS_SESSION_BUS_ADDRESS"}, .variables = {"DBUS_SESSION_BUS_ADDRESS=" + address}});
    ASSERT_TRUE(program.started());
    ASSERT_TRUE(waitUntil([&] { return !stripWindowId().empty(); }, 60s, Meanwhile::sleep)) << readFile(log);

    // The control menu's fourth row.
    const fs::path folder = home / ".tinkertent" / "diagnostics";
    fs::path file;
    const auto exported = [&] {
        std::error_code ec;
        for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
            if (it->path().extension() == ".json" && it->path().filename().string().starts_with("tktent-")) {
                file = it->path();
            }
        }
        return !file.empty();
    };
    ASSERT_TRUE(chooseFromControlMenu({"Down", "Down", "Down", "Return"}, exported)) << readFile(log);
    EXPECT_TRUE(waitUntil(
        [&] { return readFile(log).find("ℹ️ Diagnostics exported: " + file.string() + "\n") != std::string::npos; },
        60s, Meanwhile::sleep))
        << readFile(log);
    // The file browser is asked to show it, selected.
    EXPECT_TRUE(waitUntil(
        [&] {
            const std::string calls = readFile(monitor);
            const auto asked = calls.find("member=ShowItems");
            return asked != std::string::npos && calls.find("file://" + file.string(), asked) != std::string::npos;
        },
        60s, Meanwhile::sleep))
        << readFile(monitor);

    ::kill(lockHolder(home / "run"), SIGTERM);
    EXPECT_EQ(program.waitForExit(), 0) << readFile(log);
    fs::remove_all(busFolder);
}

TEST(StripWindowDesktopTest, ChoosingAScaleRelaunchesTheProgramAtThatScale) {
    XServer x(1440, 900);
    ASSERT_TRUE(x.ok()) << "Xvfb did not start";
    ASSERT_TRUE(x.startWindowManager()) << "the window manager did not start";

    testsupport::TempDir home;
    const fs::path log = home / "out.txt";
    Program program(home, log);
    ASSERT_TRUE(program.started());
    std::string id;
    ASSERT_TRUE(waitUntil([&] { return !(id = stripWindowId()).empty(); }, 60s, Meanwhile::sleep)) << readFile(log);
    const pid_t first = lockHolder(home / "run");

    // Past the Colony, Settings and the export: Display scale > Scale 125%. The old process quits.
    int exitStatus = -1;
    EXPECT_TRUE(chooseFromControlMenu({"Down", "Down", "Down", "Down", "Right", "Down", "Down", "Return"}, [&] {
        return (exitStatus = program.waitForExit(0s)) != -1;
    })) << readFile(log);
    EXPECT_EQ(exitStatus, 0) << readFile(log);
    // A new one holds the lock and lays the strip out at 1.25.
    pid_t second = -1;
    ASSERT_TRUE(waitUntil(
        [&] {
            second = lockHolder(home / "run");
            return second > 0 && second != first && !stripWindowId().empty();
        },
        60s, Meanwhile::sleep))
        << readFile(log);
    ASSERT_TRUE(waitUntil(
        [&] {
            const std::string info = output({"xwininfo", "-id", stripWindowId()});
            return geometryValue(info, "Height") == 188 && geometryValue(info, "Absolute upper-left Y") == 612;
        },
        60s, Meanwhile::sleep))
        << output({"xwininfo", "-id", stripWindowId()});

    // Once its session has begun (the troupe log is read on a worker first) it quits like the
    // first, and both sessions are in the log, each ended.
    const fs::path eventLog = home / "data" / "tinkertent" / "Troupe" / "events.jsonl";
    const auto count = [&](const std::string& kind) {
        std::istringstream lines(readFile(eventLog));
        std::size_t n = 0;
        for (std::string line; std::getline(lines, line);)
            if (line.find("\"kind\":\"" + kind + "\"") != std::string::npos) ++n;
        return n;
    };
    EXPECT_TRUE(waitUntil([&] { return count("device_session_start") == 2; }, 60s, Meanwhile::sleep))
        << readFile(eventLog);
    ::kill(second, SIGTERM);
    ASSERT_TRUE(waitUntil([&] { return ::kill(second, 0) != 0; }, 60s, Meanwhile::sleep));
    EXPECT_EQ(count("device_session_start"), 2u) << readFile(eventLog);
    EXPECT_EQ(count("device_session_end"), 2u) << readFile(eventLog);
}

}  // namespace
}  // namespace tinkertent
