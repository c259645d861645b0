#pragma once
// A receiver on the main thread for what a D-Bus connection says, and the way to start watching a
// bus without the main thread ever waiting on it. Connecting to a bus, subscribing to its signals
// (the toolkit asks the bus who owns a name) and asking a service its state can each wait for the
// bus's timeout (25 s) when a bus or a service does not answer. `setUpOffThread` runs such steps
// on a thread of their own, which may wait as long as it must; what they learn comes back to the
// listener's thread, and is dropped when the listener is gone by then. Signals subscribed from
// there arrive on the listener's thread as whole messages.
//
// Made, used and destroyed on one thread (the main one); only `Setup` is used on the worker.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

namespace tinkertent {

class BusListener : public QObject {
    Q_OBJECT

public:
    using Handler = std::function<void(const QDBusMessage&)>;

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
        struct Gate;
        explicit Setup(std::shared_ptr<Gate> gate) : gate_(std::move(gate)) {}
        std::shared_ptr<Gate> gate_;
    };

    // `handler` sees every signal subscribed to.
    explicit BusListener(Handler handler);
    ~BusListener() override;
    BusListener(const BusListener&) = delete;
    BusListener& operator=(const BusListener&) = delete;

    // Starts `work` on a thread of its own, now.
    void setUpOffThread(std::function<void(Setup&)> work);

public slots:
    void deliver(const QDBusMessage& message);

private:
    Handler handler_;
    std::shared_ptr<Setup::Gate> gate_;
};

}  // namespace tinkertent
