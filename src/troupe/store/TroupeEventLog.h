#pragma once
// The troupe's append-only log file ("events.jsonl"): one JSON line per event.
//
// All file work runs on one worker thread, so callers never wait for the disk:
// - appended lines are queued and written in order; lines that queue up while a write is under
//   way go out together with one fsync (group commit);
// - a line counts as written only after its fsync; a failed write keeps the lines queued, in
//   order, and tries again a little later; the failure is reported once and can be read back;
// - the file is opened with O_APPEND and locked (flock) for the write, so two processes never
//   interleave; a last line left without its line feed (a torn write) is closed first, so it never
//   swallows the next event;
// - a rewrite replaces the whole file through a temporary file and a rename; when it fails the
//   old file stays as it was.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/foundation/Result.h"

namespace tinkertent {

class TroupeEventLog {
public:
    using Reporter = std::function<void(const std::string& line)>;
    using Completion = std::function<void(Status<>)>;

    // The lines of a log file. `buffer` keeps simdjson's padding after the text, so each line can
    // be parsed in place; `lines` point into it (empty lines are left out).
    struct Contents {
        std::string buffer;
        std::vector<std::string_view> lines;

        Contents() = default;
        Contents(Contents&&) = default;  // the buffer is always on the heap, so the views survive a move
        Contents& operator=(Contents&&) = default;
        Contents(const Contents&) = delete;
        Contents& operator=(const Contents&) = delete;
    };

    // `report` receives the console lines of failures (standard error by default).
    explicit TroupeEventLog(std::filesystem::path file, Reporter report = {});
    ~TroupeEventLog();  // writes what it can of the queue, then stops the worker
    TroupeEventLog(const TroupeEventLog&) = delete;
    TroupeEventLog& operator=(const TroupeEventLog&) = delete;

    const std::filesystem::path& file() const { return file_; }

    // Queues one encoded event (without its line feed).
    void appendLine(std::string line);

    // Queues a replacement of the whole file by these lines, after everything queued before it.
    // `done` runs on the worker thread with the outcome.
    void rewrite(std::vector<std::string> lines, Completion done = {});

    // Queues the removal of the file, after everything queued before it.
    void removeFile(Completion done = {});

    // Waits until everything queued so far is done, or until a write has failed since the call.
    Status<> flush();

    // Reads a log file whole: a missing or unreadable file, or a folder, gives no lines.
    static Contents read(const std::filesystem::path& file);

    // Lines queued and not yet on disk.
    std::size_t pendingLineCount() const;
    std::vector<std::string> pendingLines() const;
    // The last write failure, until a write succeeds again.
    std::optional<std::string> writeProblem() const;

private:
    struct Operation {
        enum class Kind { append, rewrite, remove } kind;
        std::string line;                 // append
        std::vector<std::string> lines;   // rewrite
        Completion done;
    };

    void run();
    Status<> appendBatch(const std::vector<const std::string*>& lines);
    Status<> rewriteFile(const std::vector<std::string>& lines);
    Status<> removeNow();
    void report(const std::string& line) const;

    std::filesystem::path file_;
    Reporter report_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable progress_;
    std::deque<Operation> queue_;
    std::uint64_t failures_ = 0;  // failed attempts so far
    bool retryNow_ = false;
    bool busy_ = false;           // a rewrite or removal is under way
    bool stopping_ = false;
    std::optional<std::string> writeProblem_;
    std::thread worker_;
};

}  // namespace tinkertent
