#include "BusObjectCalls.h"

#include <QDBusVariant>

namespace tinkertent::BusObjectCalls {
namespace {

const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kIntrospectable = QStringLiteral("org.freedesktop.DBus.Introspectable");

}  // namespace

QString introspection(const char* interfaceXml) {
    return QStringLiteral("<node>\n") + QString::fromLatin1(interfaceXml) +
           QStringLiteral(R"xml( <interface name="org.freedesktop.DBus.Properties">
  <method name="Get"><arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="v" direction="out"/></method>
  <method name="GetAll"><arg type="s" direction="in"/><arg type="a{sv}" direction="out"/></method>
 </interface>
 <interface name="org.freedesktop.DBus.Introspectable">
  <method name="Introspect"><arg type="s" direction="out"/></method>
 </interface>
</node>
)xml");
}

bool answer(const QDBusMessage& message, const QDBusConnection& connection, const QString& interface,
            const std::function<QVariantMap()>& properties, const QString& description) {
    const QString& member = message.member();
    const QVariantList arguments = message.arguments();
    if (member == QLatin1String("Introspect") &&
        (message.interface().isEmpty() || message.interface() == kIntrospectable)) {
        connection.send(message.createReply(description));
    } else if (message.interface() != kProperties) {
        return false;
    } else if (member == QLatin1String("GetAll")) {
        connection.send(message.createReply(arguments.value(0).toString() == interface ? properties() : QVariantMap()));
    } else if (member == QLatin1String("Get")) {
        const QVariantMap all = properties();
        const auto found = all.constFind(arguments.value(1).toString());
        if (arguments.value(0).toString() != interface || found == all.constEnd()) {
            connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownProperty"),
                                                     QStringLiteral("No such property")));
        } else {
            connection.send(message.createReply(QVariant::fromValue(QDBusVariant(*found))));
        }
    } else if (member == QLatin1String("Set")) {
        connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.PropertyReadOnly"),
                                                 QStringLiteral("The properties are read only")));
    } else {
        connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"),
                                                 QStringLiteral("No such method")));
    }
    return true;
}

}  // namespace tinkertent::BusObjectCalls
