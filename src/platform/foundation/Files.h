#pragma once
// Small POSIX file helpers for files the program owns.

#include <filesystem>
#include <string>
#include <string_view>

#include "Result.h"

namespace tinkertent {

// A file descriptor that closes itself.
class UniqueFd {
public:
    explicit UniqueFd(int fd = -1) : fd_(fd) {}
    ~UniqueFd();
    UniqueFd(UniqueFd&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
    UniqueFd& operator=(UniqueFd&& o) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int get() const { return fd_; }
    bool ok() const { return fd_ >= 0; }

private:
    int fd_;
};

// Writes all bytes, retrying after interruptions and short writes; false with errno set on failure.
bool writeAll(int fd, std::string_view data);
// The same, giving the number of bytes written: the whole size, or less with errno set.
std::size_t writeAllCounting(int fd, std::string_view data);

// Makes a finished rename in the folder durable.
void syncDirectory(const std::filesystem::path& dir);

// Replaces `file` with `data` in one step: the bytes go to `temporary` (beside the file), are
// synced, then renamed over the file. On failure the old file is left as it was.
Status<> writeFileAtomically(const std::filesystem::path& file, std::string_view data,
                             const std::filesystem::path& temporary, int mode = 0600);

// "<what>: <strerror(error)>".
std::string describeErrno(const std::string& what, int error);

}  // namespace tinkertent
