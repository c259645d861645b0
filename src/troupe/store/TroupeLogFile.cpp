#include "TroupeLogFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include <nlohmann/json.hpp>

#include "platform/foundation/JsonReader.h"
#include "platform/foundation/JsonWriter.h"
#include "platform/foundation/PaddedFileReader.h"
#include "platform/foundation/Text.h"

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

// Appends the first `size` bytes of `from` to `to`; the number of lines copied, or the failure.
Result<std::size_t> copyContents(int from, off_t size, int to) {
    std::string piece(std::size_t{1} << 20, '\0');
    std::size_t lines = 0;
    for (off_t at = 0; at < size;) {
        const auto want = static_cast<std::size_t>(std::min<off_t>(size - at, static_cast<off_t>(piece.size())));
        const ssize_t n = ::pread(from, piece.data(), want, at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            return fail(n == 0 ? std::string("the removed file ended early")
                               : describeErrno("cannot read the removed file", errno));
        const std::string_view got(piece.data(), static_cast<std::size_t>(n));
        if (!writeAll(to, got)) return fail(describeErrno("cannot write", errno));
        lines += static_cast<std::size_t>(std::count(got.begin(), got.end(), '\n'));
        at += n;
    }
    return lines;
}

// What the note of a group in writing records: the log it goes to and the length the log had
// before it, so that a start can take back whatever of the group reached the disk.
struct GroupNote {
    std::uint64_t logSize = 0;
    std::uint64_t lines = 0;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
};

std::string encodeNote(const GroupNote& note) {
    auto text = writeJson(nlohmann::json{
        {"logSize", note.logSize}, {"lines", note.lines}, {"device", note.device}, {"inode", note.inode}});
    return text ? std::move(text.value()) + "\n" : std::string();  // numbers always have a JSON form
}

Result<GroupNote> readNote(const fs::path& file) {
    auto text = readRegularFile(file, std::size_t{4096});
    if (!text) return fail(text.error().reason);
    return decodeJson(*text, [](JsonValue v) {
        JsonObjectReader r(v);
        return GroupNote{.logSize = r.required<std::uint64_t>("logSize"),
                         .lines = r.required<std::uint64_t>("lines"),
                         .device = r.required<std::uint64_t>("device"),
                         .inode = r.required<std::uint64_t>("inode")};
    });
}

std::string shown(const fs::path& file) { return text::cleaned(file.string(), 400); }

}  // namespace

TroupeLogFile::TroupeLogFile(fs::path file) : file_(std::move(file)), noteFile_(file_.string() + ".unfinished") {
    // Without blocking, as every open for reading here: a named pipe in the log's place must not hold
    // the start until something writes to it. It is no regular file, so it is then left alone.
    known_ = UniqueFd(::open(file_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!regularSize(known_.get())) known_ = UniqueFd();
}

TroupeLogFile::AppendOutcome TroupeLogFile::append(const std::vector<const std::string*>& lines) {
    std::size_t next = 0;
    return appendFilled(
        [&](std::string& data) {
            if (next == lines.size()) return false;
            data += *lines[next++];
            data += '\n';
            return true;
        },
        nullptr);
}

TroupeLogFile::AppendOutcome TroupeLogFile::appendGroup(std::size_t count, const LineSource& next,
                                                        const std::function<bool()>& stopped) {
    const Group group{count, &stopped};
    return appendFilled(
        [&](std::string& data) {
            auto line = next();
            if (!line) return false;
            data += *line;
            data += '\n';
            return true;
        },
        &group);
}

TroupeLogFile::AppendOutcome TroupeLogFile::appendFilled(const Filler& fill, const Group* group) {
    const auto failure = [](std::string message) { return AppendOutcome{0, Error{std::move(message)}, {}, {}, false}; };
    for (int attempt = 0; attempt < 8; ++attempt) {
        UniqueFd fd(::open(file_.c_str(), O_RDWR | O_APPEND | O_CLOEXEC));
        if (!fd.ok() && errno == ENOENT) {
            // Gone since it was last written: what it held is written back before anything else.
            if (regularSize(known_.get()).value_or(0) > 0) restorePending_ = true;
            fd = openForAppend(file_);
        }
        if (!fd.ok()) return failure(describeErrno("cannot open " + file_.string(), errno));
        if (lockFile(fd.get(), LOCK_EX) != 0) return failure(describeErrno("cannot lock " + file_.string(), errno));
        struct stat opened {
        }, current{};
        if (::fstat(fd.get(), &opened) != 0) return failure(describeErrno("cannot inspect " + file_.string(), errno));
        if (!S_ISREG(opened.st_mode)) return failure(file_.string() + " is not a regular file");
        // Another process may have replaced the file (a rewrite) while we waited for the lock:
        // then write to the file that is now in place.
        if (::stat(file_.c_str(), &current) != 0 || current.st_ino != opened.st_ino ||
            current.st_dev != opened.st_dev) {
            continue;
        }
        AppendOutcome out;
        // Nothing goes after half a group: what a crash left of one is dropped first.
        auto settled = settleLocked(fd.get(), opened);
        if (!settled) return failure(settled.error().message);
        out.settled = std::move(*settled);
        if (out.settled && ::fstat(fd.get(), &opened) != 0) {
            return failure(describeErrno("cannot inspect " + file_.string(), errno));
        }
        if (restorePending_) {
            const off_t size = regularSize(known_.get()).value_or(0);
            auto copied = copyContents(known_.get(), size, fd.get());
            if (copied && ::fsync(fd.get()) != 0) copied = fail(describeErrno("cannot sync", errno));
            if (!copied) {
                (void)::ftruncate(fd.get(), opened.st_size);  // nothing half written back stays
                return failure("cannot write back " + file_.string() +
                               ", removed while the program ran: " + copied.error().message);
            }
            restorePending_ = false;
            out.restored = file_.string() + " was removed while the program ran; its " + std::to_string(*copied) +
                           " line(s) were written back";
            if (::fstat(fd.get(), &opened) != 0)
                return failure(describeErrno("cannot inspect " + file_.string(), errno));
        }
        const auto givenUp = [&] { return group != nullptr && *group->stopped && (*group->stopped)(); };
        if (givenUp()) {
            out.stopped = true;
            return out;
        }
        // A torn last line is closed only by a batch that has a line: a batch of none (a restore
        // alone) leaves it for the next append.
        std::string data;
        const bool any = fill(data);
        // A group's note is on disk, with its folder, before the first byte of the group.
        const bool noted = group != nullptr && any;
        if (noted) {
            const GroupNote note{static_cast<std::uint64_t>(opened.st_size), group->count,
                                 static_cast<std::uint64_t>(opened.st_dev), static_cast<std::uint64_t>(opened.st_ino)};
            if (auto written = writeFileAtomically(noteFile_, encodeNote(note)); !written) {
                return failure("cannot begin a group of lines: " + written.error().message);
            }
        }
        bool closesTornLine = false;
        if (opened.st_size > 0 && any) {
            char last = '\n';
            if (::pread(fd.get(), &last, 1, opened.st_size - 1) != 1) {
                return failure(describeErrno("cannot read the end of " + file_.string(), errno));
            }
            closesTornLine = last != '\n';
            if (closesTornLine) data.insert(data.begin(), '\n');
        }
        // A long batch goes out in pieces as it is made, so it is never held whole.
        constexpr std::size_t piece = std::size_t{4} << 20;
        std::size_t lines = any ? 1 : 0;
        std::size_t linesSent = 0;  // line feeds on disk, the torn line's included
        int error = 0;
        std::string what;
        // Asked before each line is made as well as before each piece goes out, so that a group
        // given up stops at once rather than after the piece under way.
        const auto more = [&] {
            if (givenUp()) {
                out.stopped = true;
                return false;
            }
            return fill(data);
        };
        const auto send = [&] {
            if (givenUp()) {
                out.stopped = true;
                return false;
            }
            const std::size_t sent = writeAllCounting(fd.get(), data);
            linesSent += static_cast<std::size_t>(
                std::count(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(sent), '\n'));
            if (sent < data.size()) {
                error = errno;
                what = "cannot write ";
            }
            data.clear();
            return what.empty();
        };
        const auto going = [&] { return what.empty() && !out.stopped; };
        if (any) {
            while ((data.size() < piece || send()) && more()) ++lines;
            if (going()) (void)send();
            if (going() && ::fsync(fd.get()) != 0) {
                error = errno;
                what = "cannot sync ";
            }
        }
        // The group is whole on disk: its note goes, and only then does it count as written.
        if (going() && noted && ::unlink(noteFile_.c_str()) != 0) {
            error = errno;
            what = "cannot finish the group of lines in ";
        }
        if (going()) {
            if (noted) syncDirectory(noteFile_.parent_path());
            (void)lockFile(fd.get(), LOCK_UN);
            known_ = std::move(fd);
            out.written = lines;
            return out;
        }
        if (!out.stopped) out.error = Error{describeErrno(what + file_.string(), error)};
        // Still under the lock: take back what the failed batch left, so that no line of it stays
        // to be written a second time, and no torn fragment stays at all. A group's cut is synced
        // before its note goes: a power cut must not bring its lines back without the note.
        const bool cutBack = ::ftruncate(fd.get(), opened.st_size) == 0 && (!noted || ::fsync(fd.get()) == 0);
        if (!cutBack) {
            const int cutError = errno;
            // A group's note stays, and the next append takes its lines back.
            if (!noted) out.written = linesSent - (closesTornLine && linesSent > 0 ? 1 : 0);
            if (!out.error) out.error = Error{"cannot give up the group of lines in " + file_.string()};
            out.error->message += "; " + describeErrno("cannot cut it back", cutError);
        } else if (noted && ::unlink(noteFile_.c_str()) == 0) {
            syncDirectory(noteFile_.parent_path());
        }
        return out;
    }
    return failure(file_.string() + " keeps being replaced");
}

Result<std::optional<std::string>> TroupeLogFile::settleLocked(int log, const struct stat& opened) {
    struct stat st {};
    if (::lstat(noteFile_.c_str(), &st) != 0) {
        if (errno == ENOENT) return std::optional<std::string>();
        return fail(describeErrno("cannot inspect " + noteFile_.string(), errno));
    }
    const auto note = readNote(noteFile_);
    std::string notice;
    if (!note) {
        notice = "⚠️ The note of an unfinished merge beside the troupe log (" + shown(noteFile_) +
                 ") could not be read (" + text::cleaned(note.error().message, 200) +
                 "); it was removed and the log left as it is.";
    } else if (log < 0 || note->device != static_cast<std::uint64_t>(opened.st_dev) ||
               note->inode != static_cast<std::uint64_t>(opened.st_ino) ||
               note->logSize > static_cast<std::uint64_t>(opened.st_size)) {
        notice = "⚠️ The note of an unfinished merge beside the troupe log (" + shown(noteFile_) +
                 ") is of a log no longer in place; it was removed and the log left as it is.";
    } else {
        // Whatever of the group reached the disk goes, and stays gone through a power cut.
        if (::ftruncate(log, static_cast<off_t>(note->logSize)) != 0 || ::fsync(log) != 0) {
            return fail(describeErrno("cannot drop the unfinished merge from " + file_.string(), errno));
        }
        notice = "⚠️ The troupe log (" + shown(file_) + ") held an unfinished merge of " +
                 std::to_string(note->lines) +
                 " event(s) that a crash or a power cut had stopped: none of it was kept, and the log is as it "
                 "was before it. Importing the bundle again merges it.";
    }
    if (::unlink(noteFile_.c_str()) != 0 && errno != ENOENT) {
        return fail(describeErrno("cannot remove " + noteFile_.string(), errno));
    }
    syncDirectory(noteFile_.parent_path());
    return std::optional<std::string>(std::move(notice));
}

Result<std::optional<std::string>> TroupeLogFile::settleUnfinishedGroup() {
    struct stat st {};
    if (::lstat(noteFile_.c_str(), &st) != 0 && errno == ENOENT) return std::optional<std::string>();
    for (int attempt = 0; attempt < 8; ++attempt) {
        // Without blocking on what is not a regular file; a log that is not there has no group.
        UniqueFd fd(::open(file_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
        struct stat opened {
        }, current{};
        if (!fd.ok() && errno != ENOENT && errno != EISDIR && errno != ENXIO) {
            return fail(describeErrno("cannot open " + file_.string(), errno));
        }
        if (!regularSize(fd.get())) return settleLocked(-1, opened);
        if (lockFile(fd.get(), LOCK_EX) != 0) return fail(describeErrno("cannot lock " + file_.string(), errno));
        if (::fstat(fd.get(), &opened) != 0) return fail(describeErrno("cannot inspect " + file_.string(), errno));
        if (::stat(file_.c_str(), &current) != 0 || current.st_ino != opened.st_ino ||
            current.st_dev != opened.st_dev) {
            continue;  // replaced meanwhile: the file now in place is the one to settle
        }
        return settleLocked(fd.get(), opened);
    }
    return fail(file_.string() + " keeps being replaced");
}

Result<std::optional<std::string>> TroupeLogFile::restoreIfRemoved() {
    struct stat st {};
    if (::lstat(file_.c_str(), &st) == 0 || errno != ENOENT) return std::optional<std::string>();
    if (regularSize(known_.get()).value_or(0) == 0) return std::optional<std::string>();
    auto outcome = append(std::vector<const std::string*>{});
    if (outcome.error) return fail(std::move(*outcome.error));
    return std::move(outcome.restored);
}

Status<> TroupeLogFile::rewrite(const LineSource& next) {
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
    if (auto committed = out.commit(); !committed) return committed;
    known_ = UniqueFd(::open(file_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    restorePending_ = false;
    // The note of a group cut short in the file just replaced describes nothing any more.
    if (::unlink(noteFile_.c_str()) == 0) syncDirectory(noteFile_.parent_path());
    return Ok{};
}

Status<> TroupeLogFile::remove() {
    known_ = UniqueFd();
    restorePending_ = false;
    (void)::unlink(noteFile_.c_str());  // nothing left for it to take back
    if (::unlink(file_.c_str()) != 0 && errno != ENOENT) {
        return fail(describeErrno("cannot remove " + file_.string(), errno));
    }
    return Ok{};
}

std::size_t TroupeLogFile::forEachLine(const fs::path& file, const std::function<void(std::string_view)>& f,
                                       const std::function<bool()>& stopped) {
    UniqueFd fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!regularSize(fd.get())) return 0;
    // A writer of another process finishes its line first. Without the lock (a file system that
    // has none) the read goes on: a torn last line is skipped like any unreadable one. Lines
    // appended after this point are not read.
    (void)lockFile(fd.get(), LOCK_SH);
    const auto size = regularSize(fd.get());
    (void)lockFile(fd.get(), LOCK_UN);
    if (!size || *size == 0) return 0;

    PaddedFileReader reader(std::move(fd), static_cast<std::size_t>(*size));
    const auto goesOn = [&] { return !stopped || !stopped(); };
    std::size_t tooLong = 0;
    // Inside a line already too long: its bytes are passed over as they come, never held.
    bool passing = false;
    while (goesOn() && reader.readMore()) {
        const std::string_view text = reader.available();
        std::size_t from = 0;
        while (const auto* nl = static_cast<const char*>(std::memchr(text.data() + from, '\n', text.size() - from))) {
            const auto at = static_cast<std::size_t>(nl - text.data());
            if (passing || at - from > maxLineBytes) {
                ++tooLong;
                passing = false;
            } else if (at > from) {
                f(text.substr(from, at - from));
            }
            from = at + 1;
        }
        if (passing || text.size() - from > maxLineBytes) {
            // No line feed lies in a hole of the file: it is passed over without reading it.
            passing = true;
            reader.skipHole();
        } else {
            reader.consume(from);
        }
    }
    const std::string_view last = reader.available();
    if (passing || last.size() > maxLineBytes) {
        ++tooLong;
    } else if (!last.empty() && goesOn()) {
        f(last);
    }
    return tooLong;
}

std::vector<std::string> TroupeLogFile::readLines(const fs::path& file) {
    std::vector<std::string> out;
    forEachLine(file, [&](std::string_view line) { out.emplace_back(line); });
    return out;
}

}  // namespace tinkertent
