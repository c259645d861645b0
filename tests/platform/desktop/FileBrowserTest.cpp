// Revealing a file asks the session bus's file manager to show it selected, as a file URI.
// A private bus daemon stands in for the session bus, and a small object on it for the file manager.

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QStringList>

#include <cstdlib>

#include "platform/desktop/FileBrowser.h"
#include "support/Wait.h"

namespace tinkertent {
namespace {

// Records every call it receives and answers it.
class FakeFileManager : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        calls.push_back(message);
        connection.send(message.createReply());
        return true;
    }
    std::vector<QDBusMessage> calls;
};

TEST(FileBrowser, AsksTheFileManagerToShowTheFileSelected) {
    QProcess daemon;
    daemon.start("dbus-daemon", {"--session", "--nofork", "--print-address"});
    ASSERT_TRUE(daemon.waitForStarted());
    ASSERT_TRUE(testsupport::waitUntil([&] { return daemon.canReadLine() || daemon.waitForReadyRead(100); }));
    const QString address = QString::fromUtf8(daemon.readLine()).trimmed();
    ASSERT_FALSE(address.isEmpty());
    // Before the program's first use of the session bus.
    setenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8().constData(), 1);

    {
        QDBusConnection manager = QDBusConnection::connectToBus(address, "file-manager");
        ASSERT_TRUE(manager.isConnected());
        FakeFileManager fake;
        ASSERT_TRUE(manager.registerService("org.freedesktop.FileManager1"));
        ASSERT_TRUE(manager.registerVirtualObject("/org/freedesktop/FileManager1", &fake));

        FileBrowser::reveal("/home/someone/Desktop/Tinkertent 2025-01-06.md");

        ASSERT_TRUE(testsupport::waitUntil([&] { return !fake.calls.empty(); }));
        const QDBusMessage& call = fake.calls.front();
        EXPECT_EQ(call.interface(), "org.freedesktop.FileManager1");
        EXPECT_EQ(call.member(), "ShowItems");
        ASSERT_EQ(call.arguments().size(), 2);
        EXPECT_EQ(call.arguments()[0].toStringList(),
                  QStringList{"file:///home/someone/Desktop/Tinkertent%202025-01-06.md"});
        EXPECT_EQ(call.arguments()[1].toString(), "");
        manager.unregisterObject("/org/freedesktop/FileManager1");
    }
    QDBusConnection::disconnectFromBus("file-manager");
    daemon.kill();
    daemon.waitForFinished();
}

}  // namespace
}  // namespace tinkertent
