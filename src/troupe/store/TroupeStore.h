#pragma once
// The single local owner of the troupe: this device's identity, the append-only event log and the
// snapshot folded from it. It is the only way to write to the troupe.
//
// Main thread only, the store itself is never handed to a worker. What a worker may use instead
// (each marked "any thread" below): the values the store hands out for it (`admission()`, the
// file and the refused lines of `settleLog()`, `logFile()` and `directory()`), and the static
// `readLog` and `prepareRewrite`, which read only the file and the values they are given.
//
// The log is read and folded at construction, on the calling thread or, when
// asked, on the log's worker (then `loaded` turns true when the main thread takes the result, and
// `whenLoaded` waits for it). Every later write goes to the log's background writer, so appending
// never waits for the disk. A refused event changes nothing. Outcomes of the writer's work reach
// the main thread through the process's main-thread dispatcher (MainThread.h), or at the next
// flush() while none is installed.
//
// The snapshot is always the fold of the log, whatever order its events arrived in: each event is
// taken in as the log holds it (times in whole seconds), and the store keeps the last events in
// canonical order beside the fold of everything before them. An event that sorts after them is
// applied at once; one among them is put in its place and those after it applied again; one older
// than all of them has the whole log read and folded again on the worker, and until that fold
// arrives the snapshot holds it applied in arrival order.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/ConsoleReporter.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/ObserverList.h"
#include "platform/foundation/OffThreadWork.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Preferences.h"
#include "platform/foundation/Result.h"
#include "platform/foundation/Uuid.h"
#include "platform/foundation/UuidSet.h"
#include "troupe/fold/TroupeFold.h"
#include "troupe/model/TroupeDeviceKind.h"
#include "troupe/model/TroupeEvent.h"
#include "troupe/model/TroupeLegacyPayloads.h"
#include "troupe/model/TroupeSnapshot.h"
#include "troupe/store/TroupeEventSink.h"
#include "troupe/store/TroupeStoreError.h"

namespace tinkertent {

class TroupeEventLog;

class TroupeStore {
public:
    using AppendResult = Result<TroupeEvent, TroupeStoreError>;
    using Reporter = ConsoleReporter;

    static constexpr const char* deviceIdKey = "tt_troupe_device_id_v1";
    static constexpr const char* migratedKey = "tt_troupe_migrated_v1";
    static constexpr const char* logFileName = "events.jsonl";
    static constexpr TroupeDeviceKind defaultDeviceKind = troupeDefaultDeviceKind;

    struct Options {
        std::optional<std::filesystem::path> directory;  // default: defaultDirectory()
        std::optional<Uuid> deviceId;                    // default: the stored device id
        std::optional<TroupeDeviceKind> deviceKind;      // default: defaultDeviceKind
        bool loadOnWorker = false;                       // read and fold the log off this thread
    };

    // How many of the latest events the store keeps in memory beside the fold of the others.
    static constexpr std::size_t recentEventCount = 2048;

    struct Services {
        Preferences& preferences;
        const Clock& clock;
        NotificationCenter& notifications;  // not used by the store; its callers still pass it
        Reporter report = {};               // console lines; warnings on the console by default
    };

    explicit TroupeStore(Services services);
    TroupeStore(Services services, Options options);
    ~TroupeStore();
    TroupeStore(const TroupeStore&) = delete;
    TroupeStore& operator=(const TroupeStore&) = delete;

    // "Troupe" in the program's data folder; when that cannot be made, a private folder (0700,
    // owned by this user) in the temporary folder.
    static std::filesystem::path defaultDirectory(const Paths& paths = Paths::current());

    const TroupeSnapshot& snapshot() const {
        if (stale_) settle();
        return snapshot_;
    }
    bool loaded() const { return loaded_; }
    // Runs `f` once the log has been loaded: at once when it has, else on the main thread then.
    void whenLoaded(std::function<void()> f);
    const Uuid& deviceId() const { return deviceId_; }
    // The clock that stamps the store's events (and what is made from the troupe, such as a bundle)
    // and that an event's time is tested against.
    const Clock& clock() const { return clock_; }
    TroupeDeviceKind deviceKind() const { return deviceKind_; }
    const std::filesystem::path& directory() const { return directory_; }
    const std::filesystem::path& logFile() const { return logFile_; }

    // Told after a fold of the whole log made on the worker replaced a loaded snapshot (an event
    // came in older than those kept in memory, or a rewrite failed), with the fleas before.
    using Fleas = decltype(TroupeSnapshot::fleas);
    using RefoldToken = ObserverList<const Fleas&>::Token;
    RefoldToken addRefoldObserver(std::function<void(const Fleas& before)> refolded);
    void removeRefoldObserver(RefoldToken token);

    // Reads and folds the whole log again (waits for the writes queued before it). Lines that
    // cannot be read are skipped and counted: "[Troupe] skipped N unreadable lines".
    void load();

    // The single write path, testing in this order: refused outside the clock window and for a
    // newer schema version; a known id is a successful no-op; an event of this device whose
    // envelope kind disagrees with its payload is refused (events of other devices are kept as
    // they were written: the fold goes by the payload); an event that cannot be encoded is
    // refused. An accepted event is folded in, queued for the log and handed to the sinks.
    AppendResult append(const TroupeEvent& event);
    // A new event of this device with this payload (fresh id, the payload's kind, this device, the
    // current schema version) at `ts` (default: now). Its random id sorts after the id of the
    // latest event held in memory in the same whole second, so the fold applies the two in the
    // order this device made them.
    AppendResult appendKind(TroupePayload payload, std::optional<Date> ts = std::nullopt);
    // Appends an event from elsewhere unless its id is known; true when it was taken in.
    bool appendIfNew(const TroupeEvent& event);
    // The tests `append` puts a new event through (clock window, schema version, the kind of an
    // event of this device, a JSON form), without appending it, as a value taken now: for callers
    // that bring many events in at once, such as an import that replaces the log, on a worker.
    struct Admission {
        Uuid deviceId;
        Date now;
        Status<TroupeStoreError> check(const TroupeEvent& event) const;  // any thread
    };
    Admission admission() const { return Admission{deviceId_, clock_.now()}; }

    // A merge of many events from elsewhere (a bundle's) taken in as one change, so that one
    // stopped midway (the program quit, or was killed) leaves the store, its log and its sinks as
    // they were. `offer` holds an event the store would take in as new: its id unknown to the
    // store and to the intake, and it passes the tests `append` puts an event through; nothing of
    // the store changes meanwhile. `takeIn` then gives the held events to the log in one group (on
    // the disk all of them or none, even through a kill or a power cut); once the group is whole
    // on disk they go to the sinks in one call, and to the snapshot through a fold of the whole
    // log on the worker, whose refold observers hear of it (a roster follows); from `takeIn` until
    // that fold lands their ids count as known. An event the store took in by another way while
    // the intake held it is left out. Dropping an intake that was not taken in leaves no trace.
    // Main thread only; the store must outlive its intakes.
    class Intake {
    public:
        ~Intake();
        Intake(const Intake&) = delete;
        Intake& operator=(const Intake&) = delete;

        // True when the event is held.
        bool offer(TroupeEvent event);
        std::size_t size() const { return events_.size(); }

    private:
        friend class TroupeStore;
        explicit Intake(TroupeStore& store) : store_(store) {}
        TroupeStore& store_;
        std::vector<TroupeEvent> events_;
        UuidSet ids_;
        UuidSet takenMeanwhile_;  // held ids the store took in by another way
    };
    std::unique_ptr<Intake> beginIntake();
    // What became of an intake's events, heard on the main thread.
    struct IntakeNews {
        enum class Kind {
            held,        // whole on disk, and the snapshot holds them
            notWritten,  // the disk refused the first attempt (`problem`); they stay queued and are
                         // written as soon as it allows; `held` or `dropped` follows
            dropped,     // `stopAtQuit` gave them up before they were whole on disk: none of them
                         // is in the log, the sinks or the snapshot
        } kind;
        std::string problem;
    };
    // The number of events given to the log. `done` hears at once when there are none (`held`).
    std::size_t takeIn(std::unique_ptr<Intake> intake, std::function<void(const IntakeNews&)> done = {});
    // The program quits: the intakes not yet whole on disk are given up rather than finished (one
    // being written stops at once, and what of it reached the disk is taken back), and their
    // `done` hears `dropped`; those whole on disk already stay, and `flush` finishes them (their
    // fold, which a roster follows, included). For good.
    void stopAtQuit();

    void addSink(const std::shared_ptr<TroupeEventSink>& sink);
    void removeSink(const TroupeEventSink* sink);

    void markSessionStart(std::optional<std::string> deviceName, std::optional<Date> at = std::nullopt);
    void markSessionEnd(std::optional<Date> at = std::nullopt);
    // One acknowledgement event per milestone id, stamped now.
    void acknowledgeMilestones(const std::vector<std::string>& milestoneIds);

    // Every readable line of the log in file order, including writes still queued (waits for
    // the writes queued before it).
    std::vector<TroupeEvent> allLoggedEvents();

    // Makes the log file ready for a reader on another thread: writes it back when it was
    // removed and waits for the writes queued before. Gives the lines the disk has refused so
    // far, which belong to the log after the file's lines.
    std::vector<std::string> settleLog();
    // Calls f with each readable event of a settled log (its file, then the refused lines), in
    // order, with its line as the log holds it, and `progress` now and then with the share of the
    // file read. Once `stopped` says true (asked now and then) no further event comes. Any thread.
    static void readLog(const std::filesystem::path& file, const std::vector<std::string>& unwritten,
                        const std::function<void(TroupeEvent&&, std::string_view line)>& f,
                        const std::function<void(double)>& progress = {}, const std::function<bool()>& stopped = {});

    // Replaces the whole log by these events and the snapshot by their fold. The log is written
    // sorted, with each id once: its first event in that order, the one the fold applies (an
    // event of a newer schema version also stays when it comes first). The new state is
    // published at once, and later appends see it; the file work runs on the writer. When it
    // fails the old file stays (with the events appended since the call, which went to it), the
    // state is folded from it again on the worker and the failure is reported. `done` is called on the main
    // thread with the outcome. Gives the number of events that go to the log.
    std::size_t rewrite(std::vector<TroupeEvent> events, std::function<void(Status<>)> done = {});

    // The expensive part of a rewrite (the order, each id once, the fold), done on any thread
    // beforehand so that a long log does not hold up the main thread; `rewrite(Prepared)` then
    // only takes the result in.
    struct PreparedRewrite {
        std::vector<TroupeEvent> events;
        TroupeFold::Split folded;
        TroupeSnapshot snapshot;
        UuidSet seen;
    };
    static PreparedRewrite prepareRewrite(std::vector<TroupeEvent> events);
    std::size_t rewrite(PreparedRewrite prepared, std::function<void(Status<>)> done = {});

    bool isMigrated() const;
    void migrateLegacyState(const TroupeLegacyStateSnapshot& state, const std::string& originVersion);

    // Forgets the log (the file is removed) and starts from the empty snapshot; the device id,
    // the sinks and the session start stay.
    void forgetLocalTroupe();

    // Waits until every queued write is on disk (or has failed once), then delivers pending
    // rewrite outcomes and folds. For tests and quitting.
    Status<> flush();

    // Diagnostics: writes that have not reached the disk yet, and the last write failure.
    std::size_t pendingWriteCount() const;
    std::optional<std::string> writeProblem() const;

private:
    struct PendingRewrite;
    struct LogFold;

    Uuid resolveDeviceId();
    void finishRewrite(std::uint64_t id, const Status<>& status);
    void report(const std::string& line) const;

    static LogFold foldLog(const std::filesystem::path& file);
    void install(LogFold folded, std::vector<TroupeEvent> since);
    // The state becomes this one; a fold under way is forgotten.
    void reset(TroupeFold::Split window, TroupeSnapshot snapshot, UuidSet seen);
    void foldOnWorker();
    void takeFold(LogFold fold);
    void takeIn(TroupeEvent event);
    // The latest event kept in memory in the whole second of `at`; none while a fold of the whole
    // log is under way.
    const TroupeEvent* latestInSecond(Date at) const;
    void settle() const;
    void becomeLoaded();
    bool known(const Uuid& id) const;
    // A fold holding the intakes written so far has landed (or, with `all`, the state was
    // replaced): their ids are the state's own, and their callers hear of it.
    void intakesSettled(bool all = false);
    struct TakenIntake;
    void intakeWritten(const std::shared_ptr<TakenIntake>& intake);
    void intakeDropped(const std::shared_ptr<TakenIntake>& intake);

    Preferences& prefs_;
    const Clock& clock_;
    Reporter report_;

    Uuid deviceId_;
    TroupeDeviceKind deviceKind_;
    std::filesystem::path directory_;
    std::filesystem::path logFile_;

    // The fold of the log: `window_.base` folds all but the events of `window_.recent`, which are
    // the latest in canonical order; `snapshot_` is the base with those applied, made again from
    // them when `stale_`.
    TroupeFold::Split window_;
    mutable TroupeSnapshot snapshot_;
    mutable bool stale_ = false;
    bool loaded_ = false;
    UuidSet seenEventIds_;
    // A fold of the whole log under way on the worker (only the latest asked for counts), and the
    // events taken in since it was asked for, which it does not hold.
    bool folding_ = false;
    std::uint64_t foldGeneration_ = 0;
    std::vector<TroupeEvent> sinceFold_;
    std::vector<std::function<void()>> loadWaiters_;
    ObserverList<const Fleas&> refoldObservers_;
    std::optional<Date> sessionStart_;
    std::vector<std::weak_ptr<TroupeEventSink>> sinks_;
    std::vector<Intake*> openIntakes_;
    // Intakes taken in whose events the snapshot does not hold yet (not whole on disk, or their
    // fold has not landed), in the order they were taken in.
    std::vector<std::shared_ptr<TakenIntake>> takenIntakes_;

    std::vector<std::unique_ptr<PendingRewrite>> rewrites_;  // in the order they were asked for
    std::uint64_t lastRewriteId_ = 0;
    std::unique_ptr<TroupeEventLog> log_;
    // The folds read on the log's writer and the rewrites' outcomes come back through it. Last, so
    // it goes first: what is still queued is cancelled before the log's writer finishes.
    OffThreadWork reads_{"the troupe log's reading"};
};

}  // namespace tinkertent
