#pragma once
// What every object the program puts on a bus answers besides its own interface: its description
// (org.freedesktop.DBus.Introspectable) and its properties, all read only
// (org.freedesktop.DBus.Properties). Answered by sending, which never waits.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <QVariantMap>

#include <functional>

namespace tinkertent::BusObjectCalls {

// The whole description of an object: `interfaceXml` (its own <interface> elements) with the two
// standard interfaces after it.
QString introspection(const char* interfaceXml);

// Answers `message` when it asks the object's description or its properties (those of
// `interface`, as `properties` gives them at the time); false when it asks something else.
bool answer(const QDBusMessage& message, const QDBusConnection& connection, const QString& interface,
            const std::function<QVariantMap()>& properties, const QString& description);

}  // namespace tinkertent::BusObjectCalls
