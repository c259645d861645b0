#pragma once
// A receiver on the main thread for what a D-Bus connection says, and the way to start watching a
// bus without the main thread ever waiting on it. Connecting to a bus, subscribing to its signals
// (the toolkit asks the bus who owns a name) and asking a service its state can each wait for the
// bus's timeout (25 s) when a bus or a service does not answer. `setUpOffThread` runs such steps
// off the main thread (OffThreadWork), where they may wait as long as they must; what they learn
// comes back to the listener's thread, and is dropped when the listener is gone by then. Signals
// subscribed from there arrive on the listener's thread as whole messages.
//
// The signals are subscribed to a relay, an object of the listener's and the set-up's together:
// it outlives a subscription under way, so the set-up holds no lock across the call and the
// listener can go at any time without waiting for the bus. A relay whose listener has gone
// delivers nothing.
//
// Made, used and destroyed on one thread (the main one); only `Setup` is used on the worker.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

#include "platform/foundation/OffThreadWork.h"

namespace tinkertent {

// The object the bus delivers a listener's signals to: on the main thread, handing each message
// to the listener's handler while the listener lives.
class BusListenerRelay : public QObject {
    Q_OBJECT

public:
    std::function<void(const QDBusMessage&)> handler;  // main thread only; emptied when the listener goes

public slots:
    void deliver(const QDBusMessage& message);
};

class BusListener : public QObject {
    Q_OBJECT

public:
    using Handler = std::function<void(const QDBusMessage&)>;
    using Relay = BusListenerRelay;

    // What the worker may do with the listener.
    class Setup {
    public:
        // Subscribes the listener to a signal (an empty path: from any object); false when the
        // listener is gone or the connection refuses.
        bool subscribe(const QDBusConnection& bus, const QString& service, const QString& path,
                       const QString& interface, const QString& name, const QStringList& argumentMatch = {});
        // Runs `work` on the listener's thread, unless the listener is gone by then.
        void post(std::function<void()> work);

    private:
        friend class BusListener;
        Setup(std::shared_ptr<Relay> relay, OffThreadWork::Token token)
            : relay_(std::move(relay)), token_(std::move(token)) {}
        std::shared_ptr<Relay> relay_;
        OffThreadWork::Token token_;
    };

    // `handler` sees every signal subscribed to.
    explicit BusListener(Handler handler);
    ~BusListener() override;
    BusListener(const BusListener&) = delete;
    BusListener& operator=(const BusListener&) = delete;

    // Starts `work` off the main thread, now.
    void setUpOffThread(std::function<void(Setup&)> work);

private:
    std::shared_ptr<Relay> relay_;
    OffThreadWork setUp_{"a bus listener's set-up"};  // last: goes first
};

}  // namespace tinkertent
