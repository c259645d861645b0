#include "InstanceActivation.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <list>
#include <string_view>
#include <thread>

namespace tinkertent {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr std::string_view kAsk = InstanceActivation::request;
constexpr std::string_view kAnswer = InstanceActivation::answer;
// Connections heard at once, and how long each may take to say its piece.
constexpr std::size_t kMaxCallers = 4;
constexpr auto kCallerDeadline = 2s;

// None when `folder` is a folder (not a link) of this user's that no one else may enter.
std::optional<std::string> folderProblem(const fs::path& folder) {
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0) return "cannot look at " + folder.string() + ": " + std::strerror(errno);
    if (!S_ISDIR(st.st_mode)) return folder.string() + " is not a folder";
    if (st.st_uid != ::getuid()) return folder.string() + " belongs to another user";
    if ((st.st_mode & 077) != 0) return folder.string() + " is open to other users";
    return std::nullopt;
}

bool peerIsThisUser(int fd) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::getuid();
}

// The socket's address. A path longer than an address holds is reached through the folder, held
// open for as long as the address lives.
class SocketAddress {
public:
    explicit SocketAddress(const fs::path& socket) {
        address_.sun_family = AF_UNIX;
        std::string text = socket.native();
        if (text.size() >= sizeof address_.sun_path) {
            folder_ = ::open(socket.parent_path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            if (folder_ < 0) return;
            text = "/proc/self/fd/" + std::to_string(folder_) + "/" + socket.filename().native();
            if (text.size() >= sizeof address_.sun_path) return;
        }
        std::memcpy(address_.sun_path, text.c_str(), text.size() + 1);
        usable_ = true;
    }
    ~SocketAddress() {
        if (folder_ >= 0) ::close(folder_);
    }
    SocketAddress(const SocketAddress&) = delete;
    SocketAddress& operator=(const SocketAddress&) = delete;

    bool usable() const { return usable_; }
    const sockaddr* get() const { return reinterpret_cast<const sockaddr*>(&address_); }
    static constexpr socklen_t size = sizeof(sockaddr_un);

private:
    sockaddr_un address_{};
    int folder_ = -1;
    bool usable_ = false;
};

int localSocket(int flags = 0) { return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | flags, 0); }

}  // namespace

struct InstanceActivation::Impl {
    struct Caller {
        int fd = -1;
        std::string said;
        std::unique_ptr<QSocketNotifier> readable;
        std::unique_ptr<QTimer> deadline;
    };

    int listener = -1;
    fs::path socket;
    struct stat made {};
    std::function<void()> comeForward;
    std::unique_ptr<QSocketNotifier> incoming;
    std::list<Caller> callers;

    ~Impl() {
        for (Caller& caller : callers) ::close(caller.fd);
        callers.clear();
        incoming.reset();
        if (listener >= 0) ::close(listener);
        // Removed only while it is still the file this process made.
        struct stat now {};
        if (::lstat(socket.c_str(), &now) == 0 && now.st_dev == made.st_dev && now.st_ino == made.st_ino)
            ::unlink(socket.c_str());
    }

    void acceptAll() {
        for (;;) {
            const int fd = ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) return;  // none waiting (or a transient failure: the notifier comes back)
            if (!peerIsThisUser(fd) || callers.size() >= kMaxCallers) {
                ::close(fd);
                continue;
            }
            Caller& caller = callers.emplace_back();
            caller.fd = fd;
            caller.readable = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
            caller.deadline = std::make_unique<QTimer>();
            caller.deadline->setSingleShot(true);
            auto at = std::prev(callers.end());
            QObject::connect(caller.readable.get(), &QSocketNotifier::activated, [this, at] { hear(at); });
            QObject::connect(caller.deadline.get(), &QTimer::timeout, [this, at] { hangUp(at); });
            caller.deadline->start(kCallerDeadline);
        }
    }

    void hear(std::list<Caller>::iterator at) {
        Caller& caller = *at;
        char buffer[kAsk.size() + 1];
        const auto n = ::read(caller.fd, buffer, kAsk.size() + 1 - caller.said.size());
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
        if (n <= 0) return hangUp(at);
        caller.said.append(buffer, static_cast<std::size_t>(n));
        if (!kAsk.starts_with(caller.said)) return hangUp(at);
        if (caller.said.size() < kAsk.size()) return;
        [[maybe_unused]] const auto sent = ::send(caller.fd, kAnswer.data(), kAnswer.size(), MSG_NOSIGNAL);
        hangUp(at);
        // After this event: what comes forward may open a window.
        QTimer::singleShot(0, [forward = comeForward] { forward(); });
    }

    // Closes the connection; its notifier and timer go once the event that called here is done.
    void hangUp(std::list<Caller>::iterator at) {
        at->readable->setEnabled(false);
        at->deadline->stop();
        at->readable.release()->deleteLater();
        at->deadline.release()->deleteLater();
        ::close(at->fd);
        callers.erase(at);
    }
};

fs::path InstanceActivation::defaultPath() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/') return fs::path(runtime) / "tinkertent.socket";
    std::error_code ec;
    auto temp = fs::temp_directory_path(ec);
    if (ec) temp = "/tmp";
    return temp / ("tinkertent-" + std::to_string(::getuid())) / "tinkertent.socket";
}

std::unique_ptr<InstanceActivation> InstanceActivation::listen(const fs::path& socket,
                                                               std::function<void()> comeForward, std::string* whyNot) {
    const auto fail = [whyNot](std::string why) {
        if (whyNot) *whyNot = std::move(why);
        return nullptr;
    };
    const fs::path folder = socket.parent_path();
    // The temporary folder's private folder is made here; a runtime folder already exists.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return fail("cannot make " + folder.string() + ": " + std::strerror(errno));
    if (auto problem = folderProblem(folder)) return fail(*problem);
    const SocketAddress address(socket);
    if (!address.usable()) return fail("cannot name " + socket.string() + " as a socket: " + std::strerror(errno));

    auto impl = std::make_unique<Impl>();
    impl->socket = socket;
    impl->comeForward = std::move(comeForward);
    impl->listener = localSocket(SOCK_NONBLOCK);
    if (impl->listener < 0) return fail(std::string("cannot make a socket: ") + std::strerror(errno));
    // What a process that held the lock before left behind.
    ::unlink(socket.c_str());
    if (::bind(impl->listener, address.get(), SocketAddress::size) != 0 || ::lstat(socket.c_str(), &impl->made) != 0 ||
        ::chmod(socket.c_str(), 0600) != 0 || ::listen(impl->listener, static_cast<int>(kMaxCallers)) != 0) {
        return fail("cannot listen at " + socket.string() + ": " + std::strerror(errno));
    }
    impl->incoming = std::make_unique<QSocketNotifier>(impl->listener, QSocketNotifier::Read);
    Impl* self = impl.get();
    QObject::connect(impl->incoming.get(), &QSocketNotifier::activated, [self] { self->acceptAll(); });
    return std::unique_ptr<InstanceActivation>(new InstanceActivation(std::move(impl)));
}

bool InstanceActivation::ask(const fs::path& socket, std::chrono::milliseconds wait) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    const SocketAddress address(socket);
    if (!address.usable() || folderProblem(socket.parent_path())) return false;
    for (;;) {
        const int fd = localSocket();
        if (fd < 0) return false;
        if (::connect(fd, address.get(), SocketAddress::size) != 0) {
            const int error = errno;
            ::close(fd);
            // Not listening yet: the running instance may still be starting.
            if ((error != ENOENT && error != ECONNREFUSED) || std::chrono::steady_clock::now() >= deadline)
                return false;
            std::this_thread::sleep_for(50ms);
            continue;
        }
        std::string answer;
        bool heard = peerIsThisUser(fd) &&
                     ::send(fd, kAsk.data(), kAsk.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(kAsk.size());
        while (heard && answer.size() < kAnswer.size()) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd readable{.fd = fd, .events = POLLIN, .revents = 0};
            if (left.count() <= 0 || ::poll(&readable, 1, static_cast<int>(left.count())) <= 0) break;
            char buffer[8];
            const auto n = ::read(fd, buffer, kAnswer.size() - answer.size());
            if (n <= 0) break;
            answer.append(buffer, static_cast<std::size_t>(n));
        }
        ::close(fd);
        return answer == kAnswer;
    }
}

InstanceActivation::InstanceActivation(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

InstanceActivation::~InstanceActivation() = default;

}  // namespace tinkertent
