#include "TroupeLogFile.h"

#include <fcntl.h>
#include <simdjson.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>

#include "platform/foundation/Files.h"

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

Status<> TroupeLogFile::rewrite(const std::vector<std::string>& lines) const {
    std::error_code ec;
    fs::create_directories(file_.parent_path(), ec);  // a failure shows as the open's failure below
    // Hold the log's lock, so no other process appends to the file that is about to be replaced.
    UniqueFd log(::open(file_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (!log.ok()) return fail(describeErrno("cannot open " + file_.string(), errno));
    if (lockFile(log.get(), LOCK_EX) != 0) return fail(describeErrno("cannot lock " + file_.string(), errno));

    std::string data;
    for (const auto& line : lines) {
        data += line;
        data += '\n';
    }
    return writeFileAtomically(file_, data);
}

Status<> TroupeLogFile::remove() const {
    if (::unlink(file_.c_str()) != 0 && errno != ENOENT) {
        return fail(describeErrno("cannot remove " + file_.string(), errno));
    }
    return Ok{};
}

TroupeLogFile::Contents::~Contents() {
    if (mapping_ != nullptr) ::munmap(mapping_, mappedLength_);
}

TroupeLogFile::Contents::Contents(Contents&& other) noexcept
    : mapping_(other.mapping_), mappedLength_(other.mappedLength_), text_(other.text_) {
    other.mapping_ = nullptr;
    other.mappedLength_ = 0;
    other.text_ = {};
}

TroupeLogFile::Contents& TroupeLogFile::Contents::operator=(Contents&& other) noexcept {
    if (this != &other) {
        this->~Contents();
        new (this) Contents(std::move(other));
    }
    return *this;
}

std::vector<std::string_view> TroupeLogFile::Contents::lines() const {
    std::vector<std::string_view> out;
    forEachLine([&](std::string_view line) { out.push_back(line); });
    return out;
}

TroupeLogFile::Contents TroupeLogFile::read(const fs::path& file) {
    Contents out;
    UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.ok()) return out;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0) return out;
    // A writer of another process finishes its line first. Without the lock (a file system that
    // has none) the read goes on: a torn last line is skipped like any unreadable one.
    (void)lockFile(fd.get(), LOCK_SH);
    if (::fstat(fd.get(), &st) != 0 || st.st_size == 0) return out;
    const auto size = static_cast<std::size_t>(st.st_size);

    // Zeroed pages first, then the file over their beginning: the bytes after the end of the
    // file (the rest of its last page and the pages after it) read as zeros.
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t length = (size + simdjson::SIMDJSON_PADDING + page - 1) / page * page;
    void* region = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (region == MAP_FAILED) return out;
    if (::mmap(region, size, PROT_READ, MAP_PRIVATE | MAP_FIXED | MAP_POPULATE, fd.get(), 0) == MAP_FAILED) {
        ::munmap(region, length);
        return out;
    }
    // The mapping keeps the open file alive, and with it the lock: release the lock now. (An
    // unlock of a lock never taken does nothing.)
    (void)lockFile(fd.get(), LOCK_UN);
    out.mapping_ = region;
    out.mappedLength_ = length;
    out.text_ = std::string_view(static_cast<const char*>(region), size);
    return out;
}

}  // namespace tinkertent
