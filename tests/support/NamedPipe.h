#pragma once
// A named pipe put where a test's code expects a file, and a way to run that code so that, if it
// waits on the pipe, the test fails by its own deadline rather than hanging: the code runs on a
// thread of its own, and once the deadline has passed the pipe is given writers that leave at
// once, which frees a reader held in open() or read().

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace tinkertent::testsupport {

class NamedPipe {
public:
    explicit NamedPipe(const std::filesystem::path& at) {
        if (::mkfifo(at.c_str(), 0600) != 0) return;
        // A handle that neither reads nor writes, so no reader is freed by it, and that finds the
        // pipe wherever the code under test moves it.
        handle_ = ::open(at.c_str(), O_PATH | O_CLOEXEC);
    }
    ~NamedPipe() {
        if (handle_ >= 0) ::close(handle_);
    }
    NamedPipe(const NamedPipe&) = delete;
    NamedPipe& operator=(const NamedPipe&) = delete;

    bool ok() const { return handle_ >= 0; }

    // Runs `call` and tells whether it ended within `deadline` by itself; when it did not, the
    // pipe's readers are freed until the call has ended, and the answer is false.
    bool endsWithoutWaiting(const std::function<void()>& call,
                            std::chrono::milliseconds deadline = std::chrono::seconds(30)) const {
        auto ended = std::make_shared<std::atomic<bool>>(false);
        std::thread runner([&call, ended] {
            call();
            *ended = true;
        });
        // Not support/Wait.h: this helper serves test programs without Qt too.
        const auto end = std::chrono::steady_clock::now() + deadline;
        while (!*ended && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const bool byItself = *ended;
        // Freed again for as long as it lasts: code that waits once may well wait again.
        const std::string self = "/proc/self/fd/" + std::to_string(handle_);
        while (!*ended) {
            const int writer = ::open(self.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (writer >= 0) ::close(writer);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        runner.join();
        return byItself;
    }

private:
    int handle_ = -1;
};

}  // namespace tinkertent::testsupport
