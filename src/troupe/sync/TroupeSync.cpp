#include "TroupeSync.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <random>
#include <sstream>
#include <unordered_map>

#include "platform/foundation/EnumNames.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/JsonReader.h"
#include "platform/foundation/JsonWriter.h"
#include "platform/foundation/Text.h"
#include "troupe/sync/TroupeCloudTransport.h"

namespace tinkertent {

// The store's sink: holds the engine weakly in its own way (the store may call from any thread,
// and the engine may be going away on the main thread).
class TroupeSync::Sink final : public TroupeEventSink {
public:
    explicit Sink(TroupeSync* engine) : engine_(engine) {}

    void receive(const std::vector<TroupeEvent>& events) override {
        std::lock_guard lock(mutex_);
        if (engine_ != nullptr) engine_->receive(events);
    }
    void forget() {
        std::lock_guard lock(mutex_);
        engine_ = nullptr;
    }

private:
    std::mutex mutex_;
    TroupeSync* engine_;
};

std::function<double()> TroupeSync::systemRandom() {
    auto engine = std::make_shared<std::mt19937_64>(std::random_device{}());
    return [engine] { return std::uniform_real_distribution<double>(0.0, 1.0)(*engine); };
}

TroupeSync::TroupeSync(Services services) : TroupeSync(std::move(services), Options()) {}

TroupeSync::TroupeSync(Services services, Options options)
    : store_(*services.store),
      transport_(services.transport ? services.transport : TroupeCloudTransport::fromConfiguration()),
      notifications_(services.notifications ? *services.notifications : NotificationCenter::shared()),
      clock_(services.clock ? *services.clock : SystemClock::shared()),
      random_(services.random ? services.random : systemRandom()),
      intake_(std::move(services.intake)),
      options_(options),
      cursorFile_(store_.directory() / cursorFileName),
      // Best effort: a cursor that is not written only makes the next start pull again from the
      // older one, and the store skips the events it already holds. Nothing is reported or retried.
      cursorWriter_(
          [file = cursorFile_](const BackgroundWriter<std::string>::Batch& texts) {
              (void)writeFileAtomically(file, *texts.back());
              return BackgroundWriter<std::string>::Progress{.finished = texts.size(), .error = std::nullopt};
          },
          {.failurePrefix = {}, .report = [](const std::string&) {}}),
      mark_(store_.directory() / pushMarkFileName),
      sink_(std::make_shared<Sink>(this)) {
    backoffTimer_ = new QTimer(this);
    backoffTimer_->setSingleShot(true);
    connect(backoffTimer_, &QTimer::timeout, this, [this] { endPushRun(true, false); });

    store_.addSink(sink_);
    loadCursor();
    QPointer<TroupeSync> self(this);
    transport_->observeDatabaseIdentity([self](const std::string& identity) {
        if (self) self->identitySeen(identity);
    });

    // Events queued before the last quit and never pushed go out now, read back from the log.
    waitingInMark_ = mark_.load().size();
    updatePendingCount();
    if (waitingInMark_ > 0) schedulePush();
}

TroupeSync::~TroupeSync() {
    saveCursor();  // the push time too, for whoever shows it while sync is off
    sink_->forget();
    transport_->observeDatabaseIdentity({});
}

// ----- queueing ------------------------------------------------------------------------------------

void TroupeSync::receive(const std::vector<TroupeEvent>& events) {
    std::vector<TroupeEvent> mine;
    {
        std::lock_guard lock(pullAppendingMutex_);
        for (const TroupeEvent& e : events) {
            if (!pullAppending_.contains(e.id)) mine.push_back(e);
        }
    }
    if (mine.empty()) return;
    QMetaObject::invokeMethod(
        this, [this, mine = std::move(mine)]() mutable { receiveOnMain(std::move(mine)); }, Qt::QueuedConnection);
}

void TroupeSync::receiveOnMain(std::vector<TroupeEvent> events) {
    std::vector<Uuid> ids;
    ids.reserve(events.size());
    for (const TroupeEvent& e : events) ids.push_back(e.id);
    markWritten(mark_.add(ids));
    for (TroupeEvent& e : events) {
        if (pendingQueue_.size() < options_.queueLimit && waitingInMark_ == 0) {
            pendingQueue_.push_back(std::move(e));
        } else {
            ++waitingInMark_;  // read back from the log when the queue runs dry
            if (refilling_) ++receivedDuringRefill_;
        }
    }
    updatePendingCount();
    schedulePush();
}

// The queue ran dry while the mark holds more: the next events, in the order they were queued,
// are read back from the log on a worker (a long log takes a while), and the push run goes on
// with them. Events received meanwhile wait in the mark for the next refill.
void TroupeSync::refillFromMark() {
    const auto waiting = mark_.load();
    std::unordered_map<Uuid, std::size_t> rank;
    for (std::size_t i = 0; i < waiting.size(); ++i) rank.emplace(waiting[i], i);
    std::vector<std::string> unwritten = store_.settleLog();
    const std::uint64_t generation = ++refillGeneration_;
    receivedDuringRefill_ = 0;
    refilling_ = true;
    // The worker reads the settled log's file and refused lines for the ids it is given.
    struct Found {
        std::vector<std::pair<std::size_t, TroupeEvent>> events;  // with their places in the mark
        std::vector<Uuid> gone;
    };
    refill_.run(
        [rank = std::move(rank), unwritten = std::move(unwritten), file = store_.logFile()]() mutable {
            Found found;
            TroupeStore::readLog(file, unwritten, [&](TroupeEvent&& e, std::string_view) {
                auto it = rank.find(e.id);
                if (it == rank.end()) return;
                found.events.emplace_back(it->second, std::move(e));
                rank.erase(it);
            });
            std::sort(found.events.begin(), found.events.end(),
                      [](const auto& a, const auto& b) { return a.first < b.first; });
            for (const auto& [id, index] : rank) found.gone.push_back(id);
            return found;
        },
        [this, generation](Found found) { refilled(std::move(found.events), found.gone, generation); });
}

void TroupeSync::refilled(std::vector<std::pair<std::size_t, TroupeEvent>> found, const std::vector<Uuid>& gone,
                          std::uint64_t generation) {
    refilling_ = false;
    // Another database emptied the queue and the mark meanwhile: what was read belongs to neither.
    if (generation != refillGeneration_) {
        endPushRun(false, true);
        return;
    }
    // Ids the log no longer holds (reset, rewritten without them) have nothing left to push.
    (void)mark_.remove(gone);  // a failure only makes the next start look for them again
    const std::size_t take = std::min(found.size(), options_.queueLimit);
    for (std::size_t i = 0; i < take; ++i) pendingQueue_.push_back(std::move(found[i].second));
    waitingInMark_ = found.size() - take + receivedDuringRefill_;
    receivedDuringRefill_ = 0;
    updatePendingCount();
    pushStep();
}

void TroupeSync::updatePendingCount() {
    const auto count = static_cast<std::int64_t>(pendingQueue_.size() + waitingInMark_);
    if (count == pendingPushCount_) return;
    pendingPushCount_ = count;
    emit changed();
}

// ----- pushing -------------------------------------------------------------------------------------

void TroupeSync::schedulePush() {
    if (pushRunning_) return;
    pushRunning_ = true;
    QTimer::singleShot(0, this, [this] { pushStep(); });
}

void TroupeSync::pushStep() {
    if (pendingQueue_.empty() && waitingInMark_ > 0) {
        refillFromMark();  // goes on when the events are read
        return;
    }
    if (pendingQueue_.empty()) {
        nothingWaits();
        endPushRun(false, true);
        return;
    }
    const std::size_t n = std::min(pushBatchSize, pendingQueue_.size());
    std::vector<TroupeEvent> batch(std::make_move_iterator(pendingQueue_.begin()),
                                   std::make_move_iterator(pendingQueue_.begin() + static_cast<long>(n)));
    pendingQueue_.erase(pendingQueue_.begin(), pendingQueue_.begin() + static_cast<long>(n));
    updatePendingCount();
    setState(TroupeSyncState::syncing());

    std::vector<TroupeSyncRecord> records;
    records.reserve(batch.size());
    for (const TroupeEvent& e : batch) {
        // An event without a JSON form gets no record and leaves with its batch.
        if (auto r = TroupeSyncRecord::fromEvent(e)) records.push_back(std::move(*r));
    }
    if (records.empty()) {
        QTimer::singleShot(0, this, [this, batch = std::move(batch)]() mutable { pushed(std::move(batch), Ok{}); });
        return;
    }
    QPointer<TroupeSync> self(this);
    transport_->push(std::move(records), [self, batch = std::move(batch)](Result<Ok, TroupeSyncError> outcome) mutable {
        if (self) self->pushed(std::move(batch), outcome);
    });
}

void TroupeSync::pushed(std::vector<TroupeEvent> batch, const Result<Ok, TroupeSyncError>& outcome) {
    if (outcome) {
        std::vector<Uuid> ids;
        ids.reserve(batch.size());
        for (const TroupeEvent& e : batch) ids.push_back(e.id);
        (void)mark_.remove(ids);  // a failure only means they are pushed again after a restart
        failuresInRow_ = 0;
        lastPushTs_ = clock_.now();
        succeeded();
        emit changed();
        QTimer::singleShot(0, this, [this] { pushStep(); });
        return;
    }
    // The whole batch goes back to the front, ahead of anything queued meanwhile.
    pendingQueue_.insert(pendingQueue_.begin(), std::make_move_iterator(batch.begin()),
                         std::make_move_iterator(batch.end()));
    updatePendingCount();
    const TroupeSyncError& e = outcome.error();
    setFailure(e);
    // A database that is not there yet may be made: retried like one that does not answer.
    if (e.kind == TroupeSyncError::Kind::transient || e.kind == TroupeSyncError::Kind::missing ||
        e.kind == TroupeSyncError::Kind::quota) {
        const double first = e.kind == TroupeSyncError::Kind::quota ? options_.quotaSeconds : options_.transientSeconds;
        backoffTimer_->start(static_cast<int>(std::lround(backoffSeconds(first) * 1000.0)));
        return;
    }
    endPushRun(false, false);
}

double TroupeSync::backoffDelay(double first, int failuresInRow, double maximum, double spread, double u) {
    const double wait = std::min(maximum, first * std::ldexp(1.0, std::clamp(failuresInRow, 0, 30)));
    return std::max(0.0, wait * (1.0 + spread * (2.0 * u - 1.0)));
}

double TroupeSync::backoffSeconds(double first) {
    const double wait = backoffDelay(first, failuresInRow_, options_.maximumSeconds, options_.spread, random_());
    failuresInRow_ = std::min(failuresInRow_ + 1, 30);
    return wait;
}

void TroupeSync::retryNow() {
    if (backoffTimer_->isActive()) {
        backoffTimer_->stop();
        endPushRun(true, false);
        return;
    }
    schedulePush();
}

void TroupeSync::endPushRun(bool retry, bool drained) {
    QTimer::singleShot(0, this, [this, retry, drained] {
        pushRunning_ = false;
        const bool queuedSince = !pendingQueue_.empty() || waitingInMark_ > 0;
        if (retry || (drained && queuedSince)) schedulePush();
    });
}

// ----- pulling -------------------------------------------------------------------------------------

void TroupeSync::pullNow() {
    if (pullRunning_) return;
    pullRunning_ = true;
    QTimer::singleShot(0, this, [this] { performPull(); });
}

void TroupeSync::performPull() {
    setState(TroupeSyncState::syncing());
    QPointer<TroupeSync> self(this);
    const std::uint64_t cursor = cursorGeneration_;
    transport_->pullSince(lastPullPosition_, pullPageSize,
                          [self, cursor](Result<std::vector<TroupeSyncRecord>, TroupeSyncError> outcome) {
                              if (self) self->pulled(outcome, cursor);
                          });
}

void TroupeSync::pulled(const Result<std::vector<TroupeSyncRecord>, TroupeSyncError>& outcome, std::uint64_t cursor) {
    // The transport learns its database's identity while it connects, which the first pull of a
    // run does: a page asked for under another database's cursor skips that many records of the new one.
    // Such a page, or one asked for before the cursor went back to the beginning, is dropped and
    // asked for again from the cursor as it is now.
    if (outcome && cursor != cursorGeneration_) {
        performPull();
        return;
    }
    lastPullFailed_ = !outcome;
    if (!outcome) {
        setFailure(outcome.error());
        endPullRun(0);
        return;
    }
    const auto& records = outcome.value();
    std::vector<TroupeEvent> events;
    events.reserve(records.size());
    for (const TroupeSyncRecord& record : records) {
        // The position passes every record read, also one that does not convert: it would
        // otherwise come back on every pull.
        lastPullPosition_ = std::max(lastPullPosition_.value_or(0), record.position);
        auto event = TroupeSync::event(record);
        if (!event) continue;
        events.push_back(std::move(*event));
    }
    {
        std::lock_guard lock(pullAppendingMutex_);
        for (const TroupeEvent& e : events) pullAppending_.insert(e.id);
    }
    const auto takeIn = [this, &events] {
        for (const TroupeEvent& e : events) (void)store_.appendIfNew(e);
    };
    if (intake_) {
        intake_(takeIn);
    } else {
        takeIn();
    }
    {
        std::lock_guard lock(pullAppendingMutex_);
        pullAppending_.clear();
    }
    // When the pull happened: the events' own times come from other devices' clocks.
    lastPullTs_ = clock_.now();
    saveCursor();
    succeeded();
    emit changed();
    endPullRun(static_cast<int>(records.size()));
}

void TroupeSync::pullFromBeginning() {
    ++cursorGeneration_;
    lastPullPosition_.reset();
    saveCursor();
}

void TroupeSync::endPullRun(int records) {
    QTimer::singleShot(0, this, [this, records] {
        pullRunning_ = false;
        emit pullEnded(records);
    });
}

Result<TroupeEvent, TroupeStoreError> TroupeSync::event(const TroupeSyncRecord& r) {
    const auto missing = [&r] {
        return fail(TroupeStoreError::decodeFailure("missing CKRecord fields for event " + r.recordName));
    };
    const auto id = r.eventId ? Uuid::parse(*r.eventId) : std::nullopt;
    if (!id) return missing();
    const auto kind = r.kind ? enumFromName<TroupeEventKind>(*r.kind) : std::nullopt;
    if (!kind) return missing();
    if (!r.payload || !r.ts) return missing();
    const auto deviceId = r.deviceId ? Uuid::parse(*r.deviceId) : std::nullopt;
    if (!deviceId || !r.schemaVersion) return missing();

    JsonParser parser;
    auto root = parser.parse(*r.payload);
    if (!root) return fail(TroupeStoreError::decodeFailure(root.error().message));
    try {
        TroupePayload payload = TroupePayload::fromJson(*root);
        return TroupeEvent{*id, *kind, std::move(payload), *r.ts, *deviceId, *r.schemaVersion};
    } catch (const JsonDecodeError& e) {
        return fail(TroupeStoreError::decodeFailure(e.message()));
    }
}

// ----- subscription, deletion, another database -------------------------------------------------------

void TroupeSync::ensureSubscription() {
    QPointer<TroupeSync> self(this);
    transport_->ensureSubscription([self](Result<Ok, TroupeSyncError> outcome) {
        if (self && !outcome) self->setFailure(outcome.error());
    });
}

void TroupeSync::deleteCloudCopy() {
    QPointer<TroupeSync> self(this);
    transport_->deleteZone([self](Result<Ok, TroupeSyncError> outcome) {
        if (!self) return;
        if (!outcome) {
            self->setFailure(outcome.error());
            return;
        }
        self->lastPullTs_.reset();
        self->lastPullPosition_.reset();
        self->saveCursor();
        self->succeeded();
        emit self->changed();
    });
}

void TroupeSync::identitySeen(const std::string& identity) {
    if (databaseIdentity_ == identity) return;
    const bool another = databaseIdentity_.has_value();
    databaseIdentity_ = identity;
    if (another) {
        handleDatabaseChange();
    } else {
        saveCursor();
        emit changed();
    }
}

void TroupeSync::handleDatabaseChange() {
    ++cursorGeneration_;
    setState(TroupeSyncState::pausedNoDatabaseAccess());
    pendingQueue_.clear();
    waitingInMark_ = 0;
    ++refillGeneration_;  // a refill still reading is dropped
    (void)mark_.clear();
    nothingWaits();
    updatePendingCount();
    // The times were the other database's.
    lastPullTs_.reset();
    lastPushTs_.reset();
    lastPullPosition_.reset();
    saveCursor();
    emit changed();
    notifications_.post(databaseChangedNotification);
}

// ----- state and the cursor file ---------------------------------------------------------------------

void TroupeSync::succeeded() {
    lastFailure_.reset();
    reached_ = true;
    setState(TroupeSyncState::idle());
}

void TroupeSync::setState(TroupeSyncState s) {
    engineState_ = std::move(s);
    publishState();
}

void TroupeSync::publishState() {
    TroupeSyncState shown = markFailure_ ? TroupeSyncState::error(markFailureText + *markFailure_) : engineState_;
    if (state_ == shown) return;
    state_ = std::move(shown);
    emit changed();
}

void TroupeSync::markWritten(const Status<>& written) {
    if (written.ok()) return;  // ids lost by an earlier failure stay lost: the failure holds
    markFailure_ = written.error().message;
    publishState();
}

// Every queued event is pushed or dropped: no promise of the mark is left to break.
void TroupeSync::nothingWaits() {
    if (!markFailure_) return;
    markFailure_.reset();
    publishState();
}

void TroupeSync::setFailure(const TroupeSyncError& e) {
    lastFailure_ = e;
    lastFailure_->message = text::cleaned(e.message, maxErrorTextCharacters);
    // The database's own words are shown: cleaned to one bounded line first.
    switch (e.kind) {
        case TroupeSyncError::Kind::transient:
            setState(TroupeSyncState::error("transient: " + lastFailure_->message));
            return;
        case TroupeSyncError::Kind::missing:
            setState(TroupeSyncState::error(missingDatabaseText + lastFailure_->message));
            return;
        case TroupeSyncError::Kind::permanent:
        case TroupeSyncError::Kind::setting: setState(TroupeSyncState::error(lastFailure_->message)); return;
        case TroupeSyncError::Kind::quota: setState(TroupeSyncState::error("quota exceeded")); return;
        case TroupeSyncError::Kind::auth:
        case TroupeSyncError::Kind::notAvailable: setState(TroupeSyncState::pausedNoDatabaseAccess()); return;
    }
}

Status<> TroupeSync::flush() {
    // The store's sink calls since the loop last ran are waiting as posted calls of this object.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    saveCursor();
    (void)cursorWriter_.flush();
    return mark_.flush();
}

// Best effort both ways: a cursor that cannot be read or written is not reported.
TroupeSync::Cursor TroupeSync::readCursor(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    std::stringstream text;
    text << in.rdbuf();
    auto cursor = decodeJson(text.str(), [](JsonValue v) {
        JsonObjectReader r(v);
        return Cursor{.lastPullTs = r.optional("lastPullTs", readISO8601Date),
                      .lastPullPosition = r.optional<std::int64_t>("lastPullPosition"),
                      .databaseIdentity = r.optional<std::string>("account"),
                      .lastPushTs = r.optional("lastPushTs", readISO8601Date)};
    });
    return cursor ? std::move(cursor.value()) : Cursor{};
}

void TroupeSync::loadCursor() {
    Cursor cursor = readCursor(cursorFile_);
    lastPullTs_ = cursor.lastPullTs;
    lastPullPosition_ = cursor.lastPullPosition;
    databaseIdentity_ = std::move(cursor.databaseIdentity);
    lastPushTs_ = cursor.lastPushTs;
}

void TroupeSync::saveCursor() {
    nlohmann::json j = nlohmann::json::object();
    if (lastPullTs_) j["lastPullTs"] = formatISO8601(*lastPullTs_).value_or("");
    if (lastPullPosition_) j["lastPullPosition"] = *lastPullPosition_;
    if (databaseIdentity_) j["account"] = *databaseIdentity_;
    if (lastPushTs_) j["lastPushTs"] = formatISO8601(*lastPushTs_).value_or("");
    auto text = writeJson(j);
    if (!text) return;
    cursorWriter_.push(std::move(text.value()), true);
}

}  // namespace tinkertent

// TroupeSync's meta-object code, compiled here: the headers it needs are read once, with this file's.
#include "moc_TroupeSync.cpp"
