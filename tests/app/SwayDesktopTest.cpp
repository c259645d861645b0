// The program on a Wayland desktop whose compositor offers the layer shell: a private headless
// sway with XWayland. The strip is a layer surface at the bottom of the output (no tiled window of
// its own), drawn there with the sky see-through; a click on the sky reaches the window beneath, a
// click on a flea is the strip's, a click-through panel takes no focus, and the close button quits.
// At two pixels a point the strip is drawn at the output's pixels, not scaled up. As a native
// Wayland client beside a native window, the whole strip shows from the start, the drag-down log
// lets clicks through, and nothing of the program is tiled or takes the keyboard. While a
// fullscreen window covers the strip (sway shows the top layer no more), its stage runs no frames;
// they come back once the window leaves fullscreen. The close button's menu is a popup of the
// strip's surface: natively never a window, wholly above the strip, the keyboard's while it is
// open and the window beneath's again once it closes; on XWayland drawn above the stage. On
// XWayland, the drag-down log goes up by itself soon after a click in a native window, which the
// X server cannot see.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "DesktopProgram.h"
#include "app/StripSurface.h"
#include "app/TransparentWindow.h"
#include "panels/PanelLayer.h"
#include "panels/PanelWindow.h"
#include "platform/desktop/LayerSurface.h"
#include "stage/TinkertentStage.h"
#include "stage/TinkertentView.h"
#include "support/Sway.h"
#include "support/TempDir.h"
#include "support/VirtualKeyboard.h"
#include "support/VirtualPointer.h"

// The session bus library keeps one buffer for the life of the process (the toolkit's X11
// platform opens it for the desktop theme); not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace tinkertent {
namespace {

using testsupport::Meanwhile;
using testsupport::Program;
using testsupport::readFile;
using testsupport::Sway;
using testsupport::waitUntil;
using testsupport::XServer;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The outputs as the compositor shows them, or the one named so.
QImage screen(const fs::path& file, const std::string& output = {}) {
    std::vector<std::string> grim = {"grim"};
    if (!output.empty()) grim.insert(grim.end(), {"-o", output});
    grim.push_back(file.string());
    if (XServer::run(grim) != 0) return {};
    return QImage(QString::fromStdString(file.string()));
}

// Kept for a person to look at.
void keep(const QImage& shot, const std::string& name) {
    shot.save(QString::fromStdString((fs::temp_directory_path() / ("tinkertent-" + name + ".png")).string()));
}

// Whether a click that may have been lost is due again: at once the first time, then after 3 s,
// 6 s, 12 s and so on, as a click that lands while a slow menu is still opening closes it.
class ClickAgain {
public:
    bool due() {
        const auto now = std::chrono::steady_clock::now();
        if (clicks_ > 0 && now - last_ < wait_) return false;
        if (clicks_++ > 0) wait_ *= 2;
        last_ = now;
        return true;
    }

private:
    std::chrono::steady_clock::time_point last_;
    std::chrono::seconds wait_ = 3s;
    int clicks_ = 0;
};

// The strip's top, in points: 150 points high, 80 above the bottom edge.
constexpr int kStripTop = Sway::kHeight - 80 - 150;

// Pixels of `band` that stand out from both neighbours on one axis by more than a faint step: a
// feature one pixel wide (a hairline, a stroke's edge). A picture scaled up to the output has none,
// each of its pixels being two wide.
int onePixelFeatures(const QImage& shot, const QRect& band) {
    const auto grey = [&](int x, int y) { return qGray(shot.pixel(x, y)); };
    int found = 0;
    for (int y = band.top() + 1; y < band.bottom(); ++y) {
        for (int x = band.left() + 1; x < band.right(); ++x) {
            const int here = grey(x, y);
            const auto thin = [here](int a, int b) {
                return (here - a > 24 && here - b > 24) || (a - here > 24 && b - here > 24);
            };
            if (thin(grey(x - 1, y), grey(x + 1, y)) || thin(grey(x, y - 1), grey(x, y + 1))) ++found;
        }
    }
    return found;
}

TEST(SwayDesktopTest, TheStripIsALayerSurfaceThatLetsTheSkysClicksThroughAndTakesNoFocus) {
    Sway sway;
    ASSERT_TRUE(sway.ok()) << sway.log();
    // The seat's pointer, made before anything is shown: clicks from a pointer the compositor has
    // only just taken on can go astray.
    testsupport::VirtualPointer pointer(Sway::kWidth, Sway::kHeight);
    ASSERT_TRUE(pointer.ok());
    ASSERT_TRUE(pointer.moveTo(Sway::kWidth / 2, Sway::kHeight / 2));
    testsupport::TempDir home;
    const fs::path log = home / "out.txt";
    // The agent and click lines are asked for: they show what the strip heard.
    Program program(
        home, log,
        {.variables = {std::string("WAYLAND_DISPLAY=") + std::getenv("WAYLAND_DISPLAY"), "TINKERTENT_DEBUG=1"}});
    ASSERT_TRUE(program.started());
    ASSERT_TRUE(
        waitUntil([&] { return readFile(log).find("layer surface") != std::string::npos; }, 60s, Meanwhile::sleep))
        << readFile(log);

    // 150 points high, 80 above the bottom edge, across the whole output.
    constexpr int top = kStripTop;
    const QColor background(Sway::kBackground);
    QImage shot;
    // The ground, drawn along the strip's bottom.
    ASSERT_TRUE(waitUntil(
        [&] {
            shot = screen(home / "sway.png");
            return !shot.isNull() && shot.pixelColor(Sway::kWidth / 2, top + 145) != background;
        },
        60s, Meanwhile::sleep))
        << readFile(log);
    shot.save(QString::fromStdString((fs::temp_directory_path() / "tinkertent-sway.png").string()));
    int clearSky = 0, clearTop = 0;
    for (const int x : {150, 380, 900, 1000, 1100}) {
        clearSky += shot.pixelColor(x, top + 30) == background;
        clearTop += shot.pixelColor(x, 20) == background && shot.pixelColor(x, 140) == background;
    }
    EXPECT_GE(clearSky, 4) << "the sky shows the desktop through it";
    EXPECT_EQ(clearTop, 5) << "nothing of the stage at the top of the output";
    EXPECT_FALSE(Sway::windows().has("Tinkertent")) << "no window of the strip's own:\n" << Sway::tree();

    // Beneath the strip: an X11 window that sway tiles over the whole output and focuses.
    const pid_t beneath = [&] {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, (home / "xev.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<std::string> args = {"xev", "-event", "mouse"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = -1;
        posix_spawnp(&pid, "xev", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        return pid;
    }();
    ASSERT_GT(beneath, 0);
    ASSERT_TRUE(waitUntil([&] { return Sway::windows().focused == "Event Tester"; }, 60s, Meanwhile::sleep))
        << Sway::tree();

    const auto count = [&](const std::string& event) {
        const std::string events = readFile(home / "xev.txt");
        std::size_t n = 0;
        for (std::size_t at = 0; (at = events.find(event, at)) != std::string::npos; ++at) ++n;
        return n;
    };
    const auto presses = [&] { return count("ButtonPress"); };

    // The sky: the pointer there is over the window beneath (sway is done placing it once that
    // window hears the pointer move), and that window gets the click.
    ASSERT_TRUE(waitUntil(
        [&] {
            const std::size_t before = count("MotionNotify");
            return pointer.moveTo(380, top + 30 + static_cast<int>(before % 2)) &&
                   waitUntil([&] { return count("MotionNotify") > before; }, std::chrono::seconds(1), Meanwhile::sleep);
        },
        60s, Meanwhile::sleep))
        << readFile(home / "xev.txt");
    ASSERT_TRUE(pointer.click(380, top + 30));
    EXPECT_TRUE(waitUntil([&] { return presses() == 1; }, 60s, Meanwhile::sleep)) << readFile(home / "xev.txt");

    // Pip the strongman (42 % across, 12 points above the ground): the strip's own click; the
    // window beneath sees the pointer leave for the strip.
    const std::size_t left = count("LeaveNotify");
    ASSERT_TRUE(pointer.moveTo(Sway::kWidth * 42 / 100, top + 135 - 12));
    ASSERT_TRUE(waitUntil([&] { return count("LeaveNotify") > left; }, 60s, Meanwhile::sleep))
        << readFile(home / "xev.txt");
    // The pointer over the strip spotlights the flea beneath it (the X server cannot see it there).
    EXPECT_TRUE(waitUntil([&] { return readFile(log).find("🪄 Agent · ✨ Pip") != std::string::npos; }, 60s,
                          Meanwhile::sleep))
        << readFile(log);
    ASSERT_TRUE(pointer.click(Sway::kWidth * 42 / 100, top + 135 - 12));
    EXPECT_TRUE(waitUntil([&] { return readFile(log).find("🖱️ Local click detected") != std::string::npos; }, 60s,
                          Meanwhile::sleep))
        << readFile(log);
    EXPECT_EQ(presses(), 1u);

    // The window beneath made fullscreen covers the strip: its stage rests until it leaves.
    ASSERT_EQ(XServer::run({"swaymsg", "fullscreen", "enable"}), 0);
    EXPECT_TRUE(waitUntil([&] { return readFile(log).find("shows the stage no more") != std::string::npos; }, 60s,
                          Meanwhile::sleep))
        << readFile(log);
    ASSERT_EQ(XServer::run({"swaymsg", "fullscreen", "disable"}), 0);
    EXPECT_TRUE(waitUntil([&] { return readFile(log).find("shows the stage again") != std::string::npos; }, 60s,
                          Meanwhile::sleep))
        << readFile(log);

    // A click-through panel (the drag-down log, Super+Shift+L) shows without taking the focus.
    ASSERT_EQ(XServer::run({"xdotool", "key", "super+shift+l"}), 0);
    ASSERT_TRUE(waitUntil(
        [] {
            return XServer::run({"xdotool", "search", "--name", "^Latest thoughts$"}) == 0;
        },
        60s, Meanwhile::sleep))
        << readFile(log);
    EXPECT_EQ(Sway::windows().focused, "Event Tester") << Sway::tree();
    EXPECT_FALSE(Sway::windows().has("Latest thoughts")) << "not a window sway manages";

    // The close button, in the strip's top-right corner, quits.
    ASSERT_TRUE(pointer.click(Sway::kWidth - 10 - 11, top + 6 + 11));
    EXPECT_EQ(program.waitForExit(), 0) << readFile(log);
    ::kill(beneath, SIGTERM);
    ::waitpid(beneath, nullptr, 0);
}

}  // namespace
}  // namespace tinkertent

namespace tinkertent {
namespace {

TEST(SwayDesktopTest, AtTwoPixelsAPointTheStripIsDrawnAtTheOutputsPixels) {
    Sway sway(2);
    ASSERT_TRUE(sway.ok()) << sway.log();
    testsupport::TempDir home;
    const fs::path log = home / "out.txt";
    Program program(home, log, {.variables = {std::string("WAYLAND_DISPLAY=") + std::getenv("WAYLAND_DISPLAY")}});
    ASSERT_TRUE(program.started());
    QImage shot;
    // The ground along the strip's bottom, in the output's pixels.
    ASSERT_TRUE(waitUntil(
        [&] {
            shot = screen(home / "sway.png");
            return shot.size() == QSize(Sway::kWidth, Sway::kHeight) * 2 &&
                   shot.pixelColor(Sway::kWidth, (kStripTop + 145) * 2) != QColor(Sway::kBackground);
        },
        60s, Meanwhile::sleep))
        << readFile(log);
    keep(shot, "sway-scale-2");
    const QRect strip(0, kStripTop * 2, Sway::kWidth * 2, 150 * 2);
    const int sharp = onePixelFeatures(shot, strip);
    // The same picture at one pixel a point, scaled up as the compositor would: none.
    const QImage upscaled = shot.copy(strip)
                                .scaled(Sway::kWidth, 150, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                .scaled(Sway::kWidth * 2, 150 * 2);
    EXPECT_EQ(onePixelFeatures(upscaled, upscaled.rect().adjusted(1, 1, -1, -1)), 0);
    EXPECT_GT(sharp, 200) << "the strip looks scaled up";
    ::kill(program.pid(), SIGTERM);
    EXPECT_EQ(program.waitForExit(), 0) << readFile(log);
}

// A process of the test's own whose standard output goes to a file.
pid_t spawnWithOutput(std::vector<std::string> args, const fs::path& output, std::vector<std::string> variables) {
    // The test's environment, each of `variables` ("NAME=value") in place of its own.
    std::vector<std::string> env = variables;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        const bool replaced = std::any_of(variables.begin(), variables.end(), [&](const std::string& v) {
            return entry.compare(0, v.find('=') + 1, v, 0, v.find('=') + 1) == 0;
        });
        if (!replaced) env.push_back(entry);
    }
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// A native window of the test's own (the user's, say), which sway tiles over the output and
// gives the keyboard; its presses and focus changes go to `heard`. -1 when it does not come up
// with the focus.
pid_t startNativeWindow(const fs::path& heard) {
    const pid_t pid = spawnWithOutput({TT_NATIVE_WINDOW}, heard, {"QT_QPA_PLATFORM=wayland"});
    if (pid > 0 && !waitUntil([] { return Sway::windows().focused == "Native typing"; }, 60s, Meanwhile::sleep)) {
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
        return -1;
    }
    return pid;
}

// The program as a native Wayland client of the sway, with `variables` besides.
testsupport::Launch asNativeClient(std::vector<std::string> variables = {}) {
    variables.push_back(std::string("WAYLAND_DISPLAY=") + std::getenv("WAYLAND_DISPLAY"));
    variables.push_back("QT_QPA_PLATFORM=wayland");
    return {.withoutVariables = {"QT_QPA_PLATFORM"}, .variables = std::move(variables)};
}

TEST(SwayDesktopTest, AsANativeClientTheWholeStripShowsAndNothingIsTiledOrTakesTheKeyboard) {
    Sway sway;
    ASSERT_TRUE(sway.ok()) << sway.log();
    testsupport::VirtualPointer pointer(Sway::kWidth, Sway::kHeight);
    ASSERT_TRUE(pointer.ok());
    testsupport::TempDir home;

    const fs::path heard = home / "native.txt";
    const pid_t native = startNativeWindow(heard);
    ASSERT_GT(native, 0) << Sway::tree();
    const auto presses = [&] {
        const std::string said = readFile(heard);
        std::size_t n = 0;
        for (std::size_t at = 0; (at = said.find("press", at)) != std::string::npos; ++at) ++n;
        return n;
    };

    const fs::path log = home / "out.txt";
    Program program(home, log, asNativeClient());
    ASSERT_TRUE(program.started());
    ASSERT_TRUE(
        waitUntil([&] { return readFile(log).find("layer surface") != std::string::npos; }, 60s, Meanwhile::sleep))
        << readFile(log);
    EXPECT_NE(readFile(log).find("Running as a native Wayland client"), std::string::npos) << readFile(log);
    EXPECT_EQ(readFile(log).find("Running on XWayland"), std::string::npos) << readFile(log);

    // The whole strip from the first picture on, though nothing moves over most of it: the ground
    // across its bottom, the close button, and the bunting along its top.
    QImage shot;
    const QColor beneath = [&] {
        const QImage before = screen(home / "before.png");
        return before.isNull() ? QColor() : before.pixelColor(5, 5);
    }();
    const auto whole = [&](const QImage& image) {
        if (image.isNull()) return false;
        int ground = 0, bunting = 0;
        for (int x = 20; x < Sway::kWidth - 40; x += 20) {
            ground += image.pixelColor(x, kStripTop + 145) != beneath;
            for (int y = kStripTop; y < kStripTop + 40; ++y) {
                if (image.pixelColor(x, y) != beneath) {
                    ++bunting;
                    break;
                }
            }
        }
        const QColor button = image.pixelColor(Sway::kWidth - 10 - 11, kStripTop + 6 + 3);
        const int places = (Sway::kWidth - 60) / 20;
        return ground == places && bunting >= places * 3 / 4 && button.red() > 110 && button.green() < 40;
    };
    EXPECT_TRUE(waitUntil([&] { return whole(shot = screen(home / "native.png")); }, 60s, Meanwhile::sleep))
        << readFile(log);
    keep(shot, "sway-native");

    // The drag-down log (Super+Shift+L, heard on XWayland's X server) shows on a surface of its
    // own and lets a click through to the native window.
    ASSERT_EQ(XServer::run({"xdotool", "key", "super+shift+l"}), 0);
    const QPoint onLog(Sway::kWidth - 40, 28 + 86 - 6);
    ASSERT_TRUE(waitUntil(
        [&] {
            shot = screen(home / "log.png");
            return !shot.isNull() && shot.pixelColor(onLog).lightness() < 80;
        },
        60s, Meanwhile::sleep))
        << readFile(log);
    keep(shot, "sway-native-log");
    const std::size_t before = presses();
    ASSERT_TRUE(pointer.click(onLog.x(), onLog.y()));
    EXPECT_TRUE(waitUntil([&] { return presses() > before; }, 60s, Meanwhile::sleep)) << readFile(heard);

    const Sway::Windows windows = Sway::windows();
    EXPECT_EQ(std::count_if(windows.names.begin(), windows.names.end(),
                            [](const std::string& n) { return !n.empty() && n != "Native typing"; }),
              0)
        << "no window of the program's for sway to tile:\n"
        << Sway::tree();
    EXPECT_EQ(windows.focused, "Native typing") << Sway::tree();
    EXPECT_EQ(readFile(heard).find("focus out"), std::string::npos) << readFile(heard);

    ::kill(program.pid(), SIGTERM);
    EXPECT_EQ(program.waitForExit(), 0) << readFile(log);
    ::kill(native, SIGTERM);
    ::waitpid(native, nullptr, 0);
}

// On XWayland the X server never sees a click in a native window, nor the hotkey typed there: the
// drag-down log, opened with the hotkey, goes up by itself, within ten seconds of such a click.
TEST(SwayDesktopTest, OnXWaylandTheDragDownLogIsUpWithinTenSecondsOfAClickInANativeWindow) {
    Sway sway;
    ASSERT_TRUE(sway.ok()) << sway.log();
    testsupport::VirtualPointer pointer(Sway::kWidth, Sway::kHeight);
    ASSERT_TRUE(pointer.ok());
    testsupport::TempDir home;
    const fs::path heard = home / "native.txt";
    const pid_t native = startNativeWindow(heard);
    ASSERT_GT(native, 0) << Sway::tree();
    const fs::path log = home / "out.txt";
    Program program(home, log, {.variables = {std::string("WAYLAND_DISPLAY=") + std::getenv("WAYLAND_DISPLAY")}});
    ASSERT_TRUE(program.started());
    ASSERT_TRUE(
        waitUntil([&] { return readFile(log).find("layer surface") != std::string::npos; }, 60s, Meanwhile::sleep))
        << readFile(log);

    const QPoint onLog(Sway::kWidth - 40, 28 + 86 - 6);
    const auto logShown = [&](const std::string& name) {
        const QImage shot = screen(home / (name + ".png"));
        if (!shot.isNull()) keep(shot, "sway-" + name);
        return !shot.isNull() && shot.pixelColor(onLog).lightness() < 80;
    };
    // The hotkey, again while the program says its window is not built yet.
    const auto notYet = [&] {
        const std::string said = readFile(log);
        std::size_t n = 0;
        for (std::size_t at = 0; (at = said.find("is not available yet", at)) != std::string::npos; ++at) ++n;
        return n;
    };
    ASSERT_TRUE(waitUntil(
        [&] {
            const std::size_t refused = notYet();
            return XServer::run({"xdotool", "key", "super+shift+l"}) == 0 &&
                   waitUntil([&] { return notYet() > refused || logShown("log-down"); }, 60s, Meanwhile::sleep) &&
                   notYet() == refused;
        },
        60s, Meanwhile::sleep))
        << readFile(log);

    // A click in the native window, above the strip.
    const std::size_t pressed = readFile(heard).size();
    ASSERT_TRUE(pointer.click(Sway::kWidth / 2, Sway::kHeight / 3));
    const auto clicked = std::chrono::steady_clock::now();
    ASSERT_TRUE(
        waitUntil([&] { return readFile(heard).find("press", pressed) != std::string::npos; }, 60s, Meanwhile::sleep))
        << "the native window did not get the click";
    ASSERT_TRUE(waitUntil([&] { return !logShown("log-up"); }, 60s, Meanwhile::sleep)) << readFile(log);
    EXPECT_LE(std::chrono::steady_clock::now() - clicked, 10s) << "the log went up too long after the click";

    ::kill(program.pid(), SIGTERM);
    EXPECT_EQ(program.waitForExit(), 0) << readFile(log);
    ::kill(native, SIGTERM);
    ::waitpid(native, nullptr, 0);
}

}  // namespace
}  // namespace tinkertent

namespace tinkertent {
namespace {

// The strip as the program makes it (its window, its layer surface, its stage sending pictures
// there), in the test's own process: its frames are counted as they run.
TEST(SwayDesktopTest, TheStripsFramesRestWhileAFullscreenWindowCoversItAndComeBackWhenItLeaves) {
    Sway sway;
    ASSERT_TRUE(sway.ok()) << sway.log();
    int argc = 1;
    char name[] = "app_sway_tests";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    std::unique_ptr<StripSurface> surface;  // outlives the window and its stage, as in the program
    TransparentWindow window(QRect(0, kStripTop, Sway::kWidth, 150));
    surface = StripSurface::create(window, 80);
    ASSERT_TRUE(surface);
    const auto* layer = dynamic_cast<const wayland::LayerSurface*>(&surface->sink());
    ASSERT_NE(layer, nullptr);
    auto* view = new TinkertentView({.size = window.size(), .clickThrough = true, .sink = &surface->sink()}, &window);
    TinkertentStage& stage = view->stage();
    window.present();
    ASSERT_TRUE(testsupport::waitUntil([&] { return stage.frameCount() >= 10 && layer->counts().frames >= 5; }));

    ASSERT_EQ(XServer::run({"swaymsg", "exec", "xev"}), 0);
    ASSERT_TRUE(testsupport::waitUntil([] { return Sway::windows().focused == "Event Tester"; })) << Sway::tree();
    ASSERT_EQ(XServer::run({"swaymsg", "fullscreen", "enable"}), 0);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !view->framesRunning(); }));
    EXPECT_EQ(view->hiddenBy(), HideReasons(HideReason::compositorNotDrawing));
    EXPECT_TRUE(stage.paused());
    const auto frames = stage.frameCount();
    const auto sent = layer->counts().frames;
    testsupport::runEventsFor(std::chrono::milliseconds(500));
    EXPECT_EQ(stage.frameCount(), frames) << "no frame runs while covered";
    EXPECT_EQ(layer->counts().frames, sent);

    ASSERT_EQ(XServer::run({"swaymsg", "fullscreen", "disable"}), 0);
    ASSERT_TRUE(testsupport::waitUntil([&] { return view->framesRunning(); }));
    EXPECT_TRUE(view->hiddenBy().empty());
    EXPECT_TRUE(testsupport::waitUntil([&] {
        return stage.frameCount() >= frames + 10 && layer->counts().frames >= sent + 5;
    })) << "the frames run again and reach the compositor";
}

// A notice on its overlay layer, which sway 1.7 draws over the strip's popups: while a menu of the
// strip holds the notices back they leave the screen, one shown meanwhile too, and they come back
// as they are once the last hold is released.
TEST(SwayDesktopTest, NoticesLeaveTheScreenWhileAMenuHoldsThemBack) {
    Sway sway;
    ASSERT_TRUE(sway.ok()) << sway.log();
    int argc = 1;
    char name[] = "app_sway_tests";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    struct Notice : QWidget {
        void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::red); }
    } notice;
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    notice.setGeometry(area.left() + 100, area.top() + 100, 200, 80);
    const PanelWindowStyle style{.kind = PanelWindowKind::clickThrough};
    configurePanelWindow(notice, style);
    ASSERT_NE(PanelLayer::of(notice), nullptr);
    testsupport::TempDir shots;
    const auto shown = [&] {
        const QImage shot = screen(shots / "notice.png");
        if (shot.isNull()) return false;
        const QColor at = shot.pixelColor(200, 140);
        return at.red() > 200 && at.green() < 60 && at.blue() < 60;
    };
    presentPanelWindow(notice, style);
    ASSERT_TRUE(testsupport::waitUntil(shown));

    PanelLayer::holdBack();
    PanelLayer::holdBack();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !shown(); })) << "held back, it leaves";
    PanelLayer::release();
    notice.hide();
    presentPanelWindow(notice, style);
    testsupport::runEventsFor(std::chrono::milliseconds(300));
    EXPECT_FALSE(shown()) << "one hold remains, and a notice shown meanwhile waits too";
    PanelLayer::release();
    EXPECT_TRUE(testsupport::waitUntil(shown)) << "released, it comes back";
}

// Notices follow the output's scale: one across the screen's width stays across it, ends and
// all, and a centred one stays centred.
TEST(SwayDesktopTest, NoticesStayAcrossAndCentredWhenTheOutputsScaleChanges) {
    Sway sway;
    ASSERT_TRUE(sway.ok()) << sway.log();
    // On XWayland, whose screen follows the output (the offscreen platform's never changes).
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    qputenv("QT_QPA_PLATFORM", "xcb");
    int argc = 1;
    char name[] = "app_sway_tests";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    qputenv("QT_QPA_PLATFORM", platform);
    // Red with blue ends 10 points wide; green.
    struct Notice : QWidget {
        QColor fill;
        void paintEvent(QPaintEvent*) override {
            QPainter p(this);
            p.fillRect(rect(), fill);
            if (fill == Qt::red) {
                p.fillRect(0, 0, 10, height(), Qt::blue);
                p.fillRect(width() - 10, 0, 10, height(), Qt::blue);
            }
        }
    } across, centred;
    across.fill = Qt::red;
    centred.fill = Qt::green;
    // XWayland's screen takes the output's size a moment after it starts.
    ASSERT_TRUE(testsupport::waitUntil(
        [] { return QGuiApplication::primaryScreen()->availableGeometry().width() == Sway::kWidth; }));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const PanelWindowStyle style{.kind = PanelWindowKind::clickThrough};
    for (QWidget* notice : {static_cast<QWidget*>(&across), static_cast<QWidget*>(&centred)}) {
        configurePanelWindow(*notice, style);
        ASSERT_NE(PanelLayer::of(*notice), nullptr);
    }
    across.setGeometry(area.left(), area.top() + 100, area.width(), 80);
    // Centred as a toast centres itself (a centre rounds down).
    centred.setGeometry(area.center().x() - 100, area.top() + 200, 200, 80);
    presentPanelWindow(across, style);
    presentPanelWindow(centred, style);
    testsupport::TempDir shots;
    const auto is = [](QColor c, Qt::GlobalColor wanted) {
        const QColor w(wanted);
        return std::abs(c.red() - w.red()) < 60 && std::abs(c.green() - w.green()) < 60 &&
               std::abs(c.blue() - w.blue()) < 60;
    };
    // At `scale` pixels a point, on an output as wide as that leaves.
    const auto placed = [&](int scale) {
        const QImage shot = screen(shots / "notices.png");
        if (shot.isNull()) return false;
        const int width = Sway::kWidth / scale;
        const auto at = [&](int x, int y) { return shot.pixelColor(x * scale + scale / 2, y * scale); };
        return is(at(2, 140), Qt::blue) && is(at(20, 140), Qt::red) && is(at(width - 3, 140), Qt::blue) &&
               is(at(width - 20, 140), Qt::red) && is(at(width / 2 - 95, 240), Qt::green) &&
               is(at(width / 2 + 95, 240), Qt::green) && !is(at(width / 2 - 105, 240), Qt::green) &&
               !is(at(width / 2 + 105, 240), Qt::green);
    };
    ASSERT_TRUE(testsupport::waitUntil([&] { return placed(1); }));
    ASSERT_EQ(XServer::run({"swaymsg", "output", "HEADLESS-1", "scale", "2"}), 0);
    EXPECT_TRUE(testsupport::waitUntil([&] { return placed(2); }));
    keep(screen(shots / "notices.png"), "sway-notices-scale-2");
    ASSERT_EQ(XServer::run({"swaymsg", "output", "HEADLESS-1", "scale", "1"}), 0);
    EXPECT_TRUE(testsupport::waitUntil([&] { return placed(1); }));
}

}  // namespace
}  // namespace tinkertent

namespace tinkertent {
namespace {

// The control menu, opened by a right-click on the close button at the strip's top-right corner.
constexpr QPoint kCloseButton(Sway::kWidth - 10 - 11, kStripTop + 6 + 11);

// Where `after` differs from `before` above the strip (`uiScale` times 230 points above the
// output's bottom), in the right part of the output from `from` (a share of its width; the notices
// show further left), in the shots' pixels: the menu, once it has opened.
QRect changedAboveTheStrip(const QImage& before, const QImage& after, int scale, double uiScale = 1,
                           double from = 2.0 / 3) {
    QRect changed;
    if (before.size() != after.size()) return changed;
    // The strip's height is whole points: 287.5 is 288, whose top row is the strip's own.
    const int stripTop = static_cast<int>((after.height() / scale - std::ceil(230 * uiScale)) * scale);
    for (int y = 0; y < stripTop; ++y)
        for (int x = static_cast<int>(after.width() * from); x < after.width(); ++x)
            if (before.pixel(x, y) != after.pixel(x, y)) changed |= QRect(x, y, 1, 1);
    return changed;
}

// Pixels of a picked row (the toolkit's blue) within `area`.
int picked(const QImage& shot, const QRect& area) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            n += c.blue() > c.red() + 80;
        }
    return n;
}

bool sameIn(const QImage& a, const QImage& b, const QRect& area) {
    return !a.isNull() && !b.isNull() && a.copy(area) == b.copy(area);
}

// Opens the control menu by a right-click on the close button (again while no menu has come: the
// strip takes clicks once its clickable places have reached the compositor), `before` being the
// output without it. Where its pixels are above the strip (empty when it did not come), once they
// stay; `shot` shows it. The button at `button` (the layout's points), its strip on `output`
// (none: the only one) at `uiScale`; the menu found from `from` across.
struct MenuOn {
    QPoint button = kCloseButton;
    std::string output{};
    double uiScale = 1;
    double from = 2.0 / 3;
    int tallerThan = 150;  // points above the strip the menu reaches at least
};
QRect openControlMenu(testsupport::VirtualPointer& pointer, const QImage& before, int scale, const fs::path& folder,
                      QImage& shot, const MenuOn& on = {}) {
    QRect menu;
    QImage last;
    ClickAgain again;
    const bool open = waitUntil(
        [&] {
            if (menu.isEmpty() && again.due()) pointer.click(on.button.x(), on.button.y(), true);
            last = std::exchange(shot, screen(folder / "menu.png", on.output));
            menu = changedAboveTheStrip(before, shot, scale, on.uiScale, on.from);
            if (menu.height() <= on.tallerThan * scale) menu = QRect();
            return !menu.isEmpty() && sameIn(last, shot, menu);
        },
        60s, Meanwhile::sleep);
    if (!open) {
        keep(before, "menu-not-found-before");
        keep(shot, "menu-not-found");
    }
    return open ? menu : QRect();
}

// The last focus change the native window heard.
std::string lastFocus(const fs::path& heard) {
    const std::string said = readFile(heard);
    const std::size_t in = said.rfind("focus in"), out = said.rfind("focus out");
    if (in == std::string::npos && out == std::string::npos) return "";
    if (out == std::string::npos || (in != std::string::npos && in > out)) return "focus in";
    return "focus out";
}

class SwayNativeControlMenu : public ::testing::TestWithParam<int> {};

// As a native client above a native window: the menu is a popup of the strip's surface, wholly
// above the strip at one and two pixels a point, never a window sway manages; the keys pick its
// rows while it is open, and Escape, a click elsewhere or a chosen row close it, the keyboard
// going back to the window that had it.
TEST_P(SwayNativeControlMenu, IsAPopupAboveTheStripThatTakesTheKeysAndGivesTheFocusBack) {
    const int scale = GetParam();
    Sway sway(scale);
    ASSERT_TRUE(sway.ok()) << sway.log();
    testsupport::VirtualPointer pointer(Sway::kWidth, Sway::kHeight);
    ASSERT_TRUE(pointer.ok());
    testsupport::VirtualKeyboard keyboard;
    ASSERT_TRUE(keyboard.ok());
    testsupport::TempDir home;
    const fs::path heard = home / "native.txt";
    const pid_t native = startNativeWindow(heard);
    ASSERT_GT(native, 0) << Sway::tree();

    const fs::path log = home / "out.txt";
    Program program(home, log, asNativeClient({"TINKERTENT_UI_SCALE=1"}));
    ASSERT_TRUE(program.started());
    const QPoint button = kCloseButton * scale;
    const auto buttonShows = [&](const QImage& shot) {
        if (shot.isNull()) return false;
        const QColor c = shot.pixelColor(button.x(), (kStripTop + 9) * scale);
        return c.red() > 110 && c.green() < 40;
    };
    QImage before;
    ASSERT_TRUE(waitUntil([&] { return buttonShows(before = screen(home / "before.png")); }, 60s, Meanwhile::sleep))
        << readFile(log);

    const auto nothingOfTheProgramsIsAWindow = [&] {
        const Sway::Windows windows = Sway::windows();
        return std::count_if(windows.names.begin(), windows.names.end(),
                             [](const std::string& n) { return !n.empty() && n != "Native typing"; }) == 0;
    };
    // Opened: the menu's pixels, once they have stopped changing.
    QRect menu;
    QImage shot;
    const auto open = [&] {
        menu = openControlMenu(pointer, before, scale, home.path(), shot);
        return !menu.isEmpty();
    };
    const auto closed = [&] {
        return waitUntil([&] { return sameIn(screen(home / "closed.png"), before, menu); }, 60s, Meanwhile::sleep);
    };
    const auto focusBack = [&] {
        return waitUntil([&] { return Sway::windows().focused == "Native typing" && lastFocus(heard) == "focus in"; },
                         60s, Meanwhile::sleep);
    };

    ASSERT_TRUE(open()) << readFile(log);
    keep(shot, "sway-native-menu-scale-" + std::to_string(scale));
    EXPECT_TRUE(nothingOfTheProgramsIsAWindow()) << Sway::tree();
    // Wholly above the strip, standing on it, its right edge at the button's; the button shows.
    EXPECT_LT(menu.bottom(), kStripTop * scale);
    EXPECT_GE(menu.bottom(), (kStripTop - 3) * scale);
    EXPECT_GT(menu.top(), 0);
    EXPECT_NEAR(menu.right(), (Sway::kWidth - 10) * scale, 2 * scale);
    EXPECT_TRUE(buttonShows(shot));

    // The keys are the menu's while it is open: Down picks its first row; Escape closes it.
    EXPECT_EQ(picked(shot, menu), 0);
    ASSERT_TRUE(keyboard.tap("Down"));
    EXPECT_TRUE(waitUntil([&] { return picked(screen(home / "picked.png"), menu) > 500 * scale * scale; }, 60s,
                          Meanwhile::sleep));
    ASSERT_TRUE(keyboard.tap("Escape"));
    EXPECT_TRUE(closed());
    EXPECT_TRUE(focusBack()) << Sway::tree() << readFile(heard);

    // A click in the window beneath closes it, and the window has the keyboard again.
    ASSERT_TRUE(open()) << readFile(log);
    EXPECT_TRUE(nothingOfTheProgramsIsAWindow()) << Sway::tree();
    ASSERT_TRUE(pointer.click(200, 200));
    EXPECT_TRUE(closed());
    EXPECT_TRUE(focusBack()) << Sway::tree() << readFile(heard);

    // Up from no row picks the last, and Enter chooses it: the program quits.
    ASSERT_TRUE(open()) << readFile(log);
    ASSERT_TRUE(keyboard.tap("Up"));
    ASSERT_TRUE(keyboard.tap("Return"));
    EXPECT_EQ(program.waitForExit(), 0) << readFile(log);
    EXPECT_TRUE(focusBack()) << Sway::tree() << readFile(heard);
    ::kill(native, SIGTERM);
    ::waitpid(native, nullptr, 0);
}

INSTANTIATE_TEST_SUITE_P(AtOneAndTwoPixelsAPoint, SwayNativeControlMenu, ::testing::Values(1, 2));

// The program on the sway as it is started there: as a native client, or on XWayland.
testsupport::Launch launchedOnSway(bool native, std::vector<std::string> variables) {
    if (native) return asNativeClient(std::move(variables));
    variables.push_back(std::string("WAYLAND_DISPLAY=") + std::getenv("WAYLAND_DISPLAY"));
    return {.variables = std::move(variables)};
}

class SwayControlMenuPointer : public ::testing::TestWithParam<std::tuple<bool, int>> {};

// The pointer chooses a row of the control menu: over the first row it picks it, and a click there
// opens the Colony window; natively and on XWayland, at one and two pixels a point.
TEST_P(SwayControlMenuPointer, PicksARowItIsOverAndChoosesItWithAClick) {
    const auto [native, scale] = GetParam();
    Sway sway(scale);
    ASSERT_TRUE(sway.ok()) << sway.log();
    testsupport::VirtualPointer pointer(Sway::kWidth, Sway::kHeight);
    ASSERT_TRUE(pointer.ok());
    testsupport::TempDir home;
    const fs::path log = home / "out.txt";
    Program program(home, log, launchedOnSway(native, {"TINKERTENT_UI_SCALE=1"}));
    ASSERT_TRUE(program.started());
    const auto buttonShows = [&](const QImage& shot) {
        if (shot.isNull()) return false;
        const QColor c = shot.pixelColor(kCloseButton.x() * scale, (kStripTop + 9) * scale);
        return c.red() > 110 && c.green() < 40;
    };
    QImage before;
    ASSERT_TRUE(waitUntil([&] { return buttonShows(before = screen(home / "before.png")); }, 60s, Meanwhile::sleep))
        << readFile(log);

    QImage shot;
    const QRect menu = openControlMenu(pointer, before, scale, home.path(), shot);
    ASSERT_FALSE(menu.isEmpty()) << readFile(log);
    EXPECT_EQ(picked(shot, menu), 0);

    // Over the first row: that row is picked, and only it.
    const QPoint row(menu.center().x() / scale, menu.top() / scale + 14);
    ASSERT_TRUE(pointer.moveTo(row.x(), row.y()));
    const QRect firstRow(menu.left(), menu.top(), menu.width(), 28 * scale);
    ASSERT_TRUE(waitUntil([&] { return picked(shot = screen(home / "picked.png"), firstRow) > 200 * scale * scale; },
                          60s, Meanwhile::sleep))
        << readFile(log);
    keep(shot, std::string("sway-menu-pointer-") + (native ? "native" : "xwayland") + "-" + std::to_string(scale));
    EXPECT_EQ(picked(shot, menu), picked(shot, firstRow));

    // A click there chooses it: the Colony window opens, and the menu has gone.
    ASSERT_TRUE(pointer.click(row.x(), row.y()));
    EXPECT_TRUE(waitUntil([] { return Sway::windows().has("Tinkertent Colony"); }, 60s, Meanwhile::sleep))
        << Sway::tree() << readFile(log);

    ::kill(program.pid(), SIGTERM);
    EXPECT_EQ(program.waitForExit(), 0) << readFile(log);
}

class SwayControlMenuUnderFullscreen : public ::testing::TestWithParam<bool> {};

// The window beneath goes fullscreen while the strip's menu is open, hiding the strip and the
// menu: the menu closes, the window has the keyboard again (the keys typed reach it), and the
// first click on it is its own, not taken to close a menu nobody sees.
TEST_P(SwayControlMenuUnderFullscreen, ClosesAndTheWindowGetsTheKeysAndTheFirstClick) {
    const bool native = GetParam();
    Sway sway;
    ASSERT_TRUE(sway.ok()) << sway.log();
    testsupport::VirtualPointer pointer(Sway::kWidth, Sway::kHeight);
    ASSERT_TRUE(pointer.ok());
    testsupport::VirtualKeyboard keyboard;
    ASSERT_TRUE(keyboard.ok());
    testsupport::TempDir home;
    const fs::path heard = home / "native.txt";
    const pid_t beneath = startNativeWindow(heard);
    ASSERT_GT(beneath, 0) << Sway::tree();
    const auto count = [&](const std::string& what) {
        const std::string said = readFile(heard);
        std::size_t n = 0;
        for (std::size_t at = 0; (at = said.find(what, at)) != std::string::npos; ++at) ++n;
        return n;
    };

    const fs::path log = home / "out.txt";
    Program program(home, log, launchedOnSway(native, {"TINKERTENT_UI_SCALE=1"}));
    ASSERT_TRUE(program.started());
    QImage before;
    ASSERT_TRUE(waitUntil(
        [&] {
            before = screen(home / "before.png");
            const QColor c = before.isNull() ? QColor() : before.pixelColor(kCloseButton.x(), kStripTop + 9);
            return c.red() > 110 && c.green() < 40;
        },
        60s, Meanwhile::sleep))
        << readFile(log);
    QImage shot;
    ASSERT_FALSE(openControlMenu(pointer, before, 1, home.path(), shot).isEmpty()) << readFile(log);
    ASSERT_TRUE(waitUntil([&] { return lastFocus(heard) == "focus out"; }, 60s, Meanwhile::sleep))
        << "the menu has the keyboard\n"
        << readFile(heard);

    ASSERT_EQ(XServer::run({"swaymsg", "[title=\"^Native typing$\"]", "fullscreen", "enable"}), 0);
    ASSERT_TRUE(waitUntil([&] { return lastFocus(heard) == "focus in"; }, 60s, Meanwhile::sleep))
        << "the keyboard is back with the window\n"
        << readFile(heard) << readFile(log);
    const std::size_t keys = count("key");
    ASSERT_TRUE(keyboard.tap("a"));
    EXPECT_TRUE(waitUntil([&] { return count("key") > keys; }, 60s, Meanwhile::sleep)) << readFile(heard);
    const std::size_t presses = count("press");
    ASSERT_TRUE(pointer.click(Sway::kWidth / 2, Sway::kHeight / 2));
    EXPECT_TRUE(waitUntil([&] { return count("press") > presses; }, 60s, Meanwhile::sleep))
        << "the first click reaches the window\n"
        << readFile(heard);

    ::kill(program.pid(), SIGTERM);
    EXPECT_EQ(program.waitForExit(), 0) << readFile(log);
    ::kill(beneath, SIGTERM);
    ::waitpid(beneath, nullptr, 0);
}

INSTANTIATE_TEST_SUITE_P(NativelyAndOnXWayland, SwayControlMenuUnderFullscreen, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Native" : "XWayland"; });

INSTANTIATE_TEST_SUITE_P(NativelyAndOnXWaylandAtOneAndTwoPixelsAPoint, SwayControlMenuPointer,
                         ::testing::Combine(::testing::Bool(), ::testing::Values(1, 2)),
                         [](const ::testing::TestParamInfo<std::tuple<bool, int>>& info) {
                             return std::string(std::get<0>(info.param) ? "Native" : "XWayland") + "AtScale" +
                                    std::to_string(std::get<1>(info.param));
                         });

// On XWayland, with the strip so tall that the menu cannot stand above it (it opens beside the
// close button, reaching down over the strip): the rows that lie over the strip are the menu's,
// drawn above the stage (its bunting, fleas and bubbles never show through them) while the stage
// moves on beside them.
TEST(SwayDesktopTest, OnXWaylandTheControlMenusRowsAreDrawnAboveTheStrip) {
    Sway sway;
    ASSERT_TRUE(sway.ok()) << sway.log();
    testsupport::VirtualPointer pointer(Sway::kWidth, Sway::kHeight);
    ASSERT_TRUE(pointer.ok());
    testsupport::TempDir home;
    const fs::path log = home / "out.txt";
    // At 1.8 the strip is 270 points high, 144 above the bottom edge.
    constexpr int stripTop = Sway::kHeight - 144 - 270;
    Program program(
        home, log,
        {.variables = {std::string("WAYLAND_DISPLAY=") + std::getenv("WAYLAND_DISPLAY"), "TINKERTENT_UI_SCALE=1.8"}});
    ASSERT_TRUE(program.started());
    ASSERT_TRUE(
        waitUntil([&] { return readFile(log).find("layer surface") != std::string::npos; }, 60s, Meanwhile::sleep))
        << readFile(log);
    const QColor background(Sway::kBackground);
    // Inside the menu's right edge, which is the button's left (the button 22 × 1.8 points wide).
    const int column = Sway::kWidth - 10 - 40 - 6;
    // The ground along the strip's bottom.
    ASSERT_TRUE(waitUntil(
        [&] {
            const QImage shot = screen(home / "strip.png");
            return !shot.isNull() && shot.pixelColor(Sway::kWidth / 2, stripTop + 260) != background;
        },
        60s, Meanwhile::sleep))
        << readFile(log);

    // The right-click, again while no menu has come: the strip takes clicks on its close button
    // once its first clickable places reach the compositor, a moment after its first frames.
    const auto rightClick = [&] { return pointer.click(Sway::kWidth - 30, stripTop + 30, true); };
    ClickAgain again;
    ASSERT_TRUE(again.due() && rightClick());
    // The menu, found by its light face down the column and across its top row.
    const auto light = [](const QImage& shot, int x, int y) { return shot.pixelColor(x, y).lightness() > 150; };
    QImage shot;
    QRect menu;
    ASSERT_TRUE(waitUntil(
        [&] {
            shot = screen(home / "menu.png");
            if (shot.isNull()) return false;
            if (!light(shot, column, stripTop - 10) && again.due()) {
                rightClick();
                return false;
            }
            int top = 0;
            while (top < stripTop && !light(shot, column, top)) ++top;
            int bottom = top;
            while (bottom + 1 < Sway::kHeight && light(shot, column, bottom + 1)) ++bottom;
            int left = column;
            while (left > 0 && light(shot, left - 1, top + 4)) --left;
            menu = QRect(QPoint(left, top), QPoint(column, bottom));
            return top < stripTop && menu.width() > 150 && menu.height() > 200;
        },
        60s, Meanwhile::sleep))
        << readFile(log);
    // Off the menu, so that no row is picked.
    ASSERT_TRUE(pointer.moveTo(100, 100));
    keep(shot, "sway-xwayland-menu");
    ASSERT_GT(menu.bottom(), stripTop + 60) << "the menu reaches over the strip";

    // Over the strip the menu's rows look the same, frame after frame, in the menu's greys only,
    // while the stage beside them moves.
    const QRect overStrip(QPoint(menu.left(), stripTop), menu.bottomRight());
    const QRect beside(0, stripTop, menu.left() - 20, 270);
    QImage first;
    ASSERT_TRUE(
        waitUntil([&] { return picked(first = screen(home / "first.png"), menu) == 0; }, 60s, Meanwhile::sleep));
    bool stageMoved = false;
    for (int i = 0; i < 5; ++i) {
        std::this_thread::sleep_for(200ms);
        const QImage next = screen(home / "next.png");
        ASSERT_FALSE(next.isNull());
        EXPECT_TRUE(sameIn(first, next, overStrip)) << "the stage painted over the menu's rows";
        stageMoved = stageMoved || !sameIn(first, next, beside);
    }
    EXPECT_TRUE(stageMoved);
    int coloured = 0;
    for (int y = overStrip.top(); y <= overStrip.bottom(); ++y)
        for (int x = overStrip.left(); x <= overStrip.right(); ++x)
            coloured += first.pixelColor(x, y).hsvSaturation() > 100;
    EXPECT_EQ(coloured, 0) << "the strip shows through the menu";

    ::kill(program.pid(), SIGTERM);
    EXPECT_EQ(program.waitForExit(), 0) << readFile(log);
}

}  // namespace
}  // namespace tinkertent

namespace tinkertent {
namespace {

// Where the close button stands whole in a shot of the output at `scale` pixels a point: its
// dark-red square (found along a row through its upper part, which the "×" does not cross) 22
// points wide at the interface scale `uiScale`, its right edge 10 points from the output's, with
// the gold "×" inside. None when it is cut off or elsewhere.
std::optional<QRect> wholeCloseButton(const QImage& shot, double scale, double uiScale = 1) {
    if (shot.isNull()) return std::nullopt;
    const double width = shot.width() / scale, height = shot.height() / scale;
    const double top = height - (80 + 150 - 6) * uiScale;  // the button's top, in points
    const auto px = [scale](double points) { return static_cast<int>(std::lround(points * scale)); };
    const auto darkRed = [&](int x, int y) {
        const QColor c = shot.pixelColor(x, y);
        return std::abs(c.red() - 138) < 40 && c.green() < 40 && c.blue() < 40;
    };
    const int row = px(top + 4);
    int right = shot.width() - 1;
    while (right > 0 && !darkRed(right, row)) --right;
    int left = right;
    while (left > 0 && darkRed(left - 1, row)) --left;
    const QRect box(QPoint(left, px(top)), QPoint(right, px(top + 22 * uiScale) - 1));
    if (std::abs(right + 1 - px(width - 10)) > px(2) || std::abs(box.width() - px(22 * uiScale)) > px(3))
        return std::nullopt;
    int gold = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            gold += c.red() > 200 && c.green() > 150 && c.blue() < 100;
        }
    if (gold < px(6) * px(6) / 4) return std::nullopt;
    return box;
}

class SwayScaleChange : public ::testing::TestWithParam<bool> {};

// The strip's ground reaches both edges of the output in a shot at `scale` pixels a point (the
// outermost columns but one: at a fractional scale the last may be a part of a pixel).
bool groundAtBothEdges(const QImage& shot, double scale, double uiScale = 1) {
    if (shot.isNull()) return false;
    const int y = static_cast<int>((shot.height() / scale - (80 + 5) * uiScale) * scale);
    const QColor background(Sway::kBackground);
    const auto ground = [&](int x) {
        const QColor c = shot.pixelColor(x, y);
        return c != background && c.red() > c.blue();
    };
    return ground(1) && ground(shot.width() - 2);
}

// The output's scale changed while the program runs, 1 → 1.25 → 2 → 1.5 → 1: each time the strip is
// laid out across the output at its new width within seconds, from edge to edge, its close button
// whole at the right end.
TEST_P(SwayScaleChange, LaysTheStripOutAnewWithTheCloseButtonWholeAtTheRightEnd) {
    const bool native = GetParam();
    Sway sway;
    ASSERT_TRUE(sway.ok()) << sway.log();
    testsupport::VirtualPointer pointer(Sway::kWidth, Sway::kHeight);
    ASSERT_TRUE(pointer.ok());
    testsupport::TempDir home;
    const fs::path log = home / "out.txt";
    Program program(home, log, launchedOnSway(native, {"TINKERTENT_UI_SCALE=1"}));
    ASSERT_TRUE(program.started());
    const std::string name = native ? "native" : "xwayland";
    QImage shot;
    ASSERT_TRUE(waitUntil([&] { return wholeCloseButton(shot = screen(home / "start.png"), 1).has_value(); }, 60s,
                          Meanwhile::sleep))
        << readFile(log);
    // The control menu, open as the scale changes first: it stood on a strip that has gone.
    const QImage before = shot;
    ASSERT_FALSE(openControlMenu(pointer, before, 1, home.path(), shot).isEmpty()) << readFile(log);
    const auto menuShows = [](const QImage& image, double scale) {
        const int stripTop = static_cast<int>((image.height() / scale - 80 - 150) * scale);
        int light = 0;
        for (int y = 0; y < stripTop; ++y)
            for (int x = 0; x < image.width(); ++x) light += image.pixelColor(x, y).lightness() > 200;
        return light > 100 * 150;
    };
    ASSERT_TRUE(menuShows(shot, 1));

    for (const double scale : {1.25, 2.0, 1.5, 1.0}) {
        const std::string scaleText = QString::number(scale).toStdString();
        ASSERT_EQ(XServer::run({"swaymsg", "output", "HEADLESS-1", "scale", scaleText}), 0);
        const auto changed = std::chrono::steady_clock::now();
        const bool whole = waitUntil(
            [&] {
                shot = screen(home / "shot.png");
                return wholeCloseButton(shot, scale).has_value() && groundAtBothEdges(shot, scale);
            },
            60s, Meanwhile::sleep);
        const auto took =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - changed);
        keep(shot, "sway-" + name + "-scale-" + scaleText);
        ASSERT_TRUE(whole) << "at scale " << scaleText << "\n" << readFile(log);
        EXPECT_LE(took, 5s) << "at scale " << scaleText;
        EXPECT_FALSE(menuShows(shot, scale)) << "at scale " << scaleText;
        RecordProperty(name + "_whole_after_scale_" + scaleText + "_ms", static_cast<int>(took.count()));
        std::cout << "× whole " << took.count() << " ms after scale " << scaleText << " (" << name << ")\n";
    }
    ::kill(program.pid(), SIGTERM);
    EXPECT_EQ(program.waitForExit(), 0) << readFile(log);
}

INSTANTIATE_TEST_SUITE_P(NativelyAndOnXWayland, SwayScaleChange, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Native" : "XWayland"; });

}  // namespace
}  // namespace tinkertent

namespace tinkertent {
namespace {

class SwaySecondOutput : public ::testing::TestWithParam<bool> {};

// Started on a second output, focused, 1024 × 768 beside a 1280 × 720 one on its left: the strip
// spans the output it is on, its close button whole at that output's right end; its menu opens
// there, above it; the drag-down log lies across that output, its edges in view, though the focus
// has gone to the other; and as that output takes another mode and then another scale, the strip
// follows it.
TEST_P(SwaySecondOutput, TheStripSpansTheOutputItIsOnAndFollowsIt) {
    const bool native = GetParam();
    Sway sway({{.width = 1280, .height = 720}, {.width = 1024, .height = 768}}, 1);
    ASSERT_TRUE(sway.ok()) << sway.log();
    testsupport::VirtualPointer pointer(1280 + 1024, 768);
    ASSERT_TRUE(pointer.ok());
    testsupport::TempDir home;
    const fs::path log = home / "out.txt";
    Program program(home, log, launchedOnSway(native, {"TINKERTENT_UI_SCALE=1"}));
    ASSERT_TRUE(program.started());
    const std::string name = native ? "native" : "xwayland";
    const std::string second = Sway::outputName(1);
    QImage shot;
    ASSERT_TRUE(waitUntil(
        [&] {
            shot = screen(home / "start.png", second);
            return wholeCloseButton(shot, 1).has_value() && groundAtBothEdges(shot, 1);
        },
        60s, Meanwhile::sleep))
        << readFile(log);
    keep(shot, "sway-second-output-" + name);

    // The menu, from the button at the second output's right end (the layout's points).
    const QImage before = shot;
    const QPoint button(1280 + 1024 - 10 - 11, 768 - 230 + 6 + 11);
    const QRect menu = openControlMenu(pointer, before, 1, home.path(), shot, {.button = button, .output = second});
    ASSERT_FALSE(menu.isEmpty()) << readFile(log);
    keep(shot, "sway-second-output-menu-" + name);
    EXPECT_NEAR(menu.right(), 1024 - 10, 2);
    EXPECT_GE(menu.bottom(), 768 - 230 - 3);
    ASSERT_TRUE(pointer.click(1280 + 100, 100));  // elsewhere: the menu closes
    ASSERT_TRUE(
        waitUntil([&] { return sameIn(screen(home / "closed.png", second), before, menu); }, 60s, Meanwhile::sleep));

    // The drag-down log (Super+Shift+L, heard on XWayland's X server), with the focus on the first
    // output by now: on the strip's output, its gold edge at both ends.
    ASSERT_EQ(XServer::run({"swaymsg", "focus", "output", Sway::outputName(0)}), 0);
    const auto edge = [](const QImage& image, int x) {
        const QColor c = image.pixelColor(x, 60);
        return c.red() > 80 && c.green() > 90 && c.blue() < 60;
    };
    ASSERT_EQ(XServer::run({"xdotool", "key", "super+shift+l"}), 0);
    EXPECT_TRUE(waitUntil(
        [&] {
            shot = screen(home / "log.png", second);
            return !shot.isNull() && edge(shot, 0) && edge(shot, shot.width() - 1);
        },
        60s, Meanwhile::sleep))
        << readFile(log);
    keep(shot, "sway-second-output-log-" + name);

    // Another mode, then another scale, of that output.
    for (const auto& [change, scale] : {std::pair{std::vector<std::string>{"resolution", "1600x900"}, 1},
                                        std::pair{std::vector<std::string>{"scale", "2"}, 2}}) {
        std::vector<std::string> command = {"swaymsg", "output", second};
        command.insert(command.end(), change.begin(), change.end());
        ASSERT_EQ(XServer::run(command), 0);
        EXPECT_TRUE(waitUntil(
            [&] {
                shot = screen(home / "changed.png", second);
                return wholeCloseButton(shot, scale).has_value() && groundAtBothEdges(shot, scale);
            },
            60s, Meanwhile::sleep))
            << change.back() << "\n"
            << readFile(log);
        keep(shot, "sway-second-output-" + change.back() + "-" + name);
    }
    ::kill(program.pid(), SIGTERM);
    EXPECT_EQ(program.waitForExit(), 0) << readFile(log);
}

INSTANTIATE_TEST_SUITE_P(NativelyAndOnXWayland, SwaySecondOutput, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Native" : "XWayland"; });

class SwaySmallOutputControlMenu : public ::testing::TestWithParam<bool> {};

// On an output of 640 × 360 points (1280 × 720 pixels at scale 2), where the control menu is taller
// than the room above the strip and than the output itself: it opens beside the close button in one
// column, the button whole and in view beside it, and its last row, reached by scrolling, is chosen
// with the keys.
TEST_P(SwaySmallOutputControlMenu, OpensBesideTheCloseButtonInOneColumnThatScrolls) {
    const bool native = GetParam();
    Sway sway({{.width = 1280, .height = 720, .scale = 2}});
    ASSERT_TRUE(sway.ok()) << sway.log();
    testsupport::VirtualPointer pointer(640, 360);
    ASSERT_TRUE(pointer.ok());
    testsupport::VirtualKeyboard keyboard;
    ASSERT_TRUE(keyboard.ok());
    testsupport::TempDir home;
    const fs::path log = home / "out.txt";
    // The interface scale the program takes natively at two pixels a point.
    constexpr double ui = 1.25;
    Program program(home, log, launchedOnSway(native, {"TINKERTENT_UI_SCALE=1.25"}));
    ASSERT_TRUE(program.started());
    QImage before;
    std::optional<QRect> button;
    ASSERT_TRUE(
        waitUntil([&] { return (button = wholeCloseButton(before = screen(home / "before.png"), 2, ui)).has_value(); },
                  60s, Meanwhile::sleep))
        << readFile(log);

    QImage shot;
    const QPoint at(button->center().x() / 2, button->center().y() / 2);
    ASSERT_FALSE(openControlMenu(pointer, before, 2, home.path(), shot,
                                 {.button = at, .uiScale = ui, .from = 0, .tallerThan = 60})
                     .isEmpty())
        << readFile(log);
    const std::string name = native ? "native" : "xwayland";
    keep(shot, "sway-small-output-menu-" + name);
    EXPECT_TRUE(wholeCloseButton(shot, 2, ui).has_value()) << "the menu covers the close button";
    // The menu's light top margin along the output's top, left of the button: as wide as one column.
    // (A notice shown before the menu opened has left the screen since, so the changes alone do
    // not tell the menu's width.)
    int light = 0;
    for (int x = 0; x < button->left(); ++x) light += shot.pixelColor(x, 4).lightness() >= 200;
    EXPECT_GT(light, 150 * 2) << "no menu along the output's top";
    EXPECT_LT(light, shot.width() * 2 / 3) << "the menu is more than one column wide";

    // Up picks the last row from none, out of sight below, and Enter chooses it: the program quits.
    ASSERT_TRUE(keyboard.tap("Up"));
    ASSERT_TRUE(keyboard.tap("Return"));
    EXPECT_EQ(program.waitForExit(), 0) << readFile(log);
}

INSTANTIATE_TEST_SUITE_P(NativelyAndOnXWayland, SwaySmallOutputControlMenu, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Native" : "XWayland"; });

}  // namespace
}  // namespace tinkertent

namespace tinkertent {
namespace {

// Where the output named so lies in the layout, as the compositor says; none once it has gone.
std::optional<QRect> outputArea(const std::string& name) {
    std::string said;
    XServer::run({"swaymsg", "-r", "-t", "get_outputs"}, &said);
    for (const auto& o : QJsonDocument::fromJson(QByteArray::fromStdString(said)).array()) {
        const QJsonObject output = o.toObject();
        if (output["name"].toString().toStdString() != name) continue;
        const QJsonObject r = output["rect"].toObject();
        return QRect(r["x"].toInt(), r["y"].toInt(), r["width"].toInt(), r["height"].toInt());
    }
    return std::nullopt;
}

// In a sway nested in another, whose outputs are windows of the outer one, the strip's output is
// destroyed (its window closed) with the drag-down log down there, as a screen unplugged: the
// compositor lives on, and so does the program, its strip and its log across the output left, whole.
// (With the strip's control menu open instead, sway 1.7 itself dies as it takes down the menu's
// popup with the output, before any client hears of it: the README says so.)
TEST(SwayDesktopTest, TheStripAndTheLogMoveToTheOutputLeftWhenTheirsIsDestroyed) {
    Sway outer({{.width = 2048, .height = 720}});
    ASSERT_TRUE(outer.ok()) << outer.log();
    Sway sway(outer, {.outputs = 2});
    ASSERT_TRUE(sway.ok()) << sway.log();
    const std::string first = Sway::nestedOutputName(0), second = Sway::nestedOutputName(1);
    // Each as large as the outer sway tiles its window, once it has.
    ASSERT_TRUE(waitUntil(
        [&] {
            const auto one = outputArea(first), other = outputArea(second);
            return one && other && one->width() == 1024 && other->width() == 1024;
        },
        60s, Meanwhile::sleep))
        << Sway::tree();
    testsupport::TempDir home;
    const fs::path log = home / "out.txt";
    Program program(home, log, launchedOnSway(false, {"TINKERTENT_UI_SCALE=1"}));
    ASSERT_TRUE(program.started());
    QImage shot;
    ASSERT_TRUE(waitUntil([&] { return wholeCloseButton(shot = screen(home / "start.png", first), 1).has_value(); },
                          60s, Meanwhile::sleep))
        << readFile(log);
    // The log's gold edge at both ends of the output.
    const auto logAcross = [](const QImage& image) {
        const auto edge = [&](int x) {
            const QColor c = image.pixelColor(x, 60);
            return c.red() > 80 && c.green() > 90 && c.blue() < 60;
        };
        return !image.isNull() && edge(0) && edge(image.width() - 1);
    };
    ASSERT_EQ(XServer::run({"xdotool", "key", "super+shift+l"}), 0);
    ASSERT_TRUE(waitUntil([&] { return logAcross(shot = screen(home / "log.png", first)); }, 60s, Meanwhile::sleep))
        << readFile(log);

    ASSERT_EQ(
        XServer::run({"swaymsg", "-s", outer.ipc().string(), "[title=\"" + Sway::nestedOutputTitle(0) + "\"]", "kill"}),
        0);
    ASSERT_TRUE(waitUntil([&] { return !sway.running() || !outputArea(first); }, 60s, Meanwhile::sleep));
    EXPECT_TRUE(waitUntil(
        [&] {
            shot = screen(home / "moved.png", second);
            return !sway.running() || (wholeCloseButton(shot, 1).has_value() && logAcross(shot));
        },
        60s, Meanwhile::sleep))
        << readFile(log);
    keep(shot, "sway-output-destroyed");
    ASSERT_TRUE(sway.running()) << sway.log();
    ::kill(program.pid(), SIGTERM);
    EXPECT_EQ(program.waitForExit(), 0) << readFile(log);
}

}  // namespace
}  // namespace tinkertent
