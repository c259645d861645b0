#include "SingleInstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace tinkertent {

std::filesystem::path SingleInstanceLock::defaultPath() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/') return std::filesystem::path(runtime) / "tinkertent.lock";
    std::error_code ec;
    auto temp = std::filesystem::temp_directory_path(ec);
    if (ec) temp = "/tmp";
    return temp / ("tinkertent-" + std::to_string(::getuid()) + ".lock");
}

std::optional<SingleInstanceLock> SingleInstanceLock::acquire(const std::filesystem::path& file,
                                                              std::chrono::milliseconds wait, std::string* whyNot,
                                                              Refusal* refusal) {
    // O_NOFOLLOW: in a shared temporary folder another user could plant a link in its place.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        if (whyNot) *whyNot = "cannot open " + file.string() + ": " + std::strerror(errno);
        if (refusal) *refusal = Refusal::unusable;
        return std::nullopt;
    }
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR) {
            if (whyNot) *whyNot = "cannot lock " + file.string() + ": " + std::strerror(errno);
            if (refusal) *refusal = Refusal::unusable;
            ::close(fd);
            return std::nullopt;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            if (whyNot) *whyNot = "another instance is running";
            if (refusal) *refusal = Refusal::heldElsewhere;
            ::close(fd);
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return SingleInstanceLock(fd);
}

void SingleInstanceLock::nameHolder() const {
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd_, 0) == 0) {
        // Only informative; the lock itself is what counts, so a failed write changes nothing.
        [[maybe_unused]] const auto written = ::pwrite(fd_, pid.data(), pid.size(), 0);
    }
}

SingleInstanceLock::SingleInstanceLock(SingleInstanceLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

SingleInstanceLock& SingleInstanceLock::operator=(SingleInstanceLock&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

SingleInstanceLock::~SingleInstanceLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace tinkertent
