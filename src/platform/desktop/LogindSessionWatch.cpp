#include "LogindSessionWatch.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>

#include <cstdlib>

#include "platform/desktop/BusListener.h"

namespace tinkertent {
namespace {

const QString kLogind = QStringLiteral("org.freedesktop.login1");
const QString kSessionInterface = QStringLiteral("org.freedesktop.login1.Session");
const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kLockedHint = QStringLiteral("LockedHint");
const QString kActiveProperty = QStringLiteral("Active");

QString logindSessionToAsk(const QString& given) {
    if (!given.isEmpty()) return given;
    const char* id = std::getenv("XDG_SESSION_ID");
    return id != nullptr && *id != '\0' ? QString::fromLocal8Bit(id) : QStringLiteral("auto");
}

QVariantMap propertyMapOf(const QVariant& argument) {
    return argument.canConvert<QDBusArgument>() ? qdbus_cast<QVariantMap>(argument.value<QDBusArgument>())
                                                : argument.toMap();
}

}  // namespace

struct LogindSessionWatch::Bus {
    QDBusConnection connection;
    QString session;  // the session's object path
};

LogindSessionWatch::LogindSessionWatch(Init init)
    : changed_(std::move(init.changed)),
      listener_(std::make_unique<BusListener>([this](const QDBusMessage& message) { heard(message); })) {
    listener_->setUpOffThread(
        [this, address = init.busAddress, id = logindSessionToAsk(init.sessionId)](BusListener::Setup& setup) {
            // A bus of the test's own (one connection per address), or the system bus.
            QDBusConnection bus = address ? QDBusConnection::connectToBus(*address, "tinkertent-logind " + *address)
                                          : QDBusConnection::systemBus();
            if (!bus.isConnected()) return;
            QDBusMessage find = QDBusMessage::createMethodCall(kLogind, QStringLiteral("/org/freedesktop/login1"),
                                                               QStringLiteral("org.freedesktop.login1.Manager"),
                                                               QStringLiteral("GetSession"));
            find << id;
            const QDBusMessage found = bus.call(find, QDBus::Block);
            if (found.type() != QDBusMessage::ReplyMessage || found.arguments().isEmpty()) return;
            const QString path = qdbus_cast<QDBusObjectPath>(found.arguments().front()).path();
            if (path.isEmpty()) return;
            // Listening first, then reading: a change in between is heard.
            if (!setup.subscribe(bus, kLogind, path, kPropertiesInterface, QStringLiteral("PropertiesChanged"),
                                 {kSessionInterface}))
                return;
            // Read from the main thread, as every answer and signal arrives there in the order the bus
            // sent them: an answer is never taken over a change that came after it.
            setup.post([this, shared = std::make_shared<Bus>(Bus{bus, path})] {
                bus_ = shared;
                ask({kLockedHint, kActiveProperty});
            });
        });
}

LogindSessionWatch::~LogindSessionWatch() = default;

void LogindSessionWatch::heard(const QDBusMessage& message) {
    // PropertiesChanged(interface, changed, invalidated), of the session's interface only.
    const QVariantList arguments = message.arguments();
    if (arguments.size() < 3 || arguments[0].toString() != kSessionInterface) return;
    take(propertyMapOf(arguments[1]));
    ask(arguments[2].toStringList());
}

void LogindSessionWatch::take(const QVariantMap& properties) {
    HideReasons now = reasons_;
    if (const auto locked = properties.find(kLockedHint); locked != properties.end())
        now = now.with(HideReason::sessionLocked, locked->toBool());
    if (const auto active = properties.find(kActiveProperty); active != properties.end())
        now = now.with(HideReason::sessionInactive, !active->toBool());
    if (now == reasons_) return;
    reasons_ = now;
    if (changed_) changed_(reasons_);
}

void LogindSessionWatch::ask(const QStringList& names) {
    if (!bus_) return;
    for (const QString& name : names) {
        if (name != kLockedHint && name != kActiveProperty) continue;
        QDBusMessage get =
            QDBusMessage::createMethodCall(kLogind, bus_->session, kPropertiesInterface, QStringLiteral("Get"));
        get << kSessionInterface << name;
        auto* watcher = new QDBusPendingCallWatcher(bus_->connection.asyncCall(get), listener_.get());
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, listener_.get(),
                         [this, name](QDBusPendingCallWatcher* answered) {
                             answered->deleteLater();
                             const QDBusMessage reply = answered->reply();
                             if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return;
                             take({{name, qdbus_cast<QDBusVariant>(reply.arguments().front()).variant()}});
                         });
    }
}

}  // namespace tinkertent
