#include "TroupeSyncRunner.h"

#include <QPointer>
#include <QTimer>

#include <qcoro/qcorotimer.h>

#include <cmath>

#include "platform/foundation/Text.h"
#include "troupe/store/CustomFleaTroupeMirror.h"
#include "troupe/sync/TroupeCloudTransport.h"

namespace tinkertent {
namespace {

bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// The problem the engine shows, as "<error copy key>: <detail>"; none while its last operation
// succeeded. A change of database pauses the engine without any failure: it is no problem.
std::optional<std::string> problemOf(const TroupeSync& engine) {
    const TroupeSyncState& state = engine.state();
    if (state.value == TroupeSyncState::Case::error && startsWith(state.message, TroupeSync::markFailureText)) {
        return "push_mark_unwritable: " + state.message.substr(std::string(TroupeSync::markFailureText).size());
    }
    const auto& failure = engine.lastFailure();
    if (!failure) return std::nullopt;
    switch (failure->kind) {
        case TroupeSyncError::Kind::transient: return "database_unreachable: " + failure->message;
        case TroupeSyncError::Kind::missing: return "database_missing: " + failure->message;
        case TroupeSyncError::Kind::setting: return "database_setting_invalid: " + failure->message;
        case TroupeSyncError::Kind::permanent: return "database_refused: " + failure->message;
        case TroupeSyncError::Kind::quota: return "database_full";
        case TroupeSyncError::Kind::auth: return "database_login_refused";
        case TroupeSyncError::Kind::notAvailable: return "database_setting_invalid";
    }
    return std::nullopt;
}

}  // namespace

TroupeSyncRunner::TroupeSyncRunner(Services services)
    : store_(*services.store),
      roster_(*services.roster),
      preferences_(services.preferences != nullptr ? *services.preferences : Preferences::standard()),
      settings_(services.settings ? *services.settings
                                  : SettingSources{SettingSources::process().environment, &preferences_}),
      notifications_(services.notifications),
      clock_(services.clock),
      random_(services.random ? std::move(services.random) : TroupeSync::systemRandom()),
      makeTransport_(std::move(services.transport)),
      options_(services.options),
      report_(std::move(services.report)),
      follower_(roster_, store_) {
    pullRetry_ = new QTimer(this);
    pullRetry_->setSingleShot(true);
    pullRetry_->setTimerType(Qt::PreciseTimer);
    connect(pullRetry_, &QTimer::timeout, this, [this] { poke(); });
}

TroupeSyncRunner::~TroupeSyncRunner() {
    if (transport_) transport_->observeChanges({});
}

void TroupeSyncRunner::say(ConsoleLevel level, const std::string& line) const {
    reportLine(report_, ConsoleCategory::troupe, level, line);
}

std::optional<std::string> TroupeSyncRunner::resolvedSetting() const {
    return PgConnectionSettings::resolve(settings_);
}

// ----- starting and stopping --------------------------------------------------------------------------

void TroupeSyncRunner::start() { reconcile(); }

void TroupeSyncRunner::setSyncEnabled(bool on) {
    preferences_.set(CustomFleaStore::dualWriteKey, on);
    reconcile();
}

Result<Ok, std::string> TroupeSyncRunner::setDatabaseSetting(const std::string& text) {
    const std::string trimmed = text::trimmed(text);
    if (trimmed.empty()) {
        preferences_.remove(PgConnectionSettings::preferenceKey);
        reconcile();
        return Ok{};
    }
    auto parsed = PgConnectionSettings::parse(trimmed, settings_.environment);
    if (!parsed) return Failure<std::string>{parsed.error().message};
    if (parsed->value("password")) {
        return Failure<std::string>{std::string("the preferences are a plain file, so a password is not kept there: "
                                                "put it in ~/.pgpass (it is read from there), or name the "
                                                "database in ") +
                                    PgConnectionSettings::environmentVariable};
    }
    preferences_.set(PgConnectionSettings::preferenceKey, trimmed);
    reconcile();
    return Ok{};
}

void TroupeSyncRunner::reconcile() {
    const auto text = resolvedSetting();
    status_.databaseFromEnvironment =
        settings::envText(settings_, PgConnectionSettings::environmentVariable).has_value();
    settingProblem_.reset();
    if (!text) {
        stopEngine();
        status_.off = Off::noDatabase;
        status_.database.reset();
        keptTimes_ = {};
        refresh();
        return;
    }
    auto parsed = PgConnectionSettings::parse(*text, settings_.environment);
    if (!parsed) {
        stopEngine();
        status_.off = Off::badSetting;
        status_.database.reset();
        keptTimes_ = {};
        settingProblem_ = "database_setting_invalid: " + parsed.error().message;
        refresh();
        return;
    }
    status_.database = parsed->description;
    const bool switchedOff =
        preferences_.isBool(CustomFleaStore::dualWriteKey) && !preferences_.boolValue(CustomFleaStore::dualWriteKey);
    if (switchedOff) {
        stopEngine();
        status_.off = Off::switchedOff;
        // The times of the last sync stay in view while they are this database's.
        keptTimes_ = {};
        if (timesAreFor(parsed->description)) {
            const auto cursor = TroupeSync::readCursor(store_.directory() / TroupeSync::cursorFileName);
            keptTimes_ = {cursor.lastPushTs, cursor.lastPullTs};
        }
        refresh();
        return;
    }
    // Sync means the roster's changes go to the troupe log.
    if (!preferences_.boolValue(CustomFleaStore::dualWriteKey)) preferences_.set(CustomFleaStore::dualWriteKey, true);
    if (engine_ && runningSetting_ == text) {
        refresh();
        return;
    }
    stopEngine();
    startEngine(parsed.value());
    runningSetting_ = text;
    refresh();
}

void TroupeSyncRunner::startEngine(const PgConnectionSettings& settings) {
    transport_ = makeTransport_ ? makeTransport_(settings) : std::make_shared<TroupeCloudTransport>(settings);
    engine_ = std::make_unique<TroupeSync>(
        TroupeSync::Services{.store = &store_,
                             .transport = transport_,
                             .notifications = notifications_,
                             .clock = clock_,
                             .random = random_,
                             .intake = [this](const std::function<void()>& takeIn) { follower_.around(takeIn); }},
        options_);
    connect(engine_.get(), &TroupeSync::changed, this, [this] { engineChanged(); });
    connect(engine_.get(), &TroupeSync::pullEnded, this, [this](int records) { pullEnded(records); });
    transport_->observeChanges([this] { poke(); });
    timesConfirmed_ = timesAreFor(settings.description);
    say(ConsoleLevel::info, "🔄 Troupe sync is on: " + text::cleaned(settings.description, maxConsoleSettingCharacters));
    follower_.catchUp();
    engine_->ensureSubscription();
    // Fleas made while nothing shared them come along from the start. On a database this roster
    // was not joined to yet, every flea comes along once the database is known (engineChanged).
    if (const auto& database = engine_->databaseIdentity();
        database && preferences_.string(joinedDatabaseKey) == *database) {
        (void)CustomFleaTroupeMirror::join(roster_.fleas(), store_, false);
    }
    poke();
    engineChanged();
}

void TroupeSyncRunner::stopEngine() {
    pullRetry_->stop();
    pullAgain_ = false;
    joinAfterPull_ = false;
    pullFailures_ = 0;
    runningSetting_.reset();
    if (!engine_) return;
    transport_->observeChanges({});
    engine_.reset();
    transport_.reset();
    say(ConsoleLevel::info, "⏸️ Troupe sync is off.");
}

// ----- while it runs ----------------------------------------------------------------------------------

void TroupeSyncRunner::engineChanged() {
    if (!engine_) return;
    // A database this roster has not been shared with gets every flea once.
    if (const auto& database = engine_->databaseIdentity();
        database && preferences_.string(joinedDatabaseKey) != *database) {
        preferences_.set(joinedDatabaseKey, *database);
        (void)CustomFleaTroupeMirror::join(roster_.fleas(), store_, true);
    }
    refresh();
}

void TroupeSyncRunner::poke() {
    if (!engine_) return;
    if (engine_->isPullRunning()) {
        pullAgain_ = true;
        return;
    }
    pullRetry_->stop();
    engine_->pullNow();
}

void TroupeSyncRunner::pullEnded(int records) {
    if (!engine_) return;
    if (engine_->lastPullFailed()) {
        const double wait = TroupeSync::backoffDelay(options_.transientSeconds, pullFailures_, options_.maximumSeconds,
                                                     options_.spread, random_());
        pullFailures_ = std::min(pullFailures_ + 1, 30);
        pullRetry_->start(static_cast<int>(std::lround(wait * 1000.0)));
        return;
    }
    pullFailures_ = 0;
    if (records == TroupeSync::pullPageSize || pullAgain_) {
        pullAgain_ = false;
        engine_->pullNow();
        return;
    }
    // The cloud copy has been read again after a replace: the roster's fleas join it now, behind
    // their own events (joined before, a flea's join could come first in the log's order and bring
    // its experience in on top of the awards that follow).
    if (joinAfterPull_) {
        joinAfterPull_ = false;
        (void)CustomFleaTroupeMirror::join(roster_.fleas(), store_, true);
    }
}

void TroupeSyncRunner::syncNow() {
    if (!engine_) return;
    poke();
    engine_->retryNow();
}

void TroupeSyncRunner::troupeReplaced() {
    if (!engine_) return;
    engine_->pullFromBeginning();
    joinAfterPull_ = true;
    poke();
}

// ----- status -----------------------------------------------------------------------------------------

// True unless the times kept beside the log were another database's.
std::string TroupeSyncRunner::consoleText(const std::string& problem) const {
    const std::string code = "database_setting_invalid";
    if (!startsWith(problem, code)) return problem;
    // A setting the user wrote is told in words, with where it was written.
    std::string said = status_.databaseFromEnvironment
                           ? std::string(PgConnectionSettings::environmentVariable)
                           : std::string("the preference ") + PgConnectionSettings::preferenceKey +
                                 " (the troupe window's \"Troupe database\")";
    said += " cannot be used";
    if (problem.size() > code.size() + 2) said += ": " + problem.substr(code.size() + 2);
    return said + ". Sync is off until it is corrected.";
}

bool TroupeSyncRunner::timesAreFor(const std::string& database) const {
    const auto recorded = preferences_.string(timesDatabaseKey);
    return !recorded || *recorded == database;
}

void TroupeSyncRunner::refresh() {
    Status next = status_;
    next.running = engine_ != nullptr;
    if (engine_) {
        next.reached = engine_->reached();
        // Times from before a switch of database show once this one has answered (the engine
        // forgets them when it finds another database behind it).
        if (next.reached && status_.database) {
            timesConfirmed_ = true;
            if (preferences_.string(timesDatabaseKey) != *status_.database) {
                preferences_.set(timesDatabaseKey, *status_.database);
            }
        }
        next.lastPush = timesConfirmed_ ? engine_->lastPushTs() : std::nullopt;
        next.lastPull = timesConfirmed_ ? engine_->lastPullTs() : std::nullopt;
        next.waiting = engine_->pendingPushCount();
        // A problem stays through the next attempt and goes with the first success.
        next.problem = problemOf(*engine_);
    } else {
        next.reached = false;
        next.lastPush = keptTimes_.push;
        next.lastPull = keptTimes_.pull;
        next.waiting = 0;
        next.problem = settingProblem_;
    }
    if (next == status_) return;
    if (next.problem && next.problem != status_.problem)
        say(ConsoleLevel::warning, "⚠️ Troupe sync: " + text::cleaned(consoleText(*next.problem), 400));
    status_ = std::move(next);
    emit changed();
}

// ----- quitting ---------------------------------------------------------------------------------------

Task<> TroupeSyncRunner::finishPushing(std::chrono::milliseconds limit) {
    QPointer<TroupeSyncRunner> self(this);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    if (engine_ && engine_->pendingPushCount() > 0) engine_->retryNow();
    while (self && self->engine_ && (self->engine_->pendingPushCount() > 0 || self->engine_->isPushRunning()) &&
           std::chrono::steady_clock::now() < deadline) {
        co_await QCoro::sleepFor(std::chrono::milliseconds(20));
    }
}

void TroupeSyncRunner::flushAtQuit() {
    if (!engine_) return;
    // The flush delivers a pull's end still waiting in the loop: nothing may be written after it,
    // so a join still due waits for the next start, which joins what the troupe does not hold.
    joinAfterPull_ = false;
    if (auto flushed = engine_->flush(); !flushed) {
        say(ConsoleLevel::warning, "⚠️ Troupe sync: events still waiting could not be kept for the next start: " +
                                       flushed.error().message);
    }
}

}  // namespace tinkertent

// TroupeSyncRunner's meta-object code, compiled here: the headers it needs are read once, with this file's.
#include "moc_TroupeSyncRunner.cpp"
