// The tray icon's menu handed to a host on the bus: the host finds it by the item's Menu property,
// reads its rows as the menu has them, sends back clicks that run the rows on the main thread, is
// told of each change, and does not get a second menu of ours on a right click; and a bus that
// stops answering after the host read it holds nothing up.

#include <gtest/gtest.h>

#include <QAction>
#include <QDBusConnection>
#include <QDBusPendingCall>
#include <QMenu>
#include <QThread>

#include <chrono>
#include <memory>
#include <vector>

#include "platform/desktop/StatusNotifierItem.h"
#include "support/BusMenuHost.h"
#include "support/FakeStatusNotifierWatcher.h"
#include "support/MainThreadLoop.h"
#include "support/PrivateBus.h"
#include "support/Wait.h"

namespace tinkertent {
namespace {

using namespace std::chrono_literals;
using testsupport::BusMenuHost;
using testsupport::BusMenuRow;
using testsupport::waitUntil;

// A menu with a row of each kind a host must draw.
struct SmallMenu {
    QMenu menu;
    QAction* open = menu.addAction("&Open the tent");
    QAction* named = menu.addAction("Rose && Thorn_2");
    QAction* separator = menu.addSeparator();
    QAction* unavailable = menu.addAction("Unavailable");
    QAction* hidden = menu.addAction("Hidden");
    QMenu* spotlight = menu.addMenu("&Spotlight");
    QAction* pip = spotlight->addAction("Pip");
    QAction* rex = spotlight->addAction("Rex");
    QAction* quit = menu.addAction("&Quit");
    std::vector<QString> triggered;

    SmallMenu() {
        unavailable->setEnabled(false);
        hidden->setVisible(false);
        for (QAction* a : {pip, rex}) a->setCheckable(true);
        pip->setChecked(true);
        for (QAction* a : {open, named, separator, unavailable, hidden, spotlight->menuAction(), pip, rex, quit}) {
            QObject::connect(a, &QAction::triggered, &menu, [this, a] {
                EXPECT_EQ(QThread::currentThread(), menu.thread()) << "on the main thread";
                triggered.push_back(a->text());
            });
        }
    }
};

class StatusNotifierMenuBus : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bus.ok());
        ASSERT_TRUE(bus.services().registerVirtualObject("/StatusNotifierWatcher", &watcher));
        ASSERT_TRUE(bus.services().registerService("org.kde.StatusNotifierWatcher"));
        item = std::make_unique<StatusNotifierItem>(StatusNotifierItem::Init{
            .menuAsked = [this](QPoint at) { menuAskedAt.push_back(at); },
            .menu = &small.menu,
            .busAddress = bus.address(),
        });
        ASSERT_TRUE(waitUntil([&] { return item->registered(); }));
        ASSERT_EQ(watcher.items.size(), 1u);
        const QString path = BusMenuHost::menuPathOf(bus.services(), watcher.items[0]);
        ASSERT_FALSE(path.isEmpty()) << "the item names its menu";
        host = std::make_unique<BusMenuHost>(bus.services(), watcher.items[0], path);
    }
    void TearDown() override {
        host.reset();
        item.reset();
        bus.services().unregisterObject("/StatusNotifierWatcher");
    }

    // The row with this label in the whole layout, as the host reads it now.
    int idOf(const QString& label) {
        const BusMenuRow* row = (layout = host->layout()).find(label);
        EXPECT_NE(row, nullptr) << label.toStdString();
        return row != nullptr ? row->id : -1;
    }

    testsupport::MainThreadLoop mainThread;
    testsupport::PrivateBus bus;
    testsupport::FakeStatusNotifierWatcher watcher;
    SmallMenu small;
    std::unique_ptr<StatusNotifierItem> item;
    std::unique_ptr<BusMenuHost> host;
    BusMenuRow layout;
    std::vector<QPoint> menuAskedAt;
};

TEST_F(StatusNotifierMenuBus, AHostReadsTheRowsAsTheMenuHasThem) {
    const BusMenuRow root = host->layout();
    EXPECT_EQ(root.id, 0);
    EXPECT_EQ(root.properties, (QVariantMap{{"children-display", "submenu"}}));
    // Each row says what differs from a plain row: the access letter marked "_", a shown "_"
    // written twice; a hidden row cannot be chosen either.
    const std::vector<QVariantMap> rows = {
        {{"label", "_Open the tent"}},
        {{"label", "Rose & Thorn__2"}},
        {{"type", "separator"}},
        {{"label", "Unavailable"}, {"enabled", false}},
        {{"label", "Hidden"}, {"enabled", false}, {"visible", false}},
        {{"label", "_Spotlight"}, {"children-display", "submenu"}},
        {{"label", "_Quit"}},
    };
    ASSERT_EQ(root.children.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(root.children[i].properties, rows[i]);
        EXPECT_GT(root.children[i].id, 0);
    }
    const BusMenuRow& spotlight = root.children[5];
    ASSERT_EQ(spotlight.children.size(), 2u);
    EXPECT_EQ(spotlight.children[0].properties,
              (QVariantMap{{"label", "Pip"}, {"toggle-type", "checkmark"}, {"toggle-state", 1}}));
    EXPECT_EQ(spotlight.children[1].properties,
              (QVariantMap{{"label", "Rex"}, {"toggle-type", "checkmark"}, {"toggle-state", 0}}));

    // A part of it: under a row, so many levels deep, only the properties asked for.
    EXPECT_TRUE(host->layout(0, 0).children.empty());
    EXPECT_TRUE(host->layout(0, 1).children[5].children.empty());
    EXPECT_EQ(host->layout(spotlight.id).labels(), (std::vector<QString>{"Pip", "Rex"}));
    EXPECT_EQ(host->layout(0, -1, {"label"}).children[3].properties, (QVariantMap{{"label", "Unavailable"}}));
    const QDBusMessage group =
        host->ask("GetGroupProperties",
                  {QVariant::fromValue(QList<int>{spotlight.children[0].id, 9999}), QStringList{"toggle-state"}});
    ASSERT_EQ(group.type(), QDBusMessage::ReplyMessage) << group.errorMessage().toStdString();
    EXPECT_EQ(testsupport::rowValuesOf<QVariantMap>(group.arguments().value(0)),
              (std::map<int, QVariantMap>{{spotlight.children[0].id, {{"toggle-state", 1}}}}));
    // One property: as set, else as the protocol's default.
    const auto property = [&](int id, const QString& name) {
        return host->ask("GetProperty", {id, name}).arguments().value(0).value<QDBusVariant>().variant();
    };
    EXPECT_EQ(property(root.children[3].id, "enabled"), QVariant(false));
    EXPECT_EQ(property(root.children[0].id, "enabled"), QVariant(true));
    EXPECT_EQ(property(root.children[0].id, "label"), QVariant("_Open the tent"));
    const QDBusMessage version =
        testsupport::askOverBus(bus.services(), watcher.items[0], "/MenuBar", "org.freedesktop.DBus.Properties", "Get",
                                {BusMenuHost::kMenu, QString("Version")});
    EXPECT_EQ(version.arguments().value(0).value<QDBusVariant>().variant().toUInt(), 3u);

    // What names no row, or is not what the method takes, is refused.
    for (const auto& [member, arguments] : std::vector<std::pair<QString, QVariantList>>{
             {"GetLayout", {9999, -1, QStringList()}},
             {"GetLayout", {QString("0"), QString("-1"), QStringList()}},
             {"GetProperty", {9999, QString("label")}},
             {"GetProperty", {root.children[0].id, QString("x-no-such")}},
             {"AboutToShow", {9999}},
             {"NoSuchMethod", {}},
         }) {
        SCOPED_TRACE(member.toStdString());
        EXPECT_EQ(host->ask(member, arguments).type(), QDBusMessage::ErrorMessage);
    }
}

TEST_F(StatusNotifierMenuBus, AClickRunsItsRowOnTheMainThreadAndOnlyARowThatCanBeChosen) {
    const int open = idOf("_Open the tent");
    const int rex = idOf("Rex");
    EXPECT_TRUE(host->click(open));
    ASSERT_TRUE(waitUntil([&] { return small.triggered.size() == 1; }));
    EXPECT_EQ(small.triggered[0], "&Open the tent");

    // A check row is ticked as a click in the menu ticks it, and the host is told.
    EXPECT_TRUE(host->click(rex));
    ASSERT_TRUE(waitUntil([&] { return small.triggered.size() == 2; }));
    EXPECT_TRUE(small.rex->isChecked());
    ASSERT_TRUE(waitUntil([&] { return !host->heard("ItemsPropertiesUpdated").empty(); }));
    const auto told = testsupport::propertiesUpdateOf(host->heard("ItemsPropertiesUpdated").back());
    EXPECT_EQ(told.updated.at(rex), (QVariantMap{{"toggle-state", 1}}));

    // A row that cannot be chosen (disabled, hidden, a separator, a submenu) is not run; a row the
    // menu does not have is refused; another event than a click runs nothing.
    for (const QString& label : {QString("Unavailable"), QString("Hidden"), QString("_Spotlight")})
        EXPECT_TRUE(host->click(idOf(label))) << label.toStdString();
    EXPECT_TRUE(host->click(layout.children[2].id)) << "the separator";
    EXPECT_FALSE(host->click(9999));
    EXPECT_EQ(host->ask("Event", {open, QString("hovered"), QVariant::fromValue(QDBusVariant(0)), 0u}).type(),
              QDBusMessage::ReplyMessage);

    // Several events at once: those of rows the menu has are run, the others named back.
    QDBusMessage reply = host->eventGroup({open, 9999});
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    EXPECT_EQ(qdbus_cast<QList<int>>(reply.arguments().value(0)), QList<int>{9999});
    EXPECT_EQ(host->eventGroup({9998, 9999}).type(), QDBusMessage::ErrorMessage);
    ASSERT_TRUE(waitUntil([&] { return small.triggered.size() == 3; }));
    testsupport::runEventsFor(100ms);
    EXPECT_EQ(small.triggered, (std::vector<QString>{"&Open the tent", "Rex", "&Open the tent"}));
}

TEST_F(StatusNotifierMenuBus, EachChangeIsToldAsANewLayoutOrAsTheChangedProperties) {
    const int open = idOf("_Open the tent");
    const int unavailable = idOf("Unavailable");
    const std::uint32_t first = host->revision;
    const auto heardProperties = [&](std::size_t n) {
        return waitUntil([&] { return host->heard("ItemsPropertiesUpdated").size() == n; });
    };

    // Properties: the changed ones, and those back to their defaults, all of a turn at once.
    small.open->setText("&Open the big tent");
    small.unavailable->setEnabled(true);
    ASSERT_TRUE(heardProperties(1));
    auto told = testsupport::propertiesUpdateOf(host->heard("ItemsPropertiesUpdated")[0]);
    EXPECT_EQ(told.updated, (std::map<int, QVariantMap>{{open, {{"label", "_Open the big tent"}}}}));
    EXPECT_EQ(told.removed, (std::map<int, QStringList>{{unavailable, {"enabled"}}}));
    EXPECT_TRUE(host->heard("LayoutUpdated").empty()) << "the rows are the same";

    // Rows come: a new revision, once for all the changes of a turn, and the new layout.
    for (const char* name : {"Zaza", "Bugg"}) small.spotlight->addAction(name);
    ASSERT_TRUE(waitUntil([&] { return !host->heard("LayoutUpdated").empty(); }));
    testsupport::runEventsFor(100ms);
    ASSERT_EQ(host->heard("LayoutUpdated").size(), 1u);
    const QDBusMessage updated = host->heard("LayoutUpdated")[0];
    EXPECT_EQ(updated.arguments().value(0).toUInt(), first + 1);
    EXPECT_EQ(updated.arguments().value(1).toInt(), 0) << "the whole menu";
    EXPECT_EQ(host->layout().find("_Spotlight")->labels(), (std::vector<QString>{"Pip", "Rex", "Zaza", "Bugg"}));
    EXPECT_EQ(host->revision, first + 1);
    // A row gone is no longer clicked, even by a host that still holds it.
    const int zaza = idOf("Zaza");
    delete small.spotlight->actions()[2];
    EXPECT_FALSE(host->click(zaza));
    EXPECT_EQ(host->revision, first + 1) << "read before the change was told";
    EXPECT_EQ(host->layout().find("Zaza"), nullptr);
    EXPECT_EQ(host->revision, first + 2);
}

TEST_F(StatusNotifierMenuBus, AMenuAboutToShowFillsItselfAsItWouldBeforeOpeningHere) {
    // The menu fills its submenu as it opens, as the program's tray menu does.
    int opened = 0;
    QObject::connect(&small.menu, &QMenu::aboutToShow, &small.menu, [&] {
        ++opened;
        small.spotlight->clear();
        small.spotlight->addAction(QString("Flea %1").arg(opened));
    });
    int submenuOpened = 0;
    QObject::connect(small.spotlight, &QMenu::aboutToShow, &small.menu, [&] { ++submenuOpened; });
    const int spotlight = idOf("_Spotlight");
    const std::uint32_t before = host->revision;
    EXPECT_TRUE(host->aboutToShow(0)) << "the layout changed";
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(submenuOpened, 0);
    ASSERT_TRUE(waitUntil([&] { return !host->heard("LayoutUpdated").empty(); }));
    EXPECT_EQ(host->layout().find("_Spotlight")->labels(), std::vector<QString>{"Flea 1"});
    EXPECT_EQ(host->revision, before + 1);
    EXPECT_FALSE(host->aboutToShow(spotlight)) << "it fills nothing";
    EXPECT_EQ(submenuOpened, 1);

    // Several at once: the ids the menu has not named back.
    const QDBusMessage group = host->ask("AboutToShowGroup", {QVariant::fromValue(QList<int>{0, spotlight, 9999})});
    ASSERT_EQ(group.type(), QDBusMessage::ReplyMessage) << group.errorMessage().toStdString();
    EXPECT_EQ(qdbus_cast<QList<int>>(group.arguments().value(0)), (QList<int>{0, spotlight}));
    EXPECT_EQ(qdbus_cast<QList<int>>(group.arguments().value(1)), QList<int>{9999});
    EXPECT_EQ(opened, 2);
}

TEST_F(StatusNotifierMenuBus, AHostThatShowsTheMenuItselfIsNotOpenedASecondOne) {
    // A host that never read the menu asks for it, and gets the program's own.
    QDBusConnection other = QDBusConnection::connectToBus(bus.address(), "another host");
    ASSERT_TRUE(other.isConnected());
    const auto contextMenu = [&](QDBusConnection& from, int x) {
        EXPECT_EQ(testsupport::askOverBus(from, watcher.items[0], "/StatusNotifierItem", "org.kde.StatusNotifierItem",
                                          "ContextMenu", {x, 40})
                      .type(),
                  QDBusMessage::ReplyMessage);
    };
    contextMenu(other, 10);
    ASSERT_TRUE(waitUntil([&] { return menuAskedAt.size() == 1; }));
    // One that read it shows it itself; the other one still gets ours.
    host->layout();
    contextMenu(bus.services(), 20);
    contextMenu(other, 30);
    ASSERT_TRUE(waitUntil([&] { return menuAskedAt.size() == 2; }));
    testsupport::runEventsFor(100ms);
    EXPECT_EQ(menuAskedAt, (std::vector<QPoint>{{10, 40}, {30, 40}}));
    QDBusConnection::disconnectFromBus("another host");

    // An item without a menu names none, and is asked for its own.
    item.reset();
    watcher.items.clear();
    item = std::make_unique<StatusNotifierItem>(StatusNotifierItem::Init{.busAddress = bus.address()});
    ASSERT_TRUE(waitUntil([&] { return item->registered(); }));
    EXPECT_TRUE(BusMenuHost::menuPathOf(bus.services(), watcher.items.at(0)).isEmpty());
}

TEST_F(StatusNotifierMenuBus, ABusThatStopsAfterTheHostReadTheMenuHoldsNothingUp) {
    host->layout();
    const std::uint32_t before = host->revision;
    bus.pause();
    // Asked now, the bus answers only once it goes on again: the proof that it stood still.
    QDBusPendingCall ping = bus.services().asyncCall(QDBusMessage::createMethodCall(
        "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetId"));
    // The menu changes many times and opens, each told to a bus that reads nothing.
    const auto started = std::chrono::steady_clock::now();
    for (int i = 0; i < 50; ++i) {
        small.spotlight->addAction(QString("Flea %1").arg(i));
        small.open->setText(QString("&Open %1").arg(i));
        testsupport::runEventsFor(1ms);
    }
    Q_EMIT small.menu.aboutToShow();
    testsupport::runEventsFor(10ms);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s) << "nothing waited for the bus";
    ASSERT_FALSE(ping.isFinished()) << "the bus was answering";
    // The bus goes on: the host reads the menu as it now is, and what was told reaches it, the
    // newest layout last. (Changes made in one turn of the event loop are told as one, so how
    // many were told depends on how the turns fell.)
    bus.resume();
    ASSERT_TRUE(waitUntil([&] {
        const BusMenuRow* spotlight = (layout = host->layout()).find("_Spotlight");
        return spotlight != nullptr && spotlight->children.size() == 52u;
    }));
    const std::uint32_t newest = host->revision;
    EXPECT_GT(newest, before);
    EXPECT_TRUE(waitUntil([&] {
        const auto told = host->heard("LayoutUpdated");
        return !told.empty() && told.back().arguments().value(0).toUInt() == newest;
    })) << "the newest layout was never told";
    // And the item goes without waiting for it either.
    bus.pause();
    const auto goneAt = std::chrono::steady_clock::now();
    item.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - goneAt, 2s);
    bus.resume();
}

}  // namespace
}  // namespace tinkertent
