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
#include <cstring>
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

#include "platform/foundation/ConsoleReporter.h"
#include "platform/foundation/Result.h"

namespace tinkertent {

class TroupeEventLog {
public:
    using Reporter = ConsoleReporter;
    using Completion = std::function<void(Status<>)>;

    // The lines of a log file, read whole. The text is mapped into memory with simdjson's padding
    // after its end, so each line can be parsed in place; the lines point into it (empty lines are
    // left out) and live as long as the contents.
    class Contents {
    public:
        Contents() = default;
        ~Contents();
        Contents(Contents&& other) noexcept;
        Contents& operator=(Contents&& other) noexcept;
        Contents(const Contents&) = delete;
        Contents& operator=(const Contents&) = delete;

        std::string_view text() const { return text_; }
        // Readable bytes after the end of the text (at least simdjson::SIMDJSON_PADDING).
        std::size_t padding() const { return mappedLength_ - text_.size(); }

        // Calls f(line) for each line in order. Lines are found as they are visited, so a line is
        // still in the cache when f reads it.
        template <class F>
        void forEachLine(F&& f) const {
            const char* p = text_.data();
            const char* const end = p + text_.size();
            while (p < end) {
                const auto* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
                const char* stop = nl ? nl : end;
                if (stop > p) f(std::string_view(p, static_cast<std::size_t>(stop - p)));
                p = stop + 1;
            }
        }
        std::vector<std::string_view> lines() const;

    private:
        friend class TroupeEventLog;
        void* mapping_ = nullptr;
        std::size_t mappedLength_ = 0;
        std::string_view text_;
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
