#include "TroupeStore.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/foundation/JsonReader.h"
#include "platform/foundation/JsonWriter.h"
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
    // what is not filled costs no memory, only address space. Only so far, though: a size far
    // beyond any log's (a sparse file's, say) is no promise of events, and the room for more than
    // some millions is made as they come.
    constexpr std::size_t mostReserved = std::size_t{1} << 22;
    events.reserve(ec ? 16 : std::min<std::size_t>(bytes / 180 + 16, mostReserved));
    std::size_t unreadable = 0;
    JsonParser parser;
    const std::size_t tooLong = TroupeLogFile::forEachLine(file, [&](std::string_view line) {
        if (auto event = decodeLine(parser.parsePadded(line.data(), line.size()))) {
            events.push_back(std::move(*event));
        } else {
            ++unreadable;
        }
    });
    return unreadable + tooLong;
}

// The event as the log holds it (dates in whole seconds), read back from its line; the event as
// it came when the line cannot be read back.
TroupeEvent asLogged(const TroupeEvent& event, const std::string& line) {
    JsonParser parser;
    if (auto logged = decodeLine(parser.parse(line))) return std::move(*logged);
    return event;
}

// The snapshot of a window: its base with its recent events applied; `count` distinct events.
TroupeSnapshot folded(const TroupeFold::Split& window, std::size_t count) {
    TroupeSnapshot snapshot = window.base;
    for (const TroupeEvent& e : window.recent) TroupeFold::apply(e, snapshot);
    snapshot.eventCount = static_cast<std::int64_t>(count);
    return snapshot;
}

// A random id (version 4, variant 1, as Uuid::random makes them) that sorts after `after`: `after`
// moved on by a random step through the 122 bits those two leave free, which order such ids as
// their texts do. None when `after` is not such an id or lies too near the end.
std::optional<Uuid> randomIdAfter(const Uuid& after) {
    const auto [high, low] = after.halves();
    if ((high & 0xF000u) != 0x4000u || (low >> 62) != 2) return std::nullopt;
    constexpr std::uint64_t lowFree = (std::uint64_t{1} << 62) - 1;
    std::uint64_t top = ((high >> 16) << 12) | (high & 0xFFFu);  // 60 free bits
    std::uint64_t bottom = low & lowFree;                        // 62 free bits
    const std::uint64_t step = 1 + (Uuid::random().halves().second & 0xFFFF'FFFFu);
    if (bottom > lowFree - step) {
        if (top == (std::uint64_t{1} << 60) - 1) return std::nullopt;
        ++top;
        bottom -= lowFree - step + 1;  // the sum less 2^62
    } else {
        bottom += step;
    }
    return Uuid::fromHalves(((top >> 12) << 16) | 0x4000u | (top & 0xFFFu), (std::uint64_t{2} << 62) | bottom);
}

std::optional<TroupeStoreError> timeOrVersionRefusal(const TroupeEvent& event, Date now) {
    if (!TroupeClockSkew::isWithinSkewWindow(event.ts, now)) return TroupeStoreError::clockSkew();
    if (event.schemaVersion > troupeSchemaVersion) {
        return TroupeStoreError::schemaVersionUnsupported(event.schemaVersion);
    }
    return std::nullopt;
}

// This device writes the payload's kind; another device's envelope is kept as it came.
bool kindMismatched(const TroupeEvent& event, const Uuid& thisDevice) {
    return event.deviceId == thisDevice && event.payload.caseKind() != event.kind;
}

}  // namespace

// A rewrite asked for and not finished.
struct TroupeStore::PendingRewrite {
    std::uint64_t id = 0;
    std::function<void(Status<>)> done;
    bool superseded = false;  // a reset came after it: only its caller is told
};

// An intake given to the log whose events the snapshot does not hold yet.
struct TroupeStore::TakenIntake {
    UuidSet ids;
    std::shared_ptr<std::vector<TroupeEvent>> events;  // for the sinks, once on disk
    std::function<void(const IntakeNews&)> done;
    bool written = false;  // whole on disk: the next fold holds it
};

// The whole log read and folded.
struct TroupeStore::LogFold {
    std::uint64_t generation = 0;
    TroupeFold::Split window;
    TroupeSnapshot snapshot;
    UuidSet seen;
    std::size_t unreadable = 0;
};

TroupeStore::TroupeStore(Services services) : TroupeStore(std::move(services), Options{}) {}

TroupeStore::TroupeStore(Services services, Options options)
    : prefs_(services.preferences), clock_(services.clock), report_(std::move(services.report)) {
    directory_ = options.directory ? *options.directory : defaultDirectory();
    logFile_ = directory_ / logFileName;
    deviceKind_ = options.deviceKind.value_or(defaultDeviceKind);
    deviceId_ = options.deviceId ? *options.deviceId : resolveDeviceId();
    std::error_code ec;
    fs::create_directories(directory_, ec);  // a failure shows later, as a write failure
    log_ = std::make_unique<TroupeEventLog>(logFile_, report_);
    if (options.loadOnWorker) {
        foldOnWorker();
    } else {
        load();
    }
}

// The reads still queued on the log's writer are cancelled first (`reads_` is the last member), so
// the writer only finishes the writes when the log goes.
TroupeStore::~TroupeStore() = default;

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

TroupeStore::RefoldToken TroupeStore::addRefoldObserver(std::function<void(const Fleas&)> refolded) {
    return refoldObservers_.add(std::move(refolded));
}

void TroupeStore::removeRefoldObserver(RefoldToken token) { refoldObservers_.remove(token); }

void TroupeStore::whenLoaded(std::function<void()> f) {
    if (loaded_) {
        f();
    } else {
        loadWaiters_.push_back(std::move(f));
    }
}

// ----- reading -------------------------------------------------------------------------------------

TroupeStore::LogFold TroupeStore::foldLog(const fs::path& file) {
    LogFold out;
    ReservedVector<TroupeEvent> events;
    out.unreadable = decodeLines(file, events);
    out.window = TroupeFold::foldKeepingRecent(events, recentEventCount);
    // The ids once the fold's own tables are gone, so the two are never held at once (a million
    // ids take 32 MiB). The events the window took keep their ids where they were.
    out.seen = supportedIds(events);
    events = ReservedVector<TroupeEvent>();  // freed here, before the snapshot is made
    out.snapshot = folded(out.window, out.seen.size());
    return out;
}

void TroupeStore::load() {
    // The file must hold every write queued before. A failed write keeps its events queued and is
    // reported by the log's writer; they are not in the file yet and so not folded here.
    log_->restoreIfRemoved();
    (void)flush();
    LogFold fold = foldLog(logFile_);
    if (fold.unreadable > 0) report("[Troupe] skipped " + std::to_string(fold.unreadable) + " unreadable lines");
    install(std::move(fold), {});
}

void TroupeStore::foldOnWorker() {
    folding_ = true;
    sinceFold_.clear();
    const std::uint64_t generation = ++foldGeneration_;
    log_->restoreIfRemoved();
    // On the log's writer, after the writes queued before: the file then holds them. The worker
    // reads the file only; without a dispatcher the next flush() takes the fold in.
    const OffThreadWork::Executor afterWrites = [log = log_.get()](std::function<void()> task) {
        log->runAfterWrites(std::move(task));
    };
    reads_.runOn(
        afterWrites,
        [file = logFile_, generation] {
            LogFold fold = foldLog(file);
            fold.generation = generation;
            return fold;
        },
        [this](LogFold fold) { takeFold(std::move(fold)); });
}

void TroupeStore::takeFold(LogFold fold) {
    // Only the latest fold asked for holds the log as it is now.
    if (!folding_ || fold.generation != foldGeneration_) return;
    if (!loaded_ && fold.unreadable > 0)
        report("[Troupe] skipped " + std::to_string(fold.unreadable) + " unreadable lines");
    install(std::move(fold), std::exchange(sinceFold_, {}));
}

void TroupeStore::install(LogFold fold, std::vector<TroupeEvent> since) {
    std::optional<Fleas> before;
    if (loaded_ && !refoldObservers_.empty()) before = snapshot().fleas;
    reset(std::move(fold.window), std::move(fold.snapshot), std::move(fold.seen));
    // What came in after the fold was asked for; an event older than the fold's recent ones has
    // another fold asked for, which holds every event here.
    for (TroupeEvent& e : since) {
        if (!seenEventIds_.insert(e.id)) continue;
        if (!folding_) {
            takeIn(std::move(e));
        } else {
            TroupeFold::apply(e, snapshot_);
        }
    }
    snapshot_.eventCount = static_cast<std::int64_t>(seenEventIds_.size());
    becomeLoaded();
    if (before) refoldObservers_.notify(*before);
    intakesSettled();
}

void TroupeStore::reset(TroupeFold::Split window, TroupeSnapshot snapshot, UuidSet seen) {
    ++foldGeneration_;  // a fold under way on the worker is older than this state
    folding_ = false;
    sinceFold_.clear();
    window_ = std::move(window);
    snapshot_ = std::move(snapshot);
    stale_ = false;
    seenEventIds_ = std::move(seen);
}

void TroupeStore::becomeLoaded() {
    loaded_ = true;
    for (auto waiters = std::exchange(loadWaiters_, {}); auto& f : waiters) f();
}

void TroupeStore::settle() const {
    snapshot_ = folded(window_, seenEventIds_.size());
    stale_ = false;
}

// Puts an accepted event (as the log holds it) in its place in the fold.
void TroupeStore::takeIn(TroupeEvent event) {
    const auto count = static_cast<std::int64_t>(seenEventIds_.size());
    auto& recent = window_.recent;
    const bool baseHoldsEvents = window_.base.eventCount > 0;
    if (folding_ || (baseHoldsEvents && (recent.empty() || TroupeFold::canonicallyBefore(event, recent.front())))) {
        // Older than every event kept: the whole log is folded again, this one with it. Meanwhile
        // it counts in arrival order.
        if (!folding_) {
            foldOnWorker();
        } else {
            sinceFold_.push_back(event);
        }
        if (stale_) settle();
        TroupeFold::apply(event, snapshot_);
        snapshot_.eventCount = count;
        return;
    }
    if (recent.empty() || !TroupeFold::canonicallyBefore(event, recent.back())) {
        if (!stale_) {
            TroupeFold::apply(event, snapshot_);
            snapshot_.eventCount = count;
        }
        recent.push_back(std::move(event));
    } else {
        const auto at = std::upper_bound(recent.begin(), recent.end(), event, TroupeFold::canonicallyBefore);
        recent.insert(at, std::move(event));
        stale_ = true;
    }
    // The oldest half of a full window goes into the base (a checkpoint among them brings a count
    // of its own, which is not the base's).
    if (recent.size() >= 2 * recentEventCount) {
        const auto moved = static_cast<std::ptrdiff_t>(recentEventCount);
        const std::int64_t baseCount = window_.base.eventCount;
        for (auto it = recent.begin(); it != recent.begin() + moved; ++it) TroupeFold::apply(*it, window_.base);
        window_.base.eventCount = saturatingAdd(baseCount, std::int64_t{moved});
        recent.erase(recent.begin(), recent.begin() + moved);
    }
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
                          const std::function<void(double)>& progress, const std::function<bool()>& stopped) {
    std::error_code ec;
    const auto size = static_cast<double>(fs::file_size(file, ec));
    double read = 0;
    std::size_t sinceReport = 0;
    // Asked every few hundred lines, so a stop is heard within a millisecond or so.
    bool halted = false;
    std::size_t sinceAsked = 0;
    const auto halts = [&] {
        if (!halted && stopped) halted = stopped();
        return halted;
    };
    JsonParser parser;
    TroupeLogFile::forEachLine(
        file,
        [&](std::string_view line) {
            if (halted || (++sinceAsked % 256 == 0 && halts())) return;
            if (auto event = decodeLine(parser.parsePadded(line.data(), line.size()))) f(std::move(*event), line);
            read += static_cast<double>(line.size() + 1);
            if (progress && ++sinceReport == 1000 && size > 0) {
                sinceReport = 0;
                progress(std::min(1.0, read / size));
            }
        },
        halts);
    for (const std::string& line : unwritten) {
        if (halts()) return;
        if (auto event = decodeLine(parser.parse(line))) f(std::move(*event), line);
    }
    if (progress && !halts()) progress(1.0);
}

// ----- appending -----------------------------------------------------------------------------------

Status<TroupeStoreError> TroupeStore::Admission::check(const TroupeEvent& event) const {
    if (auto refused = timeOrVersionRefusal(event, now)) return fail(*refused);
    if (kindMismatched(event, deviceId)) return fail(TroupeStoreError::kindMismatch());
    if (auto line = writeJson(event.toJson()); !line)
        return fail(TroupeStoreError::encodeFailure(line.error().message));
    return Ok{};
}

TroupeStore::AppendResult TroupeStore::append(const TroupeEvent& event) {
    if (auto refused = timeOrVersionRefusal(event, clock_.now())) return fail(*refused);
    if (known(event.id)) return event;
    if (kindMismatched(event, deviceId_)) return fail(TroupeStoreError::kindMismatch());

    // Encode before anything changes: an event the log cannot hold is refused whole.
    auto line = writeJson(event.toJson());
    if (!line) {
        report("[Troupe] encode failure: " + line.error().message);
        return fail(TroupeStoreError::encodeFailure(line.error().message));
    }

    seenEventIds_.insert(event.id);
    for (Intake* intake : openIntakes_) {
        if (intake->ids_.contains(event.id)) intake->takenMeanwhile_.insert(event.id);
    }
    TroupeEvent logged = asLogged(event, line.value());
    log_->appendLine(std::move(line.value()));
    takeIn(std::move(logged));

    std::vector<std::shared_ptr<TroupeEventSink>> sinks;
    for (const auto& weak : sinks_) {
        if (auto sink = weak.lock()) sinks.push_back(std::move(sink));
    }
    for (const auto& sink : sinks) sink->receive({event});
    return event;
}

TroupeStore::AppendResult TroupeStore::appendKind(TroupePayload payload, std::optional<Date> ts) {
    const Date at = ts.value_or(clock_.now());
    Uuid id = Uuid::random();
    // This device makes the event after every event it holds. The log keeps whole seconds, so in
    // the second of the latest one the id decides: it is chosen to sort after that one's, so the
    // fold applies the two in the order they happened here (an award to every flea then reaches
    // the flea made just before it; of two renames the later wins).
    if (const TroupeEvent* latest = latestInSecond(at); latest != nullptr && id < latest->id) {
        id = randomIdAfter(latest->id).value_or(id);
    }
    return append(TroupeEvent::make({.id = id, .payload = std::move(payload), .ts = at, .deviceId = deviceId_}));
}

const TroupeEvent* TroupeStore::latestInSecond(Date at) const {
    if (folding_) return nullptr;  // the kept events are not the latest ones then
    const double second = std::floor(at.secondsSinceReference);
    const auto& recent = window_.recent;
    for (auto it = recent.rbegin(); it != recent.rend(); ++it) {
        const double its = std::floor(it->ts.secondsSinceReference);
        if (its < second) return nullptr;
        if (its == second) return &*it;
    }
    return nullptr;
}

bool TroupeStore::appendIfNew(const TroupeEvent& event) {
    if (known(event.id)) return false;
    return append(event).ok();
}

bool TroupeStore::known(const Uuid& id) const {
    if (seenEventIds_.contains(id)) return true;
    return std::any_of(takenIntakes_.begin(), takenIntakes_.end(),
                       [&](const auto& intake) { return intake->ids.contains(id); });
}

// ----- intakes -------------------------------------------------------------------------------------

TroupeStore::Intake::~Intake() { std::erase(store_.openIntakes_, this); }

bool TroupeStore::Intake::offer(TroupeEvent event) {
    if (store_.known(event.id) || ids_.contains(event.id)) return false;
    if (!store_.admission().check(event).ok()) return false;
    ids_.insert(event.id);
    events_.push_back(std::move(event));
    return true;
}

std::unique_ptr<TroupeStore::Intake> TroupeStore::beginIntake() {
    std::unique_ptr<Intake> intake(new Intake(*this));
    openIntakes_.push_back(intake.get());
    return intake;
}

std::size_t TroupeStore::takeIn(std::unique_ptr<Intake> intake, std::function<void(const IntakeNews&)> done) {
    auto events = std::make_shared<std::vector<TroupeEvent>>(std::move(intake->events_));
    if (const UuidSet& meanwhile = intake->takenMeanwhile_; !meanwhile.empty()) {
        std::erase_if(*events, [&](const TroupeEvent& e) { return meanwhile.contains(e.id); });
    }
    const std::size_t count = events->size();
    if (count == 0) {
        if (done) done(IntakeNews{IntakeNews::Kind::held, {}});
        return 0;
    }
    auto taken = std::make_shared<TakenIntake>();
    taken->ids = std::move(intake->ids_);
    taken->events = events;
    taken->done = std::move(done);
    intake.reset();
    takenIntakes_.push_back(taken);

    // The lines are made on the writer's thread as they are written, never all held at once. What
    // the writer hears comes back through the reads' context, in order with the folds.
    log_->appendMany(
        count,
        [events] {
            return [events, at = std::size_t{0}]() mutable -> std::optional<std::string> {
                while (at < events->size()) {
                    if (auto line = writeJson((*events)[at++].toJson())) return std::move(line.value());
                }
                return std::nullopt;
            };
        },
        [back = reads_.token(), weak = std::weak_ptr<TakenIntake>(taken), this](const TroupeEventLog::GroupNews& news) {
            back.post([this, weak, news] {
                const auto intake = weak.lock();
                if (!intake) return;  // the state was replaced meanwhile
                using Kind = TroupeEventLog::GroupNews::Kind;
                if (news.kind == Kind::written) {
                    intakeWritten(intake);
                } else if (news.kind == Kind::dropped) {
                    intakeDropped(intake);
                } else if (intake->done) {
                    intake->done(IntakeNews{IntakeNews::Kind::notWritten, news.problem});
                }
            });
        });
    return count;
}

void TroupeStore::intakeWritten(const std::shared_ptr<TakenIntake>& intake) {
    intake->written = true;
    // Only now: the sinks (sync) never get what the log could still lose.
    std::vector<std::shared_ptr<TroupeEventSink>> sinks;
    for (const auto& weak : sinks_) {
        if (auto sink = weak.lock()) sinks.push_back(std::move(sink));
    }
    for (const auto& sink : sinks) sink->receive(*intake->events);
    intake->events.reset();
    // Asked after the group is on disk, so the fold holds it (an earlier fold still under way is
    // dropped when it lands).
    foldOnWorker();
}

void TroupeStore::intakeDropped(const std::shared_ptr<TakenIntake>& intake) {
    std::erase(takenIntakes_, intake);
    if (intake->done) intake->done(IntakeNews{IntakeNews::Kind::dropped, {}});
}

void TroupeStore::stopAtQuit() { log_->stopGroups(); }

void TroupeStore::intakesSettled(bool all) {
    std::vector<std::shared_ptr<TakenIntake>> settled;
    std::erase_if(takenIntakes_, [&](const auto& intake) {
        if (!all && !intake->written) return false;
        settled.push_back(intake);
        return true;
    });
    for (const auto& intake : settled) {
        if (auto told = std::exchange(intake->done, {})) told(IntakeNews{IntakeNews::Kind::held, {}});
    }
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
    UuidSet seen = supportedIds(events);
    // The events are in canonical order already: all but the last few this version reads fold
    // into the base, and those are copied out (the whole list still goes to the file).
    TroupeFold::Split window;
    auto from = events.end();
    for (std::size_t kept = 0; from != events.begin() && kept < recentEventCount;) {
        if ((--from)->schemaVersion <= troupeSchemaVersion) ++kept;
    }
    std::copy_if(from, events.end(), std::back_inserter(window.recent),
                 [](const TroupeEvent& e) { return e.schemaVersion <= troupeSchemaVersion; });
    window.base = TroupeFold::fold(std::span<const TroupeEvent>(events.begin(), from));
    TroupeSnapshot snapshot = folded(window, seen.size());
    return PreparedRewrite{std::move(events), std::move(window), std::move(snapshot), std::move(seen)};
}

std::size_t TroupeStore::rewrite(std::vector<TroupeEvent> events, std::function<void(Status<>)> done) {
    return rewrite(prepareRewrite(std::move(events)), std::move(done));
}

std::size_t TroupeStore::rewrite(PreparedRewrite prepared, std::function<void(Status<>)> done) {
    auto pending = std::make_unique<PendingRewrite>();
    pending->done = std::move(done);

    // From here on appends see the new state, so an id only the new list holds is known at once.
    // A fold under way holds the old log and is not taken in.
    reset(std::move(prepared.folded), std::move(prepared.snapshot), std::move(prepared.seen));
    becomeLoaded();
    intakesSettled(true);  // what they brought is replaced too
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

    pending->id = ++lastRewriteId_;
    const std::uint64_t id = pending->id;
    rewrites_.push_back(std::move(pending));

    // The outcome comes back through the reads' context, in the writer's order with the folds;
    // without a dispatcher the next flush() delivers it.
    log_->rewriteFrom(std::move(lines), [back = reads_.token(), id, this](Status<> status) {
        back.post([this, id, status = std::move(status)] { finishRewrite(id, status); });
    });
    return count;
}

void TroupeStore::finishRewrite(std::uint64_t id, const Status<>& status) {
    auto it = std::find_if(rewrites_.begin(), rewrites_.end(), [&](const auto& r) { return r->id == id; });
    if (it == rewrites_.end()) return;
    const auto index = static_cast<std::size_t>(it - rewrites_.begin());
    std::unique_ptr<PendingRewrite> rewrite = std::move(rewrites_[index]);
    rewrites_.erase(rewrites_.begin() + static_cast<std::ptrdiff_t>(index));
    // The file still holds the old log, with the events appended since after it: the state comes
    // from it again. While a later rewrite is under way, it holds the state.
    if (!status.ok() && !rewrite->superseded && index == rewrites_.size()) foldOnWorker();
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
    reset({}, {}, {});
    intakesSettled();
    for (auto& rewrite : rewrites_) rewrite->superseded = true;
    // The removal is queued after every earlier write, so the log is empty from here on.
    log_->removeFile([report = report_](Status<> status) {
        if (!status.ok())
            reportLine(report, ConsoleCategory::troupe, ConsoleLevel::warning,
                       "[Troupe] reset failure: " + status.error().message);
    });
    prefs_.remove(migratedKey);
    becomeLoaded();
}

std::size_t TroupeStore::pendingWriteCount() const { return log_->pendingLineCount(); }

std::optional<std::string> TroupeStore::writeProblem() const { return log_->writeProblem(); }

Status<> TroupeStore::flush() {
    auto status = log_->flush();
    reads_.deliverArrived();
    // A failed rewrite asks for a fold, which the caller waits for too, and so does a fold that
    // took in events older than its own recent ones. Nothing is appended meanwhile, so the next
    // fold holds them all.
    while (status.ok() && folding_) {
        status = log_->flush();
        reads_.deliverArrived();
    }
    return status;
}

}  // namespace tinkertent
