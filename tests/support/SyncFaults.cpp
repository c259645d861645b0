// Defined in the test program, this fsync takes the place of the C library's for every library of
// the process, and hands a sync it does not stage on to the library's own.

#include "SyncFaults.h"

#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <mutex>
#include <string_view>
#include <thread>

namespace tinkertent::testsupport::SyncFaults {
namespace {

std::mutex mutex;
std::string part;  // none: no fault
std::chrono::milliseconds wait{0};
int failWith = 0;
std::atomic<int> metCount{0};
std::atomic<int> waitingCount{0};

}  // namespace

void set(std::string pathPart, std::chrono::milliseconds delay, int error) {
    std::lock_guard lock(mutex);
    part = std::move(pathPart);
    wait = delay;
    failWith = error;
}

void clear() { set({}, std::chrono::milliseconds(0), 0); }

int met() { return metCount; }

int waiting() { return waitingCount; }

// The fault for the file open as `fd`, if its path holds the staged text.
bool staged(int fd, std::chrono::milliseconds& delay, int& error) {
    char link[64];
    char path[PATH_MAX];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = ::readlink(link, path, sizeof path - 1);
    if (n <= 0) return false;
    std::lock_guard lock(mutex);
    if (part.empty() || std::string_view(path, static_cast<std::size_t>(n)).find(part) == std::string_view::npos)
        return false;
    delay = wait;
    error = failWith;
    return true;
}

}  // namespace tinkertent::testsupport::SyncFaults

extern "C" int fsync(int fd) {
    using namespace tinkertent::testsupport::SyncFaults;
    using Sync = int (*)(int);
    static const Sync next = reinterpret_cast<Sync>(::dlsym(RTLD_NEXT, "fsync"));
    std::chrono::milliseconds delay{0};
    int error = 0;
    if (staged(fd, delay, error)) {
        ++metCount;
        ++waitingCount;
        std::this_thread::sleep_for(delay);
        --waitingCount;
        if (error != 0) {
            errno = error;
            return -1;
        }
    }
    return next(fd);
}
