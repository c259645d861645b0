#include "TroupeStore.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <limits>
#include <mutex>

#include "platform/foundation/JsonReader.h"
#include "platform/foundation/JsonWriter.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/PopulatedAllocator.h"
#include "platform/foundation/Saturating.h"
#include "troupe/fold/TroupeFold.h"
#include "troupe/model/TroupeClockSkew.h"
#include "troupe/store/TroupeEventLog.h"

namespace tinkertent {
namespace {

namespace fs = std::filesystem;

// A folder only this user can enter: an existing one must be ours, a real folder, and closed to
// others; otherwise a fresh one with an unpredictable name is made.
fs::path privateTemporaryFolder(const fs::path& tempDir) {
    const fs::path fixed = tempDir / ("tinkertent-" + std::to_string(::getuid()));
    ::mkdir(fixed.c_str(), 0700);
    struct stat st {};
    if (::lstat(fixed.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0) {
        return fixed;
    }
    std::string pattern = (tempDir / "tinkertent-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) return pattern;
    return fixed;  // nothing better: later file work fails and is reported
}

// Ids of events skipped for a newer schema version stay free, so the same id can still come in
// later as an event this version reads.
template <class Events>
UuidSet supportedIds(const Events& events) {
    UuidSet ids;
    ids.reserve(events.size());
    for (const auto& e : events) {
        if (e.schemaVersion <= troupeSchemaVersion) ids.insert(e.id);
    }
    return ids;
}

// One line of the log as an event; none when it cannot be read. An envelope whose kind differs
// from its payload's is kept as written: another device wrote it, and the fold goes by the payload.
std::optional<TroupeEvent> decodeLine(const Result<JsonValue>& root) {
    if (!root) return std::nullopt;
    try {
        return TroupeEvent::fromJson(*root);
    } catch (const JsonDecodeError&) {
        return std::nullopt;
    }
}

// Decodes the readable lines of a log file into `events`, read in pieces so that only the events
// stay; the number of lines that could not be read.
template <class Events>
std::size_t decodeLines(const fs::path& file, Events& events) {
    std::error_code ec;
    const auto bytes = fs::file_size(file, ec);
    // Every event line is longer than 180 bytes (its envelope alone is), so this is room enough;
    // what is not filled costs no memory, only address space.
    events.reserve(ec ? 16 : static_cast<std::size_t>(bytes / 180 + 16));
    std::size_t unreadable = 0;
    JsonParser parser;
    TroupeLogFile::forEachLine(file, [&](std::string_view line) {
        if (auto event = decodeLine(parser.parsePadded(line.data(), line.size()))) {
            events.push_back(std::move(*event));
        } else {
            ++unreadable;
        }
    });
    return unreadable;
}

// Applies events appended after `snapshot` was made, skipping ids it has seen.
void applySince(const std::vector<TroupeEvent>& events, TroupeSnapshot& snapshot, UuidSet& seen) {
    for (const auto& e : events) {
        if (!seen.insert(e.id)) continue;
        TroupeFold::apply(e, snapshot);
        snapshot.eventCount = saturatingAdd(snapshot.eventCount, 1);
    }
}

}  // namespace

// A rewrite asked for and not finished: the state it replaced, which comes back when the file
// work fails, and the events appended since it was asked for, which went to the old file then.
struct TroupeStore::PendingRewrite {
    std::uint64_t id = 0;
    TroupeSnapshot previousSnapshot;
    UuidSet previousSeen;
    std::vector<TroupeEvent> since;
    std::size_t earlierSince = 0;  // how many events the rewrite before it had taken in since
    std::function<void(Status<>)> done;
    bool superseded = false;  // a reset came after it: only its caller is told
};

// Outcomes of rewrites, handed from the log's worker thread to the main thread.
struct TroupeStore::Completions {
    std::mutex mutex;
    std::vector<std::pair<std::uint64_t, Status<>>> finished;
    std::uint64_t nextId = 1;
};

TroupeStore::TroupeStore(Services services, Options options)
    : prefs_(services.preferences),
      clock_(services.clock),
      notifications_(services.notifications),
      report_(std::move(services.report)),
      completions_(std::make_shared<Completions>()) {
    directory_ = options.directory ? *options.directory : defaultDirectory();
    logFile_ = directory_ / logFileName;
    deviceKind_ = options.deviceKind.value_or(defaultDeviceKind);
    deviceId_ = options.deviceId ? *options.deviceId : resolveDeviceId();
    std::error_code ec;
    fs::create_directories(directory_, ec);  // a failure shows later, as a write failure
    log_ = std::make_unique<TroupeEventLog>(logFile_, report_);
    load();
}

TroupeStore::~TroupeStore() {
    // Closures already handed to the main thread find the store gone.
    std::lock_guard lock(completions_->mutex);
    completions_->finished.clear();
}

fs::path TroupeStore::defaultDirectory(const Paths& paths) {
    std::error_code ec;
    fs::create_directories(paths.dataDir, ec);
    if (!ec && fs::is_directory(paths.dataDir, ec)) return paths.dataDir / "Troupe";
    return privateTemporaryFolder(paths.tempDir) / "Troupe";
}

void TroupeStore::report(const std::string& line) const {
    reportLine(report_, ConsoleCategory::troupe, ConsoleLevel::warning, line);
}

Uuid TroupeStore::resolveDeviceId() {
    if (auto text = prefs_.string(deviceIdKey)) {
        if (auto id = Uuid::parse(*text)) return *id;
    }
    const Uuid id = Uuid::random();
    prefs_.set(deviceIdKey, id.toString());
    return id;
}

TroupeStore::ObserverToken TroupeStore::addObserver(std::function<void()> willChange) {
    return observers_.add(std::move(willChange));
}

void TroupeStore::removeObserver(ObserverToken token) { observers_.remove(token); }

void TroupeStore::willChange() { observers_.notify(); }

void TroupeStore::publishSnapshotChanged() { notifications_.post(snapshotChangedNotification); }

// ----- reading -------------------------------------------------------------------------------------

void TroupeStore::load() {
    // The file must hold every write queued before. A failed write keeps its events queued and is
    // reported by the log's writer; they are not in the file yet and so not folded here.
    log_->restoreIfRemoved();
    (void)flush();
    ReservedVector<TroupeEvent> events;
    const std::size_t unreadable = decodeLines(logFile_, events);
    if (unreadable > 0) report("[Troupe] skipped " + std::to_string(unreadable) + " unreadable lines");
    TroupeSnapshot folded = TroupeFold::fold(events);
    UuidSet seen = supportedIds(events);
    willChange();
    snapshot_ = std::move(folded);
    seenEventIds_ = std::move(seen);
    loaded_ = true;
    publishSnapshotChanged();
}

std::vector<TroupeEvent> TroupeStore::allLoggedEvents() {
    const std::vector<std::string> unwritten = settleLog();
    std::vector<TroupeEvent> events;
    (void)decodeLines(logFile_, events);  // lines that cannot be read are no events
    // Lines the disk has refused so far are part of the log too.
    JsonParser parser;
    for (const std::string& line : unwritten) {
        if (auto event = decodeLine(parser.parse(line))) events.push_back(std::move(*event));
    }
    return events;
}

std::vector<std::string> TroupeStore::settleLog() {
    log_->restoreIfRemoved();
    (void)flush();  // what the disk refuses stays queued and is given back
    return log_->pendingLines();
}

void TroupeStore::readLog(const fs::path& file, const std::vector<std::string>& unwritten,
                          const std::function<void(TroupeEvent&&, std::string_view)>& f,
                          const std::function<void(double)>& progress) {
    std::error_code ec;
    const auto size = static_cast<double>(fs::file_size(file, ec));
    double read = 0;
    std::size_t sinceReport = 0;
    JsonParser parser;
    TroupeLogFile::forEachLine(file, [&](std::string_view line) {
        if (auto event = decodeLine(parser.parsePadded(line.data(), line.size()))) f(std::move(*event), line);
        read += static_cast<double>(line.size() + 1);
        if (progress && ++sinceReport == 1000 && size > 0) {
            sinceReport = 0;
            progress(std::min(1.0, read / size));
        }
    });
    for (const std::string& line : unwritten) {
        if (auto event = decodeLine(parser.parse(line))) f(std::move(*event), line);
    }
    if (progress) progress(1.0);
}

// ----- appending -----------------------------------------------------------------------------------

std::optional<TroupeStoreError> TroupeStore::timeOrVersionRefusal(const TroupeEvent& event) const {
    if (!TroupeClockSkew::isWithinSkewWindow(event.ts, clock_.now())) return TroupeStoreError::clockSkew();
    if (event.schemaVersion > troupeSchemaVersion) {
        return TroupeStoreError::schemaVersionUnsupported(event.schemaVersion);
    }
    return std::nullopt;
}

bool TroupeStore::kindMismatched(const TroupeEvent& event) const {
    // This device writes the payload's kind; another device's envelope is kept as it came.
    return event.deviceId == deviceId_ && event.payload.caseKind() != event.kind;
}

Status<TroupeStoreError> TroupeStore::admits(const TroupeEvent& event) const {
    if (auto refused = timeOrVersionRefusal(event)) return fail(*refused);
    if (kindMismatched(event)) return fail(TroupeStoreError::kindMismatch());
    if (auto line = writeJson(event.toJson()); !line)
        return fail(TroupeStoreError::encodeFailure(line.error().message));
    return Ok{};
}

TroupeStore::AppendResult TroupeStore::append(const TroupeEvent& event) {
    if (auto refused = timeOrVersionRefusal(event)) return fail(*refused);
    if (seenEventIds_.contains(event.id)) return event;
    if (kindMismatched(event)) return fail(TroupeStoreError::kindMismatch());

    // Encode before anything changes: an event the log cannot hold is refused whole.
    nlohmann::json json = event.toJson();
    auto line = writeJson(json);
    if (!line) {
        report("[Troupe] encode failure: " + line.error().message);
        return fail(TroupeStoreError::encodeFailure(line.error().message));
    }

    willChange();
    seenEventIds_.insert(event.id);
    TroupeFold::apply(event, snapshot_);
    snapshot_.eventCount = saturatingAdd(snapshot_.eventCount, 1);
    log_->appendLine(std::move(line.value()));
    for (auto& rewrite : rewrites_) rewrite->since.push_back(event);

    std::vector<std::shared_ptr<TroupeEventSink>> sinks;
    for (const auto& weak : sinks_) {
        if (auto sink = weak.lock()) sinks.push_back(std::move(sink));
    }
    for (const auto& sink : sinks) sink->receive({event});
    notifications_.post(eventAppendedNotification, nlohmann::json{{"event", std::move(json)}});
    publishSnapshotChanged();
    return event;
}

TroupeStore::AppendResult TroupeStore::appendKind(TroupePayload payload, std::optional<Date> ts) {
    return append(TroupeEvent::make(
        {.id = Uuid::random(), .payload = std::move(payload), .ts = ts.value_or(clock_.now()), .deviceId = deviceId_}));
}

bool TroupeStore::appendIfNew(const TroupeEvent& event) {
    if (seenEventIds_.contains(event.id)) return false;
    return append(event).ok();
}

void TroupeStore::addSink(const std::shared_ptr<TroupeEventSink>& sink) { sinks_.push_back(sink); }

void TroupeStore::removeSink(const TroupeEventSink* sink) {
    std::erase_if(sinks_, [&](const std::weak_ptr<TroupeEventSink>& weak) {
        const auto alive = weak.lock();
        return alive && alive.get() == sink;
    });
}

void TroupeStore::markSessionStart(std::optional<std::string> deviceName, std::optional<Date> at) {
    const Date start = at.value_or(clock_.now());
    sessionStart_ = start;
    // The result is dropped, as the session goes on either way; a refusal has been reported.
    (void)appendKind(TroupePayload::deviceSessionStart(deviceKind_, std::move(deviceName)), start);
}

void TroupeStore::markSessionEnd(std::optional<Date> at) {
    if (!sessionStart_) return;
    const Date end = at.value_or(clock_.now());
    const double duration = std::max(0.0, end - *sessionStart_);
    sessionStart_.reset();
    (void)appendKind(TroupePayload::deviceSessionEnd(duration), end);  // dropped, as for the start
}

void TroupeStore::acknowledgeMilestones(const std::vector<std::string>& milestoneIds) {
    for (const auto& id : milestoneIds) {
        // Dropped: an acknowledgement that is refused is asked for again at the next launch.
        (void)appendKind(TroupePayload::milestoneAcknowledged(id, deviceId_));
    }
}

// ----- rewriting and resetting ---------------------------------------------------------------------

TroupeStore::PreparedRewrite TroupeStore::prepareRewrite(std::vector<TroupeEvent> events) {
    // In the log's order, each id once: the event the fold applies. An event of a newer version
    // stays when it comes before every event of this version with its id, for the version that
    // reads it.
    TroupeFold::sortInPlace(events);
    UuidSet kept, keptOfThisVersion;
    kept.reserve(events.size());
    std::erase_if(events, [&](const TroupeEvent& e) {
        const bool readable = e.schemaVersion <= troupeSchemaVersion;
        if (readable ? keptOfThisVersion.contains(e.id) : kept.contains(e.id)) return true;
        kept.insert(e.id);
        if (readable) keptOfThisVersion.insert(e.id);
        return false;
    });
    kept = UuidSet();
    keptOfThisVersion = UuidSet();
    TroupeSnapshot snapshot = TroupeFold::fold(events);
    UuidSet seen = supportedIds(events);
    return PreparedRewrite{std::move(events), std::move(snapshot), std::move(seen)};
}

std::size_t TroupeStore::rewrite(std::vector<TroupeEvent> events, std::function<void(Status<>)> done) {
    return rewrite(prepareRewrite(std::move(events)), std::move(done));
}

std::size_t TroupeStore::rewrite(PreparedRewrite prepared, std::function<void(Status<>)> done) {
    auto pending = std::make_unique<PendingRewrite>();
    pending->previousSnapshot = snapshot_;
    pending->previousSeen = seenEventIds_;
    pending->earlierSince = rewrites_.empty() ? 0 : rewrites_.back()->since.size();
    pending->done = std::move(done);

    // From here on appends see the new state, so an id only the new list holds is known at once.
    willChange();
    snapshot_ = std::move(prepared.snapshot);
    seenEventIds_ = std::move(prepared.seen);
    publishSnapshotChanged();
    std::vector<TroupeEvent>& events = prepared.events;

    // The lines are made on the writer's thread as the file is written, never all held at once.
    // An event without a JSON form cannot be written; it is left out of the file.
    const std::size_t count = events.size();
    auto source = std::make_shared<std::vector<TroupeEvent>>(std::move(events));
    auto lines = [source, at = std::size_t{0}, unwritable = std::size_t{0},
                  report = report_]() mutable -> std::optional<std::string> {
        for (; at < source->size(); ++at) {
            if (auto line = writeJson((*source)[at].toJson())) {
                ++at;
                return std::move(line.value());
            }
            ++unwritable;
        }
        if (unwritable > 0) {
            reportLine(
                report, ConsoleCategory::troupe, ConsoleLevel::warning,
                "[Troupe] encode failure: " + std::to_string(unwritable) + " event(s) left out of the rewritten log");
            unwritable = 0;
        }
        source->clear();
        source->shrink_to_fit();
        return std::nullopt;
    };

    {
        std::lock_guard lock(completions_->mutex);
        pending->id = completions_->nextId++;
    }
    const std::uint64_t id = pending->id;
    rewrites_.push_back(std::move(pending));

    std::weak_ptr<Completions> weak = completions_;
    log_->rewriteFrom(std::move(lines), [weak, id, this](Status<> status) {
        auto completions = weak.lock();
        if (!completions) return;
        {
            std::lock_guard lock(completions->mutex);
            completions->finished.emplace_back(id, std::move(status));
        }
        // On the main thread the store may be gone by the time the task runs. Without a
        // dispatcher the outcome waits for the next flush(), which delivers it.
        (void)mainthread::post([weak, this] {
            if (auto alive = weak.lock()) deliverCompletions();
        });
    });
    return count;
}

void TroupeStore::deliverCompletions() {
    std::vector<std::pair<std::uint64_t, Status<>>> finished;
    {
        std::lock_guard lock(completions_->mutex);
        finished.swap(completions_->finished);
    }
    for (auto& [id, status] : finished) {
        auto it = std::find_if(rewrites_.begin(), rewrites_.end(), [&](const auto& r) { return r->id == id; });
        if (it == rewrites_.end()) continue;
        finishRewrite(static_cast<std::size_t>(it - rewrites_.begin()), status);
    }
}

void TroupeStore::finishRewrite(std::size_t index, const Status<>& status) {
    std::unique_ptr<PendingRewrite> rewrite = std::move(rewrites_[index]);
    rewrites_.erase(rewrites_.begin() + static_cast<std::ptrdiff_t>(index));
    if (!status.ok() && !rewrite->superseded) {
        // The file still holds the old log, with the events appended since after it.
        TroupeSnapshot snapshot = std::move(rewrite->previousSnapshot);
        UuidSet seen = std::move(rewrite->previousSeen);
        if (index < rewrites_.size()) {
            // A later rewrite holds the state now: should it fail too, it comes back to this one.
            PendingRewrite& next = *rewrites_[index];
            const auto taken = rewrite->since.begin() + static_cast<std::ptrdiff_t>(next.earlierSince);
            applySince(std::vector<TroupeEvent>(rewrite->since.begin(), taken), snapshot, seen);
            next.previousSnapshot = std::move(snapshot);
            next.previousSeen = std::move(seen);
        } else {
            applySince(rewrite->since, snapshot, seen);
            willChange();
            snapshot_ = std::move(snapshot);
            seenEventIds_ = std::move(seen);
            publishSnapshotChanged();
        }
    }
    if (rewrite->done) rewrite->done(status);
}

bool TroupeStore::isMigrated() const { return prefs_.boolValue(migratedKey); }

void TroupeStore::migrateLegacyState(const TroupeLegacyStateSnapshot& state, const std::string& /*originVersion*/) {
    // The state carries its own origin version; the argument is not stored.
    if (isMigrated()) return;
    if (appendKind(TroupePayload::legacyStateSnapshot(state)).ok()) {
        prefs_.set(migratedKey, true);
    }
}

void TroupeStore::forgetLocalTroupe() {
    willChange();
    snapshot_ = TroupeSnapshot{};
    seenEventIds_.clear();
    loaded_ = false;
    for (auto& rewrite : rewrites_) rewrite->superseded = true;
    log_->removeFile([report = report_](Status<> status) {
        if (!status.ok())
            reportLine(report, ConsoleCategory::troupe, ConsoleLevel::warning,
                       "[Troupe] reset failure: " + status.error().message);
    });
    prefs_.remove(migratedKey);
    // The removal is queued after every earlier write, so the log is empty from here on.
    willChange();
    loaded_ = true;
    publishSnapshotChanged();
}

std::size_t TroupeStore::pendingWriteCount() const { return log_->pendingLineCount(); }

std::optional<std::string> TroupeStore::writeProblem() const { return log_->writeProblem(); }

Status<> TroupeStore::flush() {
    auto status = log_->flush();
    deliverCompletions();
    return status;
}

}  // namespace tinkertent
