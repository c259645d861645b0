#pragma once
// A desktop's StatusNotifierWatcher, for tests on a private bus: it says whether a host is
// registered and keeps the items that register with it (each by the name it gave).

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QString>

#include <vector>

namespace tinkertent::testsupport {

class FakeStatusNotifierWatcher : public QDBusVirtualObject {
public:
    bool hostRegistered = true;
    std::vector<QString> items;

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.member() == "RegisterStatusNotifierItem") {
            items.push_back(message.arguments().value(0).toString());
            connection.send(message.createReply());
        } else if (message.member() == "Get" &&
                   message.arguments().value(1).toString() == "IsStatusNotifierHostRegistered") {
            connection.send(message.createReply(QVariant::fromValue(QDBusVariant(hostRegistered))));
        } else {
            connection.send(message.createErrorReply(QDBusError::UnknownMethod, "no"));
        }
        return true;
    }
};

}  // namespace tinkertent::testsupport
