// The program's icon in a tray host on the session bus: offered to a watcher that has a host,
// read and clicked by the host over the bus, followed as the watcher comes and goes; and a bus
// that stops answering after the connection holds nothing up.

#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QImage>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "platform/desktop/SessionBusProbe.h"
#include "platform/desktop/StatusNotifierItem.h"
#include "platform/foundation/OffThreadWork.h"
#include "support/BusMenuHost.h"
#include "support/FakeStatusNotifierWatcher.h"
#include "support/MainThreadLoop.h"
#include "support/PrivateBus.h"
#include "support/SilentBus.h"
#include "support/Wait.h"

namespace tinkertent {
namespace {

using namespace std::chrono_literals;
using testsupport::waitUntil;

const QString kWatcher = "org.kde.StatusNotifierWatcher";
const QString kItem = "org.kde.StatusNotifierItem";

// Asks the item over the bus, as a host does, and waits for its answer (the item answers on this
// thread).
QDBusMessage askItem(QDBusConnection& bus, const QString& item, const QString& interface, const QString& member,
                     const QVariantList& arguments) {
    return testsupport::askOverBus(bus, item, "/StatusNotifierItem", interface, member, arguments);
}

// The sizes of the icons in an a(iiay).
std::vector<int> widthsOf(const QVariant& pixmaps) {
    std::vector<int> widths;
    const auto argument = pixmaps.value<QDBusArgument>();
    argument.beginArray();
    while (!argument.atEnd()) {
        int width = 0;
        int height = 0;
        QByteArray pixels;
        argument.beginStructure();
        argument >> width >> height >> pixels;
        argument.endStructure();
        EXPECT_EQ(pixels.size(), width * height * 4);
        widths.push_back(width);
    }
    argument.endArray();
    return widths;
}

class StatusNotifierItemBus : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(bus.ok()); }
    void makeItem() {
        item = std::make_unique<StatusNotifierItem>(StatusNotifierItem::Init{
            .changed = [this] { ++changes; },
            .activated = [this](QPoint at) { activatedAt.push_back(at); },
            .menuAsked = [this](QPoint at) { menuAskedAt.push_back(at); },
            .busAddress = bus.address(),
        });
    }
    void startWatcher() {
        ASSERT_TRUE(bus.services().registerVirtualObject("/StatusNotifierWatcher", &watcher));
        ASSERT_TRUE(bus.services().registerService(kWatcher));
    }
    void TearDown() override {
        item.reset();
        bus.services().unregisterObject("/StatusNotifierWatcher");
    }

    testsupport::MainThreadLoop mainThread;
    testsupport::PrivateBus bus;
    testsupport::FakeStatusNotifierWatcher watcher;
    std::unique_ptr<StatusNotifierItem> item;
    int changes = 0;
    std::vector<QPoint> activatedAt;
    std::vector<QPoint> menuAskedAt;
};

TEST_F(StatusNotifierItemBus, IsOfferedToAHostThatReadsAndClicksItAndFollowsTheWatcher) {
    makeItem();
    ASSERT_TRUE(waitUntil([&] { return item->settled(); }));
    EXPECT_FALSE(item->hostPresent()) << "no watcher yet";

    // A watcher with a host starts: the item registers with it by its connection's name.
    startWatcher();
    ASSERT_TRUE(waitUntil([&] { return item->registered(); }));
    EXPECT_TRUE(item->hostPresent());
    ASSERT_EQ(watcher.items.size(), 1u);
    const QString name = watcher.items[0];
    EXPECT_TRUE(name.startsWith(':')) << name.toStdString();

    // What the host reads.
    QImage ticket(64, 64, QImage::Format_ARGB32_Premultiplied);
    ticket.fill(QColor(250, 200, 60));
    item->setIcon(ticket);
    item->setToolTip("Tinkertent — open the tiny circus (3)");
    const QDBusMessage all = askItem(bus.services(), name, "org.freedesktop.DBus.Properties", "GetAll", {kItem});
    ASSERT_EQ(all.type(), QDBusMessage::ReplyMessage) << all.errorMessage().toStdString();
    const QVariantMap properties = qdbus_cast<QVariantMap>(all.arguments().value(0));
    EXPECT_EQ(properties.value("Title").toString(), "Tinkertent");
    EXPECT_EQ(properties.value("Status").toString(), "Active");
    EXPECT_FALSE(properties.value("ItemIsMenu").toBool()) << "its menu is its own, opened where it is asked for";
    EXPECT_EQ(widthsOf(properties.value("IconPixmap")), (std::vector<int>{16, 22, 24, 32, 48, 64}));
    const QDBusMessage tip =
        askItem(bus.services(), name, "org.freedesktop.DBus.Properties", "Get", {kItem, QString("ToolTip")});
    ASSERT_EQ(tip.type(), QDBusMessage::ReplyMessage) << tip.errorMessage().toStdString();
    const auto tipArgument = tip.arguments().value(0).value<QDBusVariant>().variant().value<QDBusArgument>();
    QString iconName;
    QString title;
    tipArgument.beginStructure();
    tipArgument >> iconName;
    tipArgument.beginArray();
    tipArgument.endArray();
    tipArgument >> title;
    tipArgument.endStructure();
    EXPECT_EQ(title, "Tinkertent — open the tiny circus (3)");

    // Its clicks, where they were.
    askItem(bus.services(), name, kItem, "Activate", {10, 20});
    askItem(bus.services(), name, kItem, "ContextMenu", {30, 40});
    ASSERT_TRUE(waitUntil([&] { return !activatedAt.empty() && !menuAskedAt.empty(); }));
    EXPECT_EQ(activatedAt, std::vector<QPoint>{QPoint(10, 20)});
    EXPECT_EQ(menuAskedAt, std::vector<QPoint>{QPoint(30, 40)});

    // The watcher goes, and comes back without a host, then with one: registered anew.
    const int before = changes;
    ASSERT_TRUE(bus.services().unregisterService(kWatcher));
    ASSERT_TRUE(waitUntil([&] { return !item->hostPresent(); }));
    EXPECT_GT(changes, before);
    watcher.hostRegistered = false;
    ASSERT_TRUE(bus.services().registerService(kWatcher));
    testsupport::runEventsFor(300ms);
    EXPECT_FALSE(item->hostPresent()) << "a watcher without a host shows nothing";
    watcher.hostRegistered = true;
    bus.services().send(QDBusMessage::createSignal("/StatusNotifierWatcher", kWatcher, "StatusNotifierHostRegistered"));
    ASSERT_TRUE(waitUntil([&] { return item->registered(); }));
    EXPECT_EQ(watcher.items.size(), 2u);
}

TEST(StatusNotifierItem, ABusThatStopsAnsweringAfterTheConnectionHoldsNothingUp) {
    testsupport::MainThreadLoop mainThread;
    testsupport::SilentBus silent(testsupport::SilentBus::Until::afterProbe);
    ASSERT_TRUE(silent.ok());
    ASSERT_EQ(SessionBusProbe::ask(silent.address(), 60s), SessionBusProbe::Answer::answers);
    const auto made = std::chrono::steady_clock::now();
    int changes = 0;
    auto item = std::make_unique<StatusNotifierItem>(StatusNotifierItem::Init{
        .changed = [&] { ++changes; }, .busAddress = QString::fromStdString(silent.address())});
    // It asked whether a host runs, and no answer came: it settles without one, within its second.
    ASSERT_TRUE(waitUntil([&] {
        for (const auto& call : silent.unanswered())
            if (call.find(kWatcher.toStdString()) != std::string::npos) return true;
        return false;
    }));
    ASSERT_TRUE(waitUntil([&] { return item->settled(); }));
    EXPECT_LT(std::chrono::steady_clock::now() - made, 5s);
    EXPECT_FALSE(item->hostPresent());
    EXPECT_EQ(changes, 1);

    // Its icon changes and it goes without waiting for the bus.
    const auto before = std::chrono::steady_clock::now();
    item->setIcon(QImage(64, 64, QImage::Format_ARGB32_Premultiplied));
    item->setToolTip("Tinkertent");
    item.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - before, 2s);
    silent.close();
    EXPECT_TRUE(OffThreadWork::waitAtQuit(60s).empty());
}

}  // namespace
}  // namespace tinkertent
