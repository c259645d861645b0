// The running program's strip comes first: its first frame is on screen before the tray, the
// panels and the troupe's steps are made, which follow it. And nobody sees a stage while the
// screen saver runs: every stage's frame timer stops then (the tray popup's too), and the frames
// come back when the saver ends. Nor while a locker's window over everything hides the strip; under a
// compositing manager, a window over everything that the strip shows through lets it draw.

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include <functional>
#include <memory>
#include <string>

#include "DesktopTestEnvironment.h"
#include "app/AppDelegate.h"
#include "app/TinkertentTrayController.h"
#include "stage/TinkertentStage.h"
#include "stage/TinkertentView.h"
#include "support/Wait.h"
#include "support/XServer.h"
#include "support/XWindows.h"

namespace tinkertent {
namespace {

using namespace std::chrono_literals;
using testsupport::waitUntil;
using testsupport::XServer;

TEST(StartupAndVisibility, TheStripsFirstFrameComesBeforeTheRestOfTheLaunch) {
    auto delegate = std::make_unique<AppDelegate>();
    delegate->launch();
    TinkertentView* strip = delegate->circusView();
    ASSERT_NE(strip, nullptr);
    bool trayAtFirstFrame = true;
    bool panelsAtFirstFrame = true;
    strip->afterFirstFrame([&] {
        trayAtFirstFrame = delegate->tray() != nullptr;
        panelsAtFirstFrame = delegate->panels() != nullptr;
    });

    ASSERT_TRUE(waitUntil([&] { return delegate->launchFinished(); }));
    EXPECT_FALSE(trayAtFirstFrame);
    EXPECT_FALSE(panelsAtFirstFrame);
    EXPECT_NE(delegate->tray(), nullptr);
    EXPECT_NE(delegate->panels(), nullptr);
}

TEST(StartupAndVisibility, AControlMenuOpenedAsTheStripShowsHasEveryRow) {
    auto delegate = std::make_unique<AppDelegate>();
    delegate->launch();
    TinkertentView* strip = delegate->circusView();
    ASSERT_NE(strip, nullptr);
    ASSERT_TRUE(testsupport::waitForFirstFrame(*strip));
    ASSERT_FALSE(delegate->launchFinished()) << "the later steps take turns of the loop";

    // What a click on the close button does first: the menu is then as it is once launch is done.
    delegate->completeLaunch();
    EXPECT_TRUE(delegate->launchFinished());
    QMenu menu;
    delegate->fillControlMenu(menu);
    ASSERT_FALSE(menu.actions().isEmpty());
    EXPECT_TRUE(menu.actions().front()->isEnabled()) << menu.actions().front()->text().toStdString();
    // The steps still posted find nothing left to do.
    testsupport::runEventsFor(100ms);
    EXPECT_NE(delegate->panels(), nullptr);
}

TEST(StartupAndVisibility, WhileTheScreenSaverRunsNoStageDraws) {
    auto delegate = std::make_unique<AppDelegate>();
    delegate->launch();
    ASSERT_TRUE(waitUntil([&] { return delegate->launchFinished(); }));
    TinkertentView* strip = delegate->circusView();
    auto* popup = dynamic_cast<TinkertentView*>(delegate->tray()->circusView());
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(waitUntil([&] { return strip->framesRunning(); }));
    EXPECT_FALSE(popup->framesRunning()) << "the popup is closed";

    ASSERT_EQ(XServer::run({"xset", "s", "activate"}), 0);
    ASSERT_TRUE(waitUntil([&] { return !strip->framesRunning(); }));
    EXPECT_TRUE(popup->hiddenBy().has(HideReason::screenSaver)) << "every stage hears it";
    const auto frames = strip->stage().frameCount();
    testsupport::runEventsFor(300ms);
    EXPECT_EQ(strip->stage().frameCount(), frames) << "no frame while the saver runs";

    ASSERT_EQ(XServer::run({"xset", "s", "reset"}), 0);
    ASSERT_TRUE(waitUntil([&] { return strip->stage().frameCount() > frames; }));
    EXPECT_TRUE(strip->framesRunning());
    EXPECT_TRUE(popup->hiddenBy() == HideReasons(HideReason::notShown)) << "only closed now";
}

TEST(StartupAndVisibility, WhileALockersWindowCoversTheScreenTheStripDoesNotDraw) {
    auto delegate = std::make_unique<AppDelegate>();
    delegate->launch();
    ASSERT_TRUE(waitUntil([&] { return delegate->launchFinished(); }));
    TinkertentView* strip = delegate->circusView();
    ASSERT_TRUE(waitUntil([&] { return strip->framesRunning(); }));

    // Override-redirect and as large as the screen, mapped over everything, as some lockers are.
    testsupport::XWindows windows;
    const auto locker =
        windows.make(testsupport::XWindows::Kind::overrideRedirect, 0, 0, windows.width(), windows.height());
    ASSERT_TRUE(windows.map(locker));
    ASSERT_TRUE(waitUntil([&] { return !strip->framesRunning(); }));
    EXPECT_TRUE(strip->hiddenBy() == HideReasons(HideReason::coveredByWindow));
    const auto frames = strip->stage().frameCount();
    testsupport::runEventsFor(300ms);
    EXPECT_EQ(strip->stage().frameCount(), frames) << "no frame while the locker shows";

    windows.destroy(locker);
    ASSERT_TRUE(waitUntil([&] { return strip->stage().frameCount() > frames; }));
    EXPECT_TRUE(strip->framesRunning());
    EXPECT_TRUE(strip->hiddenBy().empty());
}

// Each window is as large as the screen and mapped over everything: one drawn at half opacity, one
// with a hole over the strip, one with an alpha channel. The strip is seen through each and draws
// on; an opaque window shown over it meanwhile rests it, and once that goes the strip draws again,
// though the see-through one (whose reports came first) is still there.
TEST(StartupAndVisibility, UnderACompositorAWindowTheStripShowsThroughLetsItDraw) {
    auto& server = testsupport::desktopServer();
    const pid_t compositor = server.startHelper({"xcompmgr"});
    ASSERT_GT(compositor, 0);
    auto delegate = std::make_unique<AppDelegate>();
    delegate->launch();
    ASSERT_TRUE(waitUntil([&] { return delegate->launchFinished(); }));
    TinkertentView* strip = delegate->circusView();
    ASSERT_TRUE(waitUntil([&] { return strip->framesRunning(); }));
    const QRect onScreen(strip->mapToGlobal(QPoint(0, 0)), strip->size());

    testsupport::XWindows windows;
    using Kind = testsupport::XWindows::Kind;
    struct Case {
        const char* name;
        Kind kind;
        std::function<void(xcb_window_t)> prepare;
    };
    const Case cases[] = {
        {"at half opacity", Kind::overrideRedirect,
         [&](xcb_window_t x) { windows.setCardinal(x, "_NET_WM_WINDOW_OPACITY", 0x7fffffff); }},
        // Over the sign in the middle of the strip's top.
        {"with a hole over the strip", Kind::overrideRedirect,
         [&](xcb_window_t x) {
             windows.shapeAllBut(x, XCB_SHAPE_SK_BOUNDING, onScreen.center().x() - 100, onScreen.top() + 5, 200, 40);
         }},
        {"with an alpha channel", Kind::seeThrough, [](xcb_window_t) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const xcb_window_t cover = windows.make(c.kind, 0, 0, windows.width(), windows.height());
        c.prepare(cover);
        ASSERT_TRUE(windows.map(cover));
        const xcb_window_t opaque = windows.make(Kind::overrideRedirect, 0, 0, windows.width(), windows.height());
        ASSERT_TRUE(windows.map(opaque));
        ASSERT_TRUE(waitUntil([&] { return !strip->framesRunning(); })) << "resting under the opaque window";
        EXPECT_TRUE(strip->hiddenBy() == HideReasons(HideReason::coveredByWindow));
        windows.destroy(opaque);
        ASSERT_TRUE(waitUntil([&] { return strip->framesRunning(); }));
        const auto frames = strip->stage().frameCount();
        EXPECT_TRUE(waitUntil([&] { return strip->stage().frameCount() >= frames + 10; })) << "drawing on";
        EXPECT_TRUE(strip->hiddenBy().empty());
        testsupport::screenshot(std::string("under-a-window-") + c.name);
        windows.destroy(cover);
    }
    delegate.reset();
    server.stopHelper(compositor);
}

}  // namespace
}  // namespace tinkertent
