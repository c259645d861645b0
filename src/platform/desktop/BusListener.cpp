#include "BusListener.h"

#include "platform/foundation/MainThread.h"

namespace tinkertent {

bool BusListener::Setup::subscribe(const QDBusConnection& bus, const QString& service, const QString& path,
                                   const QString& interface, const QString& name, const QStringList& argumentMatch) {
    // No lock: the relay lives as long as this set-up does, whatever the listener does meanwhile.
    if (token_.cancelled()) return false;
    QDBusConnection connection = bus;
    return connection.connect(service, path, interface, name, argumentMatch, QString(), relay_.get(),
                              SLOT(deliver(QDBusMessage)));
}

void BusListener::Setup::post(std::function<void()> work) { token_.post(std::move(work)); }

void BusListenerRelay::deliver(const QDBusMessage& message) {
    if (handler) handler(message);
}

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
