#include "FileBrowser.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace tinkertent::FileBrowser {
namespace {

constexpr int kBusTimeoutMs = 5000;

QUrl fileUrl(const std::filesystem::path& p) { return QUrl::fromLocalFile(QString::fromStdString(p.string())); }

void openFolder(const QUrl& folder) { QDesktopServices::openUrl(folder); }

}  // namespace

void reveal(const std::filesystem::path& file) {
    const QUrl folder = fileUrl(file.parent_path());
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        openFolder(folder);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    // The items as file URIs, and no startup id.
    call << QStringList{fileUrl(file).toString(QUrl::FullyEncoded)} << QString();
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kBusTimeoutMs));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [folder](QDBusPendingCallWatcher* w) {
        if (w->isError()) openFolder(folder);
        w->deleteLater();
    });
}

}  // namespace tinkertent::FileBrowser
