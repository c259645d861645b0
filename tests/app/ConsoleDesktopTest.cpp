// What the real program writes to its console, as a desktop session's journal keeps it: clicked at
// many times under a private X server, it prints its start notices and warnings and none of the
// lines of each frame, click and tick, which TINKERTENT_DEBUG or a logging rule brings back.
// Warnings, among them each unusable environment value, go to standard error. It follows the
// compositing manager as it comes and goes, saying each change once.

#include <gtest/gtest.h>

#include <signal.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "DesktopProgram.h"
#include "support/CompositeOverlay.h"
#include "support/TempDir.h"
#include "support/XServer.h"

namespace tinkertent {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testsupport::Launch;
using testsupport::Meanwhile;
using testsupport::Program;
using testsupport::readFile;
using testsupport::stripWindowId;
using testsupport::TempDir;
using testsupport::waitUntil;
using testsupport::XServer;

constexpr int kClicks = 40;

// The lines that come with each click, and with every frame or tick.
const char* const kPerClick[] = {"🖱️ Global click detected", "🔔 Click added!", "🎪 CLICK detected!",
                                 "💥 Particles created", "📝 Text spawned"};
const char* const kPerTick[] = {"⚡ Energy:", "🪄 Agent"};

struct Console {
    std::string out;
    std::string err;
};

std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Starts the program, clicks on the desktop `kClicks` times, waits until every click has earned
// its experience (two awards a click, one from each stage, in the troupe log) and, when asked,
// until standard output holds `awaited`, and ends it.
Console clickedAt(std::vector<std::string> variables, const std::string& awaited = "") {
    TempDir home;
    fs::create_directories(home / "config" / "tinkertent");
    TempDir::writeFile(home / "config" / "tinkertent" / "preferences.json", R"({"tt_troupe_dual_write_enabled":true})");
    Program program(home, home / "out.txt", Launch{.variables = std::move(variables), .errors = (home / "err.txt")});
    EXPECT_TRUE(program.started());
    EXPECT_TRUE(waitUntil([] { return !stripWindowId().empty(); }, 60s, Meanwhile::sleep))
        << readFile(home / "err.txt");
    const fs::path events = home / "data" / "tinkertent" / "Troupe" / "events.jsonl";
    EXPECT_TRUE(waitUntil([&] { return readFile(events).find("device_session_start") != std::string::npos; }, 60s,
                          Meanwhile::sleep));

    EXPECT_EQ(XServer::run({"xdotool", "mousemove", "700", "300", "click", "--repeat", std::to_string(kClicks),
                            "--delay", "40", "1"}),
              0);
    const std::regex clickAward(R"("kind":"xp_earned".*"amount":2[,}])");
    EXPECT_TRUE(waitUntil(
        [&] {
            std::istringstream lines(readFile(events));
            int awards = 0;
            for (std::string line; std::getline(lines, line);) awards += std::regex_search(line, clickAward) ? 1 : 0;
            return awards >= 2 * kClicks;
        },
        60s, Meanwhile::sleep))
        << readFile(events);
    if (!awaited.empty()) {
        EXPECT_TRUE(waitUntil([&] { return readFile(home / "out.txt").find(awaited) != std::string::npos; }, 60s,
                              Meanwhile::sleep))
            << awaited;
    }
    ::kill(program.pid(), SIGTERM);
    EXPECT_EQ(program.waitForExit(), 0) << readFile(home / "err.txt");
    return {readFile(home / "out.txt"), readFile(home / "err.txt")};
}

TEST(ConsoleDesktopTest, ClickedAtItPrintsNoLineOfEachClickOrFrameUntilAskedTo) {
    XServer x(1440, 900);
    ASSERT_TRUE(x.ok()) << "Xvfb did not start";

    // Debugging off: a few start notices and warnings, however often it was clicked.
    const Console quiet = clickedAt({"TINKERTENT_IDLE_STORY=picnic", "TINKERTENT_TARGET_FPS=500"});
    const std::string all = quiet.out + quiet.err;
    EXPECT_LT(count(all, "\n"), 30u) << all;
    for (const char* line : kPerClick) EXPECT_EQ(all.find(line), std::string::npos) << line << "\n" << all;
    for (const char* line : kPerTick) EXPECT_EQ(all.find(line), std::string::npos) << line << "\n" << all;
    EXPECT_NE(quiet.out.find("🎪  ** Tinkertent is starting! **"), std::string::npos) << quiet.out;
    // Warnings on standard error only: no compositing manager runs here, and two values are unusable.
    EXPECT_EQ(quiet.out.find("⚠️"), std::string::npos) << quiet.out;
    for (const char* warning : {"⚠️ No compositing manager is running",
                                "⚠️ TINKERTENT_IDLE_STORY=picnic is not stargazing, campfire or sandwich",
                                "⚠️ TINKERTENT_TARGET_FPS=500 is outside 24 to 120: the frame rate 120 is used."}) {
        EXPECT_EQ(count(quiet.err, warning), 1u) << warning << "\n" << quiet.err;
    }

    // The switch turns every part's lines on, a logging rule one part's; they go to standard output.
    for (const char* asking : {"TINKERTENT_DEBUG=1", "QT_LOGGING_RULES=tinkertent.stage.debug=true"}) {
        SCOPED_TRACE(asking);
        const Console loud = clickedAt({asking}, "⚡ Energy:");
        // Each stage view (the strip and the tray's popup) hears each click; a frame with clicks
        // in it bursts once however many it had.
        for (const char* line : {"🖱️ Global click detected", "🔔 Click added!"})
            EXPECT_GE(count(loud.out, line), 2u * kClicks) << line;
        for (const char* line : {"🎪 CLICK detected!", "💥 Particles created", "📝 Text spawned: '", "🪄 Agent"})
            EXPECT_GE(count(loud.out, line), 1u) << line;
        for (const char* line : kPerClick) EXPECT_EQ(loud.err.find(line), std::string::npos) << line;
    }
}

// Started under picom, it says nothing of compositing; picom quits, and it says once that the sky
// shows black and how to start a compositing manager; xcompmgr starts, and it says once that the
// strip is transparent. Each is said once however long the state lasts, frames going on meanwhile.
TEST(ConsoleDesktopTest, ItSaysOnceEachTimeTheCompositingManagerComesOrGoes) {
    XServer x(1440, 900);
    ASSERT_TRUE(x.ok()) << "Xvfb did not start";
    const pid_t picom = x.startHelper({"picom", "--config", "/dev/null"});
    ASSERT_TRUE(waitUntil(testsupport::compositingManagerRuns, 60s, Meanwhile::sleep)) << "picom did not start";
    TempDir home;
    const fs::path out = home / "out.txt";
    const fs::path err = home / "err.txt";
    Program program(home, out, Launch{.errors = err.string()});
    ASSERT_TRUE(program.started());
    ASSERT_TRUE(waitUntil([] { return !stripWindowId().empty(); }, 60s, Meanwhile::sleep)) << readFile(err);
    // The launch has run its steps once the session's start is in the troupe log.
    const fs::path events = home / "data" / "tinkertent" / "Troupe" / "events.jsonl";
    ASSERT_TRUE(waitUntil([&] { return readFile(events).find("device_session_start") != std::string::npos; }, 60s,
                          Meanwhile::sleep));

    const std::string black = "the sky shows black. Start one (your desktop's own, or picom or xcompmgr)";
    const std::string transparent = "✨ A compositing manager runs now: the strip is transparent";
    x.stopHelper(picom);
    ASSERT_TRUE(waitUntil([] { return !testsupport::compositingManagerRuns(); }, 60s, Meanwhile::sleep));
    EXPECT_TRUE(waitUntil([&] { return readFile(err).find(black) != std::string::npos; }, 60s, Meanwhile::sleep))
        << "nothing said as picom quit\n"
        << readFile(out) << readFile(err);
    EXPECT_EQ(readFile(out).find(transparent), std::string::npos) << readFile(out);

    const pid_t xcompmgr = x.startHelper({"xcompmgr"});
    ASSERT_TRUE(waitUntil(testsupport::compositingManagerRuns, 60s, Meanwhile::sleep)) << "xcompmgr did not start";
    EXPECT_TRUE(waitUntil([&] { return readFile(out).find(transparent) != std::string::npos; }, 60s, Meanwhile::sleep))
        << "nothing said as xcompmgr started\n"
        << readFile(out) << readFile(err);

    ::kill(program.pid(), SIGTERM);
    EXPECT_EQ(program.waitForExit(), 0) << readFile(err);
    x.stopHelper(xcompmgr);
    EXPECT_EQ(count(readFile(err), black), 1u) << readFile(err);
    EXPECT_EQ(count(readFile(out), transparent), 1u) << readFile(out);
}

}  // namespace
}  // namespace tinkertent
