#pragma once
// A bus daemon of the test's own, and a connection on it for the stand-in services.

#include <signal.h>

#include <QDBusConnection>
#include <QProcess>
#include <QString>

#include "support/Wait.h"

namespace tinkertent::testsupport {

class PrivateBus {
public:
    PrivateBus() {
        daemon_.start("dbus-daemon", {"--session", "--nofork", "--print-address"});
        if (!daemon_.waitForStarted()) return;
        if (!waitUntil([&] { return daemon_.canReadLine() || daemon_.waitForReadyRead(100); })) return;
        address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
        services_ = QDBusConnection::connectToBus(address_, "services " + address_);
    }
    ~PrivateBus() {
        resume();
        QDBusConnection::disconnectFromBus("services " + address_);
        daemon_.kill();
        daemon_.waitForFinished();
    }
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    bool ok() const { return !address_.isEmpty() && services_.isConnected(); }
    // Stops the daemon where it is, as a bus that has hung stops answering, and lets it go on.
    void pause() { sendToDaemon(SIGSTOP); }
    void resume() { sendToDaemon(SIGCONT); }
    const QString& address() const { return address_; }
    QDBusConnection& services() { return services_; }

private:
    void sendToDaemon(int number) {
        if (daemon_.processId() > 0) ::kill(static_cast<pid_t>(daemon_.processId()), number);
    }

    QProcess daemon_;
    QString address_;
    QDBusConnection services_{QString()};
};

}  // namespace tinkertent::testsupport
