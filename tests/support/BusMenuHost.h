#pragma once
// A tray host's side of a menu handed over the bus (com.canonical.dbusmenu), for tests: it asks
// the menu's object as a host does (the layout read into rows, the clicks sent back) and keeps the
// signals the menu sends, in order. Its calls wait for their answers while the test's thread runs
// its event loop, so the object asked may live on that very thread.

#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QStringList>
#include <QVariantMap>

#include <cstdint>
#include <map>
#include <ostream>
#include <vector>

#include "platform/desktop/BusListener.h"
#include "support/Wait.h"

namespace tinkertent::testsupport {

// One event of several sent at once: the row, what happened, its data and its time.
struct BusMenuEvent {
    int id = 0;
    QString kind;
    QDBusVariant data{QString()};
    uint timestamp = 0;
};

}  // namespace tinkertent::testsupport

Q_DECLARE_METATYPE(tinkertent::testsupport::BusMenuEvent)

// A row's properties in a test's message, as "{label: Quit, enabled: false}".
inline void PrintTo(const QVariantMap& properties, std::ostream* out) {
    *out << "{";
    for (auto p = properties.cbegin(); p != properties.cend(); ++p) {
        *out << (p == properties.cbegin() ? "" : ", ") << p.key().toStdString() << ": "
             << p.value().toString().toStdString();
    }
    *out << "}";
}

namespace tinkertent::testsupport {

inline QDBusArgument& operator<<(QDBusArgument& out, const BusMenuEvent& event) {
    out.beginStructure();
    out << event.id << event.kind << event.data << event.timestamp;
    out.endStructure();
    return out;
}

inline const QDBusArgument& operator>>(const QDBusArgument& in, BusMenuEvent& event) {
    in.beginStructure();
    in >> event.id >> event.kind >> event.data >> event.timestamp;
    in.endStructure();
    return in;
}

// Asks `service` over `bus` and waits for the answer.
inline QDBusMessage askOverBus(QDBusConnection& bus, const QString& service, const QString& path,
                               const QString& interface, const QString& member, const QVariantList& arguments = {}) {
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, member);
    call.setArguments(arguments);
    QDBusPendingCallWatcher answer(bus.asyncCall(call));
    EXPECT_TRUE(waitUntil([&] { return answer.isFinished(); })) << member.toStdString() << " was not answered";
    return answer.reply();
}

// A row of the menu as the host read it, with the rows under it.
struct BusMenuRow {
    int id = 0;
    QVariantMap properties;
    std::vector<BusMenuRow> children;

    QString label() const { return properties.value("label").toString(); }
    // This row or one under it by its label (as the protocol writes it); none when absent.
    const BusMenuRow* find(const QString& label) const {
        if (this->label() == label) return this;
        for (const BusMenuRow& child : children)
            if (const BusMenuRow* found = child.find(label)) return found;
        return nullptr;
    }
    // The labels of the rows right under it, a separator as "—".
    std::vector<QString> labels() const {
        std::vector<QString> out;
        for (const BusMenuRow& child : children)
            out.push_back(child.properties.value("type") == "separator" ? QString("—") : child.label());
        return out;
    }
};

inline BusMenuRow menuRowOf(const QDBusArgument& in) {
    BusMenuRow row;
    in.beginStructure();
    in >> row.id >> row.properties;
    in.beginArray();
    while (!in.atEnd()) {
        QDBusVariant child;
        in >> child;
        row.children.push_back(menuRowOf(child.variant().value<QDBusArgument>()));
    }
    in.endArray();
    in.endStructure();
    return row;
}

// What an ItemsPropertiesUpdated said: the properties changed, and those back to their defaults.
struct BusMenuPropertiesUpdate {
    std::map<int, QVariantMap> updated;
    std::map<int, QStringList> removed;
};

// Each row's id and what is said of it, from an a(i…).
template <typename Value>
std::map<int, Value> rowValuesOf(const QVariant& argument) {
    std::map<int, Value> rows;
    const auto array = argument.value<QDBusArgument>();
    array.beginArray();
    while (!array.atEnd()) {
        int id = 0;
        Value value;
        array.beginStructure();
        array >> id >> value;
        array.endStructure();
        rows[id] = value;
    }
    array.endArray();
    return rows;
}

inline BusMenuPropertiesUpdate propertiesUpdateOf(const QDBusMessage& signal) {
    return {rowValuesOf<QVariantMap>(signal.arguments().value(0)),
            rowValuesOf<QStringList>(signal.arguments().value(1))};
}

class BusMenuHost {
public:
    static inline const QString kMenu = "com.canonical.dbusmenu";

    // The host on `bus`, for the menu of the item `service` names at `path`; it hears the
    // menu's signals from its return.
    BusMenuHost(QDBusConnection& bus, QString service, QString path)
        : bus_(bus), service_(std::move(service)), path_(std::move(path)) {
        bool subscribed = false;
        listener_.setUpOffThread([&subscribed, bus = bus_, service = service_, path = path_](BusListener::Setup& s) {
            const bool both = s.subscribe(bus, service, path, kMenu, "LayoutUpdated") &&
                              s.subscribe(bus, service, path, kMenu, "ItemsPropertiesUpdated");
            s.post([&subscribed, both] { subscribed = both; });
        });
        waitUntil([&] { return subscribed; });
        // A match rule reaches the bus before a later call: one round trip settles it.
        askOverBus(bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetId");
    }

    // The menu's path as the item at `service` names it; empty where it names none.
    static QString menuPathOf(QDBusConnection& bus, const QString& service) {
        const QDBusMessage reply = askOverBus(bus, service, "/StatusNotifierItem", "org.freedesktop.DBus.Properties",
                                              "Get", {QString("org.kde.StatusNotifierItem"), QString("Menu")});
        if (reply.type() != QDBusMessage::ReplyMessage) return {};
        return reply.arguments().value(0).value<QDBusVariant>().variant().value<QDBusObjectPath>().path();
    }

    QDBusMessage ask(const QString& member, const QVariantList& arguments = {}) {
        return askOverBus(bus_, service_, path_, kMenu, member, arguments);
    }

    // The layout under `parent`, `depth` levels deep (all of it: -1); its revision in `revision`.
    BusMenuRow layout(int parent = 0, int depth = -1, const QStringList& names = {}) {
        const QDBusMessage reply = ask("GetLayout", {parent, depth, names});
        if (reply.type() != QDBusMessage::ReplyMessage) return {};
        revision = reply.arguments().value(0).toUInt();
        return menuRowOf(reply.arguments().value(1).value<QDBusArgument>());
    }

    // Sends a click on the row; whether the menu took it.
    bool click(int id) {
        return ask("Event", {id, QString("clicked"), QVariant::fromValue(QDBusVariant(QString())), 0u}).type() ==
               QDBusMessage::ReplyMessage;
    }

    // Sends a click on each row at once (EventGroup).
    QDBusMessage eventGroup(const QList<int>& ids) {
        qDBusRegisterMetaType<BusMenuEvent>();
        qDBusRegisterMetaType<QList<BusMenuEvent>>();
        QList<BusMenuEvent> events;
        for (const int id : ids) events.push_back({.id = id, .kind = "clicked"});
        return ask("EventGroup", {QVariant::fromValue(events)});
    }

    // Says the menu under the row is about to show; whether the menu says it changed.
    bool aboutToShow(int id) { return ask("AboutToShow", {id}).arguments().value(0).toBool(); }

    // The signals heard so far, by member.
    std::vector<QDBusMessage> heard(const QString& member) const {
        std::vector<QDBusMessage> out;
        for (const QDBusMessage& m : heard_)
            if (m.member() == member) out.push_back(m);
        return out;
    }
    const std::vector<QDBusMessage>& heard() const { return heard_; }

    std::uint32_t revision = 0;

private:
    QDBusConnection& bus_;
    QString service_;
    QString path_;
    std::vector<QDBusMessage> heard_;
    BusListener listener_{[this](const QDBusMessage& m) { heard_.push_back(m); }};
};

}  // namespace tinkertent::testsupport
