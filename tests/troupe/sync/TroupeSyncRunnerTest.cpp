// Sync as the program runs it: computers with a roster, a troupe store and a runner each, on one
// real PostgreSQL database (tests/support/with-postgres.sh).
#include <gtest/gtest.h>

#include "SyncTestSupport.h"
#include "flea/CustomFleaStore.h"
#include "platform/foundation/DetachedTask.h"
#include "support/PostgresTestServer.h"
#include "troupe/store/CustomFleaTroupeMirror.h"
#include "troupe/surfaces/TroupeBundleTransfer.h"
#include "troupe/sync/TroupeCloudTransport.h"
#include "troupe/sync/TroupeSyncRunner.h"

namespace tinkertent {
namespace {

using testsupport::PostgresTestServer;
using testsupport::TempDir;
using testsupport::waitUntil;

const Uuid kPippa = *Uuid::parse("0B3C6A5E-1D2F-4A7B-9C8D-E1F203A4B5C6");

CustomFlea pippa(std::int64_t xp) {
    return CustomFlea{.id = kPippa,
                      .name = "Pippa",
                      .bodyColorIndex = 5,
                      .hatKind = "crown",
                      .discoveredAct = "firebreather",
                      .createdAt = SystemClock::shared().now() - 3600,
                      .voiceStyleRaw = "terse",
                      .xp = xp};
}

// One computer: its preferences, troupe store, roster (mirrored into the store) and runner; the
// database named as the environment variable would name it.
class Computer {
public:
    Computer(const std::filesystem::path& folder, std::optional<std::string> database,
             std::vector<CustomFlea> fleasMadeBefore = {})
        : folder_(folder),
          database_(std::move(database)),
          prefs(folder / "preferences.json", [](const std::string&) {}) {
        store = std::make_unique<TroupeStore>(
            TroupeStore::Services{prefs, SystemClock::shared(), centre, [](const std::string&) {}},
            TroupeStore::Options{folder / "Troupe", std::nullopt, std::nullopt});
        roster = std::make_unique<CustomFleaStore>(prefs);
        for (auto& f : fleasMadeBefore) roster->add(std::move(f));  // dual-write off: nothing mirrored
        CustomFleaTroupeMirror::connect(*roster, [this]() -> TroupeStore& { return *store; });
        runner = std::make_unique<TroupeSyncRunner>(TroupeSyncRunner::Services{
            .store = store.get(),
            .roster = roster.get(),
            .preferences = &prefs,
            .settings = SettingSources{[this](const char* name) -> std::optional<std::string> {
                                           if (std::string(name) == PgConnectionSettings::environmentVariable)
                                               return database_;
                                           return std::nullopt;
                                       },
                                       &prefs},
            .notifications = &centre,
            .transport = [](const PgConnectionSettings& s) -> std::shared_ptr<TroupeSyncTransport> {
                PgConnection::Timing timing;
                timing.relistenFirstDelayMs = 50;
                timing.relistenMaxDelayMs = 200;
                timing.connectTimeoutMs = 3000;
                return std::make_shared<TroupeCloudTransport>(s, timing);
            },
            .options = testsupport::SyncDevice::fastOptions(),
            .report = [this](const std::string& line) { console.push_back(line); }});
        runner->start();
    }
    ~Computer() { quit(); }

    // As the program quits: what waits stays in the push mark.
    void quit() {
        if (!runner) return;
        runner->flushAtQuit();
        runner.reset();
        roster.reset();
        store.reset();
    }

    const CustomFlea* flea(const Uuid& id) const {
        for (const auto& f : roster->fleas()) {
            if (f.id == id) return &f;
        }
        return nullptr;
    }
    std::int64_t xpOf(const Uuid& id) const { return flea(id) ? flea(id)->xp : -1; }
    bool said(const std::string& part) const {
        return std::any_of(console.begin(), console.end(),
                           [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }

    std::filesystem::path folder_;
    std::optional<std::string> database_;
    Preferences prefs;
    NotificationCenter centre;
    std::unique_ptr<TroupeStore> store;
    std::unique_ptr<CustomFleaStore> roster;
    std::unique_ptr<TroupeSyncRunner> runner;
    std::vector<std::string> console;
};

class TroupeSyncRunnerTest : public testsupport::PostgresDatabaseTest {};

TEST_F(TroupeSyncRunnerTest, TwoComputersShareTheirFleasTheirExperienceAndTheirChanges) {
    // A flea made on A before sync ran, with experience of its own.
    Computer a(temp / "a", setting, {pippa(30)});
    Computer b(temp / "b", setting);
    ASSERT_TRUE(a.runner->status().running);
    EXPECT_TRUE(a.prefs.boolValue(CustomFleaStore::dualWriteKey)) << "sync turns the roster's dual write on";
    ASSERT_TRUE(waitUntil([&] { return b.flea(kPippa) != nullptr; })) << "the flea made on A reaches B";
    EXPECT_EQ(b.flea(kPippa)->name, "Pippa");
    EXPECT_EQ(b.xpOf(kPippa), 30);
    EXPECT_EQ(b.flea(kPippa)->voiceStyleRaw, "terse");

    // Keys on both computers: every award counts on both.
    for (int i = 0; i < 3; ++i) a.roster->addXPToAll(1);
    for (int i = 0; i < 2; ++i) b.roster->addXPToAll(1);
    ASSERT_TRUE(waitUntil([&] { return a.xpOf(kPippa) == 35 && b.xpOf(kPippa) == 35; }))
        << a.xpOf(kPippa) << " / " << b.xpOf(kPippa);

    // A rename taken in on B (as an import takes it in) follows to A.
    b.runner->followAround([&] { (void)b.store->appendKind(TroupePayload::fleaRenamed(kPippa, "Pip")); });
    EXPECT_EQ(b.flea(kPippa)->name, "Pip");
    ASSERT_TRUE(waitUntil([&] { return a.flea(kPippa)->name == "Pip"; }));

    // A deletion on A leaves B.
    a.roster->remove(*a.flea(kPippa));
    ASSERT_TRUE(waitUntil([&] { return b.flea(kPippa) == nullptr; }));

    // Nothing either took in was pushed back: the cloud holds each computer's own events once.
    ASSERT_TRUE(waitUntil([&] {
        return a.runner->status().waiting == 0 && b.runner->status().waiting == 0 &&
               rows() == a.store->snapshot().eventCount && rows() == b.store->snapshot().eventCount;
    })) << rows()
        << " rows, " << a.store->snapshot().eventCount << " / " << b.store->snapshot().eventCount;
    EXPECT_EQ(distinctRows(), rows());

    const auto& status = b.runner->status();
    EXPECT_EQ(status.database, "troupe_app@127.0.0.1:" + PostgresTestServer::env("TT_PG_PORT") + "/" + database);
    EXPECT_TRUE(status.lastPush.has_value());
    EXPECT_TRUE(status.lastPull.has_value());
    EXPECT_FALSE(status.problem.has_value());
    EXPECT_TRUE(b.said("🔄 Troupe sync is on: troupe_app@127.0.0.1"));
    for (const auto& line : a.console) EXPECT_EQ(line.find(PostgresTestServer::password), std::string::npos) << line;
}

TEST_F(TroupeSyncRunnerTest, SyncRunsOnlyWhileADatabaseIsNamedAndTheSwitchIsOn) {
    struct Case {
        const char* what;
        std::optional<std::string> database;
        std::optional<bool> dualWrite;
        bool running;
        TroupeSyncRunner::Off off;
        std::optional<std::string> problemCode;
        std::string warning{};  // the console's, in words
    };
    const Case cases[] = {
        {"no database", std::nullopt, std::nullopt, false, TroupeSyncRunner::Off::noDatabase, std::nullopt},
        {"a database and an untouched switch", setting, std::nullopt, true, {}, std::nullopt},
        {"a database, the switch turned off by the user", setting, false, false, TroupeSyncRunner::Off::switchedOff,
         std::nullopt},
        {"another computer without its certificate checked", "host=db.example.org sslmode=disable dbname=x", true,
         false, TroupeSyncRunner::Off::badSetting, "database_setting_invalid",
         "⚠️ Troupe sync: TINKERTENT_TROUPE_DATABASE cannot be used: a troupe database on another machine needs "
         "sslmode=verify-full. Sync is off until it is corrected."},
        {"a setting too long to be used whole", "dbname=" + std::string(100'000, 'x'), true, false,
         TroupeSyncRunner::Off::badSetting, "database_setting_invalid",
         "⚠️ Troupe sync: TINKERTENT_TROUPE_DATABASE cannot be used: the troupe database setting is longer than "
         "4096 characters. Sync is off until it is corrected."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir folder;
        {
            Preferences prefs(folder / "preferences.json", [](const std::string&) {});
            if (c.dualWrite) prefs.set(CustomFleaStore::dualWriteKey, *c.dualWrite);
            ASSERT_TRUE(prefs.flush().ok());
        }
        Computer computer(folder.path(), c.database);
        const auto& status = computer.runner->status();
        EXPECT_EQ(status.running, c.running);
        if (!c.running) {
            EXPECT_EQ(status.off, c.off);
        }
        EXPECT_EQ(status.problem ? std::optional(status.problem->substr(0, status.problem->find(':'))) : std::nullopt,
                  c.problemCode);
        if (c.dualWrite == false) {
            EXPECT_FALSE(computer.prefs.boolValue(CustomFleaStore::dualWriteKey));
        }
        if (!c.warning.empty()) {
            EXPECT_EQ(computer.console, std::vector<std::string>{c.warning});
        }
    }
    {
        // A setting stored in the preferences (written there by hand) is named as such.
        TempDir folder;
        {
            Preferences prefs(folder / "preferences.json", [](const std::string&) {});
            prefs.set(PgConnectionSettings::preferenceKey, "not a connection string");
            ASSERT_TRUE(prefs.flush().ok());
        }
        Computer computer(folder.path(), std::nullopt);
        EXPECT_EQ(computer.console,
                  std::vector<std::string>{
                      "⚠️ Troupe sync: the preference TinkertentTroupeDatabase (the troupe window's \"Troupe "
                      "database\") cannot be used: the troupe database setting is not a connection string (key=value "
                      "pairs or a postgresql:// address). Sync is off until it is corrected."});
    }

    // The troupe window's switch and database field.
    Computer computer(temp / "window", std::nullopt);
    EXPECT_FALSE(computer.runner->setDatabaseSetting(setting).ok()) << "a password is never kept in preferences";
    EXPECT_FALSE(computer.prefs.contains(PgConnectionSettings::preferenceKey));
    const std::string withoutPassword = "host=" + PostgresTestServer::env("TT_PG_SOCKET_DIR") +
                                        " port=" + PostgresTestServer::env("TT_PG_PORT") + " dbname=" + database +
                                        " user=postgres";
    ASSERT_FALSE(computer.runner->setDatabaseSetting("dbname=" + std::string(100'000, 'x')).ok());
    EXPECT_FALSE(computer.prefs.contains(PgConnectionSettings::preferenceKey)) << "never kept cut short";
    ASSERT_TRUE(computer.runner->setDatabaseSetting(withoutPassword).ok());
    EXPECT_EQ(computer.prefs.string(PgConnectionSettings::preferenceKey), withoutPassword);
    EXPECT_TRUE(computer.runner->status().running);
    ASSERT_TRUE(waitUntil([&] { return computer.runner->status().lastPull.has_value(); }));
    computer.runner->setSyncEnabled(false);
    EXPECT_FALSE(computer.runner->status().running);
    EXPECT_FALSE(computer.prefs.boolValue(CustomFleaStore::dualWriteKey));
    computer.runner->setSyncEnabled(true);
    EXPECT_TRUE(computer.runner->status().running);
    ASSERT_TRUE(computer.runner->setDatabaseSetting("").ok());
    EXPECT_FALSE(computer.runner->status().running);
    EXPECT_EQ(computer.runner->status().off, TroupeSyncRunner::Off::noDatabase);
}

// A connection string for the superuser over the server's socket: no password to keep.
std::string socketSetting(const std::string& database) {
    return "host=" + PostgresTestServer::env("TT_PG_SOCKET_DIR") + " port=" + PostgresTestServer::env("TT_PG_PORT") +
           " dbname=" + database + " user=postgres";
}

TEST_F(TroupeSyncRunnerTest, AfterASwitchOfDatabaseOnlyItsOwnTimesShowAndNoProblemIsMadeUp) {
    const std::string second = PostgresTestServer::freshDatabase();
    std::optional<Computer> computer(std::in_place, temp / "c", std::nullopt);
    TroupeSyncRunner& runner = *computer->runner;
    ASSERT_TRUE(runner.setDatabaseSetting(socketSetting(database)).ok());
    computer->roster->add(pippa(0));
    ASSERT_TRUE(waitUntil(
        [&] { return runner.status().lastPush && runner.status().lastPull && runner.status().waiting == 0; }));

    // Every status the window is given from the switch on holds only the second database's times.
    const Date switched = SystemClock::shared().now();
    int earlierTimesShown = 0;
    QObject::connect(&runner, &TroupeSyncRunner::changed, [&] {
        for (const auto& at : {runner.status().lastPush, runner.status().lastPull}) {
            if (at && *at < switched) ++earlierTimesShown;
        }
    });
    ASSERT_TRUE(runner.setDatabaseSetting(socketSetting(second)).ok());
    EXPECT_FALSE(runner.status().lastPush.has_value()) << "the first database's push";
    EXPECT_FALSE(runner.status().lastPull.has_value()) << "the first database's pull";
    EXPECT_FALSE(runner.status().reached);
    ASSERT_TRUE(waitUntil([&] {
        return runner.status().reached && runner.status().lastPull && runner.status().lastPush &&
               runner.status().waiting == 0;
    }));  // the roster's flea joined the second database's troupe
    EXPECT_EQ(earlierTimesShown, 0);
    EXPECT_FALSE(runner.status().problem.has_value());
    EXPECT_FALSE(computer->said("database_login_refused")) << "a new database is no refusal";

    // Off, the times stay what they were, also after a restart.
    runner.setSyncEnabled(false);
    const auto push = runner.status().lastPush;
    const auto pull = runner.status().lastPull;
    ASSERT_TRUE(push && pull);
    computer.reset();
    Computer again(temp / "c", std::nullopt);
    EXPECT_EQ(again.runner->status().off, TroupeSyncRunner::Off::switchedOff);
    ASSERT_TRUE(again.runner->status().lastPush && again.runner->status().lastPull);
    // The file keeps whole seconds.
    EXPECT_NEAR(again.runner->status().lastPush->unixSeconds(), push->unixSeconds(), 1.0);
    EXPECT_NEAR(again.runner->status().lastPull->unixSeconds(), pull->unixSeconds(), 1.0);
}

TEST_F(TroupeSyncRunnerTest, ProblemsAreToldAsWhatTheyAreAndTheSettingIsPrintedCleanAndShort) {
    // A database of a name the server does not have.
    Computer missing(temp / "missing", PostgresTestServer::tcpSetting("tt_no_such_database"));
    ASSERT_TRUE(waitUntil([&] {
        const auto& p = missing.runner->status().problem;
        return p && p->rfind("database_missing:", 0) == 0;
    })) << missing.runner->status().problem.value_or("no problem");
    EXPECT_TRUE(missing.said("⚠️ Troupe sync: database_missing:"));

    // A setting that writes escape sequences, and more than a line's worth.
    const std::string hostile =
        "host=127.0.0.1 port=1 user=me dbname='\x1b[2J\x1b]0;owned\x07" + std::string(3000, 'x') + "'";
    Computer printed(temp / "printed", hostile);
    ASSERT_TRUE(printed.runner->status().running);
    std::string line;
    for (const auto& l : printed.console) {
        if (l.rfind("🔄 Troupe sync is on: ", 0) == 0) line = l;
    }
    ASSERT_FALSE(line.empty());
    EXPECT_EQ(line.find('\x1b'), std::string::npos) << line;
    EXPECT_EQ(line.find('\x07'), std::string::npos) << line;
    EXPECT_LT(line.size(), 300u) << line.size();
}

Task<> finishPushing(TroupeSyncRunner& runner, bool& finished) {
    co_await runner.finishPushing(std::chrono::milliseconds(300));
    finished = true;
}

TEST_F(TroupeSyncRunnerTest, ADatabaseThatIsDownIsShownAndRetriedAndWhatWaitsAtQuitGoesAtTheNextStart) {
    Computer b(temp / "b", setting);
    {
        Computer a(temp / "a", setting, {pippa(0)});
        ASSERT_TRUE(waitUntil([&] { return b.flea(kPippa) != nullptr && a.runner->status().waiting == 0; }));
        PostgresTestServer::stopImmediately();
        for (int i = 0; i < 7; ++i) a.roster->addXPToAll(1);
        ASSERT_TRUE(waitUntil([&] {
            const auto& p = a.runner->status().problem;
            return p && p->rfind("database_unreachable:", 0) == 0;
        })) << a.runner->status().problem.value_or("no problem");
        EXPECT_TRUE(a.said("⚠️ Troupe sync: database_unreachable:"));
        // (A failed pull can show the problem while a push attempt still holds the batch.)
        EXPECT_TRUE(waitUntil([&] { return a.runner->status().waiting == 7; })) << a.runner->status().waiting;

        // Quitting gives the queue its moment, then leaves it for the next start.
        bool finished = false;
        detach(finishPushing(*a.runner, finished));
        ASSERT_TRUE(waitUntil([&] { return finished; }));
        // The moment can end while an attempt is still out; its batch comes back when it fails.
        EXPECT_TRUE(waitUntil([&] { return a.runner->status().waiting == 7; })) << a.runner->status().waiting;
    }
    // A computer that starts while the database is down says so, and its pulls are retried.
    Computer c(temp / "c", setting);
    ASSERT_TRUE(waitUntil([&] { return c.runner->status().problem.has_value(); }));
    PostgresTestServer::start();
    ASSERT_TRUE(waitUntil([&] { return c.flea(kPippa) != nullptr && !c.runner->status().problem; }))
        << c.runner->status().problem.value_or("no problem");
    EXPECT_EQ(c.xpOf(kPippa), 0);

    Computer again(temp / "a", setting);
    ASSERT_TRUE(waitUntil([&] { return b.xpOf(kPippa) == 7 && c.xpOf(kPippa) == 7; }))
        << b.xpOf(kPippa) << " / " << c.xpOf(kPippa);
    EXPECT_EQ(again.xpOf(kPippa), 7);
}

}  // namespace
}  // namespace tinkertent

namespace tinkertent {
namespace {

using namespace std::chrono_literals;

// Experience stays the same on both computers: through a new flea's first awards made on the
// computer it had not reached yet, a replace of one computer's log by a small bundle as the troupe
// window does it (after which the whole shared troupe is pulled again, page by page), and restarts.
TEST_F(TroupeSyncRunnerTest, BothComputersKeepTheSameExperienceThroughARaceAReplaceAndRestarts) {
    auto a = std::make_unique<Computer>(temp / "a", setting, std::vector<CustomFlea>{pippa(30)});
    auto b = std::make_unique<Computer>(temp / "b", setting);
    a->roster->addXPToAll(1);
    ASSERT_TRUE(waitUntil([&] { return b->xpOf(kPippa) == 31; })) << b->xpOf(kPippa);
    // B's troupe as it is now, three events: the flea A brought in, its voice and one award.
    ASSERT_EQ(b->store->snapshot().eventCount, 3);
    const auto bundle = temp / "bundle.json";
    ASSERT_TRUE(TroupeExport::write(*b->store, bundle, std::nullopt).ok());

    CustomFlea zing = pippa(0);
    zing.id = Uuid::random();
    zing.name = "Zing";
    // Both fleas the same on both rosters and both troupes, both logs alike and pushed.
    const auto agree = [&](const Uuid& id) {
        const std::int64_t xp = a->xpOf(id);
        for (const Computer* c : {a.get(), b.get()}) {
            const auto& fleas = c->store->snapshot().fleas;
            if (c->xpOf(id) != xp || !fleas.contains(id) || fleas.at(id).xp != xp) return false;
        }
        return xp >= 0;
    };
    const auto settled = [&] {
        return a->runner->status().waiting == 0 && b->runner->status().waiting == 0 &&
               a->store->snapshot().eventCount == b->store->snapshot().eventCount && agree(kPippa) && agree(zing.id);
    };
    const auto both = [&] {
        const auto side = [&](const Computer& c) {
            const auto& fleas = c.store->snapshot().fleas;
            const auto folded = [&](const Uuid& id) { return fleas.contains(id) ? fleas.at(id).xp : -1; };
            return std::to_string(c.xpOf(kPippa)) + " (" + std::to_string(folded(kPippa)) + "), " +
                   std::to_string(c.xpOf(zing.id)) + " (" + std::to_string(folded(zing.id)) + "), " +
                   std::to_string(c.store->snapshot().eventCount) + " events, " +
                   std::to_string(c.runner->status().waiting) + " waiting";
        };
        return "Pippa, Zing (folded): A " + side(*a) + "; B " + side(*b);
    };

    // A makes a flea; B's keys at the same moment, before the flea has reached B, count the same
    // on both.
    a->roster->add(zing);
    for (int i = 0; i < 5; ++i) b->roster->addXPToAll(1);
    for (int i = 0; i < 3; ++i) a->roster->addXPToAll(1);
    ASSERT_TRUE(waitUntil(settled)) << both();

    // More keys than a page of a pull holds.
    for (int i = 0; i < TroupeSync::pullPageSize + 50; ++i) (i % 3 == 0 ? b : a)->roster->addXPToAll(1);
    ASSERT_TRUE(waitUntil(settled)) << both();
    const std::int64_t pippaBefore = a->xpOf(kPippa), zingBefore = a->xpOf(zing.id);
    const auto asBefore = [&] { return settled() && a->xpOf(kPippa) == pippaBefore && a->xpOf(zing.id) == zingBefore; };

    // B's log replaced by the bundle through the troupe window's import, wired to the runner as the
    // window wires it; then the whole shared troupe comes back: every award counts once.
    TroupeBundleTransfer transfer(
        {.store = b->store.get(),
         .follow = [runner = b->runner.get()](const std::function<void()>& change) { runner->followAround(change); },
         .replaced = [runner = b->runner.get()] { runner->troupeReplaced(); }});
    ASSERT_TRUE(transfer.importFrom(bundle, TroupeExport::ImportMode::replace));
    ASSERT_TRUE(waitUntil([&] { return !transfer.busy(); }));
    ASSERT_TRUE(transfer.lastOutcome()->ok) << transfer.lastOutcome()->message;
    ASSERT_TRUE(waitUntil(asBefore)) << both() << " against " << pippaBefore << ", " << zingBefore;

    // Each restarts, B first: the fold of the log at the start gives what the live fold gave.
    for (auto* c : {&b, &a}) {
        const auto folder = (*c)->folder_;
        (*c)->quit();
        c->reset();
        *c = std::make_unique<Computer>(folder, setting);
        ASSERT_TRUE(waitUntil(asBefore)) << both() << " against " << pippaBefore << ", " << zingBefore;
    }
    a->roster->addXPToAll(2);
    ASSERT_TRUE(waitUntil([&] { return settled() && a->xpOf(kPippa) == pippaBefore + 2; })) << both();
}

}  // namespace
}  // namespace tinkertent
