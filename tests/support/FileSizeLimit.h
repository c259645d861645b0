#pragma once
// Files may grow only to `limit` bytes while it lives: a write beyond fails as on a full disk
// (for every thread of the process).

#include <signal.h>
#include <sys/resource.h>

#include <cstdint>

namespace tinkertent::testsupport {

class FileSizeLimit {
public:
    explicit FileSizeLimit(std::uintmax_t limit) {
        ::signal(SIGXFSZ, SIG_IGN);  // fail the write instead of ending the process
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit lowered = saved_;
        lowered.rlim_cur = limit;
        ::setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &saved_); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
};

}  // namespace tinkertent::testsupport
