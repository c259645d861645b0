#pragma once
// Whether the login manager (systemd-logind) says this session cannot be seen: locked (the
// session's `LockedHint`, which screen lockers set) or not the active one on its seat (`Active`
// false: another user's session is in front, or the console switched away). The session is found
// with the manager's `GetSession` (XDG_SESSION_ID, or "auto": the caller's own session, else the
// user's display session); both properties are then read once and followed through the
// session's `PropertiesChanged`. Every step runs off the main thread or asynchronously
// (BusListener), so a bus or a logind that does not answer holds nothing up: until it answers, the
// session counts as seen. Without logind there is nothing to say. Main thread only; the set-up's
// worker gets the bus's address and the session's id, and what it learns comes back through the
// listener.

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

#include "platform/desktop/HideReasons.h"

class QDBusMessage;

namespace tinkertent {

class BusListener;

class LogindSessionWatch {
public:
    struct Init {
        // The bus logind is on: the system bus when absent (tests give a bus of their own).
        std::optional<QString> busAddress{};
        // The session asked for; XDG_SESSION_ID, else "auto", when empty.
        QString sessionId{};
        // Told each time the reasons change.
        std::function<void(HideReasons)> changed{};
    };

    explicit LogindSessionWatch(Init init);
    ~LogindSessionWatch();
    LogindSessionWatch(const LogindSessionWatch&) = delete;
    LogindSessionWatch& operator=(const LogindSessionWatch&) = delete;

    // `sessionLocked` and `sessionInactive`, as logind said last.
    HideReasons reasons() const { return reasons_; }

private:
    struct Bus;
    void heard(const QDBusMessage& message);
    // Takes what a property map says of the two properties.
    void take(const QVariantMap& properties);
    // Reads the properties the session said changed without giving their values.
    void ask(const QStringList& names);

    std::function<void(HideReasons)> changed_;
    HideReasons reasons_{};
    std::shared_ptr<Bus> bus_;  // once the session is found
    std::unique_ptr<BusListener> listener_;
};

}  // namespace tinkertent
