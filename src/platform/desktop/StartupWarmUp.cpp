#include "StartupWarmUp.h"

#include <sys/stat.h>

#include <QAccessible>
#include <QDBusConnection>
#include <QFontDatabase>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/desktop/SessionBusProbe.h"
#include "platform/desktop/StartupFonts.h"
#include "platform/foundation/ConsoleReporter.h"
#include "platform/foundation/OffThreadWork.h"

namespace tinkertent::StartupWarmUp {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr const char* kAddress = "DBUS_SESSION_BUS_ADDRESS";
// Far more than a working bus needs for two answers, even on a busy machine.
constexpr auto kProbeLimit = 1000ms;

enum class SessionBus { running, onDemand, none };
SessionBus sessionBus = SessionBus::running;

constexpr const char* kAccessibilityAddress = "AT_SPI_BUS_ADDRESS";

// The probe's findings, handed from its thread to the main thread.
struct Verdict {
    std::mutex mutex;
    std::condition_variable given;
    std::optional<SessionBusProbe::Findings> findings;
};
std::shared_ptr<Verdict> verdict;
std::chrono::steady_clock::time_point probeDeadline;

// The toolkit's own connection to the session bus: whether it is made (or known not to be), and
// what waits for that. Main thread.
bool settled = true;
std::vector<std::function<void()>> whenSettled;

// Where the bus library would find the session bus: the address given, else the user's bus in
// the runtime folder, else one it starts (autolaunch).
SessionBus findSessionBus(std::string& address) {
    if (const char* given = std::getenv(kAddress); given != nullptr && *given != '\0') {
        address = given;
        return address.starts_with("autolaunch:") ? SessionBus::onDemand : SessionBus::running;
    }
    struct stat socket {};
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && ::stat((std::string(runtime) + "/bus").c_str(), &socket) == 0 &&
        S_ISSOCK(socket.st_mode)) {
        address = "unix:path=" + std::string(runtime) + "/bus";
        return SessionBus::running;
    }
    return SessionBus::none;
}

// The toolkit keeps its first answer about the session bus for the whole run: asked while no
// transport answers to the address, it goes without. The program's children get the environment
// it came with.
void goWithoutSessionBus() {
    const char* given = std::getenv(kAddress);
    const std::optional<std::string> original = given != nullptr ? std::optional<std::string>(given) : std::nullopt;
    ::setenv(kAddress, "disabled:", 1);
    (void)QDBusConnection::sessionBus();
    if (original && *original != "disabled:") {
        ::setenv(kAddress, original->c_str(), 1);
    } else {
        ::unsetenv(kAddress);
    }
}

// The toolkit's accessibility bridge, made now rather than as the first window shows: there it
// would ask the session bus on the main thread whether the session wants accessibility and
// where its bus is (waiting up to 25 s for a bus that has stopped answering), and connect to the
// accessibility bus behind the connection the session bus warm-up is making. Told the address
// the probe found (or, where it found none, an address no transport answers to, which leaves
// accessibility off for the run), it asks the session bus nothing. An address the user gave is
// the bridge's to use. The program's children get the environment it came with.
void makeAccessibilityBridge(const std::optional<std::string>& bus) {
    const char* given = std::getenv(kAccessibilityAddress);
    if (given != nullptr && *given != '\0') {
        (void)QAccessible::isActive();
        return;
    }
    ::setenv(kAccessibilityAddress, bus ? bus->c_str() : "disabled:", 1);
    (void)QAccessible::isActive();
    ::unsetenv(kAccessibilityAddress);
}

void settle() {
    settled = true;
    for (auto& then : std::exchange(whenSettled, {})) then();
}

// The toolkit's session bus connection, begun on a thread of its own.
void connectSessionBus() {
    settled = false;
    // Made once and never destroyed: the connection is the run's.
    static OffThreadWork* const connecting = new OffThreadWork("the session bus connection");
    connecting->run([] { return QDBusConnection::sessionBus().isConnected(); }, [](bool) { settle(); });
}

}  // namespace

void prepare() {
    std::string address;
    sessionBus = findSessionBus(address);
    // An address no transport answers to: connecting fails at once.
    if (sessionBus == SessionBus::none) ::setenv(kAddress, "disabled:", 1);
    if (sessionBus != SessionBus::running) return;
    verdict = std::make_shared<Verdict>();
    probeDeadline = std::chrono::steady_clock::now() + kProbeLimit;
    OffThreadWork::runUnowned("the session bus probe", [to = verdict, address, deadline = probeDeadline] {
        auto findings = SessionBusProbe::askAboutAccessibility(address, kProbeLimit);
        // The toolkit connects to the accessibility bus on the main thread: it too must answer.
        if (findings.accessibilityBus) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0 ||
                SessionBusProbe::ask(*findings.accessibilityBus, left) != SessionBusProbe::Answer::answers) {
                findings.accessibilityBus.reset();
            }
        }
        {
            std::lock_guard lock(to->mutex);
            to->findings = std::move(findings);
        }
        to->given.notify_all();
    });
}

void begin() {
    switch (sessionBus) {
        case SessionBus::running: {
            std::optional<SessionBusProbe::Findings> findings = SessionBusProbe::Findings{};  // not asked
            if (verdict) {
                std::unique_lock lock(verdict->mutex);
                verdict->given.wait_until(lock, probeDeadline, [] { return verdict->findings.has_value(); });
                findings = verdict->findings;
            }
            if (!findings || findings->answer == SessionBusProbe::Answer::silent) {
                printConsoleLine(ConsoleCategory::desktop, ConsoleLevel::warning,
                                 "⚠️ The session bus does not answer (it took the connection and then said nothing "
                                 "for a second): Tinkertent goes on without it for this run.");
                goWithoutSessionBus();
                break;
            }
            // Before the toolkit's session bus connection is begun, which holds every other
            // connection of the toolkit's until it is made.
            makeAccessibilityBridge(findings->accessibilityBus);
            connectSessionBus();
            break;
        }
        case SessionBus::none: goWithoutSessionBus(); break;
        // Asked for by name (autolaunch): left to the toolkit.
        case SessionBus::onDemand: break;
    }
    OffThreadWork::runUnowned("the font database", [] {
        // Added while the database is not yet read, it is read with the rest.
        (void)StartupFonts::addIsolatesFont();
        (void)QFontDatabase::families();
    });
}

void whenSessionBusSettled(std::function<void()> then) {
    if (settled) {
        then();
    } else {
        whenSettled.push_back(std::move(then));
    }
}

}  // namespace tinkertent::StartupWarmUp
