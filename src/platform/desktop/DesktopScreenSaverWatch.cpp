#include "DesktopScreenSaverWatch.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>

#include "platform/desktop/BusListener.h"

namespace tinkertent {
namespace {

const QString kScreenSaverService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kScreenSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");

QDBusMessage askActiveMessage() {
    QDBusMessage call = QDBusMessage::createMethodCall(kScreenSaverService, kScreenSaverPath, kScreenSaverService,
                                                       QStringLiteral("GetActive"));
    // A desktop without a running saver keeps it that way.
    call.setAutoStartService(false);
    return call;
}

bool saverActiveIn(const QDBusMessage& reply) {
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
           reply.arguments().front().toBool();
}

}  // namespace

struct DesktopScreenSaverWatch::Bus {
    QDBusConnection connection;
};

DesktopScreenSaverWatch::DesktopScreenSaverWatch(Init init)
    : changed_(std::move(init.changed)),
      listener_(std::make_unique<BusListener>([this](const QDBusMessage& message) { heard(message); })) {
    listener_->setUpOffThread([this, address = init.busAddress](BusListener::Setup& setup) {
        // A bus of the test's own (one connection per address), or the session bus.
        QDBusConnection bus = address ? QDBusConnection::connectToBus(*address, "tinkertent-screensaver " + *address)
                                      : QDBusConnection::sessionBus();
        if (!bus.isConnected()) return;
        // From whichever object the service says it (desktops differ), and its comings and goings.
        if (!setup.subscribe(bus, kScreenSaverService, QString(), kScreenSaverService, QStringLiteral("ActiveChanged")))
            return;
        if (!setup.subscribe(bus, QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                             QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameOwnerChanged"),
                             {kScreenSaverService}))
            return;
        // Asked from the main thread, as every answer and signal arrives there in the order the bus
        // sent them: an answer is never taken over a change that came after it.
        setup.post([this, shared = std::make_shared<Bus>(Bus{bus})] {
            bus_ = shared;
            ask();
        });
    });
}

DesktopScreenSaverWatch::~DesktopScreenSaverWatch() = default;

void DesktopScreenSaverWatch::heard(const QDBusMessage& message) {
    const QVariantList arguments = message.arguments();
    if (message.member() == QStringLiteral("ActiveChanged")) {
        if (!arguments.isEmpty()) take(arguments.front().toBool());
        return;
    }
    // NameOwnerChanged(name, old owner, new owner): gone, or come to be asked.
    if (arguments.size() < 3 || arguments[0].toString() != kScreenSaverService) return;
    if (arguments[2].toString().isEmpty()) {
        take(false);
    } else {
        ask();
    }
}

void DesktopScreenSaverWatch::take(bool active) {
    const HideReasons now = reasons_.with(HideReason::desktopScreenSaver, active);
    if (now == reasons_) return;
    reasons_ = now;
    if (changed_) changed_(reasons_);
}

void DesktopScreenSaverWatch::ask() {
    if (!bus_) return;
    auto* watcher = new QDBusPendingCallWatcher(bus_->connection.asyncCall(askActiveMessage()), listener_.get());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, listener_.get(),
                     [this](QDBusPendingCallWatcher* answered) {
                         answered->deleteLater();
                         take(saverActiveIn(answered->reply()));
                     });
}

}  // namespace tinkertent
