// The program's command line as a user types it: help and version without a display, a short
// refusal for anything else, and one sentence (never a core dump) when there is no X display, no
// Wayland compositor where one is asked for, or no display platform the toolkit can start. The
// help lists every variable the README names, and the README every variable the help lists.

#include <gtest/gtest.h>

#include <unistd.h>

#include <regex>
#include <set>
#include <string>

#include "DesktopProgram.h"
#include "support/TempDir.h"

namespace tinkertent {
namespace {

using testsupport::Launch;
using testsupport::Program;
using testsupport::readFile;
using testsupport::TempDir;

struct Outcome {
    int status = -1;
    int signal = 0;
    std::string output;
};

// Runs the program without a display; its status and what it printed.
Outcome runWithoutDisplay(std::vector<std::string> arguments, std::vector<std::string> without = {"DISPLAY"},
                          std::vector<std::string> variables = {}) {
    TempDir home;
    Program program(
        home, home / "out.txt",
        {.arguments = std::move(arguments), .withoutVariables = std::move(without), .variables = std::move(variables)});
    Outcome outcome;
    outcome.status = program.waitForExit();
    outcome.signal = program.signal();
    outcome.output = readFile(home / "out.txt");
    return outcome;
}

// The environment variables a text names.
std::set<std::string> variablesIn(const std::string& text) {
    static const std::regex name(R"(\b(TINKERTENT_[A-Z_]+|XDG_[A-Z_]+_HOME|DISPLAY)\b)");
    std::set<std::string> names;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), name); it != std::sregex_iterator(); ++it) {
        names.insert((*it)[1]);
    }
    return names;
}

TEST(CommandLineDesktopTest, HelpListsEveryVariableOfTheReadmeOneLineEach) {
    const Outcome help = runWithoutDisplay({"--help"});
    ASSERT_EQ(help.status, 0) << help.output;
    EXPECT_EQ(runWithoutDisplay({"-h"}).output, help.output);
    const std::set<std::string> readme = variablesIn(readFile(TT_SOURCE_DIR "/README.md"));
    ASSERT_GT(readme.size(), 15u);
    for (const auto& variable : readme) {
        EXPECT_TRUE(std::regex_search(help.output, std::regex("\n  " + variable + " +\\S")))
            << variable << " has no line of its own in --help";
    }
    EXPECT_EQ(variablesIn(help.output), readme) << "--help and the README name different variables";
    EXPECT_NE(help.output.find("--version"), std::string::npos);

    const Outcome version = runWithoutDisplay({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_TRUE(std::regex_match(version.output, std::regex("tinkertent [0-9]+\\.[0-9]+\\.[0-9]+\n")))
        << version.output;
}

TEST(CommandLineDesktopTest, AnythingElseIsRefusedWithStatusTwo) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--frobnicate"}, "❌ Unknown option \"--frobnicate\": see tinkertent --help.\n"},
        {{"circus"}, "❌ Unexpected argument \"circus\": see tinkertent --help.\n"},
        {{"--help", "--version"}, "❌ Unexpected argument \"--version\": see tinkertent --help.\n"},
        // What was typed reaches the terminal without its control characters.
        {{"-\x1b]0;owned\x07x"}, "❌ Unknown option \"-]0;ownedx\": see tinkertent --help.\n"},
    };
    for (const auto& [arguments, said] : cases) {
        const Outcome refused = runWithoutDisplay(arguments);
        EXPECT_EQ(refused.status, 2) << said;
        EXPECT_EQ(refused.output, said);
    }
}

TEST(CommandLineDesktopTest, WithoutAnXDisplayItSaysSoAndExitsWithStatusOne) {
    struct Case {
        std::vector<std::string> without;
        std::vector<std::string> variables;
        std::string says;
    };
    const Case cases[] = {
        {{"DISPLAY", "QT_QPA_PLATFORM"}, {}, "and DISPLAY is not set"},
        {{"DISPLAY"}, {}, "and DISPLAY is not set"},  // the X11 platform asked for by name
        {{"DISPLAY", "QT_QPA_PLATFORM"}, {"DISPLAY=:93"}, "and DISPLAY=:93 cannot be reached"},
    };
    for (const auto& c : cases) {
        const Outcome outcome = runWithoutDisplay({}, c.without, c.variables);
        EXPECT_EQ(outcome.status, 1) << outcome.output;
        EXPECT_EQ(outcome.signal, 0) << "ended by a signal";
        EXPECT_EQ(outcome.output, "🖥️ Tinkertent needs an X display (XWayland under Wayland), " + c.says +
                                      ": start it from your desktop session.\n");
    }
}

TEST(CommandLineDesktopTest, UnderALimitOnTheUsersProcessesThatLeavesItNoThreadsItSaysSoAndExitsWithStatusOne) {
    // The limit binds an ordinary user only: run as root (as CI is), the program runs as nobody.
    Launch launch{.binary = "/usr/bin/prlimit", .arguments = {"--nproc=3", TT_APP_BINARY}};
    if (::geteuid() == 0) {
        launch.binary = "/usr/bin/setpriv";
        launch.arguments.insert(launch.arguments.begin(),
                                {"--reuid=65534", "--regid=65534", "--clear-groups", "/usr/bin/prlimit"});
    }
    // The leak check at exit would want a thread of its own.
    launch.variables = {"ASAN_OPTIONS=detect_leaks=0"};
    TempDir home;
    Program program(home, home / "out.txt", launch);
    const int status = program.waitForExit();
    const std::string said = readFile(home / "out.txt");
    EXPECT_EQ(status, 1) << said;
    EXPECT_EQ(said,
              "🎪 Tinkertent cannot start: the system refuses it the threads it needs (Resource temporarily "
              "unavailable). The limit on your processes (ulimit -u) is too low for it.\n");
}

TEST(CommandLineDesktopTest, AskedForWaylandWithNoCompositorItSaysSoAndExitsWithStatusOne) {
    struct Case {
        std::vector<std::string> variables;
        std::string says;
    };
    const Case cases[] = {
        {{"QT_QPA_PLATFORM=wayland"}, "and WAYLAND_DISPLAY is not set"},
        {{"QT_QPA_PLATFORM=wayland", "WAYLAND_DISPLAY=wayland-93"}, "and WAYLAND_DISPLAY=wayland-93 cannot be reached"},
    };
    for (const auto& c : cases) {
        const Outcome outcome = runWithoutDisplay({}, {"DISPLAY", "QT_QPA_PLATFORM"}, c.variables);
        EXPECT_EQ(outcome.status, 1) << outcome.output;
        EXPECT_EQ(outcome.signal, 0) << "ended by a signal";
        EXPECT_EQ(outcome.output, "🖥️ Tinkertent needs a Wayland compositor with QT_QPA_PLATFORM=wayland, " +
                                      c.says +
                                      ": start it from your Wayland session, or without QT_QPA_PLATFORM to use the X "
                                      "display.\n");
    }

    // A display platform the toolkit has no plugin for ends the same way, after the toolkit's own
    // words on why.
    const Outcome unknown = runWithoutDisplay({}, {"DISPLAY", "QT_QPA_PLATFORM"}, {"QT_QPA_PLATFORM=nosuchplatform"});
    EXPECT_EQ(unknown.status, 1) << unknown.output;
    EXPECT_EQ(unknown.signal, 0) << "ended by a signal";
    EXPECT_TRUE(
        unknown.output.ends_with("\n🖥️ Tinkertent cannot start: the toolkit has no working display platform "
                                 "for QT_QPA_PLATFORM=nosuchplatform (for a native Wayland client, install "
                                 "qt6-wayland).\n"))
        << unknown.output;
}

}  // namespace
}  // namespace tinkertent
