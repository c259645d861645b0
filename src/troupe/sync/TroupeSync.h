#pragma once
// Shares the local troupe log with the user's other devices through the cloud database.
//
// It listens to the troupe store as an event sink, queues every event the store takes in (except
// those its own pull hands to the store) and pushes the queue in batches of 50. On request it
// pulls one page of up to 200 records that arrived after its cursor and hands them to the store
// with appendIfNew, inside the owner's intake (Services::intake) so that the owner can follow
// what the page changed. It publishes its state for the user interface, follows a change of the
// database behind the setting, and can delete the cloud copy. An owner that wants cloud sync (the
// running sync, TroupeSyncRunner) makes one, keeps it, calls ensureSubscription() once and
// pullNow() whenever records may have arrived (the transport's observeChanges tells when).
//
// Beside the store's log it keeps:
// - "cloudkit_cursor.json": {"lastPullTs": ISO 8601 text, "lastPullPosition": integer,
//   "account": the database's identity, "lastPushTs": ISO 8601 text}, each key left out when
//   unknown. The position, not the time, is the cursor; the times, when the last pull and push
//   succeeded by this computer's clock, are what the interface shows (the push time goes to the
//   file with the next pull's cursor, at flush and when the engine goes). The file is written by
//   a worker of its own, only the newest state when several wait, so a pull never waits for the
//   disk;
// - the push mark (TroupePushMark), so events not pushed before quitting go out at the next
//   start. The queue in memory holds at most maximumQueuedEvents; the rest wait in the mark and
//   are read back from the log, on a worker, when the queue runs dry. When the mark cannot take queued events,
//   that promise is broken: the state is error(markFailureText + the reason) until nothing waits
//   any more, whatever the engine does meanwhile, since quitting then would lose those events.
//
// A change of database (another role or database behind the setting, or the database made anew)
// resets the cursor and both times (and empties the queue). The transport may learn of the change
// only while it connects for a pull that already carries the old database's cursor: that page is
// dropped and the pull asked again from the start of the new one. A change of database is no
// failure: `lastFailure` tells the failures.
//
// Back-off after a failure doubles from its first wait (5 s transient or a missing database, 60 s
// quota) up to a cap, each wait spread by a random share so that devices do not retry in step.
//
// Thread contract: main thread only, except `receive` (through the sink), which any thread may
// call and which only schedules a main-thread step, and the refill's worker (OffThreadWork), which
// gets the settled log's file, its refused lines and the ids to look for, and hands what it read
// back to the main thread. Destruction cancels the running push and pull runs and drops what a
// refill still reading would bring.

#include <QObject>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/BackgroundWriter.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/ConsoleReporter.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/OffThreadWork.h"
#include "platform/foundation/Result.h"
#include "platform/foundation/UuidSet.h"
#include "troupe/store/TroupeStore.h"
#include "troupe/store/TroupeStoreError.h"
#include "troupe/sync/TroupePushMark.h"
#include "troupe/sync/TroupeSyncState.h"
#include "troupe/sync/TroupeSyncTransport.h"

class QTimer;

namespace tinkertent {

class TroupeSync : public QObject {
    Q_OBJECT

public:
    // Posted when another database stands behind the setting (the name is kept for observers).
    static constexpr const char* databaseChangedNotification = "Tinkertent.Troupe.AccountChanged";
    // The cursor file beside the log; the name on disk is kept, as earlier versions wrote it.
    static constexpr const char* cursorFileName = "cloudkit_cursor.json";
    static constexpr const char* pushMarkFileName = "cloud_push_mark.jsonl";
    static constexpr std::size_t pushBatchSize = 50;
    static constexpr int pullPageSize = 200;
    static constexpr std::size_t maximumQueuedEvents = 10'000;
    // The longest database text an error state shows; longer ones end in "…".
    static constexpr std::size_t maxErrorTextCharacters = 300;
    // How a failed write of the push mark starts the error state's text.
    static constexpr const char* markFailureText = "queued events will not be pushed after a restart: ";
    // How the error state's text starts when the named database does not exist.
    static constexpr const char* missingDatabaseText = "missing database: ";

    struct Options {
        double transientSeconds = 5;  // the first wait after a transient failure
        double quotaSeconds = 60;     // the first wait after a quota failure
        double maximumSeconds = 300;  // no wait is longer (before the spread)
        double spread = 0.2;          // each wait is moved by up to this share, either way
        std::size_t queueLimit = maximumQueuedEvents;
    };

    // The wait after `failuresInRow` failures before this one (0 for the first): `first`
    // doubled that many times, capped at `maximum`, moved by `spread` times (2u - 1) for a
    // uniform u in [0, 1).
    static double backoffDelay(double first, int failuresInRow, double maximum, double spread, double u);
    // A uniform source in [0, 1) seeded from the system, for spreading the waits.
    static std::function<double()> systemRandom();

    struct Services {
        TroupeStore* store = nullptr;                         // required; must outlive the engine
        std::shared_ptr<TroupeSyncTransport> transport = {};  // none: the configured cloud database
        NotificationCenter* notifications = nullptr;          // none: the shared centre
        const Clock* clock = nullptr;                         // none: the system clock
        std::function<double()> random = {};                  // uniform in [0, 1); none: the system's
        // Every pulled page reaches the store inside a call of this: it must run `takeIn` once,
        // at once. None: the page is simply taken in.
        std::function<void(const std::function<void()>& takeIn)> intake = {};
    };

    explicit TroupeSync(Services services);
    TroupeSync(Services services, Options options);
    ~TroupeSync() override;
    TroupeSync(const TroupeSync&) = delete;
    TroupeSync& operator=(const TroupeSync&) = delete;

    // What the cursor file holds; every part none when it cannot be read.
    struct Cursor {
        std::optional<Date> lastPullTs;
        std::optional<std::int64_t> lastPullPosition;
        std::optional<std::string> databaseIdentity;  // stored as "account"
        std::optional<Date> lastPushTs;
    };
    static Cursor readCursor(const std::filesystem::path& file);

    const TroupeSyncState& state() const { return state_; }
    // The failure of the last operation that failed, its text cleaned; none once one succeeds.
    const std::optional<TroupeSyncError>& lastFailure() const { return lastFailure_; }
    // When the last pull succeeded (not the pulled events' own times), and the last push.
    std::optional<Date> lastPullTs() const { return lastPullTs_; }
    std::optional<Date> lastPushTs() const { return lastPushTs_; }
    std::int64_t pendingPushCount() const { return pendingPushCount_; }
    // A push, pull or deletion has succeeded since the engine was made: the database answers.
    bool reached() const { return reached_; }

    TroupeStore& store() const { return store_; }
    TroupeSyncTransport& transport() const { return *transport_; }
    std::filesystem::path cursorFile() const { return cursorFile_; }
    bool isPushRunning() const { return pushRunning_; }
    bool isPullRunning() const { return pullRunning_; }
    // The last pull run ended on a failure.
    bool lastPullFailed() const { return lastPullFailed_; }

    // The sink's entry: queues the events (any thread; the work happens on the main thread).
    void receive(const std::vector<TroupeEvent>& events);

    // Starts a push run unless one is running.
    void schedulePush();
    // Starts a pull run (one page) unless one is running.
    void pullNow();
    // A push waiting out its back-off goes now; otherwise a push run starts unless one is running
    // (a batch a permanent failure left at the front goes out again).
    void retryNow();
    // The next pull starts at the beginning of the cloud copy (what the store knows is skipped); a
    // pull out now is asked for again from there.
    void pullFromBeginning();
    // Asks the transport for the change subscription; only a failure shows, in `state`.
    void ensureSubscription();
    // Deletes the cloud copy; the outcome shows in `state`. The queue and the store stay.
    void deleteCloudCopy();

    // For quitting, after the event loop: takes in the events handed over and not yet queued (so
    // that the mark holds them), saves the cursor file and makes the push mark durable.
    Status<> flush();

    // The database's identity once a connection has told it (also from the cursor file).
    const std::optional<std::string>& databaseIdentity() const { return databaseIdentity_; }

    // One record as a troupe event: the six fields must be there and of their form, else the
    // failure is decodeFailure("missing CKRecord fields for event " + record name); a payload
    // that does not decode fails with the decoder's own text.
    static Result<TroupeEvent, TroupeStoreError> event(const TroupeSyncRecord& record);

signals:
    // After any change of state, lastPullTs, lastPushTs or pendingPushCount.
    void changed();
    // A pull run has ended, having read this many records (0 after a failure).
    void pullEnded(int records);

private:
    class Sink;

    void receiveOnMain(std::vector<TroupeEvent> events);
    void pushStep();
    void pushed(std::vector<TroupeEvent> batch, const Result<Ok, TroupeSyncError>& outcome);
    void endPushRun(bool retry, bool drained);
    void performPull();
    void pulled(const Result<std::vector<TroupeSyncRecord>, TroupeSyncError>& outcome, std::uint64_t cursor);
    void endPullRun(int records);
    void refillFromMark();
    void refilled(std::vector<std::pair<std::size_t, TroupeEvent>> found, const std::vector<Uuid>& gone,
                  std::uint64_t generation);
    void identitySeen(const std::string& identity);
    void handleDatabaseChange();
    void loadCursor();
    void saveCursor();
    void setState(TroupeSyncState s);
    void succeeded();
    void setFailure(const TroupeSyncError& e);
    void markWritten(const Status<>& written);
    void nothingWaits();
    void publishState();
    void updatePendingCount();
    double backoffSeconds(double first);

    TroupeStore& store_;
    std::shared_ptr<TroupeSyncTransport> transport_;
    NotificationCenter& notifications_;
    const Clock& clock_;
    std::function<double()> random_;
    std::function<void(const std::function<void()>&)> intake_;
    Options options_;

    TroupeSyncState state_;                   // what is published: engineState_, or the mark's failure
    TroupeSyncState engineState_;             // what the runs and the transport last said
    std::optional<std::string> markFailure_;  // the mark lost queued ids that still wait
    std::optional<TroupeSyncError> lastFailure_;
    bool reached_ = false;
    std::optional<Date> lastPullTs_;
    std::optional<Date> lastPushTs_;
    std::int64_t pendingPushCount_ = 0;
    std::optional<std::int64_t> lastPullPosition_;
    std::optional<std::string> databaseIdentity_;
    std::uint64_t cursorGeneration_ = 0;  // counts the resets of the pull cursor (a change of database too)

    std::filesystem::path cursorFile_;
    BackgroundWriter<std::string> cursorWriter_;
    TroupePushMark mark_;
    std::deque<TroupeEvent> pendingQueue_;
    std::size_t waitingInMark_ = 0;  // queued events held only by the mark, not in memory
    // Reading events back from the log for the queue, on a worker.
    bool refilling_ = false;
    std::size_t receivedDuringRefill_ = 0;
    std::uint64_t refillGeneration_ = 0;

    bool pushRunning_ = false;
    bool pullRunning_ = false;
    bool lastPullFailed_ = false;
    int failuresInRow_ = 0;
    QTimer* backoffTimer_ = nullptr;

    std::mutex pullAppendingMutex_;
    UuidSet pullAppending_;  // ids the running pull is handing to the store right now
    std::shared_ptr<Sink> sink_;
    OffThreadWork refill_{"the sync queue's refill"};  // last: goes first
};

}  // namespace tinkertent
