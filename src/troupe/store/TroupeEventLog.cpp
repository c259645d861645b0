#include "TroupeEventLog.h"

#include "platform/foundation/Files.h"

#include <fcntl.h>
#include <simdjson.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <new>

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

constexpr auto kRetryDelay = std::chrono::seconds(1);

}  // namespace

TroupeEventLog::TroupeEventLog(fs::path file, Reporter report)
    : file_(std::move(file)), report_(std::move(report)), worker_([this] { run(); }) {}

TroupeEventLog::~TroupeEventLog() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
    std::size_t lost = 0;
    for (const auto& op : queue_) lost += op.kind == Operation::Kind::append ? 1 : 0;
    if (lost > 0) report("[Troupe] append failure: " + std::to_string(lost) + " event(s) could not be written before quitting");
}

void TroupeEventLog::report(const std::string& line) const { reportLine(report_, line); }

void TroupeEventLog::appendLine(std::string line) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(Operation{Operation::Kind::append, std::move(line), {}, {}});
    }
    wake_.notify_all();
}

void TroupeEventLog::rewrite(std::vector<std::string> lines, Completion done) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(Operation{Operation::Kind::rewrite, {}, std::move(lines), std::move(done)});
    }
    wake_.notify_all();
}

void TroupeEventLog::removeFile(Completion done) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(Operation{Operation::Kind::remove, {}, {}, std::move(done)});
    }
    wake_.notify_all();
}

Status<> TroupeEventLog::flush() {
    std::unique_lock lock(mutex_);
    const auto idle = [&] { return queue_.empty() && !busy_; };
    if (idle()) return Ok{};
    const std::uint64_t failuresBefore = failures_;
    retryNow_ = true;
    wake_.notify_all();
    progress_.wait(lock, [&] { return idle() || failures_ > failuresBefore; });
    if (idle()) return Ok{};
    return fail(writeProblem_.value_or("the troupe log could not be written"));
}

std::size_t TroupeEventLog::pendingLineCount() const {
    std::lock_guard lock(mutex_);
    std::size_t n = 0;
    for (const auto& op : queue_) n += op.kind == Operation::Kind::append ? 1 : 0;
    return n;
}

std::vector<std::string> TroupeEventLog::pendingLines() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& op : queue_) {
        if (op.kind == Operation::Kind::append) out.push_back(op.line);
    }
    return out;
}

std::optional<std::string> TroupeEventLog::writeProblem() const {
    std::lock_guard lock(mutex_);
    return writeProblem_;
}

void TroupeEventLog::run() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return;

        if (queue_.front().kind == Operation::Kind::append) {
            // Everything appended so far goes out together. Elements of a deque keep their
            // address while other elements are pushed at the back, so the pointers stay valid.
            std::vector<const std::string*> batch;
            for (const auto& op : queue_) {
                if (op.kind != Operation::Kind::append) break;
                batch.push_back(&op.line);
            }
            lock.unlock();
            const Status<> status = appendBatch(batch);
            lock.lock();
            if (status.ok()) {
                for (std::size_t i = 0; i < batch.size(); ++i) queue_.pop_front();
                writeProblem_.reset();
                progress_.notify_all();
                continue;
            }
            ++failures_;
            if (!writeProblem_) report("[Troupe] append failure: " + status.error().message);
            writeProblem_ = status.error().message;
            progress_.notify_all();
            if (stopping_) return;
            // Keep the lines and try again later (at once when someone flushes).
            wake_.wait_for(lock, kRetryDelay, [&] { return stopping_ || retryNow_; });
            retryNow_ = false;
            continue;
        }

        Operation op = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;  // out of the queue but not done yet
        lock.unlock();
        const Status<> status = op.kind == Operation::Kind::rewrite ? rewriteFile(op.lines) : removeNow();
        if (!status.ok() && op.kind == Operation::Kind::rewrite) {
            report("[Troupe] rewrite failure: " + status.error().message);
        }
        if (op.done) op.done(status);
        lock.lock();
        busy_ = false;
        progress_.notify_all();
    }
}

Status<> TroupeEventLog::appendBatch(const std::vector<const std::string*>& lines) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        UniqueFd fd(::open(file_.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0600));
        if (!fd.ok()) return fail(describeErrno("cannot open " + file_.string(), errno));
        if (lockFile(fd.get(), LOCK_EX) != 0) return fail(describeErrno("cannot lock " + file_.string(), errno));
        struct stat opened {}, current {};
        if (::fstat(fd.get(), &opened) != 0) return fail(describeErrno("cannot inspect " + file_.string(), errno));
        if (!S_ISREG(opened.st_mode)) return fail(file_.string() + " is not a regular file");
        // Another process may have replaced the file (a rewrite) while we waited for the lock:
        // then write to the file that is now in place.
        if (::stat(file_.c_str(), &current) != 0 || current.st_ino != opened.st_ino || current.st_dev != opened.st_dev) {
            continue;
        }
        std::string data;
        if (opened.st_size > 0) {
            char last = '\n';
            if (::pread(fd.get(), &last, 1, opened.st_size - 1) != 1) {
                return fail(describeErrno("cannot read the end of " + file_.string(), errno));
            }
            if (last != '\n') data += '\n';  // close a torn last line
        }
        for (const std::string* line : lines) {
            data += *line;
            data += '\n';
        }
        if (!writeAll(fd.get(), data)) return fail(describeErrno("cannot write " + file_.string(), errno));
        if (::fsync(fd.get()) != 0) return fail(describeErrno("cannot sync " + file_.string(), errno));
        return Ok{};
    }
    return fail(file_.string() + " keeps being replaced");
}

Status<> TroupeEventLog::rewriteFile(const std::vector<std::string>& lines) {
    std::error_code ec;
    fs::create_directories(file_.parent_path(), ec);
    // Hold the log's lock, so no other process appends to the file that is about to be replaced.
    UniqueFd log(::open(file_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (!log.ok()) return fail(describeErrno("cannot open " + file_.string(), errno));
    if (lockFile(log.get(), LOCK_EX) != 0) return fail(describeErrno("cannot lock " + file_.string(), errno));

    fs::path tmp = file_;
    tmp += ".tmp";
    std::string data;
    for (const auto& line : lines) {
        data += line;
        data += '\n';
    }
    return writeFileAtomically(file_, data, tmp);
}

Status<> TroupeEventLog::removeNow() {
    if (::unlink(file_.c_str()) != 0 && errno != ENOENT) {
        return fail(describeErrno("cannot remove " + file_.string(), errno));
    }
    return Ok{};
}

TroupeEventLog::Contents::~Contents() {
    if (mapping_ != nullptr) ::munmap(mapping_, mappedLength_);
}

TroupeEventLog::Contents::Contents(Contents&& other) noexcept
    : mapping_(other.mapping_), mappedLength_(other.mappedLength_), text_(other.text_) {
    other.mapping_ = nullptr;
    other.mappedLength_ = 0;
    other.text_ = {};
}

TroupeEventLog::Contents& TroupeEventLog::Contents::operator=(Contents&& other) noexcept {
    if (this != &other) {
        this->~Contents();
        new (this) Contents(std::move(other));
    }
    return *this;
}

std::vector<std::string_view> TroupeEventLog::Contents::lines() const {
    std::vector<std::string_view> out;
    forEachLine([&](std::string_view line) { out.push_back(line); });
    return out;
}

TroupeEventLog::Contents TroupeEventLog::read(const fs::path& file) {
    Contents out;
    UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.ok()) return out;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0) return out;
    lockFile(fd.get(), LOCK_SH);  // a writer of another process finishes its line first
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
    // The mapping keeps the open file alive, and with it the lock: release the lock now.
    lockFile(fd.get(), LOCK_UN);
    out.mapping_ = region;
    out.mappedLength_ = length;
    out.text_ = std::string_view(static_cast<const char*>(region), size);

    return out;
}

}  // namespace tinkertent
