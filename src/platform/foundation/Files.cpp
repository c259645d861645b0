#include "Files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <optional>
#include <random>

#include "Date.h"

namespace tinkertent {

UniqueFd::~UniqueFd() {
    if (fd_ >= 0) ::close(fd_);
}

UniqueFd& UniqueFd::operator=(UniqueFd&& o) noexcept {
    if (this != &o) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = o.fd_;
        o.fd_ = -1;
    }
    return *this;
}

std::size_t writeAllCounting(int fd, std::string_view data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return done;
        }
        done += static_cast<std::size_t>(n);
    }
    return done;
}

bool writeAll(int fd, std::string_view data) { return writeAllCounting(fd, data) == data.size(); }

void syncDirectory(const std::filesystem::path& dir) {
    UniqueFd fd(::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.ok()) ::fsync(fd.get());
}

std::string describeErrno(const std::string& what, int error) { return what + ": " + std::strerror(error); }

namespace {

// What a file that is not a regular one is, in plain words.
std::string kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "it is a directory";
    if (S_ISFIFO(mode)) return "it is a named pipe";
    if (S_ISSOCK(mode)) return "it is a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device";
    return "it is not a regular file";
}

std::string sizeText(std::size_t bytes) {
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    if (bytes >= (1u << 10) && bytes % (1u << 10) == 0) return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " bytes";
}

Failure<ReadRefusal> refused(ReadRefusal::Kind kind, std::string reason) {
    return fail(ReadRefusal{.kind = kind, .reason = std::move(reason)});
}

Failure<ReadRefusal> refusedFor(int error) {
    return refused(error == ENOENT || error == ENOTDIR ? ReadRefusal::Kind::missing : ReadRefusal::Kind::unreadable,
                   std::strerror(error));
}

}  // namespace

Result<std::string, ReadRefusal> readRegularFile(const std::filesystem::path& file, std::size_t maxBytes) {
    // A device is refused unopened: opening some devices does something of its own.
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return refusedFor(errno);
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))
        return refused(ReadRefusal::Kind::notRegular, kindOf(info.st_mode));
    // Whatever is there now is opened and judged by its descriptor: without blocking, so that a
    // named pipe cannot hold the open, and never as a controlling terminal.
    UniqueFd fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.ok()) {
        const int error = errno;
        // A socket cannot be opened at all: say what it is rather than how the open failed.
        if (::stat(file.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
            return refused(ReadRefusal::Kind::notRegular, kindOf(info.st_mode));
        return refusedFor(error);
    }
    if (::fstat(fd.get(), &info) != 0) return refusedFor(errno);
    if (!S_ISREG(info.st_mode)) return refused(ReadRefusal::Kind::notRegular, kindOf(info.st_mode));
    const auto tooLarge = [&] {
        return refused(ReadRefusal::Kind::tooLarge, "it is larger than " + sizeText(maxBytes));
    };
    const auto size = static_cast<std::size_t>(std::max<off_t>(info.st_size, 0));
    if (size > maxBytes) return tooLarge();
    std::string bytes;
    bytes.reserve(size);  // within the limit, just checked
    char buffer[64 * 1024];
    for (;;) {
        // Never more than one byte past the limit: enough to tell that the file grew beyond it.
        const std::size_t left = maxBytes - bytes.size();
        const std::size_t want = left < sizeof buffer ? left + 1 : sizeof buffer;
        const ssize_t n = ::read(fd.get(), buffer, want);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return refusedFor(errno);
        if (n == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
        if (bytes.size() > maxBytes) return tooLarge();
    }
    return bytes;
}

Result<std::filesystem::path> setAsideDamaged(const std::filesystem::path& file) {
    const std::string stamp =
        ".damaged-" + formatDate(Date::fromUnix(static_cast<double>(std::time(nullptr))), "yyyyMMdd-HHmmss");
    std::filesystem::path aside = file;
    aside += stamp;
    std::error_code ec;
    for (int n = 2; std::filesystem::symlink_status(aside, ec).type() != std::filesystem::file_type::not_found; ++n) {
        aside = file;
        aside += stamp + "-" + std::to_string(n);
    }
    std::filesystem::rename(file, aside, ec);
    if (ec) return fail("cannot move " + file.string() + " aside: " + ec.message());
    return aside;
}

namespace {

constexpr std::size_t kSpillBytes = 4 << 20;
constexpr std::size_t kRandomLength = 6;

std::string randomSuffix() {
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[kRandomLength];
    if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
        std::random_device device;
        for (auto& b : bytes) b = static_cast<unsigned char>(device());
    }
    std::string out;
    for (unsigned char b : bytes) out += kLetters[b % (sizeof kLetters - 1)];
    return out;
}

std::string temporaryPrefix(const std::filesystem::path& target) { return "." + target.filename().string() + "."; }

// The process id in a temporary name of a writer to `target`, if the name is one.
std::optional<pid_t> writerOf(const std::string& name, const std::filesystem::path& target) {
    const std::string prefix = temporaryPrefix(target);
    constexpr std::string_view suffix = ".tmp";
    if (!name.starts_with(prefix) || !name.ends_with(suffix)) return std::nullopt;
    const std::string_view middle =
        std::string_view(name).substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    const auto dash = middle.find('-');
    if (dash == std::string_view::npos || dash == 0 || dash > 9 || middle.size() - dash - 1 != kRandomLength) {
        return std::nullopt;
    }
    pid_t pid = 0;
    for (char c : middle.substr(0, dash)) {
        if (c < '0' || c > '9') return std::nullopt;
        pid = pid * 10 + (c - '0');
    }
    for (char c : middle.substr(dash + 1)) {
        if (!std::isalnum(static_cast<unsigned char>(c))) return std::nullopt;
    }
    return pid;
}

// Removes what writers to `target` left when they were killed before their rename: the files of
// processes that have gone. A living process (any process with that id) may still be writing.
void removeStaleTemporaryFiles(const std::filesystem::path& target) {
    const std::filesystem::path dir = target.parent_path().empty() ? "." : target.parent_path();
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        const auto pid = writerOf(entry.path().filename().string(), target);
        if (!pid || *pid == ::getpid() || ::kill(*pid, 0) == 0 || errno != ESRCH) continue;
        std::error_code removeError;
        std::filesystem::remove(entry.path(), removeError);  // a failure leaves a file that does no harm
    }
}

}  // namespace

bool AtomicFileWriter::isTemporaryName(const std::string& name, const std::filesystem::path& target) {
    return writerOf(name, target).has_value();
}

AtomicFileWriter::AtomicFileWriter(std::filesystem::path target, int mode) : target_(std::move(target)) {
    removeStaleTemporaryFiles(target_);
    const std::string stem = temporaryPrefix(target_) + std::to_string(::getpid()) + "-";
    for (int attempt = 0; attempt < 100 && !fd_.ok(); ++attempt) {
        temporary_ = target_.parent_path() / (stem + randomSuffix() + ".tmp");
        fd_ = UniqueFd(::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode));
        if (!fd_.ok() && errno != EEXIST) break;
    }
    if (!fd_.ok()) problem_ = describeErrno("cannot create " + temporary_.string(), errno);
}

AtomicFileWriter::~AtomicFileWriter() {
    if (!committed_ && fd_.ok()) ::unlink(temporary_.c_str());
}

void AtomicFileWriter::spill(bool force) {
    if (!problem_.empty()) {
        buffer_.clear();
        return;
    }
    if (!force && buffer_.size() < kSpillBytes) return;
    if (!writeAll(fd_.get(), buffer_)) problem_ = describeErrno("cannot write " + temporary_.string(), errno);
    buffer_.clear();
}

void AtomicFileWriter::write(std::string_view bytes) {
    if (bytes.size() < kSpillBytes) {
        buffer_.append(bytes);
        spill();
        return;
    }
    // Large text goes out as it is, without a copy.
    spill(true);
    if (problem_.empty() && !writeAll(fd_.get(), bytes)) {
        problem_ = describeErrno("cannot write " + temporary_.string(), errno);
    }
}

Status<> AtomicFileWriter::commit() {
    spill(true);
    if (problem_.empty() && ::fsync(fd_.get()) != 0)
        problem_ = describeErrno("cannot write " + temporary_.string(), errno);
    if (problem_.empty() && ::rename(temporary_.c_str(), target_.c_str()) != 0) {
        problem_ = describeErrno("cannot replace " + target_.string(), errno);
    }
    if (!problem_.empty()) return fail(problem_);
    committed_ = true;
    syncDirectory(target_.parent_path());
    return Ok{};
}

Status<> writeFileAtomically(const std::filesystem::path& file, std::string_view data, int mode) {
    AtomicFileWriter out(file, mode);
    out.write(data);
    return out.commit();
}

}  // namespace tinkertent
