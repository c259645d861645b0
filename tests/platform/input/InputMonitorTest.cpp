#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>

#include <chrono>
#include <string>
#include <vector>

#include "platform/input/InputMonitor.h"
#include "support/TempDir.h"
#include "support/Wait.h"
#include "support/XServer.h"

namespace tinkertent {
namespace {

using testsupport::XServer;

using testsupport::waitUntil;
using namespace std::chrono_literals;

// An X server of its own, and the application whose event loop the monitor's reads run on.
struct Desktop {
    XServer x;
    int argc = 1;
    char name[12] = "input_tests";
    char* argv[2] = {name, nullptr};
    QCoreApplication app{argc, argv};
};

struct Counts {
    int keys = 0;
    int superKeys = 0;
    int clicks = 0;
    int rightClicks = 0;
    std::vector<char> hotkeys;
};

TEST(InputMonitorTest, KeysAndClicksInOtherWindowsReachEveryListenerOnce) {
    Desktop desktop;
    ASSERT_TRUE(desktop.x.ok()) << "Xvfb did not start";

    InputMonitor monitor;
    ASSERT_TRUE(monitor.start());
    Counts first, second;
    for (Counts* c : {&first, &second}) {
        monitor.addListener(
            [c](const InputKey& key, InputMonitor::Source) {
                ++c->keys;
                if (key.superKey) ++c->superKeys;
            },
            [c](const InputClick& click, InputMonitor::Source) {
                ++c->clicks;
                if (click.right) ++c->rightClicks;
            });
    }
    std::vector<char> hotkeys;
    monitor.setHotkeyHandler([&](char letter, InputMonitor::Source) { hotkeys.push_back(letter); });

    ASSERT_EQ(XServer::run({"xdotool", "type", "--delay", "5", "abc"}), 0);
    EXPECT_TRUE(waitUntil([&] { return first.keys >= 3; }, 30s));
    ASSERT_EQ(XServer::run({"xdotool", "click", "1", "click", "3", "click", "4"}), 0);
    EXPECT_TRUE(waitUntil([&] { return first.clicks >= 2; }, 30s));

    // Super+Shift+T and Super+Shift+comma: three key presses each, one of them a Super key, and
    // one hotkey each for the process.
    ASSERT_EQ(XServer::run({"xdotool", "key", "super+shift+t", "super+shift+comma"}), 0);
    EXPECT_TRUE(waitUntil([&] { return hotkeys.size() >= 2 && first.keys >= 9; }, 30s));
    // Super+T without Shift is only a key press.
    ASSERT_EQ(XServer::run({"xdotool", "key", "super+t"}), 0);
    EXPECT_TRUE(waitUntil([&] { return first.keys >= 11; }, 30s));
    // A marker key, so everything before it has surely been read.
    ASSERT_EQ(XServer::run({"xdotool", "key", "z"}), 0);
    EXPECT_TRUE(waitUntil([&] { return first.keys >= 12; }, 30s));

    EXPECT_EQ(first.keys, 12);
    EXPECT_EQ(first.superKeys, 3);
    EXPECT_EQ(first.clicks, 2);  // the wheel step is no click
    EXPECT_EQ(first.rightClicks, 1);
    EXPECT_EQ(second.keys, first.keys);
    EXPECT_EQ(second.clicks, first.clicks);
    EXPECT_EQ(hotkeys, (std::vector<char>{'T', ','}));
}

TEST(InputMonitorTest, WhileFramesReadTheInputOnlyTheirReadsDeliverIt) {
    Desktop desktop;
    ASSERT_TRUE(desktop.x.ok()) << "Xvfb did not start";

    InputMonitor monitor;
    // Two readers, as two stage views on screen; the events wait for them until both are done.
    monitor.beginReadingAtFrames();
    monitor.beginReadingAtFrames();
    ASSERT_TRUE(monitor.start());
    bool reading = false;
    int readKeys = 0;
    int loopKeys = 0;
    int clicks = 0;
    monitor.addListener([&](const InputKey&, InputMonitor::Source) { ++(reading ? readKeys : loopKeys); },
                        [&](const InputClick&, InputMonitor::Source) { ++clicks; });
    const auto frame = [&] {
        // The event loop turns between frames as it would in the program; only the frame reads.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        reading = true;
        monitor.readPending();
        reading = false;
    };

    ASSERT_EQ(XServer::run({"xdotool", "type", "--delay", "5", "abc"}), 0);
    EXPECT_TRUE(waitUntil(
        [&] {
            frame();
            return readKeys + loopKeys >= 3;
        },
        30s));
    monitor.endReadingAtFrames();
    ASSERT_EQ(XServer::run({"xdotool", "type", "--delay", "5", "de"}), 0);
    ASSERT_EQ(XServer::run({"xdotool", "click", "1"}), 0);
    EXPECT_TRUE(waitUntil(
        [&] {
            frame();
            return readKeys + loopKeys >= 5 && clicks >= 1;
        },
        30s));
    EXPECT_EQ(readKeys, 5);
    EXPECT_EQ(loopKeys, 0) << "the event loop delivered a key while frames read the input";

    // The last reader done: what came meanwhile is told at once, and then each event as it arrives.
    ASSERT_EQ(XServer::run({"xdotool", "type", "--delay", "5", "f"}), 0);
    EXPECT_TRUE(waitUntil(
        [&] {
            frame();
            return readKeys >= 6;
        },
        30s));
    ASSERT_EQ(XServer::run({"xdotool", "type", "--delay", "5", "gh"}), 0);
    monitor.endReadingAtFrames();
    EXPECT_TRUE(waitUntil([&] { return readKeys + loopKeys >= 8; }, 30s));
    ASSERT_EQ(XServer::run({"xdotool", "type", "--delay", "5", "ij"}), 0);
    EXPECT_TRUE(waitUntil([&] { return readKeys + loopKeys >= 10; }, 30s));
    EXPECT_GE(loopKeys, 2);
    EXPECT_EQ(readKeys + loopKeys, 10);
}

TEST(InputMonitorTest, HotkeysFollowPhysicalKeysAndNeedBothModifiers) {
    InputMonitor monitor;
    std::vector<char> hotkeys;
    std::vector<InputKey> keys;
    monitor.addListener([&](const InputKey& k, InputMonitor::Source) { keys.push_back(k); }, {});
    monitor.setHotkeyHandler([&](char letter, InputMonitor::Source) { hotkeys.push_back(letter); });
    const std::uint32_t all[] = {InputKeys::T, InputKeys::D, InputKeys::F,    InputKeys::S,
                                 InputKeys::L, InputKeys::I, InputKeys::Comma};
    for (const auto code : all) monitor.keyPressed(code, false, true, InputMonitor::Source::local);
    monitor.keyPressed(InputKeys::T, false, false, InputMonitor::Source::local);
    monitor.keyPressed(30, false, true, InputMonitor::Source::local);  // A: no hotkey
    EXPECT_EQ(hotkeys, (std::vector<char>{'T', 'D', 'F', 'S', 'L', 'I', ','}));
    EXPECT_EQ(keys.size(), 9u);  // a hotkey is a key press too
}

TEST(InputMonitorTest, OwnWindowsCountWhereTheGlobalSourceCannotSeeThemAndNeverTwice) {
    // A program whose windows are not on the X server (a native Wayland client; here Qt's offscreen
    // platform) beside an X server whose XInput2 works.
    XServer x;
    ASSERT_TRUE(x.ok()) << "Xvfb did not start";
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int argc = 1;
    char name[12] = "input_tests";
    char* argv[2] = {name, nullptr};
    QGuiApplication app(argc, argv);
    QWindow window;
    window.show();
    const auto typeAndClick = [&window] {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, 38, 0, 0, "a");
        QCoreApplication::sendEvent(&window, &key);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &press);
    };

    testsupport::TempDir devices;
    ASSERT_EQ(::mkfifo((devices / "event0").c_str(), 0600), 0);
    const int keyboard = ::open((devices / "event0").c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(keyboard, 0);

    struct Case {
        const char* what;
        bool deviceSource;
        InputMonitor::GlobalSource source;
        int counted;  // keys and clicks from the window
    };
    for (const Case& c :
         {Case{"the X server cannot see windows that are not on it", false, InputMonitor::GlobalSource::x11, 2},
          Case{"the input devices see every window", true, InputMonitor::GlobalSource::devices, 0}}) {
        SCOPED_TRACE(c.what);
        InputMonitor monitor;
        monitor.setDeviceSource(c.deviceSource, devices.path());
        ASSERT_TRUE(monitor.start());
        ASSERT_EQ(monitor.globalSource(), c.source);
        EXPECT_EQ(monitor.seesOwnWindows(), c.counted == 0);
        int local = 0;
        monitor.addListener(
            [&](const InputKey&, InputMonitor::Source s) { local += s == InputMonitor::Source::local; },
            [&](const InputClick&, InputMonitor::Source s) { local += s == InputMonitor::Source::local; });
        typeAndClick();
        EXPECT_EQ(local, c.counted);
    }
    ::close(keyboard);
    ::unsetenv("QT_QPA_PLATFORM");
}

}  // namespace
}  // namespace tinkertent
