// A window over a dock along the bottom of the screen, on a private X server with openbox: a
// locker's window over everything and a fullscreen window raised above the dock cover it while
// they show; a window beneath it, over part of it, see-through or input-only covers nothing. A
// window is see-through where its shape leaves a hole over the dock, and, while a compositing
// manager runs, where it has an alpha channel or the manager is asked to draw it (or its frame) at
// less than full opacity; it covers the dock again once that changes back, or the manager goes.
// The composite overlay window, a manager's or a lone client's, never covers it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/desktop/X11CoverWatch.h"
#include "support/CompositeOverlay.h"
#include "support/Wait.h"
#include "support/WidgetsOnXServer.h"
#include "support/XWindows.h"

extern char** environ;

namespace tinkertent {
namespace {

using testsupport::waitUntil;
using testsupport::XWindows;

// A compositing manager beside the tests until the object goes: started, it owns the screen's
// _NET_WM_CM_S0 selection; stopped, nothing does.
class Compositor {
public:
    explicit Compositor(std::vector<std::string> command) {
        std::vector<char*> argv;
        for (auto& a : command) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        if (posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        running_ = pid_ > 0 && waitUntil([] { return testsupport::compositingManagerRuns(); });
    }
    ~Compositor() { stop(); }
    Compositor(const Compositor&) = delete;
    Compositor& operator=(const Compositor&) = delete;

    bool running() const { return running_; }

    // Ends it; true once the selection has no owner.
    bool stop() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            const bool ended = waitUntil([this] { return ::waitpid(pid_, nullptr, WNOHANG) == pid_; },
                                         std::chrono::seconds(5), testsupport::Meanwhile::sleep);
            if (!ended) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, nullptr, 0);
            }
            pid_ = -1;
            running_ = false;
        }
        return waitUntil([] { return !testsupport::compositingManagerRuns(); });
    }

private:
    pid_t pid_ = -1;
    bool running_ = false;
};

// picom, on no configuration of the user's: it draws the screen on the composite overlay window.
std::vector<std::string> picom() { return {"picom", "--config", "/dev/null"}; }

// The strip: a dock along the bottom, above other windows, as the program asks for it.
struct Dock {
    explicit Dock(XWindows& windows)
        : id(windows.make(XWindows::Kind::managed, 0, windows.height() - 230, windows.width(), 150)) {
        windows.setAtoms(id, "_NET_WM_WINDOW_TYPE", {"_NET_WM_WINDOW_TYPE_DOCK"});
        windows.setAtoms(id, "_NET_WM_STATE", {"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_STICKY"});
        mapped = windows.map(id);
    }
    xcb_window_t id;
    bool mapped = false;
};

class X11CoverWatchTest : public ::testing::Test {
protected:
    XWindows windows;
    Dock dock{windows};
};

TEST_F(X11CoverWatchTest, ALockersWindowAndAFullscreenWindowAboveTheDockCoverItWhileTheyShow) {
    ASSERT_TRUE(dock.mapped);
    std::vector<bool> heard;
    X11CoverWatch watch(dock.id, [&](bool covered) { heard.push_back(covered); });
    EXPECT_FALSE(watch.covered());

    // Override-redirect and as large as the screen, mapped over everything.
    const xcb_window_t locker = windows.make(XWindows::Kind::overrideRedirect, 0, 0, windows.width(), windows.height());
    ASSERT_TRUE(windows.map(locker));
    ASSERT_TRUE(waitUntil([&] { return watch.covered(); })) << "mapped over the dock";
    windows.unmap(locker);
    ASSERT_TRUE(waitUntil([&] { return !watch.covered(); })) << "unmapped";
    ASSERT_TRUE(windows.map(locker));
    ASSERT_TRUE(waitUntil([&] { return watch.covered(); })) << "mapped again";
    windows.restack(locker, XCB_STACK_MODE_BELOW);
    ASSERT_TRUE(waitUntil([&] { return !watch.covered(); })) << "lowered beneath everything";
    windows.restack(locker, XCB_STACK_MODE_ABOVE);
    ASSERT_TRUE(waitUntil([&] { return watch.covered(); })) << "raised again";
    windows.destroy(locker);
    ASSERT_TRUE(waitUntil([&] { return !watch.covered(); })) << "gone";
    EXPECT_EQ(heard, (std::vector<bool>{true, false, true, false, true, false})) << "each change told once";

    // A window the window manager frames and, fullscreen, raises above the dock.
    const xcb_window_t film = windows.make(XWindows::Kind::managed, 0, 0, windows.width(), windows.height());
    windows.setAtoms(film, "_NET_WM_STATE", {"_NET_WM_STATE_FULLSCREEN"});
    ASSERT_TRUE(windows.map(film));
    ASSERT_TRUE(waitUntil([&] { return watch.covered(); })) << "a fullscreen window over the dock";
    windows.unmap(film);
    ASSERT_TRUE(waitUntil([&] { return !watch.covered(); }));
    windows.destroy(film);
}

TEST_F(X11CoverWatchTest, AWindowBeneathOverPartSeeThroughOrInputOnlyCoversNothing) {
    ASSERT_TRUE(dock.mapped);
    Compositor compositor({"xcompmgr"});
    ASSERT_TRUE(compositor.running());
    X11CoverWatch watch(dock.id, {});
    const int w = windows.width();
    const int h = windows.height();
    struct Case {
        const char* name;
        XWindows::Kind kind;
        int x, y, width, height;
    };
    const Case cases[] = {
        // A normal window the size of the screen: the window manager keeps it under the dock.
        {"beneath the dock", XWindows::Kind::managed, 0, 0, w, h},
        {"over the left half", XWindows::Kind::overrideRedirect, 0, 0, w / 2, h},
        {"over the dock but its last row", XWindows::Kind::overrideRedirect, 0, 0, w, h - 81},
        {"see-through", XWindows::Kind::seeThrough, 0, 0, w, h},
        // Fullscreen (openbox raises it above the dock), drawn with an alpha channel: whether its
        // frame has one too is the window manager's choice.
        {"see-through in a frame", XWindows::Kind::managedSeeThrough, 0, 0, w, h},
        {"input only", XWindows::Kind::inputOnly, 0, 0, w, h},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const xcb_window_t other = windows.make(c.kind, c.x, c.y, c.width, c.height);
        if (c.kind == XWindows::Kind::managedSeeThrough)
            windows.setAtoms(other, "_NET_WM_STATE", {"_NET_WM_STATE_FULLSCREEN"});
        ASSERT_TRUE(windows.map(other));
        // A locker's window shown and taken away after it: what the watch says then shows that it
        // had followed the other window, and what it made of it.
        const xcb_window_t locker = windows.make(XWindows::Kind::overrideRedirect, 0, 0, w, h);
        ASSERT_TRUE(windows.map(locker));
        ASSERT_TRUE(waitUntil([&] { return watch.covered(); }));
        windows.destroy(locker);
        EXPECT_TRUE(waitUntil([&] { return !watch.covered(); })) << "covered by the window " << c.name;
        windows.destroy(other);
    }
}

TEST_F(X11CoverWatchTest, AWindowOverTheDockIsSeenThroughWhileItsOpacityOrShapeLetsTheDockShow) {
    ASSERT_TRUE(dock.mapped);
    Compositor compositor({"xcompmgr"});
    ASSERT_TRUE(compositor.running());
    X11CoverWatch watch(dock.id, {});
    const int w = windows.width();
    const int h = windows.height();
    // A hole of 40 points in the middle of the dock, or one at the top of the screen.
    const auto holeOverTheDock = [&](xcb_window_t x, std::uint8_t kind) {
        windows.shapeAllBut(x, kind, w / 2 - 20, h - 175, 40, 40);
    };
    const auto holeElsewhere = [&](xcb_window_t x, std::uint8_t kind) {
        windows.shapeAllBut(x, kind, w / 2 - 20, 10, 40, 40);
    };
    constexpr std::uint32_t half = 0x7fffffff;
    constexpr std::uint32_t full = 0xffffffff;
    const char* const opacity = "_NET_WM_WINDOW_OPACITY";
    struct Case {
        const char* name;
        XWindows::Kind kind;
        // Makes the window (a screen-wide one) see-through over the dock; then makes it hide the
        // dock again, though changed.
        std::function<void(xcb_window_t)> seeThrough;
        std::function<void(xcb_window_t)> hide;
    };
    const Case cases[] = {
        {"at half opacity", XWindows::Kind::overrideRedirect,
         [&](xcb_window_t x) { windows.setCardinal(x, opacity, half); },
         [&](xcb_window_t x) { windows.setCardinal(x, opacity, full); }},
        {"its client at half opacity", XWindows::Kind::framed,
         [&](xcb_window_t x) { windows.setCardinal(x, opacity, half); },
         [&](xcb_window_t x) { windows.removeProperty(x, opacity); }},
        {"its frame at half opacity", XWindows::Kind::managed,
         [&](xcb_window_t x) { windows.setCardinal(windows.topOf(x), opacity, half); },
         [&](xcb_window_t x) { windows.removeProperty(windows.topOf(x), opacity); }},
        {"a hole in its bounding shape", XWindows::Kind::overrideRedirect,
         [&](xcb_window_t x) { holeOverTheDock(x, XCB_SHAPE_SK_BOUNDING); },
         [&](xcb_window_t x) { holeElsewhere(x, XCB_SHAPE_SK_BOUNDING); }},
        {"a hole in its clip shape", XWindows::Kind::overrideRedirect,
         [&](xcb_window_t x) { holeOverTheDock(x, XCB_SHAPE_SK_CLIP); },
         [&](xcb_window_t x) { windows.shape(x, XCB_SHAPE_SK_CLIP, {}); }},
        {"a hole in a managed window's shape", XWindows::Kind::managed,
         [&](xcb_window_t x) { holeOverTheDock(x, XCB_SHAPE_SK_BOUNDING); },
         [&](xcb_window_t x) { windows.shape(x, XCB_SHAPE_SK_BOUNDING, {}); }},
        {"a hole in its client's shape", XWindows::Kind::framed,
         [&](xcb_window_t x) { holeOverTheDock(x, XCB_SHAPE_SK_BOUNDING); },
         [&](xcb_window_t x) { windows.shape(x, XCB_SHAPE_SK_BOUNDING, {}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const xcb_window_t cover = windows.make(c.kind, 0, 0, w, h);
        if (c.kind == XWindows::Kind::managed) windows.setAtoms(cover, "_NET_WM_STATE", {"_NET_WM_STATE_FULLSCREEN"});
        ASSERT_TRUE(windows.map(cover));
        ASSERT_TRUE(waitUntil([&] { return watch.covered(); })) << "opaque at first";
        c.seeThrough(cover);
        EXPECT_TRUE(waitUntil([&] { return !watch.covered(); })) << "made see-through";
        c.hide(cover);
        EXPECT_TRUE(waitUntil([&] { return watch.covered(); })) << "hiding the dock again";
        c.seeThrough(cover);
        EXPECT_TRUE(waitUntil([&] { return !watch.covered(); })) << "see-through once more";
        windows.destroy(cover);
    }
}

// Without a compositing manager the server draws an alpha channel as it is and nobody reads the
// opacity asked for: such a window over the dock hides it, until a manager starts (the dock shows
// through then), and again once the manager has gone; on XWayland it never hides it.
TEST_F(X11CoverWatchTest, AWindowsAlphaOrOpacityLetsTheDockShowOnlyWhereTheScreenIsComposited) {
    ASSERT_TRUE(dock.mapped);
    ASSERT_FALSE(testsupport::compositingManagerRuns());
    X11CoverWatch watch(dock.id, {});
    struct Case {
        const char* name;
        XWindows::Kind kind;
        std::function<void(xcb_window_t)> prepare;
        std::vector<std::string> manager;
        std::function<bool()> drawing;  // whether the manager has begun to draw the screen
    };
    const Case cases[] = {
        {"with an alpha channel", XWindows::Kind::seeThrough, [](xcb_window_t) {}, {"xcompmgr"}, [] { return true; }},
        {"at half opacity", XWindows::Kind::overrideRedirect,
         [&](xcb_window_t x) { windows.setCardinal(x, "_NET_WM_WINDOW_OPACITY", 0x7fffffff); }, picom(),
         testsupport::overlayHeldElsewhere},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const xcb_window_t cover = windows.make(c.kind, 0, 0, windows.width(), windows.height());
        c.prepare(cover);
        ASSERT_TRUE(windows.map(cover));
        EXPECT_TRUE(waitUntil([&] { return watch.covered(); })) << "without a manager";
        Compositor manager(c.manager);
        ASSERT_TRUE(manager.running()) << c.manager.front();
        ASSERT_TRUE(waitUntil(c.drawing));
        EXPECT_TRUE(waitUntil([&] { return !watch.covered(); })) << "a manager started";
        ASSERT_TRUE(manager.stop());
        EXPECT_TRUE(waitUntil([&] { return watch.covered(); })) << "the manager gone";
        windows.destroy(cover);
        EXPECT_TRUE(waitUntil([&] { return !watch.covered(); }));
    }

    // On a Wayland session's XWayland the Wayland compositor blends every window, though no
    // program owns the selection: a locker's window shown and taken away over the window with an
    // alpha channel leaves the dock showing through it again.
    ::setenv("WAYLAND_DISPLAY", "wayland-of-the-session", 1);
    X11CoverWatch onXWayland(dock.id, {});
    ::unsetenv("WAYLAND_DISPLAY");
    const xcb_window_t cover = windows.make(XWindows::Kind::seeThrough, 0, 0, windows.width(), windows.height());
    ASSERT_TRUE(windows.map(cover));
    const xcb_window_t locker = windows.make(XWindows::Kind::overrideRedirect, 0, 0, windows.width(), windows.height());
    ASSERT_TRUE(windows.map(locker));
    EXPECT_TRUE(waitUntil([&] { return onXWayland.covered(); }));
    windows.destroy(locker);
    EXPECT_TRUE(waitUntil([&] { return !onXWayland.covered(); })) << "the window with an alpha channel hides the dock";
    windows.destroy(cover);
}

// The overlay window is mapped above everything, the dock included, while a compositing manager
// (picom, started after the watch) draws the screen on it, or while a client of the test's own
// alone holds it. Either way the watch goes on following the windows over the dock: a locker's
// covers it while it shows, and nothing once it has gone.
TEST_F(X11CoverWatchTest, TheCompositorsOverlayWindowNeverCoversTheDock) {
    ASSERT_TRUE(dock.mapped);
    X11CoverWatch watch(dock.id, {});
    const auto lockerComesAndGoes = [&] {
        const xcb_window_t locker =
            windows.make(XWindows::Kind::overrideRedirect, 0, 0, windows.width(), windows.height());
        ASSERT_TRUE(windows.map(locker));
        EXPECT_TRUE(waitUntil([&] { return watch.covered(); })) << "under a locker's window";
        windows.destroy(locker);
        EXPECT_TRUE(waitUntil([&] { return !watch.covered(); })) << "the locker gone, the overlay left";
    };
    {
        SCOPED_TRACE("held by a client alone");
        testsupport::OverlayTaken overlay;
        ASSERT_TRUE(overlay.shown());
        lockerComesAndGoes();
    }
    {
        SCOPED_TRACE("held by picom");
        Compositor manager(picom());
        ASSERT_TRUE(manager.running());
        ASSERT_TRUE(waitUntil(testsupport::overlayHeldElsewhere));
        lockerComesAndGoes();
        // A watch made while the overlay is up reads the stacking afresh.
        EXPECT_FALSE(X11CoverWatch(dock.id, {}).covered());
    }
}

}  // namespace
}  // namespace tinkertent
