// A desktop's tray host as the toolkit finds it over the session bus (a StatusNotifierItem host,
// as KDE's and the GNOME extensions' are), for the desktop tests: it owns
// org.kde.StatusNotifierWatcher on the bus DBUS_SESSION_BUS_ADDRESS names, says a host is
// registered, and writes a line to standard output for each item that registers with it. Like the
// hosts that show only the menus they are handed, it then reads the item's menu and writes its
// rows' labels on a line ("menu Show Tinkertent|…"); given `--click LABEL`, it clicks that row and
// writes "clicked LABEL" once the item has taken the click.
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QStringList>
#include <QVariant>

#include <cstdio>
#include <functional>

namespace {

const QString kMenu = QStringLiteral("com.canonical.dbusmenu");

// Sends `call` and hands its answer to `then`, without waiting for it.
void ask(QDBusConnection bus, const QDBusMessage& call, std::function<void(const QDBusMessage&)> then) {
    auto* answer = new QDBusPendingCallWatcher(bus.asyncCall(call));
    QObject::connect(answer, &QDBusPendingCallWatcher::finished, [answer, then = std::move(then)] {
        answer->deleteLater();
        then(answer->reply());
    });
}

// The labels of the rows under a layout's row, each with its id.
void rowsOf(const QDBusArgument& in, QStringList& labels, QList<int>& ids) {
    int id = 0;
    QVariantMap properties;
    in.beginStructure();
    in >> id >> properties;
    if (id != 0) {
        labels.push_back(properties.value(QStringLiteral("label")).toString());
        ids.push_back(id);
    }
    in.beginArray();
    while (!in.atEnd()) {
        QDBusVariant child;
        in >> child;
        rowsOf(child.variant().value<QDBusArgument>(), labels, ids);
    }
    in.endArray();
    in.endStructure();
}

// Reads the menu the item names, and clicks the row labelled `click` when there is one.
void readMenu(const QDBusConnection& bus, const QString& item, const QString& click) {
    QDBusMessage get =
        QDBusMessage::createMethodCall(item, QStringLiteral("/StatusNotifierItem"),
                                       QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QStringLiteral("org.kde.StatusNotifierItem") << QStringLiteral("Menu");
    ask(bus, get, [bus, item, click](const QDBusMessage& reply) {
        const QString path = reply.arguments().value(0).value<QDBusVariant>().variant().value<QDBusObjectPath>().path();
        if (path.isEmpty()) {
            std::printf("menu none\n");
            std::fflush(stdout);
            return;
        }
        QDBusMessage layout = QDBusMessage::createMethodCall(item, path, kMenu, QStringLiteral("GetLayout"));
        layout << 0 << -1 << QStringList();
        ask(bus, layout, [bus, item, path, click](const QDBusMessage& reply) {
            QStringList labels;
            QList<int> ids;
            rowsOf(reply.arguments().value(1).value<QDBusArgument>(), labels, ids);
            std::printf("menu %s\n", qPrintable(labels.join(QLatin1Char('|'))));
            std::fflush(stdout);
            const qsizetype row = labels.indexOf(click);
            if (click.isEmpty() || row < 0) return;
            QDBusMessage event = QDBusMessage::createMethodCall(item, path, kMenu, QStringLiteral("Event"));
            event << ids[row] << QStringLiteral("clicked") << QVariant::fromValue(QDBusVariant(QString())) << 0u;
            ask(bus, event, [click](const QDBusMessage& reply) {
                if (reply.type() != QDBusMessage::ReplyMessage) return;
                std::printf("clicked %s\n", qPrintable(click));
                std::fflush(stdout);
            });
        });
    });
}

class Watcher : public QDBusVirtualObject {
public:
    QString click;  // the label of the menu row to click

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
            const QString item = message.arguments().value(0).toString();
            std::printf("registered %s\n", qPrintable(item));
            std::fflush(stdout);
            connection.send(message.createReply());
            readMenu(connection, item, click);
            return true;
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
    const QStringList arguments = app.arguments();
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--click")); at >= 0)
        watcher.click = arguments.value(at + 1);
    if (!bus.registerVirtualObject(QStringLiteral("/StatusNotifierWatcher"), &watcher) ||
        !bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher"))) {
        std::fprintf(stderr, "the watcher could not be registered\n");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
