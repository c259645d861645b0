#include "StartupWarmUp.h"

#include <sys/stat.h>

#include <QDBusConnection>
#include <QFontDatabase>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/desktop/SessionBusProbe.h"
#include "platform/foundation/ConsoleReporter.h"
#include "platform/foundation/OffThreadWork.h"

namespace tinkertent::StartupWarmUp {
namespace {

using namespace std::chrono_literals;

constexpr const char* kAddress = "DBUS_SESSION_BUS_ADDRESS";
// Far more than a working bus needs for two answers, even on a busy machine.
constexpr auto kProbeLimit = 1000ms;

enum class SessionBus { running, onDemand, none };
SessionBus sessionBus = SessionBus::running;

// The probe's answer, handed from its thread to the main thread.
struct Verdict {
    std::mutex mutex;
    std::condition_variable given;
    std::optional<SessionBusProbe::Answer> answer;
};
std::shared_ptr<Verdict> verdict;
std::chrono::steady_clock::time_point probeDeadline;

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

}  // namespace

void prepare() {
    std::string address;
    sessionBus = findSessionBus(address);
    // An address no transport answers to: connecting fails at once.
    if (sessionBus == SessionBus::none) ::setenv(kAddress, "disabled:", 1);
    if (sessionBus != SessionBus::running) return;
    verdict = std::make_shared<Verdict>();
    probeDeadline = std::chrono::steady_clock::now() + kProbeLimit;
    OffThreadWork::runUnowned("the session bus probe", [to = verdict, address] {
        const auto answer = SessionBusProbe::ask(address, kProbeLimit);
        {
            std::lock_guard lock(to->mutex);
            to->answer = answer;
        }
        to->given.notify_all();
    });
}

void begin() {
    switch (sessionBus) {
        case SessionBus::running: {
            std::optional<SessionBusProbe::Answer> answer = SessionBusProbe::Answer::unknown;  // not asked
            if (verdict) {
                std::unique_lock lock(verdict->mutex);
                verdict->given.wait_until(lock, probeDeadline, [] { return verdict->answer.has_value(); });
                answer = verdict->answer;
            }
            if (answer.value_or(SessionBusProbe::Answer::silent) == SessionBusProbe::Answer::silent) {
                printConsoleLine(ConsoleCategory::desktop, ConsoleLevel::warning,
                                 "⚠️ The session bus does not answer (it took the connection and then said nothing "
                                 "for a second): Tinkertent goes on without it for this run.");
                goWithoutSessionBus();
                break;
            }
            OffThreadWork::runUnowned("the session bus connection", [] { (void)QDBusConnection::sessionBus(); });
            break;
        }
        case SessionBus::none: goWithoutSessionBus(); break;
        // Asked for by name (autolaunch): left to the toolkit.
        case SessionBus::onDemand: break;
    }
    OffThreadWork::runUnowned("the font database", [] { (void)QFontDatabase::families(); });
}

}  // namespace tinkertent::StartupWarmUp
