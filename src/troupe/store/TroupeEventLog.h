#pragma once
// The troupe log's writer: the work of a TroupeLogFile done in order on a background writer, so
// callers never wait for the disk.
// - appended lines are queued and written in order; lines that queue up while a write is under
//   way go out together with one fsync (group commit);
// - a line counts as written only after its fsync; a failed write keeps the lines queued, in
//   order, and tries again after a pause; the failure is reported once ("[Troupe] append
//   failure: ...") and can be read back;
// - a rewrite or a removal runs after everything queued before it and is tried once: its
//   outcome goes to its completion, and a failed rewrite is reported;
// - a run of many lines (a bundle's merge) is one group of its own: on disk all of it or none,
//   also when the process is killed or the power fails while it is written (TroupeLogFile: a note
//   beside the log marks a group in writing); its lines are made as it is written; a failure
//   keeps it queued, to be written again whole, like appended lines; it is heard of once when an
//   attempt first fails, and once more when it is whole on disk or dropped;
// - the first work of a log, before any line is appended or read, drops whatever a crash left of
//   a group, and that is reported in one line;
// - `stopGroups` (the program quits) gives up every group not yet whole on disk: one being written
//   stops before its next line and is cut back, those still queued are dropped; each is heard of
//   as dropped, and nothing of it stays;
// - at destruction what can still be written is written; lines that could not be are reported
//   as lost, and they are exactly the lines that are not on disk;
// - a log file removed while the program runs is written back whole before the next line goes
//   in (or before a read, when asked), and that is reported ("[Troupe] ... written back");
// - work given to `runAfterWrites` (reading the log back) runs on the writer once everything
//   queued before it is on disk, so it sees every line appended before it: it is the serial
//   executor the store's reads run on (OffThreadWork::runOn), whose context gets their results.

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/BackgroundWriter.h"
#include "platform/foundation/ConsoleReporter.h"
#include "platform/foundation/Result.h"
#include "troupe/store/TroupeLogFile.h"

namespace tinkertent {

class TroupeEventLog {
public:
    using Reporter = ConsoleReporter;
    using Completion = std::function<void(Status<>)>;

    // `report` receives the console lines of failures (warnings on the console by default).
    explicit TroupeEventLog(std::filesystem::path file, Reporter report = {});
    ~TroupeEventLog();
    TroupeEventLog(const TroupeEventLog&) = delete;
    TroupeEventLog& operator=(const TroupeEventLog&) = delete;

    const std::filesystem::path& file() const { return file_.file(); }

    // Queues one encoded event (without its line feed).
    void appendLine(std::string line);
    // What became of a group (on the writer's thread).
    struct GroupNews {
        enum class Kind {
            notWritten,  // the first attempt failed (`problem`): the group stays queued
            written,     // whole on disk
            dropped,     // given up by `stopGroups`: nothing of it is on disk
        } kind;
        std::string problem;
    };
    using GroupHeard = std::function<void(const GroupNews&)>;
    // Queues `count` lines as one group: `lines()` gives them one at a time, on any thread, as
    // often as it is asked (each attempt, and `pendingLines`).
    using Lines = std::function<TroupeLogFile::LineSource()>;
    void appendMany(std::size_t count, Lines lines, GroupHeard heard = {});
    // The program quits: every group not whole on disk yet is given up (above). For good.
    void stopGroups() { groupsStopped_ = true; }

    // Queues a replacement of the whole file by these lines, after everything queued before it.
    // `done` runs on the writer's thread with the outcome.
    void rewrite(std::vector<std::string> lines, Completion done = {});
    // The same with lines made one at a time on the writer's thread, so they are never all held.
    void rewriteFrom(TroupeLogFile::LineSource lines, Completion done = {});

    // Queues the removal of the file, after everything queued before it.
    void removeFile(Completion done = {});

    // Runs `work` on the writer's thread after everything queued before it.
    void runAfterWrites(std::function<void()> work);

    // When the file has been removed since it was last written, queues writing it back (before a
    // read of the whole log, say); a failure is kept and reported as a failed append is.
    void restoreIfRemoved();

    // Waits until everything queued so far is done, or until a write has failed since the call.
    Status<> flush() { return writer_.flush(); }

    // Lines queued and not yet on disk.
    std::size_t pendingLineCount() const;
    std::vector<std::string> pendingLines() const;
    // The last write failure, until a write succeeds again.
    std::optional<std::string> writeProblem() const { return writer_.problem(); }

private:
    // A run of many lines, shared by its operation and the reads of what waits.
    struct Many {
        std::size_t count = 0;
        Lines lines;
        GroupHeard heard;
        bool toldOfFailure = false;  // writer's thread
    };
    struct Operation {
        enum class Kind { append, rewrite, remove, restore, work, many, settle } kind;
        std::string line;                 // append
        TroupeLogFile::LineSource lines;  // rewrite
        Completion done;
        std::function<void()> work;  // work
        std::shared_ptr<Many> many;  // many
    };
    using Writer = BackgroundWriter<Operation>;

    Writer::Progress perform(const Writer::Batch& batch);
    Writer::Progress performMany(Many& many);
    // The notices of what an append did besides appending.
    void tell(const TroupeLogFile::AppendOutcome& outcome) const;

    TroupeLogFile file_;
    Reporter report_;
    std::atomic<bool> groupsStopped_{false};
    Writer writer_;
};

}  // namespace tinkertent
