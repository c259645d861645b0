#pragma once
// The limit on the processes and threads a user may have, lowered in a child test process so that
// the system refuses it every new thread, and raised again. Root is not bound by the limit: run as
// root (as CI is), the process first becomes nobody for good, so what it must write afterwards is
// handed to nobody first (`handOver`).

#include <grp.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>
#include <thread>

namespace tinkertent::testsupport {

class ProcessLimit {
public:
    static constexpr uid_t kNobody = 65534;

    ProcessLimit() = default;
    ProcessLimit(const ProcessLimit&) = delete;
    ProcessLimit& operator=(const ProcessLimit&) = delete;
    // Raised again (the leak check at exit needs a thread).
    ~ProcessLimit() { (void)raise(); }

    // Gives `path` and everything in it to the user the process becomes, where it changes user.
    static void handOver(const std::filesystem::path& path) {
        if (::geteuid() != 0) return;
        (void)::chown(path.c_str(), kNobody, kNobody);
        for (const auto& entry : std::filesystem::recursive_directory_iterator(path)) {
            (void)::lchown(entry.path().c_str(), kNobody, kNobody);
        }
    }

    // This process alone reaches the limit. False where it could not become an ordinary user or
    // the limit does not bind: a new thread is tried, and must be refused.
    bool lower() {
        if (::geteuid() == 0) {
            if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) return false;
            // A changed user makes the process undumpable, and the leak check at exit must trace its threads.
            ::prctl(PR_SET_DUMPABLE, 1);
        }
        if (!lowered_ && ::getrlimit(RLIMIT_NPROC, &saved_) != 0) return false;
        rlimit lowered = saved_;
        lowered.rlim_cur = 1;
        if (::setrlimit(RLIMIT_NPROC, &lowered) != 0) return false;
        lowered_ = true;
        try {
            std::thread([] {}).join();
        } catch (const std::system_error&) {
            return true;
        }
        return false;
    }

    bool raise() {
        if (!lowered_) return true;
        lowered_ = ::setrlimit(RLIMIT_NPROC, &saved_) != 0;
        return !lowered_;
    }

private:
    rlimit saved_{};
    bool lowered_ = false;
};

}  // namespace tinkertent::testsupport
