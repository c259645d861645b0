#pragma once
// Small POSIX file helpers for files the program owns.

#include <cstddef>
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

// Writes one file in a single step: the bytes go to a temporary file of its own beside the target,
// which is synced and then renamed over the target. Until `commit` succeeds the target is untouched;
// a writer dropped before that removes its temporary file. Bytes are gathered and written in large
// pieces, so a document can be written as it is made.
//
// The temporary file is made afresh with a name no other file has (".<name>.<pid>-<random>.tmp",
// created exclusively as mkstemp does), so a file the user keeps beside the target, whatever its
// name, is never emptied or removed. The temporary files of earlier writers to the same target
// whose process has gone (killed before their rename) are removed when a writer starts.
class AtomicFileWriter {
public:
    // `mode` is the new file's mode (the process's umask applies).
    explicit AtomicFileWriter(std::filesystem::path target, int mode = 0600);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // The text not yet written: append to it, then call `spill`.
    std::string& buffer() { return buffer_; }
    // Writes the buffer out once it has grown large (or always, with `force`).
    void spill(bool force = false);
    void write(std::string_view bytes);
    // Syncs the temporary file and renames it over the target; the first failure of the whole
    // write, if there was one.
    Status<> commit();

    const std::filesystem::path& temporary() const { return temporary_; }

    // Whether a file name is one of the temporary names of writers to `target`.
    static bool isTemporaryName(const std::string& name, const std::filesystem::path& target);

private:
    std::filesystem::path target_;
    std::filesystem::path temporary_;
    UniqueFd fd_;
    std::string buffer_;
    std::string problem_;
    bool committed_ = false;
};

// Replaces `file` with `data` in one step through an AtomicFileWriter. On failure the old file is
// left as it was.
Status<> writeFileAtomically(const std::filesystem::path& file, std::string_view data, int mode = 0600);

// Why `readRegularFile` gave no bytes.
struct ReadRefusal {
    enum class Kind {
        missing,     // nothing by that name, or a symbolic link to nothing
        notRegular,  // a directory, a named pipe, a socket or a device
        tooLarge,    // larger than the reader's limit
        unreadable,  // could not be opened or read (no permission, an I/O error)
    };
    Kind kind = Kind::missing;
    std::string reason;  // plain words for the console: "it is a named pipe", "it is larger than 1 MiB"
};

// Reads a regular file whole, following a symbolic link, and never waits on anything else. A
// device is refused before it is opened; anything else in the file's place is opened without
// blocking and judged by what was opened, so a named pipe, even one put there a moment before,
// cannot hold the open until something writes to it. A file larger than `maxBytes` is refused,
// and no more than that is ever read or held, whatever size the file claims (a file that grows
// while it is read is refused too). Every reader gives the limit that fits what its file holds.
Result<std::string, ReadRefusal> readRegularFile(const std::filesystem::path& file, std::size_t maxBytes);

// Renames `file` aside as "<name>.damaged-<yyyyMMdd-HHmmss>" beside it ("-2", "-3" and so on where
// that name is taken), so what it holds is kept and a new file can be made in its place. A
// symbolic link is moved itself, never its target. The new path, or why it could not be moved.
Result<std::filesystem::path> setAsideDamaged(const std::filesystem::path& file);

// "<what>: <strerror(error)>".
std::string describeErrno(const std::string& what, int error);

}  // namespace tinkertent
