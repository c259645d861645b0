#pragma once
// What the process writes to standard output and standard error while the object lives: both
// go to files of their own, and come back where they were when it goes.

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "TempDir.h"

namespace tinkertent::testsupport {

class CapturedOutput {
public:
    CapturedOutput() {
        std::fflush(stdout);
        std::fflush(stderr);
        for (int fd : {1, 2}) {
            kept_[fd - 1] = ::dup(fd);
            const int file = ::open(path(fd).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            ::dup2(file, fd);
            ::close(file);
        }
    }
    ~CapturedOutput() { restore(); }
    CapturedOutput(const CapturedOutput&) = delete;
    CapturedOutput& operator=(const CapturedOutput&) = delete;

    std::string out() { return read(1); }
    std::string err() { return read(2); }

private:
    std::string path(int fd) const { return (dir_ / (fd == 1 ? "stdout" : "stderr")).string(); }
    std::string read(int fd) {
        std::fflush(fd == 1 ? stdout : stderr);
        return TempDir::readFile(path(fd));
    }
    void restore() {
        std::fflush(stdout);
        std::fflush(stderr);
        for (int fd : {1, 2}) {
            if (kept_[fd - 1] < 0) continue;
            ::dup2(kept_[fd - 1], fd);
            ::close(kept_[fd - 1]);
            kept_[fd - 1] = -1;
        }
    }

    TempDir dir_;
    int kept_[2] = {-1, -1};
};

}  // namespace tinkertent::testsupport
