#pragma once
// A receiver on the main thread for what a D-Bus connection says, and the way to start watching a
// bus without the main thread ever waiting on it. Connecting to a bus, subscribing to its signals
// and asking a service its state can each wait for the bus's timeout (25 s) when a bus or a
// service does not answer. `setUpOffThread` runs such steps off the main thread (OffThreadWork),
// where they may wait as long as they must; what they learn comes back to the listener's thread,
// and is dropped when the listener is gone by then. Signals subscribed from there arrive on the
// listener's thread as whole messages.
//
// A subscription to a service by its well-known name hears only that name's owner, as the toolkit
// would, but the owner is followed here: the toolkit would ask the bus who owns the name from its
// own bus thread while it holds the connection's lock, and every call from any thread (the main
// one's too: a file shown in the file browser, the tray's answers) would wait on a bus that does
// not answer. Here the name's owner is asked on the worker, and its changes are heard.
//
// The signals are subscribed to a relay, an object of the listener's and the set-up's together:
// it outlives a subscription under way, so the set-up holds no lock across the call and the
// listener can go at any time without waiting for the bus. A relay whose listener has gone
// delivers nothing.
//
// Made, used and destroyed on one thread (the main one); only `Setup` is used on the worker.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QHash>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/foundation/OffThreadWork.h"

namespace tinkertent {

// The object the bus delivers a listener's signals to: on the main thread, handing each message
// to the listener's handler while the listener lives, once it comes from the service it was
// subscribed from.
class BusListenerRelay : public QObject {
    Q_OBJECT

public:
    std::function<void(const QDBusMessage&)> handler;  // main thread only; emptied when the listener goes

    // A subscription by a service's well-known name: its signals count from that name's owner.
    void expect(const QString& interface, const QString& member, const QString& service);
    // The name's owner as the bus said on being asked, unless a change of owner was heard since.
    void ownerAnswered(const QString& service, const QString& owner);

public slots:
    void deliver(const QDBusMessage& message);
    // NameOwnerChanged of a followed name.
    void ownerChanged(const QDBusMessage& message);

private:
    // Set on the worker, read on the main thread; held only while the tables are read or written.
    struct Expected {
        QString interface;
        QString member;
        QString service;
    };
    std::mutex mutex_;
    std::vector<Expected> expected_;
    QHash<QString, QString> owners_;  // well-known name → its owner's unique name ("" while none)
};

class BusListener : public QObject {
    Q_OBJECT

public:
    using Handler = std::function<void(const QDBusMessage&)>;
    using Relay = BusListenerRelay;

    // What the worker may do with the listener.
    class Setup {
    public:
        // Subscribes the listener to a signal (an empty path: from any object; an empty service:
        // from any sender); false when the listener is gone or the connection refuses. From a
        // well-known name, this asks the bus who owns it (and waits for the answer).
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
