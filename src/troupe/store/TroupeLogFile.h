#pragma once
// The troupe's append-only log file ("events.jsonl"), one JSON line per event, and the three
// things done to it: appending lines, rewriting it whole, removing it; and reading it. Every call
// does its work at once on the calling thread (TroupeEventLog runs them on its writer).
//
// - Appending opens the file with O_APPEND and holds its lock (flock) for the write, so two
//   processes never interleave; a last line left without its line feed (a torn write) is closed
//   first, so it never swallows the next event. A batch of lines goes out with one fsync (a long
//   one in writes of a few MiB, made as they go). When a write or the fsync fails, the file is
//   cut back to its length before the batch while the lock is still held: nothing of a failed
//   batch stays, so writing it again writes each line once. A missing folder is made again.
// - A group (`appendGroup`: a bundle's merge) is on disk whole or not at all, even when the
//   process is killed or the power fails midway. Before its first line a note beside the log
//   ("events.jsonl.unfinished", written atomically and synced with its folder) records the log's
//   length; the lines follow and are synced, and only then does the note go (its folder synced
//   again). A note found later means a group was cut short: every append and rewrite first drops
//   it, cutting the log back to the noted length and syncing it before the note goes, so nothing
//   is ever appended after half a group. A note that does not describe the file in its place (a
//   log replaced or shortened since) is removed and the log left as it is. Either is said in a
//   notice. A group given up (its `stopped` says so between pieces, or a write fails) is cut back
//   the same way; where even that fails, its note stays for the next append to finish the job.
// - A rewrite replaces the whole file through a temporary file of its own (AtomicFileWriter) and
//   a rename, holding the log's lock; when it fails the old file stays as it was.
// - The file as last written stays open, so the log survives its removal while the program runs
//   (its folder deleted, say): an append that finds the file gone first writes back every line
//   the removed file held, then appends. Only `remove` forgets it.
// - Reading goes through the file in pieces of a few MiB, so memory does not grow with the log,
//   nor with a line: one longer than any event is left out as it is read.
// - Nothing waits on what is not a regular file in the log's place (a named pipe): reading finds
//   no line in it, and appending refuses it.

#include <sys/stat.h>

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
    // stopped it. After a failure none of the batch is on disk, unless the file could not even be
    // cut back: then the whole lines written before the failure count as written (never those of a
    // group, which its note takes back). `restored` tells of a removed file that was written back
    // first, `settled` of a group a crash had cut short that was dropped first; `stopped` says a
    // group was given up, leaving nothing.
    struct AppendOutcome {
        std::size_t written = 0;
        std::optional<Error> error;
        std::optional<std::string> restored;
        std::optional<std::string> settled;
        bool stopped = false;
    };

    explicit TroupeLogFile(std::filesystem::path file);

    const std::filesystem::path& file() const { return file_; }
    // The note a group in writing leaves beside the log.
    std::filesystem::path unfinishedGroupNote() const { return noteFile_; }

    // Appends the lines (each without its line feed).
    AppendOutcome append(const std::vector<const std::string*>& lines);
    // Lines one at a time: each call gives the next (without its line feed), or none after the last.
    using LineSource = std::function<std::optional<std::string>()>;
    // Appends the `count` lines of `next` as one group, on disk whole or not at all (above), never
    // holding them all. `stopped` is asked before each line is made and each piece goes out; once it
    // says true the group is given up.
    AppendOutcome appendGroup(std::size_t count, const LineSource& next, const std::function<bool()>& stopped = {});
    // Drops what a crash left of a group, if anything (above): the notice of what was done.
    Result<std::optional<std::string>> settleUnfinishedGroup();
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
    struct Group {
        std::size_t count = 0;
        const std::function<bool()>* stopped = nullptr;
    };
    AppendOutcome appendFilled(const Filler& fill, const Group* group);
    // Under the lock of `log`, the log as opened: drops a cut-short group (settleUnfinishedGroup).
    Result<std::optional<std::string>> settleLocked(int log, const struct stat& opened);

    std::filesystem::path file_;
    std::filesystem::path noteFile_;  // beside the log while a group is written
    UniqueFd known_;                  // the file as last written (or found at the start)
    bool restorePending_ = false;     // it was found removed and is not written back yet
};

}  // namespace tinkertent
