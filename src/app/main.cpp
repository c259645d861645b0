// The program's entry point: the command line, the console, the display it needs, one instance per
// user (a second launch brings the first forward), the X11 platform plugin, the delegate's launch
// sequence, and a quit that writes the session end and flushes every writer, whether it comes from
// the close button, the menu, or Ctrl+C / SIGTERM in the terminal, and that never waits long for
// work still running off the main thread.

#include <malloc.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QScreen>
#include <QSocketNotifier>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "app/CommandLine.h"
#include "app/Configuration.h"
#include "app/ConsoleLogging.h"
#include "app/EnvironmentCheck.h"
#include "platform/desktop/InstanceActivation.h"
#include "platform/desktop/PainterThreads.h"
#include "platform/desktop/SingleInstanceLock.h"
#include "platform/desktop/StartupWarmUp.h"
#include "platform/desktop/TextPictures.h"
#include "platform/desktop/WaylandDisplayCheck.h"
#include "platform/desktop/XDisplayCheck.h"
#include "platform/foundation/ConsoleReporter.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/OffThreadWork.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/ThreadHeadroom.h"

namespace {

using namespace std::chrono_literals;

// How long a quit waits for work still running off the main thread once everything is saved.
constexpr auto kQuitWait = 1000ms;
// How long a frame waits for a text the thread that sets texts has not set yet.
constexpr auto kTextWait = 4ms;

int signalPipe[2] = {-1, -1};

void onSignal(int) {
    const char byte = 1;
    // Only async-signal-safe work here: the main loop does the rest.
    [[maybe_unused]] const auto n = ::write(signalPipe[1], &byte, 1);
}

// Why none of the platforms QT_QPA_PLATFORM names (tried in order, the X11 one when unset) can
// start, or none when one can: the toolkit would abort without one. Platforms other than X11 and
// Wayland (offscreen, vnc, ...) need nothing to check. An X display reached is held open in
// `held` until the toolkit has its own connection.
std::optional<std::string> displayProblem(std::shared_ptr<void>& held) {
    using namespace tinkertent;
    const char* asked = std::getenv("QT_QPA_PLATFORM");
    std::string list = asked != nullptr && *asked != '\0' ? asked : "xcb";
    std::optional<std::string> first;
    for (std::size_t from = 0; from <= list.size();) {
        const std::size_t end = std::min(list.find(';', from), list.size());
        const std::string platform = list.substr(from, end - from);
        from = end + 1;
        std::optional<std::string> problem;
        if (platform == "xcb") {
            auto display = XDisplayCheck::check(std::getenv("DISPLAY"));
            problem = std::move(display.problem);
            if (!problem) held = std::move(display.connection);
        } else if (platform.starts_with("wayland")) problem = WaylandDisplayCheck::problem(platform);
        if (!problem) return std::nullopt;
        if (!first) first = problem;
    }
    return first;
}

// "a, b, c", each name once.
std::string namesOf(const std::vector<std::string>& names) {
    std::string joined;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (std::find(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(i), names[i]) !=
            names.begin() + static_cast<std::ptrdiff_t>(i))
            continue;
        joined += (joined.empty() ? "" : ", ") + names[i];
    }
    return joined;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace tinkertent;

    // --help and --version answer without a display; anything else unknown ends here.
    const CommandLine command = CommandLine::parse(std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
    switch (command.action) {
        case CommandLine::Action::help:
        case CommandLine::Action::version: std::fputs(command.output.c_str(), stdout); return 0;
        case CommandLine::Action::refuse:
            std::fputs(command.output.c_str(), stderr);
            return CommandLine::kRefusedStatus;
        case CommandLine::Action::start: break;
    }
    // From here on every console line goes through the logging categories.
    const std::optional<bool> debug = envBool(ConsoleLogging::DEBUG_VARIABLE);
    ConsoleLogging::install(debug);

    // A limit on the user's processes that leaves no room for the program's threads would have the
    // toolkit wait for ever on one it was refused: the program says so and ends instead. The
    // painter's threads are made next, while there is room, and kept: a limit reached later leaves
    // the painting alone.
    std::optional<std::string> refused = ThreadHeadroom::refusal(ThreadHeadroom::kAtStart);
    if (!refused) refused = PainterThreads::keep();
    if (refused) {
        printConsoleLine(ConsoleCategory::app, ConsoleLevel::warning,
                         "🎪 Tinkertent cannot start: the system refuses it the threads it needs (" + *refused +
                             "). The limit on your processes (ulimit -u) is too low for it.");
        return 1;
    }

    std::shared_ptr<void> displayHeld;  // until the toolkit has connected
    if (auto problem = displayProblem(displayHeld)) {
        printConsoleLine(ConsoleCategory::app, ConsoleLevel::warning, "🖥️ " + *problem);
        return 1;
    }

    // A relaunch waits for the process it replaces to let go of the lock.
    const bool relaunched = std::getenv("TINKERTENT_RELAUNCH_OF") != nullptr;
    std::string whyNot;
    auto refusal = SingleInstanceLock::Refusal::heldElsewhere;
    auto lock =
        SingleInstanceLock::acquire(SingleInstanceLock::defaultPath(),
                                    relaunched ? std::chrono::seconds(30) : std::chrono::seconds(0), &whyNot, &refusal);
    if (!lock && refusal == SingleInstanceLock::Refusal::unusable) {
        // A missing runtime folder or a planted link is no sign of another instance.
        printConsoleLine(ConsoleCategory::app, ConsoleLevel::warning, "🎪 Tinkertent cannot start: " + whyNot + ".");
        return 1;
    }
    if (!lock) {
        // The running one comes forward, as a second launch of a desktop program should.
        if (!relaunched && InstanceActivation::ask(InstanceActivation::defaultPath(), std::chrono::seconds(10))) {
            printConsoleLine(ConsoleCategory::app, ConsoleLevel::info,
                             "🎪 Tinkertent is already running: its Colony window is brought forward.");
            return 0;
        }
        printConsoleLine(ConsoleCategory::app, ConsoleLevel::warning,
                         "🎪 Tinkertent is already running (" + whyNot + ").");
        return 1;
    }
    ::unsetenv("TINKERTENT_RELAUNCH_OF");
    // From here on Ctrl+C, SIGTERM and SIGHUP end the program as its quit does, once its loop runs
    // (before, nothing of this run needs saving and the signal ends it at once).
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) == 0) {
        struct sigaction action {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(SIGINT, &action, nullptr);
        sigaction(SIGTERM, &action, nullptr);
        sigaction(SIGHUP, &action, nullptr);
    }
    lock->nameHolder();

    // The strip's window-manager states are X11's; under Wayland the program runs on XWayland.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr && std::getenv("DISPLAY") != nullptr) {
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    }
    // The toolkit hands windows to the X server through the socket rather than shared memory: a
    // stage it shows (the tray popup's) sends a few small places sixty times a second, and with
    // shared memory the toolkit waits for the server (a round trip, and the wake-ups of two
    // threads) before painting each frame where the last was. (The strip's stage puts its frames
    // into its window itself.) Only for this process; its children get the environment they came with.
    const bool transportChosen = std::getenv("QT_XCB_NO_MITSHM") != nullptr;
    if (!transportChosen) ::setenv("QT_XCB_NO_MITSHM", "1", 1);
    // Where no session bus runs, none is started.
    StartupWarmUp::prepare();

    // The main thread's heap grows and shrinks in steps of 16 MiB, not with every frame's memory:
    // each change of its size waits for the process's memory map, which the troupe's worker holds
    // while it loads a long log, and a frame would wait with it.
    mallopt(M_TOP_PAD, 16 << 20);

    // A display platform the toolkit cannot start (one it has no plugin for, such as Wayland
    // without qt6-wayland) ends the program with one sentence too.
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    ConsoleLogging::setStartFailure(
        "🖥️ Tinkertent cannot start: the toolkit has no working display platform for "
        "QT_QPA_PLATFORM=" +
        text::cleaned(platform != nullptr ? platform : "", 40) +
        " (for a native Wayland client, install qt6-wayland).");
    QApplication app(argc, argv);
    ConsoleLogging::setStartFailure(std::nullopt);
    displayHeld.reset();
    // Work finished on other threads (notifications, log rewrites, telemetry, the warm-up's
    // connections) comes back here.
    mainthread::install(
        [](mainthread::Task work) { QMetaObject::invokeMethod(qApp, std::move(work), Qt::QueuedConnection); });
    // The session bus and the fonts, while the strip is built.
    StartupWarmUp::begin();
    if (!transportChosen) ::unsetenv("QT_XCB_NO_MITSHM");
    QApplication::setApplicationName("tinkertent");
    // The texts of the first frames are set off the main thread while the strip is built; a
    // frame never waits long for one (the font database can take seconds to build).
    TextPictures::shared().answerMainThreadWithin(kTextWait);
    AppDelegate::warmUpFonts();
    // No display name: the toolkit would append it to every window's title, and each window is
    // titled as it should read.
    QApplication::setQuitOnLastWindowClosed(false);

    const QScreen* screen = QGuiApplication::primaryScreen();
    for (const auto& line : EnvironmentCheck::warnings(
             screen != nullptr ? std::optional<double>(screen->devicePixelRatio()) : std::nullopt)) {
        printConsoleLine(ConsoleCategory::app, ConsoleLevel::warning, line);
    }

    // A signal that came earlier is heard as the loop starts.
    QSocketNotifier* notifier =
        signalPipe[0] >= 0 ? new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app) : nullptr;

    // TINKERTENT_DOCK_ICON chooses whether a Dock icon shows elsewhere; the strip never shows in
    // a task bar here, so the flag changes nothing.
    (void)envBool("TINKERTENT_DOCK_ICON");

    // Declared after the application, so it goes first: its windows, then its hubs, then the
    // application.
    AppDelegate delegate;
    if (notifier != nullptr) {
        QObject::connect(notifier, &QSocketNotifier::activated, &app, [&delegate] {
            char byte = 0;
            [[maybe_unused]] const auto n = ::read(signalPipe[0], &byte, 1);
            delegate.quitApp();
        });
    }
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate, [&delegate] { delegate.shutDown(); });
    // A second launch is heard once the loop runs, after the launch below.
    std::string unheard;
    const auto activation = InstanceActivation::listen(
        InstanceActivation::defaultPath(), [&delegate] { delegate.openColony(); }, &unheard);
    if (!activation) {
        printConsoleLine(ConsoleCategory::app, ConsoleLevel::warning,
                         "⚠️ A second launch cannot reach this one (" + unheard + "): it will only say so.");
    }
    delegate.launch();
    const int status = app.exec();
    delegate.shutDown();
    // Everything is on disk now. Work still running off the main thread is told to stop and gets a
    // moment; a thread stuck in a call to another process (a bus that does not answer) or in the
    // font database's first load must not hold the process, so it then ends here, without the
    // destructors that thread may be using (the toolkit's bus and font state, the program's
    // shared objects).
    const auto quitBy = std::chrono::steady_clock::now() + kQuitWait;
    TextPictures& texts = TextPictures::shared();
    (void)texts.stop();
    std::vector<std::string> dropped;
    auto running = OffThreadWork::waitAtQuit(kQuitWait, &dropped);
    // Work the system gave no thread never started: a quit does not wait for one to come.
    if (!dropped.empty()) {
        printConsoleLine(ConsoleCategory::app, ConsoleLevel::warning,
                         "⏱️ Quitting without " + namesOf(dropped) + ": the system gave it no thread.");
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(quitBy - std::chrono::steady_clock::now());
    if (!texts.stop(std::max(left, 0ms))) running.push_back("the thread that sets texts");
    if (!running.empty()) {
        printConsoleLine(ConsoleCategory::app, ConsoleLevel::warning,
                         "⏱️ Quitting without waiting any longer for " + namesOf(running) + ".");
        std::fflush(nullptr);
        ::_exit(status);
    }
    return status;
}
