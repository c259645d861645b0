#include "BusListener.h"

#include <mutex>
#include <thread>

namespace tinkertent {

// The worker's way to the listener: closed when the listener goes, after which nothing reaches it.
struct BusListener::Setup::Gate {
    std::mutex mutex;
    BusListener* listener = nullptr;
};

bool BusListener::Setup::subscribe(const QDBusConnection& bus, const QString& service, const QString& path,
                                   const QString& interface, const QString& name, const QStringList& argumentMatch) {
    // Held while subscribing, so the listener cannot go meanwhile.
    std::lock_guard lock(gate_->mutex);
    if (gate_->listener == nullptr) return false;
    QDBusConnection connection = bus;
    return connection.connect(service, path, interface, name, argumentMatch, QString(), gate_->listener,
                              SLOT(deliver(QDBusMessage)));
}

void BusListener::Setup::post(std::function<void()> work) {
    std::lock_guard lock(gate_->mutex);
    // A posted call whose receiver is destroyed before it runs is dropped with it.
    if (gate_->listener != nullptr) QMetaObject::invokeMethod(gate_->listener, std::move(work), Qt::QueuedConnection);
}

BusListener::BusListener(Handler handler) : handler_(std::move(handler)), gate_(std::make_shared<Setup::Gate>()) {
    gate_->listener = this;
}

BusListener::~BusListener() {
    std::lock_guard lock(gate_->mutex);
    gate_->listener = nullptr;
}

void BusListener::setUpOffThread(std::function<void(Setup&)> work) {
    // Not joined: a bus that never answers keeps its thread, never the program.
    std::thread([gate = gate_, work = std::move(work)] {
        Setup setup(gate);
        work(setup);
    }).detach();
}

void BusListener::deliver(const QDBusMessage& message) {
    if (handler_) handler_(message);
}

}  // namespace tinkertent
