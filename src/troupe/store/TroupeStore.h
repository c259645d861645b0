#pragma once
// The single local owner of the troupe: this device's identity, the append-only event log and the
// snapshot folded from it. It is the only way to write to the troupe.
//
// Main thread only. The log is read and folded at construction; every later write goes to the
// log's worker thread, so appending never waits for the disk. A refused event changes nothing.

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
#include "platform/foundation/Paths.h"
#include "platform/foundation/Preferences.h"
#include "platform/foundation/Result.h"
#include "platform/foundation/Uuid.h"
#include "platform/foundation/UuidSet.h"
#include "troupe/model/TroupeDeviceKind.h"
#include "troupe/model/TroupeEvent.h"
#include "troupe/model/TroupeLegacyPayloads.h"
#include "troupe/model/TroupeSnapshot.h"
#include "troupe/store/TroupeEventLog.h"
#include "troupe/store/TroupeEventSink.h"
#include "troupe/store/TroupeStoreError.h"

namespace tinkertent {

class TroupeStore {
public:
    using AppendResult = Result<TroupeEvent, TroupeStoreError>;
    using Reporter = ConsoleReporter;
    // Runs a closure on the main thread soon (the application queues it onto its event loop).
    using MainThreadDispatcher = std::function<void(std::function<void()>)>;
    using ObserverToken = std::uint64_t;

    static constexpr const char* deviceIdKey = "tt_troupe_device_id_v1";
    static constexpr const char* migratedKey = "tt_troupe_migrated_v1";
    static constexpr const char* eventAppendedNotification = "Tinkertent.Troupe.EventAppended";
    static constexpr const char* snapshotChangedNotification = "Tinkertent.Troupe.SnapshotChanged";
    static constexpr const char* logFileName = "events.jsonl";
    static constexpr TroupeDeviceKind defaultDeviceKind = troupeDefaultDeviceKind;

    struct Options {
        std::optional<std::filesystem::path> directory;  // default: defaultDirectory()
        std::optional<Uuid> deviceId;                    // default: the stored device id
        std::optional<TroupeDeviceKind> deviceKind;      // default: defaultDeviceKind
    };

    struct Services {
        Preferences& preferences;
        const Clock& clock;
        NotificationCenter& notifications;
        MainThreadDispatcher mainThread = {};  // without one, completions run at the next flush()
        Reporter report = {};                  // console lines; standard error by default
    };

    TroupeStore(Services services, Options options = {});
    ~TroupeStore();
    TroupeStore(const TroupeStore&) = delete;
    TroupeStore& operator=(const TroupeStore&) = delete;

    // The process-wide store, with every default.
    static TroupeStore& shared();
    // Makes the shared store hand rewrite completions to the main thread this way.
    static void setSharedMainThreadDispatcher(MainThreadDispatcher dispatcher);

    // "Troupe" in the program's data folder; when that cannot be made, a private folder (0700,
    // owned by this user) in the temporary folder.
    static std::filesystem::path defaultDirectory(const Paths& paths = Paths::current());

    const TroupeSnapshot& snapshot() const { return snapshot_; }
    bool loaded() const { return loaded_; }
    const Uuid& deviceId() const { return deviceId_; }
    TroupeDeviceKind deviceKind() const { return deviceKind_; }
    const std::filesystem::path& directory() const { return directory_; }
    const std::filesystem::path& logFile() const { return logFile_; }

    // Told before every change of `snapshot` or `loaded`.
    ObserverToken addObserver(std::function<void()> willChange);
    void removeObserver(ObserverToken token);

    // Reads and folds the whole log again (waits for the writes queued before it).
    void load();

    // The single write path: refused outside the clock window, for a newer schema version, when
    // the envelope's kind and the payload disagree, or when the event cannot be encoded; a known
    // id is a successful no-op. An accepted event is folded in, queued for the log, handed to the
    // sinks and announced.
    AppendResult append(const TroupeEvent& event);
    // A new event of this device (fresh id, this device, the current schema version) at `ts`
    // (default: now).
    AppendResult appendKind(TroupeEventKind kind, TroupePayload payload, std::optional<Date> ts = std::nullopt);
    // Appends an event from elsewhere unless its id is known; true when it was taken in.
    bool appendIfNew(const TroupeEvent& event);

    void attach(const std::shared_ptr<TroupeEventSink>& sink);
    void detach(const TroupeEventSink* sink);

    void markSessionStart(std::optional<std::string> deviceName, std::optional<Date> at = std::nullopt);
    void markSessionEnd(std::optional<Date> at = std::nullopt);
    // One acknowledgement event per milestone id, stamped now.
    void acknowledgeMilestones(const std::vector<std::string>& milestoneIds);

    // Every readable line of the log in file order, including writes still queued (waits for
    // the writes queued before it).
    std::vector<TroupeEvent> allLoggedEvents();

    // Replaces the whole log by these events (written sorted) and the snapshot by their fold.
    // The file work runs on the worker; when it succeeds the new state is published (with the
    // events appended since the call), when it fails the old file and state stay and the
    // failure is reported. `done` is called on the main thread with the outcome.
    void rewrite(std::vector<TroupeEvent> events, std::function<void(Status<>)> done = {});

    bool isMigrated() const;
    void migrateLegacyState(const TroupeLegacyStateSnapshot& state, const std::string& originVersion);

    // Forgets the log (the file is removed) and starts from the empty snapshot; the device id,
    // the sinks and the session start stay.
    void resetForTesting();

    // Waits until every queued write is on disk (or has failed once), then delivers pending
    // rewrite outcomes. For tests and quitting.
    Status<> flush();

    // Diagnostics: writes that have not reached the disk yet, and the last write failure.
    std::size_t pendingWriteCount() const { return log_->pendingLineCount(); }
    std::optional<std::string> writeProblem() const { return log_->writeProblem(); }

private:
    struct PendingRewrite;
    struct Completions;

    Uuid resolveDeviceId();
    void willChange();
    void publishSnapshotChanged();
    void deliverCompletions();
    void finishRewrite(PendingRewrite& rewrite, const Status<>& status);
    PopulatedVector<TroupeEvent> decodeLines(const TroupeEventLog::Contents& contents) const;
    void report(const std::string& line) const;

    Preferences& prefs_;
    const Clock& clock_;
    NotificationCenter& notifications_;
    MainThreadDispatcher mainThread_;
    Reporter report_;

    Uuid deviceId_;
    TroupeDeviceKind deviceKind_;
    std::filesystem::path directory_;
    std::filesystem::path logFile_;

    TroupeSnapshot snapshot_;
    bool loaded_ = false;
    UuidSet seenEventIds_;
    std::optional<Date> sessionStart_;
    std::vector<std::weak_ptr<TroupeEventSink>> sinks_;
    std::vector<std::pair<ObserverToken, std::function<void()>>> observers_;
    ObserverToken nextObserver_ = 1;

    std::vector<std::unique_ptr<PendingRewrite>> rewrites_;  // in the order they were asked for
    std::shared_ptr<Completions> completions_;               // outcomes handed over by the worker
    std::unique_ptr<TroupeEventLog> log_;
};

}  // namespace tinkertent
