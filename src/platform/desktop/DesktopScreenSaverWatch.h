#pragma once
// Whether the desktop's screen-saver service (org.freedesktop.ScreenSaver on the session bus, where
// a desktop offers one) says its saver or lock screen is active: asked once (`GetActive`), then
// followed through its `ActiveChanged` signal, and through the name's owner: a service that starts
// later is asked then, and one that leaves takes its saver with it. The service is never started
// for the asking. Every step runs off the main thread or asynchronously (BusListener), so a bus or
// a service that does not answer holds nothing up: until it answers, the saver counts as off.
// Main thread only; the set-up's worker gets the bus's address, and what it learns comes back
// through the listener.

#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include "platform/desktop/HideReasons.h"

class QDBusMessage;

namespace tinkertent {

class BusListener;

class DesktopScreenSaverWatch {
public:
    struct Init {
        // The session bus when absent (tests give a bus of their own).
        std::optional<QString> busAddress{};
        // Told each time the reasons change.
        std::function<void(HideReasons)> changed{};
    };

    explicit DesktopScreenSaverWatch(Init init);
    ~DesktopScreenSaverWatch();
    DesktopScreenSaverWatch(const DesktopScreenSaverWatch&) = delete;
    DesktopScreenSaverWatch& operator=(const DesktopScreenSaverWatch&) = delete;

    // `desktopScreenSaver` while the service says its saver is active.
    HideReasons reasons() const { return reasons_; }

private:
    struct Bus;
    void heard(const QDBusMessage& message);
    void take(bool active);
    // Asks whether the saver is active, answered on the main thread.
    void ask();

    std::function<void(HideReasons)> changed_;
    HideReasons reasons_{};
    std::shared_ptr<Bus> bus_;  // once listening
    std::unique_ptr<BusListener> listener_;
};

}  // namespace tinkertent
