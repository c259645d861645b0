#include "FileBrowser.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QSocketNotifier>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/desktop/StartupWarmUp.h"
#include "platform/foundation/ConsoleReporter.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/OffThreadWork.h"
#include "platform/foundation/Text.h"

extern char** environ;

namespace tinkertent::FileBrowser {
namespace {

using Done = std::function<void(bool)>;

constexpr int kBusTimeoutMs = 5000;

QUrl fileUrl(const std::filesystem::path& p) { return QUrl::fromLocalFile(QString::fromStdString(p.string())); }

// Once a run: the user learns there is no file browser, not every time something is saved.
void sayNoBrowser(const std::string& folder, const std::string& why) {
    static std::atomic<bool> said{false};
    if (said.exchange(true)) return;
    printConsoleLine(
        ConsoleCategory::desktop, ConsoleLevel::warning,
        "⚠️ No file browser could be started to show " + text::cleaned(folder, 200) + " (" + why + ").");
}

bool succeeded(int status) { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }

// Learns how the handler ended once it has, without waiting for it; a handler that outlives the
// program is left to run.
void whenEnded(pid_t pid, std::function<void(bool ok)> ended) {
    const int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    QObject* home = QCoreApplication::instance();
    if (fd < 0 || home == nullptr) {
        // Nothing to hear the end on here: a worker looks for it now and then, until a quit tells it
        // to stop, and hands the end to the main thread.
        if (fd >= 0) ::close(fd);
        auto waiter = [pid, ended = std::move(ended)](const OffThreadWork::Token& token) {
            while (!token.cancelled()) {
                int status = 0;
                const pid_t reaped = ::waitpid(pid, &status, WNOHANG);
                if (reaped == pid) {
                    (void)mainthread::post([ended, ok = succeeded(status)] { ended(ok); });
                    return;
                }
                if (reaped < 0) return;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        };
        OffThreadWork::runUnowned("the file browser's handler", std::move(waiter));
        return;
    }
    auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, home);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier, fd, pid, ended = std::move(ended)] {
        int status = 0;
        const bool reaped = ::waitpid(pid, &status, WNOHANG) == pid;
        notifier->setEnabled(false);
        notifier->deleteLater();
        ::close(fd);
        ended(reaped && succeeded(status));
    });
}

// An address opened with the desktop's default handler, in a session of its own (a Ctrl+C in
// the program's terminal is not for the browser), with nothing to read and nowhere to write.
// `ended` is told how that went: at once where there is no handler to start.
enum class Handled { opened, failed, missing };

void openWithHandler(std::string url, std::function<void(Handled)> ended) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (int fd : {0, 1, 2}) {
        posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
    }
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    std::vector<std::string> args = {"xdg-open", url};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, "xdg-open", &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        ended(Handled::missing);
        return;
    }
    whenEnded(pid, [ended = std::move(ended)](bool ok) { ended(ok ? Handled::opened : Handled::failed); });
}

// The folder opened with the desktop's default handler.
void openFolder(const QUrl& folder, Done done) {
    const std::string path = folder.toLocalFile().toStdString();
    openWithHandler(folder.toString(QUrl::FullyEncoded).toStdString(), [path, done = std::move(done)](Handled how) {
        if (how == Handled::missing)
            sayNoBrowser(path, "xdg-open, which opens folders on this desktop, is not installed");
        if (how == Handled::failed) sayNoBrowser(path, "xdg-open found none");
        if (done) done(how == Handled::opened);
    });
}

void showItem(const std::filesystem::path& file, Done done) {
    const QUrl folder = fileUrl(file.parent_path());
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        openFolder(folder, std::move(done));
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    // The items as file URIs, and no startup id.
    call << QStringList{fileUrl(file).toString(QUrl::FullyEncoded)} << QString();
    // Owned by the application: a call still unanswered when it ends, or a watcher whose deferred
    // delete has not run yet, goes with it.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kBusTimeoutMs), QCoreApplication::instance());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished,
                     [folder, done = std::move(done)](QDBusPendingCallWatcher* w) mutable {
                         if (w->isError()) {
                             openFolder(folder, std::move(done));
                         } else if (done) {
                             done(true);
                         }
                         w->deleteLater();
                     });
}

}  // namespace

void openAddress(const std::string& address, Done done) {
    openWithHandler(address, [done = std::move(done)](Handled how) {
        if (done) done(how == Handled::opened);
    });
}

void reveal(const std::filesystem::path& file, Done done) {
    // The toolkit's session bus connection, once it is made: asked for while it is being made, it
    // would hold this thread as long as a bus that has stopped answering holds the making.
    StartupWarmUp::whenSessionBusSettled([file, done = std::move(done)]() mutable { showItem(file, std::move(done)); });
}

}  // namespace tinkertent::FileBrowser
