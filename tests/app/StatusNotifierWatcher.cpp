// A desktop's tray host as the toolkit finds it over the session bus (a StatusNotifierItem host,
// as KDE's and the GNOME extensions' are), for the desktop tests: it owns
// org.kde.StatusNotifierWatcher on the bus DBUS_SESSION_BUS_ADDRESS names, says a host is
// registered, and writes a line to standard output for each item that registers with it.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QVariant>

#include <cstdio>

namespace {

class Watcher : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override {
        return QStringLiteral(
            "<interface name=\"org.kde.StatusNotifierWatcher\">"
            "<method name=\"RegisterStatusNotifierItem\"><arg name=\"service\" type=\"s\" direction=\"in\"/></method>"
            "<method name=\"RegisterStatusNotifierHost\"><arg name=\"service\" type=\"s\" direction=\"in\"/></method>"
            "<property name=\"RegisteredStatusNotifierItems\" type=\"as\" access=\"read\"/>"
            "<property name=\"IsStatusNotifierHostRegistered\" type=\"b\" access=\"read\"/>"
            "<property name=\"ProtocolVersion\" type=\"i\" access=\"read\"/>"
            "</interface>");
    }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        QVariant answer;
        if (message.member() == QLatin1String("Introspect")) {
            answer = QStringLiteral("<node>") + introspect(message.path()) + QStringLiteral("</node>");
            connection.send(message.createReply(answer));
            return true;
        }
        if (message.member() == QLatin1String("RegisterStatusNotifierItem")) {
            std::printf("registered %s\n", qPrintable(message.arguments().value(0).toString()));
            std::fflush(stdout);
        } else if (message.member() == QLatin1String("Get") && message.arguments().size() == 2) {
            const QString property = message.arguments().at(1).toString();
            if (property == QLatin1String("IsStatusNotifierHostRegistered")) answer = true;
            else if (property == QLatin1String("ProtocolVersion")) answer = 0;
            else if (property == QLatin1String("RegisteredStatusNotifierItems")) answer = QStringList();
        }
        QDBusMessage reply = message.createReply();
        if (answer.isValid()) reply << QVariant::fromValue(QDBusVariant(answer));
        connection.send(reply);
        return true;
    }
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QDBusConnection bus = QDBusConnection::sessionBus();
    Watcher watcher;
    if (!bus.registerVirtualObject(QStringLiteral("/StatusNotifierWatcher"), &watcher) ||
        !bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher"))) {
        std::fprintf(stderr, "the watcher could not be registered\n");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
