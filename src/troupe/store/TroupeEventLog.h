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
//   its lines made as it is written; a failure keeps it queued like appended lines, and its
//   completion hears of the first attempt;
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
    // Queues `count` lines as one group: `lines(from)` gives them one at a time from the `from`th,
    // on any thread, as often as it is asked (each attempt, and `pendingLines`). `done` runs on the
    // writer's thread with the outcome of the first attempt.
    using Lines = std::function<TroupeLogFile::LineSource(std::size_t from)>;
    void appendMany(std::size_t count, Lines lines, Completion done = {});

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
        std::atomic<std::size_t> written{0};  // on disk already (a failure that could not cut back)
        bool told = false;                    // its completion has heard (writer's thread)
    };
    struct Operation {
        enum class Kind { append, rewrite, remove, restore, work, many } kind;
        std::string line;                 // append
        TroupeLogFile::LineSource lines;  // rewrite
        Completion done;
        std::function<void()> work;  // work
        std::shared_ptr<Many> many;  // many
    };
    using Writer = BackgroundWriter<Operation>;

    Writer::Progress perform(const Writer::Batch& batch);

    TroupeLogFile file_;
    Reporter report_;
    Writer writer_;
};

}  // namespace tinkertent
