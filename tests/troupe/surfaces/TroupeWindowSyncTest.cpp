// The troupe window's sync rows and its bundle actions, on the private X server of the form tests:
// the sync status as a runner reports it (a transport in memory stands for the database), the
// database field, and a troupe of 100,000 events exported and imported back by replace through
// the window's own buttons, file dialogs and question. Screenshots go to /tmp/surfaces-*.png.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>
#include <fstream>

#include <nlohmann/json.hpp>

#include "SurfacesTestSupport.h"
#include "flea/CustomFleaStore.h"
#include "platform/foundation/JsonWriter.h"
#include "support/MainThreadLoop.h"
#include "support/Wait.h"
#include "support/XServer.h"
#include "troupe/store/CustomFleaTroupeMirror.h"
#include "troupe/store/TroupeLogFile.h"
#include "troupe/surfaces/ElidingLabel.h"
#include "troupe/surfaces/TinkertentTroupeWindow.h"
#include "troupe/surfaces/TroupeCredentialStore.h"
#include "troupe/surfaces/TroupeExport.h"
#include "troupe/surfaces/TroupeSettingsView.h"
#include "troupe/sync/SyncTestSupport.h"
#include "troupe/sync/TroupeSyncRunner.h"

namespace tinkertent {
namespace {

using testsupport::FakeTransport;
using testsupport::Installation;
using testsupport::MemorySecretStore;
using testsupport::screenshot;
using testsupport::TempDir;
using testsupport::waitUntil;
using testsupport::XServer;

const Uuid kBundled = *Uuid::parse("0B3C6A5E-1D2F-4A7B-9C8D-E1F203A4B5C6");

// An installation with a roster, its runner (the database from the window's field only) and its
// troupe window; the runner's database is a transport in memory.
struct Computer {
    explicit Computer(const std::filesystem::path& root)
        : at(root),
          credentials(at.prefs(), secrets),
          roster(at.prefs()),
          runner(TroupeSyncRunner::Services{
              .store = &at.store(),
              .roster = &roster,
              .preferences = &at.prefs(),
              .settings = SettingSources{[](const char*) { return std::optional<std::string>(); }, &at.prefs()},
              .notifications = &at.centre(),
              .transport = [this](const PgConnectionSettings&) -> std::shared_ptr<TroupeSyncTransport> {
                  return cloud;
              },
              .options = testsupport::SyncDevice::fastOptions(),
              .report = [](const std::string&) {}}),
          window(at.store(), std::nullopt,
                 TroupeSettingsServices{.preferences = &at.prefs(),
                                        .credentials = &credentials,
                                        .track = [](std::string_view, std::optional<TelemetryProperties>) {},
                                        .deviceName = std::string("Desk"),
                                        .runner = &runner,
                                        .roster = &roster}) {
        CustomFleaTroupeMirror::connect(roster, [this]() -> TroupeStore& { return at.store(); });
        runner.start();
        window.show();
        window.window()->move(0, 0);
        window.window()->resize(480, 900);
    }
    template <class W = QWidget>
    W* find(const char* name) const {
        return window.window()->findChild<W*>(name);
    }
    // A label's text; a value cut to its row's width, whole.
    QString text(const char* name) const {
        if (auto* value = find<ElidingLabel>(name)) return value->fullText();
        auto* label = find<QLabel>(name);
        return label != nullptr ? label->text() : QString();
    }
    // Waits for the form's control (the form is rebuilt after changes).
    template <class W = QPushButton>
    W* await(const char* name) const {
        W* w = nullptr;
        EXPECT_TRUE(waitUntil([&] { return (w = find<W>(name)) != nullptr && w->isEnabled() && w->isVisible(); }))
            << name;
        return w;
    }

    std::shared_ptr<FakeTransport> cloud = std::make_shared<FakeTransport>();
    Installation at;
    MemorySecretStore secrets;
    TroupeCredentialStore credentials;
    CustomFleaStore roster;
    TroupeSyncRunner runner;
    TinkertentTroupeWindow window;
};

}  // namespace

TEST(TroupeWindowSyncTest, TheSyncRowsTellTheTruthAndTheDatabaseFieldStartsAndStopsSync) {
    // Logins to the database finish off the main thread and come back to this loop.
    testsupport::MainThreadLoop mainThread;
    TempDir dir;
    Computer c(dir / "c");
    ASSERT_TRUE(waitUntil([&] { return c.text("syncState").startsWith("Off"); }));
    EXPECT_EQ(c.text("syncState"), "Off: no troupe database is named");
    EXPECT_EQ(c.text("syncDatabase"), "none");
    EXPECT_EQ(c.text("syncLastPush"), "never");
    EXPECT_FALSE(c.find<QPushButton>("syncNow")->isEnabled());

    // A connection string with a password is not kept; the field says why.
    auto* field = c.await<QLineEdit>("databaseSetting");
    field->setText("host=127.0.0.1 dbname=troupe user=me password=hunter2");
    c.await("useDatabase")->click();
    ASSERT_TRUE(waitUntil([&] { return c.find<QLabel>("databaseMessage") != nullptr; }));
    EXPECT_TRUE(c.text("databaseMessage").contains("~/.pgpass")) << c.text("databaseMessage").toStdString();
    EXPECT_FALSE(c.at.prefs().contains(PgConnectionSettings::preferenceKey));

    // Without one, sync starts: dual write on, the database named, a first pull.
    field = c.await<QLineEdit>("databaseSetting");
    field->setText("host=127.0.0.1 dbname=troupe user=me");
    c.await("useDatabase")->click();
    ASSERT_TRUE(waitUntil([&] { return c.text("syncLastPull") != "never"; })) << c.text("syncState").toStdString();
    EXPECT_TRUE(c.text("syncState").startsWith("On")) << c.text("syncState").toStdString();
    EXPECT_EQ(c.text("syncDatabase"), "me@127.0.0.1/troupe");
    EXPECT_TRUE(c.at.prefs().boolValue(CustomFleaStore::dualWriteKey));
    c.roster.add(CustomFlea{.id = Uuid::random(), .name = "Pippa", .hatKind = "crown", .discoveredAct = "cannon"});
    ASSERT_TRUE(waitUntil([&] { return c.text("syncLastPush") != "never" && c.text("syncWaiting") == "nothing"; }));

    // A database that does not answer: the problem in the error copy's words, never its detail.
    const auto refused = TroupeSyncError::transient("could not connect to server: Connection refused");
    c.cloud->pullFailure = refused;
    c.cloud->pushScript.assign(100'000, refused);
    c.roster.addXPToAll(1);
    ASSERT_TRUE(waitUntil([&] { return c.find<QWidget>("syncProblem")->isVisible(); }));
    EXPECT_EQ(c.text("syncProblemTitle"), "Couldn't reach the troupe database");
    EXPECT_FALSE(c.text("syncProblemBody").contains("Connection refused"));
    EXPECT_EQ(c.text("syncState"), "On, but nothing is shared at the moment: changes wait on this computer");
    screenshot("sync-unreachable");
    // Sync now asks again at once; the answer clears the problem.
    c.cloud->pullFailure.reset();
    c.cloud->pushScript.clear();
    const auto pullsBefore = c.cloud->pulls.size();
    c.await("syncNow")->click();
    ASSERT_TRUE(waitUntil([&] {
        return c.cloud->pulls.size() > pullsBefore && !c.find<QWidget>("syncProblem")->isVisible() &&
               c.text("syncWaiting") == "nothing";
    }));

    // The switch stops sync and says so; the last push and pull stay in view.
    c.find<QCheckBox>("dualWrite")->click();
    ASSERT_TRUE(waitUntil([&] { return c.text("syncState") == "Off: turned off with the switch above"; }));
    EXPECT_FALSE(c.runner.status().running);
    EXPECT_NE(c.text("syncLastPush"), "never");
    EXPECT_NE(c.text("syncLastPull"), "never");
}

TEST(TroupeWindowSyncTest, ALongHostIsCutInTheMiddleAndAnOverlongSettingIsRefusedNotCut) {
    // Logins to the database finish off the main thread and come back to this loop.
    testsupport::MainThreadLoop mainThread;
    TempDir dir;
    Computer c(dir / "c");
    // Pasted whole: the field holds one character more than a setting may have.
    auto* field = c.await<QLineEdit>("databaseSetting");
    field->setText(QString::fromStdString("host=127.0.0.1 dbname=" + std::string(100'000, 'x')));
    c.await("useDatabase")->click();
    ASSERT_TRUE(waitUntil([&] { return c.find<QLabel>("databaseMessage") != nullptr; }));
    EXPECT_TRUE(c.text("databaseMessage").contains("longer than 4096 characters"))
        << c.text("databaseMessage").toStdString();
    EXPECT_FALSE(c.at.prefs().contains(PgConnectionSettings::preferenceKey));

    const std::string host = std::string(60, 'a') + ".example.org";  // 72 characters
    field = c.await<QLineEdit>("databaseSetting");
    field->setText(QString::fromStdString("host=" + host + " dbname=troupe user=me"));
    c.await("useDatabase")->click();
    const QString whole = QString::fromStdString("me@" + host + "/troupe");
    ElidingLabel* database = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        database = c.find<ElidingLabel>("syncDatabase");
        return database != nullptr && database->fullText() == whole && c.text("syncLastPull") != "never";
    }));
    EXPECT_TRUE(database->text().contains(QString::fromUtf8("…"))) << database->text().toStdString();
    EXPECT_EQ(c.find<QLabel>("syncLastPull")->text(), c.text("syncLastPull")) << "a short value is whole";
    EXPECT_TRUE(database->text().startsWith("me@aaa")) << database->text().toStdString();
    EXPECT_TRUE(database->text().endsWith(".example.org/troupe")) << database->text().toStdString();
    // Nothing is pushed out of the window: the values and the buttons lie inside it.
    QWidget* window = c.window.window();
    for (QWidget* w : std::initializer_list<QWidget*>{database, c.find<QWidget>("syncLastPull"),
                                                      c.find<QWidget>("useDatabase"), c.find<QWidget>("syncNow")}) {
        ASSERT_NE(w, nullptr);
        const QPoint topRight = w->mapTo(window, QPoint(w->width(), 0));
        EXPECT_LE(topRight.x(), window->width()) << w->objectName().toStdString();
    }
    screenshot("long-host");
}

namespace {

// A log of `count` events: a flea made, then experience for it.
void writeLog(const std::filesystem::path& troupeFolder, int count) {
    std::filesystem::create_directories(troupeFolder);
    std::ofstream out(troupeFolder / TroupeStore::logFileName);
    testsupport::writeEvents(out, kBundled, "Bundle", count, "\n");
    out << '\n';
}

// Chooses the file in the window's file dialog, as a person would, once it is up.
void choose(Computer& c, const std::filesystem::path& file) {
    QFileDialog* dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        dialog = c.window.form()->fileDialog();
        return dialog != nullptr && dialog->isVisible();
    }));
    dialog->selectFile(QString::fromStdString(file.string()));
    static_cast<QDialog*>(dialog)->accept();  // the dialog's own accept, as its button calls it
}

// Waits for the window's transfer to end, counting how often the event loop turned meanwhile and
// the progress values the bar showed between its ends.
struct Watched {
    int turns = 0;
    int partialProgress = 0;
};
Watched untilTransferEnds(Computer& c) {
    Watched w;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        ++w.turns;
        auto* bar = c.find<QProgressBar>("transferProgress");
        if (bar != nullptr && bar->isVisible() && bar->value() > 0 && bar->value() < 100) ++w.partialProgress;
    });
    tick.start(5);
    EXPECT_TRUE(waitUntil([&] { return c.find<QLabel>("transferOutcome") != nullptr; }, std::chrono::minutes(3)));
    return w;
}

}  // namespace

TEST(TroupeWindowSyncTest, AHundredThousandEventTroupeGoesOutAndComesBackByReplaceThroughTheWindow) {
    // The store's writer hands the replace's outcome over as the program's dispatcher does.
    testsupport::MainThreadLoop mainThread;
    TempDir dir;
    constexpr int kEvents = 100'000;
    writeLog(dir / "a" / "data" / "Troupe", kEvents);
    Computer a(dir / "a");
    Computer b(dir / "b");
    ASSERT_EQ(a.at.store().snapshot().eventCount, kEvents);
    (void)b.at.store().appendKind(TroupePayload::milestoneEarned("first_flea"));  // a log of its own

    // Out, through the window's export.
    const auto bundle = dir / "troupe.json";
    a.await("exportTroupe")->click();
    choose(a, bundle);
    const Watched exported = untilTransferEnds(a);
    EXPECT_EQ(a.text("transferOutcome"), "Exported 100000 events to troupe.json.");
    EXPECT_GT(exported.turns, 2) << "the event loop kept turning while the bundle was written";

    // Back in, on the other computer, by replace.
    b.await("importTroupe")->click();
    choose(b, bundle);
    QMessageBox* question = nullptr;
    ASSERT_TRUE(
        waitUntil([&] { return (question = b.window.form()->importQuestion()) != nullptr && question->isVisible(); }));
    EXPECT_TRUE(question->informativeText().contains("the current log is kept beside it"));
    screenshot("import-question");
    question->findChild<QPushButton*>("importReplace")->click();
    const Watched imported = untilTransferEnds(b);
    EXPECT_EQ(
        b.text("transferOutcome"),
        "Replaced this computer's troupe with the 100000 events of troupe.json; the previous log is kept beside it "
        "in the troupe folder.");
    EXPECT_GT(imported.turns, 2) << "the event loop kept turning while the bundle was read";
    EXPECT_GT(exported.partialProgress + imported.partialProgress, 0) << "the bar showed the way";
    screenshot("import-done");

    TroupeStore& store = b.at.store();
    EXPECT_EQ(store.snapshot().eventCount, kEvents);
    EXPECT_EQ(store.snapshot().fleas, a.at.store().snapshot().fleas);
    EXPECT_FALSE(store.snapshot().milestonesEarned.contains("first_flea"));
    // The new log is on disk already: the outcome waited for it.
    EXPECT_EQ(store.pendingWriteCount(), 0u);
    EXPECT_EQ(TroupeLogFile::readLines(store.logFile()).size(), static_cast<std::size_t>(kEvents));
    bool keptAside = false;
    for (const auto& entry : std::filesystem::directory_iterator(store.directory())) {
        keptAside |= entry.path().filename().string().rfind(TroupeExport::keptLogPrefix, 0) == 0;
    }
    EXPECT_TRUE(keptAside);
    // The roster followed: the flea the bundle brought, with its experience.
    ASSERT_EQ(b.roster.fleas().size(), 1u);
    EXPECT_EQ(b.roster.fleas()[0].name, "Bundle");
    EXPECT_EQ(b.roster.fleas()[0].xp, kEvents - 1);
}

namespace {

// Whether a bundle's snapshot holds the flea (its fleas are written as id, record, id, record…).
bool holdsFlea(const nlohmann::json& bundle, const Uuid& id) {
    const auto& fleas = bundle["snapshot"]["fleas"];
    return std::find(fleas.begin(), fleas.end(), nlohmann::json(id.toString())) != fleas.end();
}

}  // namespace

TEST(TroupeWindowSyncTest, AFreshProfilesBundleNamesTheFleasItLeavesOutAndHowToHaveThemInIt) {
    testsupport::MainThreadLoop mainThread;
    TempDir dir;
    Computer c(dir / "c");
    // A fresh profile: sync's switch off, as it starts; a flea made in the wizard, a session run.
    ASSERT_FALSE(c.at.prefs().boolValue(CustomFleaStore::dualWriteKey));
    const Uuid pip = Uuid::random();
    c.roster.add(CustomFlea{.id = pip, .name = "Pip", .hatKind = "crown", .discoveredAct = "cannon"});
    c.at.store().markSessionStart("Desk");

    // Before the export, the window names the flea and says how to have it recorded.
    ASSERT_TRUE(waitUntil([&] {
        auto* notice = c.find<QLabel>("fleasOutsideLog");
        return notice != nullptr && notice->isVisible();
    }));
    EXPECT_EQ(c.text("fleasOutsideLog"),
              "Not in this computer's troupe log, so left out of a bundle: “\u2068Pip\u2069”. To have it written "
              "there, turn on "
              "Cross-device sync and name a troupe database; once the database answers, every flea the log lacks is "
              "written to it.");
    screenshot("fleas-outside-log");

    // And after it, in its outcome; the bundle indeed has no such flea.
    // Each export to a file of its own: the dialog would ask before it replaced one.
    const auto exportBundle = [&](const char* name) {
        const auto bundle = dir / name;
        c.await("exportTroupe")->click();
        choose(c, bundle);
        EXPECT_TRUE(waitUntil([&] { return c.text("transferOutcome").contains(QString::fromUtf8(name)); }));
        return nlohmann::json::parse(TempDir::readFile(bundle));
    };
    auto doc = exportBundle("troupe.json");
    EXPECT_EQ(c.text("transferOutcome"),
              "Exported 1 event to troupe.json. Left out, as this computer's troupe log does not hold it: "
              "“\u2068Pip\u2069”.");
    EXPECT_TRUE(c.find<QLabel>("fleasOutsideLog")->isVisible()) << "and how to have it written there";
    EXPECT_FALSE(holdsFlea(doc, pip)) << doc["snapshot"]["fleas"];
    screenshot("fleas-outside-log-exported");

    // As the words say: with a troupe database named, once it answers, the flea is in the log and
    // in the next bundle, and nothing is said of it any more.
    c.await<QLineEdit>("databaseSetting")->setText("host=127.0.0.1 dbname=troupe user=me");
    c.await("useDatabase")->click();
    // The database answers: its connection tells who it is.
    ASSERT_TRUE(waitUntil([&] { return static_cast<bool>(c.cloud->identity); }));
    c.cloud->identity("troupe/me@127.0.0.1/1");
    ASSERT_TRUE(waitUntil([&] {
        auto* notice = c.find<QLabel>("fleasOutsideLog");
        return notice != nullptr && !notice->isVisible() && c.text("syncLastPull") != "never";
    }));
    doc = exportBundle("troupe-2.json");
    EXPECT_FALSE(c.text("transferOutcome").contains("Left out")) << c.text("transferOutcome").toStdString();
    EXPECT_TRUE(holdsFlea(doc, pip)) << doc["snapshot"]["fleas"];
}

}  // namespace tinkertent
