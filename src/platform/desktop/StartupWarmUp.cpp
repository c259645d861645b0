#include "StartupWarmUp.h"

#include <sys/stat.h>

#include <QDBusConnection>
#include <QFontDatabase>

#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>

namespace tinkertent::StartupWarmUp {
namespace {

constexpr const char* kAddress = "DBUS_SESSION_BUS_ADDRESS";

enum class SessionBus { running, onDemand, none };
SessionBus sessionBus = SessionBus::running;

// Where the bus library would find the session bus: the address given, else the user's bus in
// the runtime folder, else one it starts (autolaunch).
SessionBus findSessionBus() {
    if (const char* address = std::getenv(kAddress); address != nullptr && *address != '\0') {
        return std::string_view(address).starts_with("autolaunch:") ? SessionBus::onDemand : SessionBus::running;
    }
    struct stat socket {};
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && ::stat((std::string(runtime) + "/bus").c_str(), &socket) == 0 && S_ISSOCK(socket.st_mode))
        return SessionBus::running;
    return SessionBus::none;
}

}  // namespace

void prepare() {
    sessionBus = findSessionBus();
    // An address no transport answers to: connecting fails at once.
    if (sessionBus == SessionBus::none) ::setenv(kAddress, "disabled:", 1);
}

void begin() {
    switch (sessionBus) {
        case SessionBus::running: std::thread([] { (void)QDBusConnection::sessionBus(); }).detach(); break;
        case SessionBus::none:
            // The toolkit keeps this first answer for the whole run; the program's children get
            // the environment it came with.
            (void)QDBusConnection::sessionBus();
            ::unsetenv(kAddress);
            break;
        // Asked for by name (autolaunch): left to the toolkit.
        case SessionBus::onDemand: break;
    }
    std::thread([] { (void)QFontDatabase::families(); }).detach();
}

}  // namespace tinkertent::StartupWarmUp
