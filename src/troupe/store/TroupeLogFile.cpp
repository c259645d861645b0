#include "TroupeLogFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include "platform/foundation/PaddedFileReader.h"

namespace tinkertent {
namespace {

namespace fs = std::filesystem;

int lockFile(int fd, int operation) {
    int r;
    do {
        r = ::flock(fd, operation);
    } while (r != 0 && errno == EINTR);
    return r;
}

// Opens the log for appending, making its folder again when it has been removed.
UniqueFd openForAppend(const fs::path& file) {
    UniqueFd fd(::open(file.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0600));
    if (fd.ok() || errno != ENOENT) return fd;
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);  // a failure shows as the open's failure below
    return UniqueFd(::open(file.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0600));
}

// The size of an open regular file; none for anything else.
std::optional<off_t> regularSize(int fd) {
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return st.st_size;
}

}  // namespace

TroupeLogFile::AppendOutcome TroupeLogFile::append(const std::vector<const std::string*>& lines) const {
    const auto failure = [](std::string message) { return AppendOutcome{0, Error{std::move(message)}}; };
    for (int attempt = 0; attempt < 8; ++attempt) {
        UniqueFd fd = openForAppend(file_);
        if (!fd.ok()) return failure(describeErrno("cannot open " + file_.string(), errno));
        if (lockFile(fd.get(), LOCK_EX) != 0) return failure(describeErrno("cannot lock " + file_.string(), errno));
        struct stat opened {}, current {};
        if (::fstat(fd.get(), &opened) != 0) return failure(describeErrno("cannot inspect " + file_.string(), errno));
        if (!S_ISREG(opened.st_mode)) return failure(file_.string() + " is not a regular file");
        // Another process may have replaced the file (a rewrite) while we waited for the lock:
        // then write to the file that is now in place.
        if (::stat(file_.c_str(), &current) != 0 || current.st_ino != opened.st_ino || current.st_dev != opened.st_dev) {
            continue;
        }
        std::string data;
        bool closesTornLine = false;
        if (opened.st_size > 0) {
            char last = '\n';
            if (::pread(fd.get(), &last, 1, opened.st_size - 1) != 1) {
                return failure(describeErrno("cannot read the end of " + file_.string(), errno));
            }
            closesTornLine = last != '\n';
            if (closesTornLine) data += '\n';
        }
        for (const std::string* line : lines) {
            data += *line;
            data += '\n';
        }
        const std::size_t sent = writeAllCounting(fd.get(), data);
        int error = 0;
        std::string what;
        if (sent < data.size()) {
            error = errno;
            what = "cannot write ";
        } else if (::fsync(fd.get()) != 0) {
            error = errno;
            what = "cannot sync ";
        } else {
            return {lines.size(), std::nullopt};
        }
        AppendOutcome out{0, Error{describeErrno(what + file_.string(), error)}};
        // Still under the lock: take back what the failed group left, so that no line of it stays
        // to be written a second time, and no torn fragment stays at all.
        if (::ftruncate(fd.get(), opened.st_size) != 0) {
            const auto whole = std::count(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(sent), '\n');
            out.written = static_cast<std::size_t>(whole) - (closesTornLine && whole > 0 ? 1 : 0);
            out.error->message += "; " + describeErrno("cannot cut it back", errno);
        }
        return out;
    }
    return failure(file_.string() + " keeps being replaced");
}

Status<> TroupeLogFile::rewrite(const LineSource& next) const {
    std::error_code ec;
    fs::create_directories(file_.parent_path(), ec);  // a failure shows as the open's failure below
    // Hold the log's lock, so no other process appends to the file that is about to be replaced.
    UniqueFd log(::open(file_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (!log.ok()) return fail(describeErrno("cannot open " + file_.string(), errno));
    if (lockFile(log.get(), LOCK_EX) != 0) return fail(describeErrno("cannot lock " + file_.string(), errno));

    AtomicFileWriter out(file_);
    while (auto line = next()) {
        out.buffer() += *line;
        out.buffer() += '\n';
        out.spill();
    }
    return out.commit();
}

Status<> TroupeLogFile::remove() const {
    if (::unlink(file_.c_str()) != 0 && errno != ENOENT) {
        return fail(describeErrno("cannot remove " + file_.string(), errno));
    }
    return Ok{};
}

void TroupeLogFile::forEachLine(const fs::path& file, const std::function<void(std::string_view)>& f) {
    UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (!regularSize(fd.get())) return;
    // A writer of another process finishes its line first. Without the lock (a file system that
    // has none) the read goes on: a torn last line is skipped like any unreadable one. Lines
    // appended after this point are not read.
    (void)lockFile(fd.get(), LOCK_SH);
    const auto size = regularSize(fd.get());
    (void)lockFile(fd.get(), LOCK_UN);
    if (!size || *size == 0) return;

    PaddedFileReader reader(std::move(fd), static_cast<std::size_t>(*size));
    while (reader.readMore()) {
        const std::string_view text = reader.available();
        std::size_t from = 0;
        while (const auto* nl = static_cast<const char*>(std::memchr(text.data() + from, '\n', text.size() - from))) {
            const auto at = static_cast<std::size_t>(nl - text.data());
            if (at > from) f(text.substr(from, at - from));
            from = at + 1;
        }
        reader.consume(from);
    }
    if (const std::string_view last = reader.available(); !last.empty()) f(last);
}

std::vector<std::string> TroupeLogFile::readLines(const fs::path& file) {
    std::vector<std::string> out;
    forEachLine(file, [&](std::string_view line) { out.emplace_back(line); });
    return out;
}

}  // namespace tinkertent
