#pragma once
// Cloud sync while the program runs. A user who names a troupe database (the environment
// variable, the preference, or the troupe window) has asked for sync: the runner then turns the
// roster's dual write on, unless the user turned it off in the troupe window (the switch is that
// preference; turning it off stops sync, turning it on starts it again), and keeps one sync
// engine (TroupeSync) for as long as both hold.
//
// While an engine runs the runner
// - subscribes, pulls at start, on every announcement and after every full page, and retries a
//   failed pull with the engine's back-off (a failed push the engine retries itself);
// - hands every pulled page to the store inside the roster follower, so the roster and the
//   stages follow what other computers did, and nothing taken in is pushed back; as it starts,
//   the roster's experience catches up with the log's (awards a kill kept from the roster);
// - brings the roster's fleas that the troupe does not know into it when it starts, and all of
//   them once for each database this computer has not shared with before, so
//   fleas made before sync ran travel too (CustomFleaTroupeMirror::join);
// - publishes its status for the troupe window and says each change of problem on the console
//   (the code and the database's detail, never a password; a setting it cannot use in words,
//   naming where the setting comes from).
// At quit, `finishPushing` gives the queue a few seconds and `flushAtQuit` leaves what is still
// waiting in the engine's push mark for the next start.
//
// Problems are texts whose part before the first colon is a key of the troupe error copy:
// "database_setting_invalid", "database_unreachable", "database_login_refused", "database_full",
// "database_refused" and "push_mark_unwritable"; the detail after it is for the console only.
//
// Main thread only. The store and the roster must outlive the runner.

#include <QObject>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "flea/CustomFleaStore.h"
#include "platform/cloud/PgConnectionSettings.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/ConsoleReporter.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Preferences.h"
#include "platform/foundation/Result.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Task.h"
#include "troupe/store/TroupeRosterFollower.h"
#include "troupe/store/TroupeStore.h"
#include "troupe/sync/TroupeSync.h"
#include "troupe/sync/TroupeSyncTransport.h"

class QTimer;

namespace tinkertent {

class TroupeSyncRunner : public QObject {
    Q_OBJECT

public:
    // The database whose troupe this computer's whole roster was last joined to (its identity).
    static constexpr const char* joinedDatabaseKey = "tt_troupe_joined_account_v1";
    // The database ("user@host:port/database") whose last push and pull times are kept.
    static constexpr const char* timesDatabaseKey = "tt_troupe_sync_database_v1";
    // The longest database description a console line holds.
    static constexpr std::size_t maxConsoleSettingCharacters = 200;

    enum class Off {
        noDatabase,   // no troupe database is named
        switchedOff,  // the user turned sync off in the troupe window
        badSetting,   // the named database's setting breaks a rule
    };

    struct Status {
        bool running = false;
        Off off = Off::noDatabase;             // why not, while not running
        std::optional<std::string> database;   // "user@host:port/database", never the password
        bool databaseFromEnvironment = false;  // the environment variable names it
        bool reached = false;                  // running, and the database has answered since
        // The last push and pull to the database named now, also while sync is off; none when
        // unknown (never, or only another database's).
        std::optional<Date> lastPush;
        std::optional<Date> lastPull;
        std::int64_t waiting = 0;            // events not pushed yet
        std::optional<std::string> problem;  // "<error copy key>: <detail>"

        bool operator==(const Status&) const = default;
    };

    struct Services {
        TroupeStore* store = nullptr;                 // required
        CustomFleaStore* roster = nullptr;            // required
        Preferences* preferences = nullptr;           // none: the standard preferences
        std::optional<SettingSources> settings = {};  // none: the process's
        NotificationCenter* notifications = nullptr;
        const Clock* clock = nullptr;
        std::function<double()> random = {};
        // The transport for a database; none: the cloud database itself.
        std::function<std::shared_ptr<TroupeSyncTransport>(const PgConnectionSettings&)> transport = {};
        TroupeSync::Options options = {};
        ConsoleReporter report = {};  // console lines; the console by default
    };

    explicit TroupeSyncRunner(Services services);
    ~TroupeSyncRunner() override;
    TroupeSyncRunner(const TroupeSyncRunner&) = delete;
    TroupeSyncRunner& operator=(const TroupeSyncRunner&) = delete;

    // Reads the setting and the switch and starts sync when both allow (at launch).
    void start();
    // The troupe window's switch: stores it as the dual-write preference, then starts or stops.
    void setSyncEnabled(bool on);
    // The troupe window's database field: a libpq connection string, or empty for none. It must
    // follow the setting's rules and hold no password (preferences are a plain file: libpq finds
    // a password in ~/.pgpass, or the environment variable may carry one); the failure says why.
    // Sync restarts on the new setting; the environment variable still wins over it.
    Result<Ok, std::string> setDatabaseSetting(const std::string& text);
    // Pulls now and pushes what waits, a retry's back-off cut short.
    void syncNow();
    // After this computer's log was replaced: the cloud copy is read again from its beginning
    // and, once it has been, the roster's fleas are joined to it.
    void troupeReplaced();

    // Runs a change that hands outside events to the store (an import) with the roster following it.
    void followAround(const std::function<void()>& change) { follower_.around(change); }

    // At quit, with the event loop running: waits until nothing waits to be pushed, or `limit`.
    Task<> finishPushing(std::chrono::milliseconds limit);
    // At quit, after the event loop: what still waits stays in the push mark for the next start.
    void flushAtQuit();

    const Status& status() const { return status_; }
    TroupeSync* engine() const { return engine_.get(); }

signals:
    void changed();

private:
    void reconcile();
    void startEngine(const PgConnectionSettings& settings);
    void stopEngine();
    void engineChanged();
    void poke();
    void pullEnded(int records);
    void refresh();
    bool timesAreFor(const std::string& database) const;
    // A problem as the console says it.
    std::string consoleText(const std::string& problem) const;
    std::optional<std::string> resolvedSetting() const;
    void say(ConsoleLevel level, const std::string& line) const;

    TroupeStore& store_;
    CustomFleaStore& roster_;
    Preferences& preferences_;
    SettingSources settings_;
    NotificationCenter* notifications_;
    const Clock* clock_;
    std::function<double()> random_;
    std::function<std::shared_ptr<TroupeSyncTransport>(const PgConnectionSettings&)> makeTransport_;
    TroupeSync::Options options_;
    ConsoleReporter report_;
    TroupeRosterFollower follower_;

    std::shared_ptr<TroupeSyncTransport> transport_;
    std::unique_ptr<TroupeSync> engine_;
    std::optional<std::string> runningSetting_;  // the setting text the engine runs on
    std::optional<std::string> settingProblem_;
    Status status_;
    bool timesConfirmed_ = false;  // the engine's times are the named database's
    struct Times {
        std::optional<Date> push, pull;
    } keptTimes_;                 // while sync is off
    bool pullAgain_ = false;      // an announcement came while a pull ran
    bool joinAfterPull_ = false;  // the roster joins once the pull from the beginning ends
    int pullFailures_ = 0;
    QTimer* pullRetry_ = nullptr;
};

}  // namespace tinkertent
