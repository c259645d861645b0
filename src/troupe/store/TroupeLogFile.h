#pragma once
// The troupe's append-only log file ("events.jsonl"), one JSON line per event, and the three
// things done to it: appending lines, rewriting it whole, removing it; and reading it. Every call
// does its work at once on the calling thread (TroupeEventLog runs them on its writer).
//
// - Appending opens the file with O_APPEND and holds its lock (flock) for the write, so two
//   processes never interleave; a last line left without its line feed (a torn write) is closed
//   first, so it never swallows the next event. A group of lines goes out in one write and one
//   fsync. When the write or the fsync fails, the file is cut back to its length before the
//   group while the lock is still held: nothing of a failed group stays, so writing it again
//   writes each line once. A missing folder is made again.
// - A rewrite replaces the whole file through a temporary file of its own (AtomicFileWriter) and
//   a rename, holding the log's lock; when it fails the old file stays as it was.

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Result.h"

namespace tinkertent {

class TroupeLogFile {
public:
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
        friend class TroupeLogFile;
        void* mapping_ = nullptr;
        std::size_t mappedLength_ = 0;
        std::string_view text_;
    };

    // What an append did: the lines now on disk, counted from the first, and the failure if one
    // stopped it. After a failure none of the group is on disk, unless the file could not even be
    // cut back: then the whole lines written before the failure count as written.
    struct AppendOutcome {
        std::size_t written = 0;
        std::optional<Error> error;
    };

    explicit TroupeLogFile(std::filesystem::path file) : file_(std::move(file)) {}

    const std::filesystem::path& file() const { return file_; }

    // Appends the lines (each without its line feed).
    AppendOutcome append(const std::vector<const std::string*>& lines) const;
    // Replaces the whole file by these lines.
    Status<> rewrite(const std::vector<std::string>& lines) const;
    // Removes the file; a file that is not there is fine.
    Status<> remove() const;

    // Reads a log file whole: a missing or unreadable file, or a folder, gives no lines.
    static Contents read(const std::filesystem::path& file);

private:
    std::filesystem::path file_;
};

}  // namespace tinkertent
