// The input devices as a source: recorded kernel event records fed through pipes and FIFOs stand in
// for /dev/input (this machine has no devices to make), decoded into key presses, clicks and the
// Super+Shift hotkeys; devices that come and go, or are refused and then allowed; the device source
// as the one global source of the monitor, switched on and off, standing back for the X server
// while no device can be read; and what the monitor tells the user.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <linux/input.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/input/DeviceInputSource.h"
#include "platform/input/EvdevDecoder.h"
#include "platform/input/InputMonitor.h"
#include "support/TempDir.h"
#include "support/Wait.h"
#include "support/XServer.h"

namespace tinkertent {
namespace {

using testsupport::waitUntil;
using testsupport::XServer;
namespace fs = std::filesystem;

struct Record {
    std::uint16_t type;
    std::uint16_t code;
    std::int32_t value;
};

std::vector<std::byte> bytesOf(const std::vector<Record>& records) {
    std::vector<std::byte> bytes;
    for (const Record& r : records) {
        input_event e{};
        e.time.tv_sec = 1700000000;
        e.type = r.type;
        e.code = r.code;
        e.value = r.value;
        const auto* p = reinterpret_cast<const std::byte*>(&e);
        bytes.insert(bytes.end(), p, p + sizeof e);
    }
    return bytes;
}

// A key going down (1), repeating (2) or up (0), each followed by its report.
std::vector<Record> key(std::uint16_t code, std::int32_t value) {
    return {{EV_KEY, code, value}, {EV_SYN, SYN_REPORT, 0}};
}
std::vector<Record> operator+(std::vector<Record> a, const std::vector<Record>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
std::vector<Record> tap(std::uint16_t code) { return key(code, 1) + key(code, 0); }

// What the decoder handed on, one line a press.
struct Heard {
    std::vector<std::string> lines;
    EvdevDecoder::Output output() {
        return {.key =
                    [this](std::uint32_t code, bool super, bool superShift) {
                        lines.push_back("key " + std::to_string(code) + (super ? " super" : "") +
                                        (superShift ? " super+shift" : ""));
                    },
                .button = [this](int button) { lines.push_back("button " + std::to_string(button)); }};
    }
};

struct App {
    int argc = 1;
    char name[12] = "input_tests";
    char* argv[2] = {name, nullptr};
    QCoreApplication app{argc, argv};
};

bool writeAll(int fd, const std::vector<std::byte>& bytes) {
    return ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

TEST(DeviceInputTest, RecordedStreamsThroughAPipeBecomePressesClicksAndHotkeys) {
    App app;
    const int Z = KEY_Z, xZ = KEY_Z + 8;  // a marker key: everything before it has been read
    struct Case {
        const char* what;
        std::vector<Record> stream;
        std::vector<std::string> heard;
        bool vanishMidRecord = false;
    };
    const std::vector<Case> cases = {
        {"a key typed is one press, its release none", tap(KEY_T), {"key 28"}},
        {"a held key's repeats are no presses",
         key(KEY_A, 1) + key(KEY_A, 2) + key(KEY_A, 2) + key(KEY_A, 0),
         {"key 38"}},
        {"Super+Shift+T is a hotkey, its modifiers plain presses",
         key(KEY_LEFTMETA, 1) + key(KEY_LEFTSHIFT, 1) + tap(KEY_T) + key(KEY_LEFTSHIFT, 0) + key(KEY_LEFTMETA, 0),
         {"key 133 super", "key 50", "key 28 super+shift"}},
        {"the right-hand modifiers with comma",
         key(KEY_RIGHTSHIFT, 1) + key(KEY_RIGHTMETA, 1) + tap(KEY_COMMA) + key(KEY_RIGHTMETA, 0) +
             key(KEY_RIGHTSHIFT, 0),
         {"key 62", "key 134 super", "key 59 super+shift"}},
        {"Shift alone, or Super released before the key, makes no hotkey",
         key(KEY_LEFTSHIFT, 1) + tap(KEY_T) + key(KEY_LEFTMETA, 1) + key(KEY_LEFTMETA, 0) + tap(KEY_D) +
             key(KEY_LEFTSHIFT, 0),
         {"key 50", "key 28", "key 133 super", "key 40"}},
        {"left and right buttons are clicks; the middle one, wheel and motion are not",
         tap(BTN_LEFT) + tap(BTN_MIDDLE) + tap(BTN_RIGHT) +
             std::vector<Record>{{EV_REL, REL_X, 5}, {EV_REL, REL_WHEEL, -1}, {EV_SYN, SYN_REPORT, 0}},
         {"button 1", "button 3"}},
        {"lost events forget the held modifiers",
         key(KEY_LEFTMETA, 1) + key(KEY_LEFTSHIFT, 1) + std::vector<Record>{{EV_SYN, SYN_DROPPED, 0}} + tap(KEY_T),
         {"key 133 super", "key 50", "key 28"}},
        {"a device that vanishes mid-read: what it began goes with it", tap(KEY_T) + key(KEY_A, 1), {"key 28"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Heard heard;
        DeviceInputSource source(heard.output(), "/nonexistent");
        int fds[2];
        ASSERT_EQ(::pipe2(fds, O_CLOEXEC | O_NONBLOCK), 0);
        source.addDevice(fds[0], "event9");
        std::vector<std::byte> bytes = bytesOf(c.stream);
        if (c.vanishMidRecord) {
            bytes.resize(bytes.size() - EvdevDecoder::recordSize() - 7);
            ASSERT_TRUE(writeAll(fds[1], bytes));
            ::close(fds[1]);
            ASSERT_TRUE(waitUntil([&] { return source.deviceCount() == 0; }));
            EXPECT_EQ(heard.lines, c.heard);
            // The dropped device's notifier goes once the event loop turns again.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            continue;
        }
        ASSERT_TRUE(writeAll(fds[1], bytesOf(c.stream + tap(Z))));
        ASSERT_TRUE(
            waitUntil([&] { return !heard.lines.empty() && heard.lines.back() == "key " + std::to_string(xZ); }));
        heard.lines.pop_back();
        EXPECT_EQ(heard.lines, c.heard);
        ::close(fds[1]);
    }
}

TEST(DeviceInputTest, ARecordCutByAReadIsFinishedByTheNext) {
    const std::vector<std::byte> bytes = bytesOf(key(KEY_LEFTMETA, 1) + key(KEY_LEFTSHIFT, 1) + key(KEY_S, 1));
    // Every way to cut the stream in two, and the stream a byte at a time.
    for (std::size_t cut = 0; cut <= bytes.size(); cut += 3) {
        Heard heard;
        EvdevDecoder decoder;
        decoder.feed(bytes.data(), cut, heard.output());
        decoder.feed(bytes.data() + cut, bytes.size() - cut, heard.output());
        EXPECT_EQ(heard.lines, (std::vector<std::string>{"key 133 super", "key 50", "key 39 super+shift"})) << cut;
        EXPECT_FALSE(decoder.midRecord());
    }
    Heard heard;
    EvdevDecoder decoder;
    for (const std::byte& b : bytes) decoder.feed(&b, 1, heard.output());
    EXPECT_EQ(heard.lines.size(), 3u);
}

// A FIFO standing in for a device node; the test holds it open for writing.
struct FakeDevice {
    int fd = -1;
    FakeDevice(const fs::path& path) {
        if (::mkfifo(path.c_str(), 0600) == 0) fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    }
    ~FakeDevice() {
        if (fd >= 0) ::close(fd);
    }
    bool send(const std::vector<Record>& records) const { return writeAll(fd, bytesOf(records)); }
};

TEST(DeviceInputTest, WhenOnItIsTheOneGlobalSourceFollowsDevicesThatComeAndCanBeSwitchedOff) {
    XServer x;
    ASSERT_TRUE(x.ok()) << "Xvfb did not start";
    App app;
    testsupport::TempDir folder;
    FakeDevice keyboard(folder / "event0");
    ASSERT_GE(keyboard.fd, 0);
    testsupport::TempDir::writeFile(folder / "mice", "not an event device");

    InputMonitor monitor;
    monitor.setDeviceSource(true, folder.path());
    testing::internal::CaptureStdout();
    ASSERT_TRUE(monitor.start());
    const std::string told = testing::internal::GetCapturedStdout();
    EXPECT_EQ(monitor.globalSource(), InputMonitor::GlobalSource::devices);
    EXPECT_NE(told.find("read from 1 input device in " + folder.path().string()), std::string::npos) << told;
    EXPECT_NE(told.find("any program you run can read your keystrokes"), std::string::npos) << told;
    EXPECT_NE(told.find(DeviceSourceText::revoke), std::string::npos) << told;

    int keys = 0, clicks = 0;
    std::vector<char> hotkeys;
    monitor.addListener([&](const InputKey&, InputMonitor::Source) { ++keys; },
                        [&](const InputClick&, InputMonitor::Source) { ++clicks; });
    monitor.setHotkeyHandler([&](char letter, InputMonitor::Source) { hotkeys.push_back(letter); });

    // The X server's own events are not counted a second time.
    ASSERT_EQ(XServer::run({"xdotool", "type", "--delay", "5", "abc"}), 0);
    ASSERT_TRUE(keyboard.send(key(KEY_LEFTMETA, 1) + key(KEY_LEFTSHIFT, 1) + tap(KEY_D) + key(KEY_LEFTSHIFT, 0) +
                              key(KEY_LEFTMETA, 0) + tap(BTN_LEFT)));
    ASSERT_TRUE(waitUntil([&] { return clicks == 1; }));
    EXPECT_EQ(keys, 3);
    EXPECT_EQ(hotkeys, std::vector<char>{'D'});

    // A device plugged in later is read too.
    FakeDevice later(folder / "event7");
    ASSERT_GE(later.fd, 0);
    ASSERT_TRUE(waitUntil([&] {
        (void)later.send(tap(KEY_Q));
        return keys >= 4;
    }));

    // Switched off: the X server is the global source again.
    monitor.setDeviceSource(false);
    EXPECT_EQ(monitor.globalSource(), InputMonitor::GlobalSource::x11);
    const int before = keys;
    ASSERT_TRUE(keyboard.send(tap(KEY_T)));
    ASSERT_EQ(XServer::run({"xdotool", "type", "--delay", "5", "xy"}), 0);
    ASSERT_TRUE(waitUntil([&] { return keys >= before + 2; }));
    ASSERT_EQ(XServer::run({"xdotool", "type", "--delay", "5", "z"}), 0);
    ASSERT_TRUE(waitUntil([&] { return keys >= before + 3; }));
    EXPECT_EQ(keys, before + 3) << "the device is no longer read";
}

// Runs `body` in a child process as a user other than root: root reads any device node whatever
// its permissions, so a refusal is only real for another user. The child owns `folder`; its
// exit status is returned.
int asAnotherUser(const fs::path& folder, const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child == 0) {
        constexpr uid_t nobody = 65534;
        if (::geteuid() == 0 && (::chown(folder.c_str(), nobody, nobody) != 0 || ::setgroups(0, nullptr) != 0 ||
                                 ::setgid(nobody) != 0 || ::setuid(nobody) != 0))
            ::_exit(100);
        ::_exit(body());
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(DeviceInputTest, ADeviceRefusedAtStartIsReadOnceItsAccessAllowsIt) {
    testsupport::TempDir folder;
    // What the child found, a line a step, for the parent to check.
    const fs::path report = folder / "report.txt";
    const int status = asAnotherUser(folder.path(), [&] {
        App app;
        std::string said;
        const fs::path node = folder / "event0";
        if (::mkfifo(node.c_str(), 0000) != 0) return 2;
        Heard heard;
        DeviceInputSource source(heard.output(), folder.path());
        std::vector<std::pair<int, int>> counts;
        source.setCountHandler([&](int before, int now) { counts.emplace_back(before, now); });
        const DeviceInputSource::Opened opened = source.open();
        said += "opened " + std::to_string(opened.devices) + " refused " + std::to_string(opened.refused) + " failed " +
                std::to_string(opened.failed) + "\n";
        // Its group given read access a moment after it was made, as udev does.
        if (::chmod(node.c_str(), 0600) != 0) return 3;
        if (waitUntil([&] { return source.deviceCount() == 1; })) said += "opened once allowed\n";
        const int writer = ::open(node.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer >= 0 && writeAll(writer, bytesOf(tap(KEY_T))) &&
            waitUntil([&] { return heard.lines == std::vector<std::string>{"key 28"}; }))
            said += "read\n";
        for (const auto& [before, now] : counts)
            said += "count " + std::to_string(before) + " to " + std::to_string(now) + "\n";
        testsupport::TempDir::writeFile(report, said);
        return 0;
    });
    ASSERT_EQ(status, 0);
    EXPECT_EQ(testsupport::TempDir::readFile(report),
              "opened 0 refused 1 failed 0\nopened once allowed\nread\ncount 0 to 1\n");
}

TEST(DeviceInputTest, WithNoDeviceTheXServerStandsInUntilOneComesAndAgainWhenAllHaveGone) {
    XServer x;
    ASSERT_TRUE(x.ok()) << "Xvfb did not start";
    App app;
    testsupport::TempDir folder;
    InputMonitor monitor;
    monitor.setDeviceSource(true, folder.path());
    testing::internal::CaptureStderr();  // a warning
    monitor.start();
    std::string told = testing::internal::GetCapturedStderr();
    EXPECT_EQ(monitor.globalSource(), InputMonitor::GlobalSource::x11);
    EXPECT_NE(told.find("no input device can be read (there are none in " + folder.path().string()), std::string::npos)
        << told;
    int keys = 0;
    monitor.addListener([&](const InputKey&, InputMonitor::Source) { ++keys; }, nullptr);

    // Plugged in after start: read from then on, in place of the X server.
    testing::internal::CaptureStdout();
    auto keyboard = std::make_unique<FakeDevice>(folder / "event3");
    ASSERT_GE(keyboard->fd, 0);
    ASSERT_TRUE(waitUntil([&] { return monitor.globalSource() == InputMonitor::GlobalSource::devices; }));
    told = testing::internal::GetCapturedStdout();
    EXPECT_NE(told.find("read from 1 input device in"), std::string::npos) << told;
    ASSERT_TRUE(keyboard->send(tap(KEY_T)));
    ASSERT_TRUE(waitUntil([&] { return keys == 1; }));
    ASSERT_EQ(XServer::run({"xdotool", "type", "--delay", "5", "ab"}), 0);
    ASSERT_TRUE(keyboard->send(tap(KEY_Z)));
    ASSERT_TRUE(waitUntil([&] { return keys >= 2; }));
    EXPECT_EQ(keys, 2) << "the X server's keys are not counted while a device is read";

    // Unplugged, the last one: the X server counts again, and the user is told.
    testing::internal::CaptureStderr();
    keyboard.reset();
    ASSERT_TRUE(waitUntil([&] { return monitor.globalSource() == InputMonitor::GlobalSource::x11; }));
    told = testing::internal::GetCapturedStderr();
    EXPECT_NE(told.find("no input device can be read (the last of them"), std::string::npos) << told;
    ASSERT_EQ(XServer::run({"xdotool", "type", "--delay", "5", "c"}), 0);
    ASSERT_TRUE(waitUntil([&] { return keys == 3; }));

    // And a device that returns takes over again.
    std::filesystem::remove(folder / "event3");
    FakeDevice again(folder / "event3");
    ASSERT_GE(again.fd, 0);
    ASSERT_TRUE(waitUntil([&] { return monitor.globalSource() == InputMonitor::GlobalSource::devices; }));
}

TEST(DeviceInputTest, TheStartNoticeSaysWhatIsSeenAndHowToChangeIt) {
    XServer x;
    ASSERT_TRUE(x.ok()) << "Xvfb did not start";
    App app;
    testsupport::TempDir folder;
    fs::create_symlink(folder / "gone", folder / "event0");  // a device node that will not open
    testsupport::TempDir empty;
    const std::string display = x.display();
    struct Case {
        const char* what;
        bool devices;
        const fs::path* folder;
        bool wayland;
        bool xServer;
        InputMonitor::GlobalSource source;
        std::vector<std::string> said;
        std::vector<std::string> unsaid;
    };
    const std::string risk = DeviceSourceText::risk;
    const std::string turnOn = std::string("turn on \u201c") + DeviceSourceText::switchName + "\u201d";
    const std::vector<Case> cases = {
        {"XWayland without the device source names the switch and what it costs",
         false,
         &empty.path(),
         true,
         true,
         InputMonitor::GlobalSource::x11,
         {"Running on XWayland", "native Wayland windows do not share their input", turnOn, "TINKERTENT_DEVICE_INPUT=1",
          risk, DeviceSourceText::grant},
         {}},
        {"a plain X11 session says nothing",
         false,
         &empty.path(),
         false,
         true,
         InputMonitor::GlobalSource::x11,
         {},
         {"⚠️", "ℹ️"}},
        {"on, with a device that will not open",
         true,
         &folder.path(),
         true,
         true,
         InputMonitor::GlobalSource::x11,
         {"no input device can be read", "none of the 1 in", "Running on XWayland"},
         {turnOn}},
        {"on, with no devices at all",
         true,
         &empty.path(),
         false,
         true,
         InputMonitor::GlobalSource::x11,
         {"there are none in " + empty.path().string()},
         {}},
        {"no X server and the device source off",
         false,
         &empty.path(),
         false,
         false,
         InputMonitor::GlobalSource::none,
         {"will not wind the circus", turnOn, risk},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.wayland) ::setenv("WAYLAND_DISPLAY", "wayland-test", 1);
        if (!c.xServer) ::unsetenv("DISPLAY");
        InputMonitor monitor;
        monitor.setDeviceSource(c.devices, *c.folder);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        monitor.start();
        const std::string notices = testing::internal::GetCapturedStdout();
        const std::string warnings = testing::internal::GetCapturedStderr();
        const std::string told = notices + warnings;
        // Warnings on standard error, notices on standard output.
        EXPECT_EQ(notices.find("⚠️"), std::string::npos) << notices;
        EXPECT_EQ(warnings.find("ℹ️"), std::string::npos) << warnings;
        ::unsetenv("WAYLAND_DISPLAY");
        ::setenv("DISPLAY", display.c_str(), 1);
        EXPECT_EQ(monitor.globalSource(), c.source);
        for (const auto& text : c.said) EXPECT_NE(told.find(text), std::string::npos) << text << "\n" << told;
        for (const auto& text : c.unsaid) EXPECT_EQ(told.find(text), std::string::npos) << text << "\n" << told;
    }
}

}  // namespace
}  // namespace tinkertent
