// The real program quits promptly and cleanly whatever it is doing: beside a session bus that has
// stopped answering (from the start, or after its first answers), when it is told to in its first moments, while its
// warm-up threads still run, while fontconfig reads thousands of fonts it has not cached yet (its frames going on
// meanwhile), with a named pipe or a huge sparse file in place of the files it reads at start (drawing on
// meanwhile), and once the limit on its user's processes has been reached while it runs (painting on meanwhile).

#include <gtest/gtest.h>

#include <grp.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "DesktopProgram.h"
#include "support/ChildProcess.h"
#include "support/NamedPipe.h"
#include "support/SilentBus.h"
#include "support/TempDir.h"
#include "support/XServer.h"

namespace tinkertent {
namespace {

using namespace std::chrono_literals;
using testsupport::Meanwhile;
using testsupport::Program;
using testsupport::readFile;
using testsupport::waitUntil;
using testsupport::XServer;
namespace fs = std::filesystem;

fs::path eventsOf(const testsupport::TempDir& home) { return home / "data" / "tinkertent" / "Troupe" / "events.jsonl"; }

// What a sanitizer or a crash leaves in the output.
bool reportsAFault(const std::string& output) {
    return output.find("Sanitizer") != std::string::npos || output.find("runtime error") != std::string::npos ||
           output.find("Segmentation") != std::string::npos;
}

// A home whose clicks and keys are written to the troupe log as experience, with the session's
// start and end.
void keepExperienceInTheLog(const testsupport::TempDir& home) {
    fs::create_directories(home / "config" / "tinkertent");
    testsupport::TempDir::writeFile(home / "config" / "tinkertent" / "preferences.json",
                                    R"({"tt_troupe_dual_write_enabled":true})");
}

// Tells the program to quit as a terminal or a session does (SIGTERM) and expects it gone within
// two seconds, cleanly, its session's end the last line of its troupe log.
void expectAPromptCleanQuit(Program& program, const testsupport::TempDir& home, const fs::path& log) {
    const auto told = std::chrono::steady_clock::now();
    ::kill(program.pid(), SIGTERM);
    EXPECT_EQ(program.waitForExit(), 0) << readFile(log);
    EXPECT_LT(std::chrono::steady_clock::now() - told, 2s) << readFile(log);
    const std::string events = readFile(eventsOf(home));
    const auto lastLine = events.substr(events.rfind('\n', events.size() - 2) + 1);
    EXPECT_NE(lastLine.find("\"kind\":\"device_session_end\""), std::string::npos) << lastLine;
    EXPECT_FALSE(reportsAFault(readFile(log))) << readFile(log);
}

TEST(QuitDesktopTest, ASessionBusThatStopsAnsweringNeitherHoldsTheStripNorTheQuit) {
    XServer x(1440, 900);
    ASSERT_TRUE(x.ok()) << "Xvfb did not start";
    ASSERT_TRUE(x.startWindowManager()) << "the window manager did not start";
    testsupport::TempDir home;
    testsupport::SilentBus bus;
    ASSERT_TRUE(bus.ok());
    const fs::path log = home / "out.txt";
    const auto started = std::chrono::steady_clock::now();
    Program program(home, log, {.variables = {"DBUS_SESSION_BUS_ADDRESS=" + bus.address()}});
    ASSERT_TRUE(program.started());
    ASSERT_TRUE(waitUntil([&] { return readFile(eventsOf(home)).find("device_session_start") != std::string::npos; },
                          60s, Meanwhile::sleep))
        << readFile(log);
    EXPECT_GE(bus.helloes(), 1) << "the bus was asked";
    EXPECT_NE(readFile(log).find("The session bus does not answer"), std::string::npos) << readFile(log);

    // Told to quit four seconds after it started, it is gone within two, its session ended.
    std::this_thread::sleep_until(started + 4s);
    expectAPromptCleanQuit(program, home, log);
}

// A session bus that answered the probe and then stopped answering, before the toolkit's own
// connection: the strip comes at once all the same, what would use the bus on the main thread
// (the file browser) waits for the toolkit's connection, and a quit saves what was just done and
// ends within two seconds.
TEST(QuitDesktopTest, ASessionBusThatAnswersOnceAndThenNeverHoldsNeitherTheStripNorTheQuit) {
    XServer x(1440, 900);
    ASSERT_TRUE(x.ok()) << "Xvfb did not start";
    ASSERT_TRUE(x.startWindowManager()) << "the window manager did not start";
    testsupport::TempDir home;
    keepExperienceInTheLog(home);
    testsupport::SilentBus bus(testsupport::SilentBus::Until::afterFirstConnection);
    ASSERT_TRUE(bus.ok());
    const fs::path log = home / "out.txt";
    const auto started = std::chrono::steady_clock::now();
    Program program(home, log, {.variables = {"DBUS_SESSION_BUS_ADDRESS=" + bus.address()}});
    ASSERT_TRUE(program.started());
    // Well before the bus's 25 s timeout, whatever the machine's load.
    EXPECT_TRUE(waitUntil([] { return !testsupport::stripWindowId().empty(); }, 10s, Meanwhile::sleep))
        << readFile(log);
    ASSERT_TRUE(waitUntil([&] { return readFile(eventsOf(home)).find("device_session_start") != std::string::npos; },
                          60s, Meanwhile::sleep))
        << readFile(log);
    EXPECT_EQ(bus.helloes(), 1) << "only the probe's connection was answered";
    EXPECT_EQ(readFile(log).find("The session bus does not answer"), std::string::npos) << readFile(log);

    // The day's chapter exported from its hotkey, and shown in the file browser (over the bus,
    // where it answers: here once the toolkit has given up its connection).
    const fs::path desktop = home / "Desktop";
    ASSERT_EQ(XServer::run({"xdotool", "key", "super+shift+d"}), 0);
    EXPECT_TRUE(waitUntil(
        [&] {
            std::error_code ec;
            return fs::exists(desktop, ec) && !fs::is_empty(desktop, ec);
        },
        60s, Meanwhile::sleep))
        << readFile(log);
    // A click (its experience is the change to keep), and the quit six seconds after the start.
    ASSERT_EQ(XServer::run({"xdotool", "mousemove", "700", "300", "click", "1"}), 0);
    EXPECT_TRUE(waitUntil([&] { return readFile(eventsOf(home)).find("\"kind\":\"xp_earned\"") != std::string::npos; },
                          60s, Meanwhile::sleep))
        << "the click was heard";
    std::this_thread::sleep_until(started + 6s);
    expectAPromptCleanQuit(program, home, log);
    EXPECT_NE(readFile(eventsOf(home)).find("\"kind\":\"xp_earned\""), std::string::npos) << "the click's experience";
}

// A session bus that answered the probe and the toolkit's own connection, and hung right after:
// the program's calls to it go unanswered (the tray's question about a tray host among them, the
// proof that the stall was met), and the strip draws on, a click is kept, and a quit six seconds
// after the start ends it within two.
TEST(QuitDesktopTest, ASessionBusThatStallsAfterTheProbeHoldsNeitherTheStripNorTheQuit) {
    XServer x(1440, 900);
    ASSERT_TRUE(x.ok()) << "Xvfb did not start";
    ASSERT_TRUE(x.startWindowManager()) << "the window manager did not start";
    testsupport::TempDir home;
    keepExperienceInTheLog(home);
    testsupport::SilentBus bus(testsupport::SilentBus::Until::afterProbe);
    ASSERT_TRUE(bus.ok());
    const fs::path log = home / "out.txt";
    const auto started = std::chrono::steady_clock::now();
    Program program(home, log, {.variables = {"DBUS_SESSION_BUS_ADDRESS=" + bus.address()}});
    ASSERT_TRUE(program.started());
    std::string strip;
    ASSERT_TRUE(waitUntil([&] { return !(strip = testsupport::stripWindowId()).empty(); }, 10s, Meanwhile::sleep))
        << readFile(log);
    // The tray has asked the stalled bus about a tray host, and had no answer.
    const auto asked = [&] {
        for (const auto& call : bus.unanswered())
            if (call.find("org.kde.StatusNotifierWatcher") != std::string::npos) return true;
        return false;
    };
    const auto heard = [&] {
        std::string all;
        for (const auto& call : bus.unanswered()) all += call + "\n";
        return all;
    };
    ASSERT_TRUE(waitUntil(asked, 10s, Meanwhile::sleep)) << heard() << readFile(log);
    EXPECT_EQ(bus.helloes(), 2) << "the probe's connection and the toolkit's";
    EXPECT_EQ(readFile(log).find("The session bus does not answer"), std::string::npos) << readFile(log);

    // The strip draws on while its calls wait, and a click on it is heard and kept.
    const std::string repaints =
        testsupport::output({TT_FPS_PROBE, strip, "2.5", "xdotool", "mousemove", "700", "300", "click", "1"});
    double perSecond = 0;
    double gap = 0;
    ASSERT_EQ(std::sscanf(repaints.c_str(), "fps %lf gap %lf", &perSecond, &gap), 2) << repaints;
    EXPECT_GE(perSecond, 5) << repaints;
    EXPECT_LT(gap, 1000) << repaints;
    EXPECT_TRUE(waitUntil([&] { return readFile(eventsOf(home)).find("\"kind\":\"xp_earned\"") != std::string::npos; },
                          4s, Meanwhile::sleep))
        << "the click was heard\n"
        << readFile(log);
    ASSERT_LT(std::chrono::steady_clock::now() - started, 6s) << "too slow a machine for this test's timing";
    std::this_thread::sleep_until(started + 6s);
    expectAPromptCleanQuit(program, home, log);
    EXPECT_NE(readFile(eventsOf(home)).find("\"kind\":\"xp_earned\""), std::string::npos) << "the click's experience";
}

// A session bus of the test's own (named after the test's process and `name`), with a desktop's tray
// host on it (tests/app/StatusNotifierWatcher.cpp, given `hostArguments`); each writes its output
// into `home`.
struct BusWithTrayHost {
    BusWithTrayHost(const testsupport::TempDir& home, const std::string& name,
                    std::vector<std::string> hostArguments = {})
        : address("unix:abstract=tt-session-" + std::to_string(::getpid()) + "-" + name) {
        daemon.emplace(
            home, home / "bus.txt",
            testsupport::Launch{.binary = "/usr/bin/dbus-daemon",
                                .arguments = {"--session", "--nofork", "--print-address", "--address=" + address}});
        if (!waitUntil([&] { return !readFile(home / "bus.txt").empty(); }, 60s, Meanwhile::sleep)) return;
        host.emplace(home, home / "host.txt",
                     testsupport::Launch{.binary = TT_TRAY_HOST,
                                         .arguments = std::move(hostArguments),
                                         .variables = {"DBUS_SESSION_BUS_ADDRESS=" + address}});
        ready = waitUntil([&] { return readFile(home / "host.txt").find("ready") != std::string::npos; }, 60s,
                          Meanwhile::sleep);
    }

    std::string address;
    std::optional<Program> daemon;
    std::optional<Program> host;
    bool ready = false;  // the host owns the watcher's name
};

// A desktop whose tray is a host on the session bus (a StatusNotifierItem host): the tray icon comes
// to it, in menu-bar mode with the strip never shown (it waits for the bus's word about a host), the
// host is handed the tray menu, and a bus that stops answering after that holds up no quit.
TEST(QuitDesktopTest, ATrayOverTheSessionBusComesAndABusThatThenStopsHoldsNoQuit) {
    for (const bool menuBarMode : {false, true}) {
        SCOPED_TRACE(menuBarMode ? "in menu-bar mode" : "with the strip");
        XServer x(1440, 900);
        ASSERT_TRUE(x.ok()) << "Xvfb did not start";
        ASSERT_TRUE(x.startWindowManager()) << "the window manager did not start";
        testsupport::TempDir home;
        if (menuBarMode) {
            fs::create_directories(home / "config" / "tinkertent");
            testsupport::TempDir::writeFile(home / "config" / "tinkertent" / "preferences.json",
                                            R"({"TinkertentMenuBarMode":true})");
        }
        const BusWithTrayHost bus(home, menuBarMode ? "m" : "s");
        ASSERT_TRUE(bus.ready) << readFile(home / "host.txt");
        const fs::path log = home / "out.txt";
        Program program(home, log, {.variables = {"DBUS_SESSION_BUS_ADDRESS=" + bus.address}});
        ASSERT_TRUE(program.started());
        bool stripSeen = false;
        const auto registered = [&] {
            stripSeen = stripSeen ||
                        !testsupport::output({"xdotool", "search", "--onlyvisible", "--name", "^Tinkertent$"}).empty();
            return readFile(home / "host.txt").find("registered") != std::string::npos &&
                   readFile(eventsOf(home)).find("device_session_start") != std::string::npos;
        };
        EXPECT_TRUE(waitUntil(registered, 60s, Meanwhile::sleep)) << "the tray icon registered with the tray host\n"
                                                                  << readFile(log);
        if (menuBarMode) {
            EXPECT_FALSE(stripSeen) << "the tray holds the circus";
        }
        EXPECT_TRUE(
            waitUntil([&] { return readFile(home / "host.txt").find("|_Quit Tinkertent\n") != std::string::npos; }, 60s,
                      Meanwhile::sleep))
            << "the host read the tray menu\n"
            << readFile(home / "host.txt");

        ::kill(bus.daemon->pid(), SIGSTOP);
        expectAPromptCleanQuit(program, home, log);
        ::kill(bus.daemon->pid(), SIGCONT);
    }
}

// A tray host that shows only the menus it is handed: "Quit Tinkertent" clicked there ends the
// program as from its own menu, its session's end written.
TEST(QuitDesktopTest, QuitClickedInTheMenuATrayHostWasHandedEndsItCleanly) {
    XServer x(1440, 900);
    ASSERT_TRUE(x.ok()) << "Xvfb did not start";
    ASSERT_TRUE(x.startWindowManager()) << "the window manager did not start";
    testsupport::TempDir home;
    const BusWithTrayHost bus(home, "click", {"--click", "_Quit Tinkertent"});
    ASSERT_TRUE(bus.ready) << readFile(home / "host.txt");
    const fs::path log = home / "out.txt";
    Program program(home, log, {.variables = {"DBUS_SESSION_BUS_ADDRESS=" + bus.address}});
    ASSERT_TRUE(program.started());
    ASSERT_TRUE(waitUntil([&] { return readFile(home / "host.txt").find("clicked") != std::string::npos; }, 60s,
                          Meanwhile::sleep))
        << readFile(home / "host.txt") << readFile(log);
    const auto clicked = std::chrono::steady_clock::now();
    EXPECT_EQ(program.waitForExit(), 0) << readFile(log);
    EXPECT_LT(std::chrono::steady_clock::now() - clicked, 2s) << readFile(log);
    const std::string events = readFile(eventsOf(home));
    const auto lastLine = events.substr(events.rfind('\n', events.size() - 2) + 1);
    EXPECT_NE(lastLine.find("\"kind\":\"device_session_end\""), std::string::npos) << lastLine;
}

// `count` fonts newly installed in `folder`: links, under names of their own, to the files of the
// family the stage sets its texts in, which fontconfig reads one by one while it has no cache of
// the folder. False when that family is not installed.
bool installFonts(const fs::path& folder, int count) {
    const fs::path family = fs::path(testsupport::output({"fc-match", "-f", "%{file}", "DejaVu Sans"})).parent_path();
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(family, ec)) {
        if (entry.path().extension() == ".ttf") files.push_back(entry.path());
    }
    if (files.empty()) return false;
    fs::create_directories(folder);
    for (int i = 0; i < count; ++i) {
        fs::create_symlink(files[static_cast<std::size_t>(i) % files.size()],
                           folder / ("font-" + std::to_string(i) + ".ttf"), ec);
        if (ec) return false;
    }
    return true;
}

TEST(QuitDesktopTest, FontsNotCachedYetHoldUpNeitherTheFramesNorTheQuit) {
    XServer x(1440, 900);
    ASSERT_TRUE(x.ok()) << "Xvfb did not start";
    ASSERT_TRUE(x.startWindowManager()) << "the window manager did not start";
    testsupport::TempDir home;
    // More than fontconfig reads in the seconds this test watches, even in a fast build on a fast
    // machine (16,000 take it about 4 s here).
    ASSERT_TRUE(installFonts(home / "data" / "fonts", 24000)) << "no DejaVu fonts (scripts/install-deps.sh)";
    const fs::path log = home / "out.txt";
    Program program(home, log, {.variables = {"XDG_CACHE_HOME=" + (home / "cache").string()}});
    ASSERT_TRUE(program.started());
    std::string strip;
    ASSERT_TRUE(waitUntil([&] { return !(strip = testsupport::stripWindowId()).empty(); }, 60s, Meanwhile::sleep))
        << readFile(log);

    // The strip draws on while the fonts are read, a window asked for meanwhile among them: far
    // more than a repaint or two in two seconds, and the window waits for the fonts.
    const std::string repaints = testsupport::output({TT_FPS_PROBE, strip, "2", "xdotool", "key", "super+shift+t"});
    double perSecond = 0;
    ASSERT_EQ(std::sscanf(repaints.c_str(), "fps %lf", &perSecond), 1) << repaints;
    EXPECT_GE(perSecond, 5) << repaints;
    EXPECT_TRUE(testsupport::output({"xdotool", "search", "--onlyvisible", "--name", "^Recent thoughts$"}).empty());

    // Told to quit meanwhile, it is gone within two seconds, its session ended.
    expectAPromptCleanQuit(program, home, log);
    EXPECT_NE(readFile(log).find("Quitting without waiting any longer for the font database"), std::string::npos)
        << "the fonts were still being read\n"
        << readFile(log);
}

// Whether the strip draws on: far more than a repaint or two in two seconds.
::testing::AssertionResult drawsOn(const std::string& strip) {
    const std::string repaints = testsupport::output({TT_FPS_PROBE, strip, "2"});
    double perSecond = 0;
    if (std::sscanf(repaints.c_str(), "fps %lf", &perSecond) == 1 && perSecond >= 5)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << repaints;
}

// A named pipe in place of the chat's care file, which is read as the program starts, holds
// nothing up: the console names it and where it was set aside, the strip draws on, and a quit ends
// the program within two seconds.
TEST(QuitDesktopTest, ANamedPipeInPlaceOfTheChatsCareFileHoldsNeitherTheStripNorTheQuit) {
    XServer x(1440, 900);
    ASSERT_TRUE(x.ok()) << "Xvfb did not start";
    ASSERT_TRUE(x.startWindowManager()) << "the window manager did not start";
    testsupport::TempDir home;
    const fs::path folder = home / "config" / "tinkertent";
    fs::create_directories(folder);
    testsupport::NamedPipe pipe(folder / "TinkertentChatCare.json");
    ASSERT_TRUE(pipe.ok());
    const fs::path log = home / "out.txt";
    Program program(home, log);
    ASSERT_TRUE(program.started());
    std::string strip;
    ASSERT_TRUE(waitUntil([&] { return !(strip = testsupport::stripWindowId()).empty(); }, 60s, Meanwhile::sleep))
        << readFile(log);
    ASSERT_TRUE(waitUntil([&] { return readFile(eventsOf(home)).find("device_session_start") != std::string::npos; },
                          60s, Meanwhile::sleep))
        << readFile(log);
    // The care is read a moment after the start (whether yesterday's chapter may be offered); a
    // deadline short enough that a held program fails here and at its quit within the test's time.
    const std::string named =
        "The chat's care file cannot be read (it is a named pipe), so no conversation is taken "
        "to be in care: " +
        (folder / "TinkertentChatCare.json").string() + "; kept aside as TinkertentChatCare.json.damaged-";
    EXPECT_TRUE(waitUntil([&] { return readFile(log).find(named) != std::string::npos; }, 30s, Meanwhile::sleep))
        << readFile(log);

    EXPECT_TRUE(drawsOn(strip));
    expectAPromptCleanQuit(program, home, log);
}

// The files it reads from its folders as it starts, but for the chat's care, and the desktop's
// user-dirs.dirs.
std::vector<fs::path> filesReadAtStart(const testsupport::TempDir& home) {
    const fs::path config = home / "config" / "tinkertent";
    return {config / "preferences.json",
            config / "group.tinkertent.json",
            home / "config" / "user-dirs.dirs",
            eventsOf(home),
            home / "data" / "tinkertent" / "Tinkertent" / "DialogueCache.json",
            home / "data" / "tinkertent" / "story_arc.json"};
}

// Starts the program in `home` and expects its strip, the console to say each of `lines`, the
// strip to draw on, and a quit to end the program within two seconds, cleanly.
void expectItSaysSoAndNeitherTheStripNorTheQuitIsHeld(const testsupport::TempDir& home,
                                                      const std::vector<std::string>& lines) {
    const fs::path log = home / "out.txt";
    Program program(home, log);
    ASSERT_TRUE(program.started());
    std::string strip;
    ASSERT_TRUE(waitUntil([&] { return !(strip = testsupport::stripWindowId()).empty(); }, 60s, Meanwhile::sleep))
        << readFile(log);
    const auto said = [&] {
        const std::string out = readFile(log);
        return std::all_of(lines.begin(), lines.end(),
                           [&](const std::string& line) { return out.find(line) != std::string::npos; });
    };
    EXPECT_TRUE(waitUntil(said, 30s, Meanwhile::sleep)) << readFile(log);

    EXPECT_TRUE(drawsOn(strip));
    const auto told = std::chrono::steady_clock::now();
    ::kill(program.pid(), SIGTERM);
    EXPECT_EQ(program.waitForExit(30s), 0) << readFile(log);
    EXPECT_LT(std::chrono::steady_clock::now() - told, 2s) << readFile(log);
    EXPECT_FALSE(reportsAFault(readFile(log))) << readFile(log);
}

// Nor do named pipes in place of the other files it reads from its folders as it starts (the
// preferences, the shared suite, the troupe log, the dialogue cache, the story arc) and of the
// desktop's user-dirs.dirs: the console names what it could not read or save (the dialogue cache
// once a line is first asked for), the strip draws on, and a quit ends the program within two
// seconds.
TEST(QuitDesktopTest, NamedPipesInPlaceOfTheFilesItReadsAtStartHoldNeitherTheStripNorTheQuit) {
    XServer x(1440, 900);
    ASSERT_TRUE(x.ok()) << "Xvfb did not start";
    ASSERT_TRUE(x.startWindowManager()) << "the window manager did not start";
    testsupport::TempDir home;
    std::vector<std::unique_ptr<testsupport::NamedPipe>> pipes;
    for (const fs::path& file : filesReadAtStart(home)) {
        fs::create_directories(file.parent_path());
        pipes.push_back(std::make_unique<testsupport::NamedPipe>(file));
        ASSERT_TRUE(pipes.back()->ok()) << file;
    }
    const fs::path config = home / "config" / "tinkertent";
    expectItSaysSoAndNeitherTheStripNorTheQuitIsHeld(
        home,
        {"preferences file " + (config / "preferences.json").string() + " cannot be read (it is a named pipe)",
         "preferences file " + (config / "group.tinkertent.json").string() + " cannot be read (it is a named pipe)",
         eventsOf(home).string() + " is not a regular file"});
}

// Nor do sparse files of 64 GiB (which cost no disk) in place of each of them and of the chat's
// care: none is read whole, the console names the ones it keeps aside (the preferences, the shared
// suite and the chat's care) and the troupe log's line that is no event, the strip draws on, and a
// quit ends the program within two seconds.
TEST(QuitDesktopTest, HugeSparseFilesInPlaceOfTheFilesItReadsAtStartHoldNeitherTheStripNorTheQuit) {
    XServer x(1440, 900);
    ASSERT_TRUE(x.ok()) << "Xvfb did not start";
    ASSERT_TRUE(x.startWindowManager()) << "the window manager did not start";
    testsupport::TempDir home;
    const fs::path config = home / "config" / "tinkertent";
    auto files = filesReadAtStart(home);
    files.push_back(config / "TinkertentChatCare.json");
    for (const fs::path& file : files) {
        fs::create_directories(file.parent_path());
        testsupport::TempDir::writeFile(file, "");
        fs::resize_file(file, std::uintmax_t{64} << 30);
    }
    const auto keptAside = [&](const std::string& name) {
        return "preferences file " + (config / name).string() +
               " cannot be read (it is larger than 64 MiB); kept aside as " + name + ".damaged-";
    };
    expectItSaysSoAndNeitherTheStripNorTheQuitIsHeld(
        home, {keptAside("preferences.json"), keptAside("group.tinkertent.json"),
               "The chat's care file cannot be read (it is larger than 1 MiB), so no conversation is taken to be in "
               "care: " +
                   (config / "TinkertentChatCare.json").string() + "; kept aside as TinkertentChatCare.json.damaged-",
               "[Troupe] skipped 1 unreadable lines"});
}

// The process its lock file names is one a signal quits as its menu does: the program names
// itself there only once its handler for the quit signals is in place, as the order of its system
// calls shows (a signal sent the moment the name appeared killed it in one loaded run).
TEST(QuitDesktopTest, ItNamesItselfInItsLockOnlyOnceASignalQuitsItCleanly) {
    XServer x(1440, 900);
    ASSERT_TRUE(x.ok()) << "Xvfb did not start";
    ASSERT_TRUE(x.startWindowManager()) << "the window manager did not start";
    testsupport::TempDir home;
    const fs::path log = home / "out.txt";
    const fs::path calls = home / "calls.txt";
    Program traced(
        home, log,
        {.binary = "/usr/bin/strace",
         .arguments = {"-f", "-qq", "-e", "trace=rt_sigaction,pwrite64", "-o", calls.string(), TT_APP_BINARY}});
    ASSERT_TRUE(traced.started());
    std::string named;
    ASSERT_TRUE(waitUntil(
        [&] {
            named = readFile(home / "run" / "tinkertent.lock");
            return !named.empty() && named.back() == '\n';
        },
        60s, Meanwhile::sleep))
        << readFile(log);
    const pid_t program = static_cast<pid_t>(std::stol(named));
    const std::string naming = "pwrite64(";
    const std::string written = "\"" + std::to_string(program) + "\\n\"";
    std::size_t namedAt = std::string::npos;
    ASSERT_TRUE(waitUntil(
        [&] {
            const std::string trace = readFile(calls);
            for (auto at = trace.find(naming); at != std::string::npos; at = trace.find(naming, at + 1)) {
                if (trace.compare(trace.find(',', at) + 2, written.size(), written) == 0) namedAt = at;
            }
            return namedAt != std::string::npos;
        },
        60s, Meanwhile::sleep))
        << readFile(calls);
    const std::string trace = readFile(calls);
    const auto handled = trace.find("rt_sigaction(SIGTERM, {sa_handler=0x");
    EXPECT_LT(handled, namedAt) << trace.substr(0, namedAt + 200);

    ::kill(program, SIGTERM);
    EXPECT_EQ(traced.waitForExit(), 0) << readFile(log);
}

TEST(QuitDesktopTest, ToldToQuitInItsFirstMomentsItEndsCleanly) {
    XServer x(1440, 900);
    ASSERT_TRUE(x.ok()) << "Xvfb did not start";
    ASSERT_TRUE(x.startWindowManager()) << "the window manager did not start";
    // Straight after it starts, before it holds its single-instance lock (nothing of the run to save
    // yet), the signal ends it as it ends any program; a quicker start quits as from its menu.
    {
        testsupport::TempDir home;
        Program program(home, home / "out.txt");
        ASSERT_TRUE(program.started());
        ::kill(program.pid(), SIGTERM);
        const int status = program.waitForExit();
        EXPECT_TRUE(program.signal() == SIGTERM || (program.signal() == 0 && status == 0))
            << "status " << status << ", signal " << program.signal() << "\n"
            << readFile(home / "out.txt");
    }
    // From the lock on it quits as from its menu, whenever the signal comes: while the bus and the
    // fonts are warmed up, while the strip is first shown, while the launch goes on.
    for (const auto after : {0ms, 50ms, 100ms, 200ms, 400ms}) {
        SCOPED_TRACE("told " + std::to_string(after.count()) + " ms after it took its lock");
        testsupport::TempDir home;
        const fs::path log = home / "out.txt";
        Program program(home, log);
        ASSERT_TRUE(program.started());
        ASSERT_TRUE(waitUntil(
            [&] { return readFile(home / "run" / "tinkertent.lock") == std::to_string(program.pid()) + "\n"; }, 60s,
            Meanwhile::sleep));
        std::this_thread::sleep_for(after);
        ::kill(program.pid(), SIGTERM);
        EXPECT_EQ(program.waitForExit(), 0) << readFile(log);
        EXPECT_EQ(program.signal(), 0) << readFile(log);
        EXPECT_FALSE(reportsAFault(readFile(log))) << readFile(log);
    }
}

// The limit on the processes of the program's user while it runs: as a desktop session may set it.
constexpr int kProcessLimit = 40;

// A helper process of the program's user that takes every process the limit leaves free, and each
// one that frees later, until it is killed; it says how many it took as it is first refused one.
TEST(QuitDesktopChild, TakesEveryFreeProcessOfItsUser) {
    const char* user = std::getenv("TT_SLOT_TAKER_USER");
    if (user == nullptr) GTEST_SKIP() << "runs only as the child of another test";
    const auto id = static_cast<uid_t>(std::stoul(user));
    ASSERT_EQ(::setgroups(0, nullptr), 0);
    ASSERT_EQ(::setgid(id), 0);
    ASSERT_EQ(::setuid(id), 0);
    const rlimit limit{kProcessLimit, kProcessLimit};
    ASSERT_EQ(::setrlimit(RLIMIT_NPROC, &limit), 0);
    pthread_attr_t small;
    ::pthread_attr_init(&small);
    ::pthread_attr_setstacksize(&small, 64 * 1024);
    int taken = 0;
    for (bool said = false;; said = true) {
        pthread_t thread;
        while (::pthread_create(
                   &thread, &small,
                   [](void*) -> void* {
                       while (true) ::pause();
                   },
                   nullptr) == 0) {
            ++taken;
        }
        if (!said) {
            std::printf("took %d\n", taken);
            std::fflush(stdout);
        }
        std::this_thread::sleep_for(2ms);
    }
}

// How many windows of the program's are shown.
std::size_t shownWindows() {
    std::istringstream ids(testsupport::output({"xdotool", "search", "--onlyvisible", "--class", "tinkertent"}));
    std::size_t n = 0;
    for (std::string id; ids >> id;) ++n;
    return n;
}

// Run as a user of its own under a limit on that user's processes, the program meets the limit
// once it runs (every free process taken by another program of the user's): it still paints what
// the toolkit paints in parts on its helper threads (a menu the size of the screen's height), and
// a quit ends it promptly with everything saved.
TEST(QuitDesktopTest, ALimitOnProcessesReachedWhileItRunsHoldsNeitherItsPaintingNorItsQuit) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs a user of its own: run as root, as CI is";
    XServer x(1440, 900);
    ASSERT_TRUE(x.ok()) << "Xvfb did not start";
    ASSERT_TRUE(x.startWindowManager()) << "the window manager did not start";
    testsupport::TempDir home;
    // An id no account has: nothing else of this user's runs, in this test or beside it.
    const uid_t user = 3'000'000'000U + static_cast<uid_t>(::getpid());
    for (const char* folder : {"config", "data", "run"}) fs::create_directories(home / folder);
    for (const auto& folder : {home.path(), home / "config", home / "data", home / "run"}) {
        ASSERT_EQ(::chown(folder.c_str(), user, user), 0);
    }
    ::chmod(home.path().c_str(), 0755);
    const fs::path log = home / "out.txt";
    const std::string id = std::to_string(user);
    Program program(home, log,
                    {.binary = "/usr/bin/setpriv",
                     .arguments = {"--reuid=" + id, "--regid=" + id, "--clear-groups", "/usr/bin/prlimit",
                                   "--nproc=" + std::to_string(kProcessLimit), TT_APP_BINARY}});
    ASSERT_TRUE(program.started());
    ASSERT_TRUE(waitUntil([&] { return readFile(eventsOf(home)).find("device_session_start") != std::string::npos; },
                          60s, Meanwhile::sleep))
        << readFile(log);
    ASSERT_TRUE(waitUntil([] { return !testsupport::stripWindowId().empty(); }, 60s, Meanwhile::sleep))
        << readFile(log);

    const fs::path taking = home / "taker.txt";
    const pid_t taker = testsupport::spawnSelf("QuitDesktopChild.TakesEveryFreeProcessOfItsUser",
                                               {"TT_SLOT_TAKER_USER=" + id}, &taking);
    ASSERT_GT(taker, 0);
    const bool full =
        waitUntil([&] { return readFile(taking).find("took ") != std::string::npos; }, 60s, Meanwhile::sleep);
    EXPECT_TRUE(full) << "every free process was taken\n" << readFile(taking);

    // The close button's menu, opened and closed again once it was painted.
    if (full) {
        const std::size_t before = shownWindows();
        EXPECT_TRUE(testsupport::chooseFromControlMenu(1440 - 10 - 11, 670 + 6 + 11, {"Escape"}, [&] {
            return shownWindows() == before;
        })) << readFile(log);
    }
    expectAPromptCleanQuit(program, home, log);
    ::kill(taker, SIGKILL);
    ::waitpid(taker, nullptr, 0);
}

}  // namespace
}  // namespace tinkertent
