// A listener hears a service's signals from that service alone, as its owner changes, and
// subscribing by the service's name never holds up the process's other calls on the bus, even on
// a bus that has stopped answering.

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "platform/desktop/BusListener.h"
#include "platform/desktop/SessionBusProbe.h"
#include "platform/foundation/OffThreadWork.h"
#include "support/MainThreadLoop.h"
#include "support/PrivateBus.h"
#include "support/SilentBus.h"
#include "support/Wait.h"

namespace tinkertent {
namespace {

using namespace std::chrono_literals;
using testsupport::waitUntil;

const QString kService = "org.example.Circus";
const QString kInterface = "org.example.Circus";

QDBusMessage ping(int n) {
    QDBusMessage signal = QDBusMessage::createSignal("/org/example/Circus", kInterface, "Ping");
    signal << n;
    return signal;
}

TEST(BusListener, HearsANamedServiceFromItsOwnerAloneAsTheOwnerChanges) {
    testsupport::MainThreadLoop mainThread;
    testsupport::PrivateBus bus;
    ASSERT_TRUE(bus.ok());
    QDBusConnection other = QDBusConnection::connectToBus(bus.address(), "other " + bus.address());
    ASSERT_TRUE(bus.services().registerService(kService));

    std::vector<int> heard;
    BusListener listener([&](const QDBusMessage& message) { heard.push_back(message.arguments().value(0).toInt()); });
    listener.setUpOffThread([address = bus.address()](BusListener::Setup& setup) {
        const QDBusConnection connection = QDBusConnection::connectToBus(address, "listener " + address);
        const bool ok = setup.subscribe(connection, kService, QString(), kInterface, "Ping");
        setup.post([ok] { EXPECT_TRUE(ok); });
    });
    const auto heardOf = [&](int n) { return std::find(heard.begin(), heard.end(), n) != heard.end(); };
    // Said until heard: the subscription is made on the worker.
    ASSERT_TRUE(waitUntil([&] {
        bus.services().send(ping(0));
        return heardOf(0);
    }));

    // Another sender's word is not the service's; the owner's, said after it, is.
    other.send(ping(1));
    bus.services().send(ping(2));
    ASSERT_TRUE(waitUntil([&] { return heardOf(2); }));
    EXPECT_FALSE(heardOf(1));

    // The name passes to the other connection: from then on it is the service.
    ASSERT_TRUE(bus.services().unregisterService(kService));
    ASSERT_TRUE(other.registerService(kService));
    ASSERT_TRUE(waitUntil([&] {
        other.send(ping(3));
        return heardOf(3);
    }));
    bus.services().send(ping(4));
    other.send(ping(5));
    ASSERT_TRUE(waitUntil([&] { return heardOf(5); }));
    EXPECT_FALSE(heardOf(4));
    QDBusConnection::disconnectFromBus("other " + bus.address());
    QDBusConnection::disconnectFromBus("listener " + bus.address());
}

TEST(BusListener, SubscribingByNameOnABusThatStopsAnsweringHoldsUpNoOtherCall) {
    testsupport::MainThreadLoop mainThread;
    testsupport::SilentBus silent(testsupport::SilentBus::Until::afterProbe);
    ASSERT_TRUE(silent.ok());
    // The first connection is answered in full, every later one only its Hello.
    ASSERT_EQ(SessionBusProbe::ask(silent.address(), 60s), SessionBusProbe::Answer::answers);
    const QString address = QString::fromStdString(silent.address());
    QDBusConnection connection = QDBusConnection::connectToBus(address, "stalled " + address);
    ASSERT_TRUE(connection.isConnected());

    auto listener = std::make_unique<BusListener>([](const QDBusMessage&) {});
    listener->setUpOffThread([connection](BusListener::Setup& setup) {
        setup.subscribe(connection, kService, QString(), kInterface, "Ping");
    });
    // The set-up waits for the owner of the name, which the bus never says.
    ASSERT_TRUE(waitUntil([&] {
        for (const auto& call : silent.unanswered())
            if (call == "org.freedesktop.DBus GetNameOwner " + kService.toStdString()) return true;
        return false;
    }));

    // A call from this thread is sent at once all the same.
    QDBusMessage call = QDBusMessage::createMethodCall("org.example.Other", "/", "org.example.Other", "Hello");
    const auto before = std::chrono::steady_clock::now();
    const QDBusPendingCall pending = connection.asyncCall(call);
    EXPECT_LT(std::chrono::steady_clock::now() - before, 2s) << "the call waited for the bus";
    (void)pending;

    listener.reset();
    silent.close();
    EXPECT_TRUE(OffThreadWork::waitAtQuit(60s).empty());
    QDBusConnection::disconnectFromBus("stalled " + address);
}

}  // namespace
}  // namespace tinkertent
