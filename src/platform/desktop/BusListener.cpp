#include "BusListener.h"

#include "platform/foundation/MainThread.h"

namespace tinkertent {
namespace {

const QString kBus = QStringLiteral("org.freedesktop.DBus");

// A name some connection claims, whose owner changes: not the bus itself, not a connection's own
// unique name.
bool isWellKnown(const QString& service) {
    return !service.isEmpty() && service != kBus && !service.startsWith(QLatin1Char(':'));
}

}  // namespace

void BusListenerRelay::expect(const QString& interface, const QString& member, const QString& service) {
    std::lock_guard lock(mutex_);
    expected_.push_back({interface, member, service});
    if (!owners_.contains(service)) owners_.insert(service, QString());
}

void BusListenerRelay::ownerAnswered(const QString& service, const QString& owner) {
    std::lock_guard lock(mutex_);
    // An owner heard changing since is newer than the answer.
    if (auto known = owners_.find(service); known != owners_.end() && known->isEmpty()) *known = owner;
}

void BusListenerRelay::ownerChanged(const QDBusMessage& message) {
    const QVariantList arguments = message.arguments();
    if (message.service() != kBus || arguments.size() < 3) return;
    std::lock_guard lock(mutex_);
    if (auto known = owners_.find(arguments[0].toString()); known != owners_.end()) *known = arguments[2].toString();
}

void BusListenerRelay::deliver(const QDBusMessage& message) {
    {
        std::lock_guard lock(mutex_);
        bool named = false;
        bool fromOwner = false;
        for (const Expected& e : expected_) {
            if (e.interface != message.interface() || (!e.member.isEmpty() && e.member != message.member())) continue;
            named = true;
            const QString owner = owners_.value(e.service);
            fromOwner = fromOwner || (!owner.isEmpty() && owner == message.service());
        }
        // Said by another sender than the name's owner: not the service's word.
        if (named && !fromOwner) return;
    }
    if (handler) handler(message);
}

bool BusListener::Setup::subscribe(const QDBusConnection& bus, const QString& service, const QString& path,
                                   const QString& interface, const QString& name, const QStringList& argumentMatch) {
    // No lock: the relay lives as long as this set-up does, whatever the listener does meanwhile.
    if (token_.cancelled()) return false;
    QDBusConnection connection = bus;
    if (!isWellKnown(service)) {
        return connection.connect(service, path, interface, name, argumentMatch, QString(), relay_.get(),
                                  SLOT(deliver(QDBusMessage)));
    }
    // From any sender to the toolkit, and sorted by owner here; the owner's changes first, then
    // who owns the name now.
    relay_->expect(interface, name, service);
    if (!connection.connect(kBus, QString(), kBus, QStringLiteral("NameOwnerChanged"), {service}, QString(),
                            relay_.get(), SLOT(ownerChanged(QDBusMessage))) ||
        !connection.connect(QString(), path, interface, name, argumentMatch, QString(), relay_.get(),
                            SLOT(deliver(QDBusMessage)))) {
        return false;
    }
    QDBusMessage ask = QDBusMessage::createMethodCall(kBus, QStringLiteral("/org/freedesktop/DBus"), kBus,
                                                      QStringLiteral("GetNameOwner"));
    ask << service;
    const QDBusMessage owner = connection.call(ask);
    if (owner.type() == QDBusMessage::ReplyMessage)
        relay_->ownerAnswered(service, owner.arguments().value(0).toString());
    return true;
}

void BusListener::Setup::post(std::function<void()> work) { token_.post(std::move(work)); }

BusListener::BusListener(Handler handler)
    // Deleted on its own thread, whichever of the listener and a set-up lets go of it last.
    : relay_(new Relay(), [](Relay* relay) {
          if (mainthread::isMainThread()) {
              delete relay;
          } else {
              relay->deleteLater();
          }
      }) {
    relay_->handler = std::move(handler);
}

BusListener::~BusListener() { relay_->handler = nullptr; }

void BusListener::setUpOffThread(std::function<void(Setup&)> work) {
    setUp_.run([relay = relay_, token = setUp_.token(), work = std::move(work)] {
        Setup setup(relay, token);
        work(setup);
    });
}

}  // namespace tinkertent

// BusListener's meta-object code, compiled here: the headers it needs are read once, with this file's.
#include "moc_BusListener.cpp"
