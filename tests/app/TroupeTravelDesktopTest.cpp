// Two computers as their users run them: two copies of the real program, each with its own home,
// device id and private X server, naming one PostgreSQL database (the one this test program runs
// beside). Keys are typed into each program's own X server; the rename, the deletion and a long
// run of awards come in through each program's troupe window (import of a bundle), the only way
// this program takes such changes from a person. Rosters are read back from each home's saved preferences.
// Screenshots: /tmp/troupe-travel-*.png.

#include <gtest/gtest.h>

#include <libpq-fe.h>
#include <QImage>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "DesktopProgram.h"
#include "flea/CustomFleaStore.h"
#include "platform/foundation/JsonWriter.h"
#include "support/PostgresTestServer.h"
#include "support/TempDir.h"
#include "support/XServer.h"
#include "troupe/model/TroupeEvent.h"

namespace tinkertent {
namespace {

using namespace std::chrono_literals;
using testsupport::Meanwhile;
using testsupport::output;
using testsupport::PostgresTestServer;
using testsupport::Program;
using testsupport::readFile;
using testsupport::waitUntil;
using testsupport::XServer;
namespace fs = std::filesystem;

const Uuid kPippa = *Uuid::parse("0B3C6A5E-1D2F-4A7B-9C8D-E1F203A4B5C6");
constexpr int kStripTop = 670;  // on a 1440 × 900 screen

// Helpers run against this X server from now on.
void on(const XServer& x) { ::setenv("DISPLAY", x.display().c_str(), 1); }

fs::path preferencesOf(const testsupport::TempDir& home) { return home / "config" / "tinkertent" / "preferences.json"; }

// The roster as the program last saved it.
std::vector<CustomFlea> savedRoster(const testsupport::TempDir& home) {
    if (!fs::exists(preferencesOf(home))) return {};
    Preferences prefs(preferencesOf(home), [](const std::string&) {});
    CustomFleaStore roster(prefs, SystemClock::shared(), [](const std::string&) {});
    return roster.fleas();
}
std::optional<CustomFlea> savedFlea(const testsupport::TempDir& home, const Uuid& id) {
    for (const auto& f : savedRoster(home)) {
        if (f.id == id) return f;
    }
    return std::nullopt;
}

// Pixels of the strip near the colour of an Emerald flea's body.
int emeraldPixels(const XServer& x, const std::string& name) {
    on(x);
    const std::string shot = "/tmp/troupe-travel-" + name + ".png";
    if (XServer::run({"import", "-window", "root", shot}) != 0) return -1;
    const QImage image(QString::fromStdString(shot));
    const QColor emerald = QColor::fromRgbF(0.1f, 0.48f, 0.3f);
    int n = 0;
    for (int y = kStripTop; y < std::min(image.height(), kStripTop + 150); ++y) {
        for (int px = 0; px < image.width(); ++px) {
            const QColor c = image.pixelColor(px, y);
            if (std::abs(c.red() - emerald.red()) <= 6 && std::abs(c.green() - emerald.green()) <= 6 &&
                std::abs(c.blue() - emerald.blue()) <= 6)
                ++n;
        }
    }
    return n;
}

// A bundle of events from a third computer, as another troupe would hand it over.
fs::path bundleOf(const testsupport::TempDir& dir, const std::string& name,
                  const std::vector<TroupePayload>& payloads) {
    const Uuid device = Uuid::random();
    std::string events;
    for (const TroupePayload& payload : payloads) {
        const TroupeEvent event = TroupeEvent::make(
            {.id = Uuid::random(), .payload = payload, .ts = SystemClock::shared().now(), .deviceId = device});
        events += (events.empty() ? "" : ",") + *writeJson(event.toJson());
    }
    const fs::path file = dir / (name + ".json");
    testsupport::TempDir::writeFile(file, R"({"format":"fleatroupe","events":[)" + events + "]}");
    return file;
}
fs::path bundleOf(const testsupport::TempDir& dir, const std::string& name, TroupePayload payload) {
    return bundleOf(dir, name, std::vector<TroupePayload>{std::move(payload)});
}

// Holds the troupe's records table against writes while it lives: a push sent meanwhile waits in
// the database, unanswered.
class RecordsHeld {
public:
    explicit RecordsHeld(const std::string& database) {
        const std::string conninfo = "host=" + PostgresTestServer::env("TT_PG_SOCKET_DIR") +
                                     " port=" + PostgresTestServer::env("TT_PG_PORT") + " dbname=" + database +
                                     " user=postgres";
        connection_ = PQconnectdb(conninfo.c_str());
        PGresult* r = PQexec(connection_, "BEGIN; LOCK TABLE troupe_records IN SHARE MODE");
        held_ = PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
    }
    ~RecordsHeld() { PQfinish(connection_); }  // the lock goes with the transaction
    RecordsHeld(const RecordsHeld&) = delete;
    RecordsHeld& operator=(const RecordsHeld&) = delete;
    bool held() const { return held_; }

private:
    PGconn* connection_ = nullptr;
    bool held_ = false;
};

// Pushes waiting for the records table.
bool aPushWaits(const std::string& database) {
    return PostgresTestServer::scalar(
               "SELECT count(*) FROM pg_locks WHERE NOT granted AND relation = 'troupe_records'::regclass", database) !=
           "0";
}

bool visible(const std::string& namePattern) {
    return !output({"xdotool", "search", "--onlyvisible", "--name", namePattern}).empty();
}

// The control menu's troupe row, reached from the menu's end (its last rows are the tray
// menu's: the troupe window, tray mode, quit), then the window's import: the file typed into
// the file dialog, then merge. True once the question has been answered; a step that does not
// come is named, with a screenshot of the screen as it was.
bool importThroughTheTroupeWindow(const XServer& x, const fs::path& bundle) {
    on(x);
    const auto failed = [](const std::string& step) {
        XServer::run({"import", "-window", "root", "/tmp/troupe-travel-failed-import.png"});
        ADD_FAILURE() << step << " (screen: /tmp/troupe-travel-failed-import.png)";
        return false;
    };
    if (!waitUntil([] { return visible("^Tinkertent$"); }, 60s, Meanwhile::sleep))
        return failed("the strip is not shown");
    testsupport::chooseFromControlMenu(1440 - 21, kStripTop + 17, {"Up", "Up", "Up", "Return"},
                                       [] { return visible("^Cross-device troupe$"); });
    if (!visible("^Cross-device troupe$")) return failed("the troupe window did not open from the control menu");
    for (int attempt = 0; attempt < 4 && !visible("^Import troupe$"); ++attempt) {
        XServer::run(
            {"xdotool", "search", "--onlyvisible", "--name", "^Cross-device troupe$", "windowactivate", "--sync"});
        XServer::run({"xdotool", "key", "alt+i"});
        waitUntil([] { return visible("^Import troupe$"); }, 15s, Meanwhile::sleep);
    }
    if (!visible("^Import troupe$")) return failed("the import's file dialog did not open");
    // Shown is not yet focused: typed before the window manager gives it the keyboard, the path
    // would go nowhere. Keys sent by xdotool can still go astray now and then (once, after the
    // path was typed, the field stood empty); Return then finds no name, or only the folder's,
    // which the dialog enters, emptying the name: the whole path is typed again, over whatever the
    // field holds.
    for (int typed = 0; typed < 3 && visible("^Import troupe$"); ++typed) {
        if (typed > 0) std::cerr << "[ note ] the bundle's path typed again\n";
        XServer::run({"xdotool", "search", "--onlyvisible", "--name", "^Import troupe$", "windowactivate", "--sync"});
        XServer::run({"xdotool", "key", "ctrl+a"});
        XServer::run({"xdotool", "type", "--delay", "20", bundle.string()});
        // A completion the dialog offers for the typed path takes the first Return. Once the
        // dialog has gone no Return follows: the question's default answer would take it.
        for (int enter = 0; enter < 2 && visible("^Import troupe$"); ++enter) {
            XServer::run({"xdotool", "key", "Return"});
            waitUntil([] { return !visible("^Import troupe$"); }, 10s, Meanwhile::sleep);
        }
    }
    if (visible("^Import troupe$")) return failed("the file dialog did not take the bundle");
    if (!waitUntil([] { return visible("^Merge or replace\\?$"); }, 60s, Meanwhile::sleep))
        return failed("merge or replace was not asked");
    XServer::run({"xdotool", "key", "alt+m"});
    if (!waitUntil([] { return !visible("^Merge or replace\\?$"); }, 30s, Meanwhile::sleep))
        return failed("the question stayed");
    return true;
}

TEST(TroupeTravelDesktopTest, TwoProgramsShareOneTroupeThroughOneDatabase) {
    ASSERT_TRUE(PostgresTestServer::available()) << "run through tests/support/with-postgres.sh";
    const std::string database = PostgresTestServer::freshDatabase();
    const testsupport::Launch named{
        .variables = {"TINKERTENT_TROUPE_DATABASE=" + PostgresTestServer::tcpSetting(database)}};
    testsupport::TempDir homeA, homeB, files;

    // Pippa, made on A before A shared anything.
    fs::create_directories(preferencesOf(homeA).parent_path());
    {
        Preferences prefs(preferencesOf(homeA), [](const std::string&) {});
        CustomFleaStore roster(prefs, SystemClock::shared(), [](const std::string&) {});
        roster.add(CustomFlea{.id = kPippa,
                              .name = "Pippa",
                              .bodyColorIndex = 5,
                              .hatKind = "crown",
                              .discoveredAct = "firebreather",
                              .createdAt = SystemClock::shared().now() - 600,
                              .voiceStyleRaw = "terse",
                              .xp = 30});
        ASSERT_TRUE(prefs.flush().ok());
    }

    XServer xb(1440, 900);
    ASSERT_TRUE(xb.ok() && xb.startWindowManager());
    Program b(homeB, homeB / "out.txt", named);
    ASSERT_TRUE(waitUntil([&] { return readFile(homeB / "out.txt").find("🔄 Troupe sync is on") != std::string::npos; },
                          60s, Meanwhile::sleep))
        << readFile(homeB / "out.txt");
    ASSERT_TRUE(waitUntil([] { return visible("^Tinkertent$"); }, 60s, Meanwhile::sleep));
    const int before = emeraldPixels(xb, "b-before");

    XServer xa(1440, 900);
    ASSERT_TRUE(xa.ok() && xa.startWindowManager());
    Program a(homeA, homeA / "out.txt", named);
    ASSERT_TRUE(waitUntil([&] { return readFile(homeA / "out.txt").find("🔄 Troupe sync is on") != std::string::npos; },
                          60s, Meanwhile::sleep))
        << readFile(homeA / "out.txt");
    const auto syncOn = std::chrono::steady_clock::now();

    // A's flea in B's roster and on B's stage, in its Emerald body.
    ASSERT_TRUE(waitUntil([&] { return savedFlea(homeB, kPippa).has_value(); }, 60s, Meanwhile::sleep))
        << readFile(homeB / "out.txt");
    std::printf("[ figure ] A's flea in B's saved roster %.1f s after A's sync started\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - syncOn).count());
    EXPECT_EQ(savedFlea(homeB, kPippa)->name, "Pippa");
    EXPECT_TRUE(waitUntil([&] { return emeraldPixels(xb, "b-after") > before + 20; }, 60s, Meanwhile::sleep))
        << before << " Emerald pixels before, " << emeraldPixels(xb, "b-after") << " after";

    // Keys typed on each computer: every flea earns 2 for each key (1 from each stage), and each
    // computer's agents give it more now and then: the two totals meet, with every key in them.
    const auto xpOn = [&](const testsupport::TempDir& home) {
        const auto f = savedFlea(home, kPippa);
        return f ? f->xp : -1;
    };
    const auto equalAndAtLeast = [&](std::int64_t least) {
        const std::int64_t a = xpOn(homeA);
        return a >= least && a == xpOn(homeB);
    };
    on(xa);
    ASSERT_EQ(XServer::run({"xdotool", "type", "--delay", "30", "abcdefghij"}), 0);
    on(xb);
    ASSERT_EQ(XServer::run({"xdotool", "type", "--delay", "30", "klmnopqr"}), 0);
    ASSERT_TRUE(waitUntil([&] { return equalAndAtLeast(30 + 2 * (10 + 8)); }, 60s, Meanwhile::sleep))
        << xpOn(homeA) << " / " << xpOn(homeB);

    // A rename on B shows on A.
    ASSERT_TRUE(importThroughTheTroupeWindow(xb, bundleOf(files, "rename", TroupePayload::fleaRenamed(kPippa, "Pip"))))
        << readFile(homeB / "out.txt");
    ASSERT_TRUE(waitUntil([&] { return savedFlea(homeA, kPippa) && savedFlea(homeA, kPippa)->name == "Pip"; }, 60s,
                          Meanwhile::sleep));
    // The importing computer's own roster follows once its log has folded the bundle in.
    EXPECT_TRUE(waitUntil([&] { return savedFlea(homeB, kPippa) && savedFlea(homeB, kPippa)->name == "Pip"; }, 60s,
                          Meanwhile::sleep));

    // A killed while its push fails for want of the database: its keys still reach B once it
    // starts again.
    PostgresTestServer::stopImmediately();
    const std::int64_t beforeKill = xpOn(homeA);
    on(xa);
    ASSERT_EQ(XServer::run({"xdotool", "type", "--delay", "30", "stuvw"}), 0);
    ASSERT_TRUE(waitUntil([&] { return xpOn(homeA) >= beforeKill + 2 * 5; }, 60s, Meanwhile::sleep)) << xpOn(homeA);
    EXPECT_TRUE(waitUntil([&] { return readFile(homeA / "out.txt").find("database_unreachable") != std::string::npos; },
                          60s, Meanwhile::sleep));
    a.kill();
    PostgresTestServer::start();
    Program again(homeA, homeA / "again.txt", named);
    ASSERT_TRUE(waitUntil([&] { return equalAndAtLeast(beforeKill + 2 * 5); }, 90s, Meanwhile::sleep))
        << xpOn(homeA) << " / " << xpOn(homeB) << "\n"
        << readFile(homeA / "again.txt");

    // A killed while a push is out: 12,000 awards taken in on A (more than the queue holds in
    // memory; the rest waits in the push mark), the first batch sent and left unanswered. Once A
    // starts again every award reaches B, the batch the database took after A died counted once.
    constexpr int kAwards = 12'000;
    const std::int64_t beforeAwards = xpOn(homeA);
    {
        RecordsHeld records(database);
        ASSERT_TRUE(records.held());
        ASSERT_TRUE(importThroughTheTroupeWindow(
            xa, bundleOf(
                    files, "awards",
                    std::vector<TroupePayload>(kAwards, TroupePayload::xpEarned(kPippa, 1, TroupeXPSource::practice)))))
            << readFile(homeA / "again.txt");
        ASSERT_TRUE(waitUntil([&] { return xpOn(homeA) >= beforeAwards + kAwards && aPushWaits(database); }, 90s,
                              Meanwhile::sleep))
            << xpOn(homeA) << "\n"
            << readFile(homeA / "again.txt");
        again.kill();
    }
    on(xa);
    Program third(homeA, homeA / "third.txt", named);
    ASSERT_TRUE(waitUntil([&] { return equalAndAtLeast(beforeAwards + kAwards); }, 120s, Meanwhile::sleep))
        << xpOn(homeA) << " / " << xpOn(homeB) << "\n"
        << readFile(homeA / "third.txt");

    // A deletion on A leaves B.
    ASSERT_TRUE(importThroughTheTroupeWindow(xa, bundleOf(files, "delete", TroupePayload::fleaDeleted(kPippa))))
        << readFile(homeA / "third.txt");
    ASSERT_TRUE(waitUntil([&] { return !savedFlea(homeB, kPippa).has_value(); }, 60s, Meanwhile::sleep));
    EXPECT_TRUE(waitUntil([&] { return !savedFlea(homeA, kPippa).has_value(); }, 60s, Meanwhile::sleep));

    // Neither console showed the database's password.
    for (const fs::path& log : {homeA / "out.txt", homeA / "again.txt", homeA / "third.txt", homeB / "out.txt"}) {
        EXPECT_EQ(readFile(log).find(PostgresTestServer::password), std::string::npos) << log;
    }
}

}  // namespace
}  // namespace tinkertent
