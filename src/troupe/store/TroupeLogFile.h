#pragma once
// The troupe's append-only log file ("events.jsonl"), one JSON line per event, and the three
// things done to it: appending lines, rewriting it whole, removing it; and reading it. Every call
// does its work at once on the calling thread (TroupeEventLog runs them on its writer).
//
// - Appending opens the file with O_APPEND and holds its lock (flock) for the write, so two
//   processes never interleave; a last line left without its line feed (a torn write) is closed
//   first, so it never swallows the next event. A group of lines goes out with one fsync (a long
//   group in writes of a few MiB, made as they go). When a write or the fsync fails, the file is
//   cut back to its length before the group while the lock is still held: nothing of a failed
//   group stays, so writing it again writes each line once. A missing folder is made again.
// - A rewrite replaces the whole file through a temporary file of its own (AtomicFileWriter) and
//   a rename, holding the log's lock; when it fails the old file stays as it was.
// - The file as last written stays open, so the log survives its removal while the program runs
//   (its folder deleted, say): an append that finds the file gone first writes back every line
//   the removed file held, then appends. Only `remove` forgets it.
// - Reading goes through the file in pieces of a few MiB, so memory does not grow with the log,
//   nor with a line: one longer than any event is left out as it is read.
// - Nothing waits on what is not a regular file in the log's place (a named pipe): reading finds
//   no line in it, and appending refuses it.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Files.h"
#include "platform/foundation/Result.h"

namespace tinkertent {

class TroupeLogFile {
public:
    // What an append did: the lines now on disk, counted from the first, and the failure if one
    // stopped it. After a failure none of the group is on disk, unless the file could not even be
    // cut back: then the whole lines written before the failure count as written. `restored` tells
    // of a removed file that was written back first.
    struct AppendOutcome {
        std::size_t written = 0;
        std::optional<Error> error;
        std::optional<std::string> restored;
    };

    explicit TroupeLogFile(std::filesystem::path file);

    const std::filesystem::path& file() const { return file_; }

    // Appends the lines (each without its line feed).
    AppendOutcome append(const std::vector<const std::string*>& lines);
    // Lines one at a time: each call gives the next (without its line feed), or none after the last.
    using LineSource = std::function<std::optional<std::string>()>;
    // Appends the lines of `next` as one group, never holding them all.
    AppendOutcome append(const LineSource& next);
    // Replaces the whole file by these lines.
    Status<> rewrite(const LineSource& next);
    // Removes the file; a file that is not there is fine.
    Status<> remove();
    // Writes the file back when it was removed since it was last written; the notice of what was
    // written back, if anything was.
    Result<std::optional<std::string>> restoreIfRemoved();

    // The longest line read as an event: the longest event a troupe bundle may bring in fits, and
    // the program's own are tiny beside it.
    static constexpr std::size_t maxLineBytes = std::size_t{64} << 20;

    // Calls f(line) for each line of a log file in order, without its line feed (empty lines are
    // left out). Each line has simdjson::SIMDJSON_PADDING readable bytes after its end, so it can
    // be parsed in place; it is valid only during the call. A missing or unreadable file, or a
    // folder, has no lines. A writer of another process finishes its line first: the file is read
    // up to its length once that writer is done. Once `stopped` says true (it is asked before each
    // piece of the file) no further line comes. A line longer than `maxLineBytes` is left out
    // without being held, and a hole in the file within it is passed over unread; the number of
    // lines left out so.
    static std::size_t forEachLine(const std::filesystem::path& file, const std::function<void(std::string_view)>& f,
                                   const std::function<bool()>& stopped = {});
    static std::vector<std::string> readLines(const std::filesystem::path& file);

private:
    // Adds the next line and its line feed to `data`; false after the last.
    using Filler = std::function<bool(std::string& data)>;
    AppendOutcome appendFilled(const Filler& fill);

    std::filesystem::path file_;
    UniqueFd known_;               // the file as last written (or found at the start)
    bool restorePending_ = false;  // it was found removed and is not written back yet
};

}  // namespace tinkertent
