// The pure pieces of the troupe surfaces: the watch summary, the error copy, the usage-event
// names, lifetime statistics and their card, the attention clamp and the beats.
#include <gtest/gtest.h>

#include <set>

#include "SurfacesTestSupport.h"
#include "platform/foundation/JsonWriter.h"
#include "platform/telemetry/TroupeTelemetry.h"
#include "support/TempPreferences.h"
#include "support/Wait.h"
#include "troupe/surfaces/PrettyJson.h"
#include "troupe/surfaces/RelativeTime.h"
#include "troupe/surfaces/TroupeAttentionEnergy.h"
#include "troupe/surfaces/TroupeBeatOverlayModel.h"
#include "troupe/surfaces/TroupeErrorCopy.h"
#include "troupe/surfaces/TroupeLifetimeCardView.h"
#include "troupe/surfaces/TroupeLifetimeStats.h"
#include "troupe/surfaces/TroupeWatchBridge.h"

namespace tinkertent {
namespace {

const Uuid kThisDevice = *Uuid::parse("AAAAAAAA-1111-4111-8111-AAAAAAAAAAAA");
const Date kRecordsNow = Date::fromReference(800'000'000);

TroupeFlea flea(const char* id, const char* name, std::int64_t xp, double createdAt, bool tombstoned = false) {
    TroupeFlea f;
    f.id = *Uuid::parse(id);
    f.name = name;
    f.xp = xp;
    f.createdAt = Date::fromReference(createdAt);
    f.discoveredAct = "tightrope";
    f.tombstoned = tombstoned;
    return f;
}

TroupeSnapshot threeFleas() {
    TroupeSnapshot s;
    for (auto f : {flea("00000001-0000-4000-8000-000000000001", "Young", 50, 300),
                   flea("00000002-0000-4000-8000-000000000002", "Old", 50, 100),
                   flea("00000003-0000-4000-8000-000000000003", "Gone", 900, 50, true)}) {
        s.fleas[f.id] = f;
    }
    s.fleas.begin()->second.unlockedNodeIds = {"a", "b"};
    return s;
}

TEST(TroupeWatchBridgeTest, TheHeadlineIsTheOldestOfTheMostExperiencedLivingFleas) {
    TroupeSnapshot s = threeFleas();
    s.fleas.begin()->second.currentActName = std::nullopt;
    s.stats.keystrokes = 1234.9;
    s.stats.clicks = 1e30;
    const auto summary = TroupeWatchBridge::makeSummary(s, kThisDevice, std::nullopt, kRecordsNow);
    EXPECT_EQ(summary.headlineFleaName, "Old");
    EXPECT_EQ(summary.activeFleaCount, 2);
    EXPECT_EQ(summary.totalUnlockedNodes, 2);
    EXPECT_EQ(summary.totalKeystrokes, 1234);
    EXPECT_EQ(summary.totalClicks, INT64_MAX);
    EXPECT_FALSE(summary.headlineFleaCurrentAct.has_value());
    s.stats.clicks = std::nan("");
    EXPECT_EQ(TroupeWatchBridge::makeSummary(s, kThisDevice, std::nullopt, kRecordsNow).totalClicks, 0);
}

TEST(TroupeWatchBridgeTest, StoresSortedJsonBytesAndReadsThemBack) {
    testsupport::TempPreferences prefs;
    const auto empty = TroupeWatchBridge::makeSummary(TroupeSnapshot{}, kThisDevice, std::nullopt, kRecordsNow);
    TroupeWatchBridge::writeSummary(empty, *prefs);
    const auto bytes = prefs->data(TroupeWatchBridge::summaryKey);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()),
              R"({"activeFleaCount":0,"pendingMilestoneCount":0,"totalClicks":0,"totalKeystrokes":0,)"
              R"("totalUnlockedNodes":0,"unreadLetterCount":0,"updatedAt":"2026-05-09T06:13:20Z"})");
    EXPECT_EQ(TroupeWatchBridge::currentSummary(*prefs), empty);

    const Uuid troupe = *Uuid::parse("cccccccc-3333-4333-8333-cccccccccccc");
    const auto full = TroupeWatchBridge::makeSummary(threeFleas(), kThisDevice, troupe, kRecordsNow);
    TroupeWatchBridge::writeSummary(full, *prefs);
    EXPECT_EQ(TroupeWatchBridge::currentSummary(*prefs), full);
    const auto text = prefs->data(TroupeWatchBridge::summaryKey);
    EXPECT_NE(std::string(text->begin(), text->end()).find("CCCCCCCC-3333"), std::string::npos);

    // A stored value missing a required key, or not JSON, reads as none; clear removes it.
    prefs->set(TroupeWatchBridge::summaryKey, Bytes{'{', '}'});
    EXPECT_FALSE(TroupeWatchBridge::currentSummary(*prefs).has_value());
    TroupeWatchBridge::clear(*prefs);
    EXPECT_FALSE(prefs->contains(TroupeWatchBridge::summaryKey));
}

TEST(TroupeErrorCopyTest, CodesFindTheirEntryWhateverDetailFollowsAndOthersFallBack) {
    const char* codes[] = {"code_invalid",        "code_unknown",     "code_expired",          "code_already_redeemed",
                           "rate_limited",        "auth_required",    "auth_invalid",          "device_id_invalid",
                           "device_kind_invalid", "device_not_found", "confirmation_required", "batch_too_large",
                           "no_valid_events",     "events_not_array", "since_invalid",         "since_unparseable",
                           "limit_invalid",       "db_failure",       "network_error",         "invalid_json"};
    std::set<std::string> titles;
    for (const char* code : codes) {
        const auto e = TroupeErrorCopy::entry(code);
        EXPECT_NE(e.title, "Something went sideways") << code;
        titles.insert(e.title);
        EXPECT_EQ(TroupeErrorCopy::entry(std::string(" \t") + code + "\n: some detail"), e) << code;
    }
    EXPECT_EQ(titles.size(), 19u);  // the two cursor codes share their words
    EXPECT_EQ(TroupeErrorCopy::entry("code_expired").title, "That code expired");
    EXPECT_EQ(TroupeErrorCopy::summary("db_failure"), "We hit a database snag — Try again in a minute.");
    EXPECT_EQ(TroupeErrorCopy::summary("confirmation_required"), "Confirmation required");

    // An unknown code gets the fallback, which shows nothing of the text.
    for (const std::string text : {"", "CODE_EXPIRED", "http_503", ": code_expired", "weird: a: b"}) {
        const auto e = TroupeErrorCopy::entry(text);
        EXPECT_EQ(e.title, "Something went sideways") << text;
        if (!text.empty()) {
            EXPECT_EQ(e.body.find(text), std::string::npos) << text;
        }
    }

    // A network error with the server's address names it, and asks about the internet only for
    // a server elsewhere.
    const struct {
        const char* address;
        const char* hint;
    } servers[] = {
        {"http://127.0.0.1:8443", "Check that the troupe server on this computer is running, then try again."},
        {"http://localhost:8443", "Check that the troupe server on this computer is running, then try again."},
        {"http://[::1]:8443", "Check that the troupe server on this computer is running, then try again."},
        {"https://troupe.example.org",
         "Check that this computer is online and that the troupe server is running, then try again."},
    };
    for (const auto& server : servers) {
        const auto e = TroupeErrorCopy::entry("network_error: transport: refused", std::string(server.address));
        EXPECT_EQ(e.title, "Couldn't reach the troupe server");
        EXPECT_TRUE(e.body.starts_with("The troupe server at " + std::string(server.address) +
                                       " did not answer, so nothing was changed."))
            << e.body;
        EXPECT_EQ(e.actionHint, server.hint) << server.address;
    }
    // Nothing retries a failed server action by itself, so no words promise it.
    for (const auto& words : {TroupeErrorCopy::entry("network_error"), TroupeErrorCopy::entry("no_such_code"),
                              TroupeErrorCopy::entry("network_error", std::string("http://127.0.0.1:1"))}) {
        EXPECT_EQ(words.body.find("retry"), std::string::npos) << words.body;
    }
    EXPECT_EQ(TroupeErrorCopy::entry("code_expired", std::string("http://127.0.0.1:1")),
              TroupeErrorCopy::entry("code_expired"));
}

TEST(TroupeTelemetryTest, TheCatalogueHoldsThirtyFiveDistinctTroupeNamesInOrder) {
    const auto& all = TroupeTelemetry::allKnownEvents;
    EXPECT_EQ(std::set<std::string_view>(all.begin(), all.end()).size(), 35u);
    EXPECT_EQ(all.front(), "troupe_pair_attempted");
    EXPECT_EQ(all.back(), "troupe_waitlist_signed_up");
    for (auto name : all) EXPECT_TRUE(name.starts_with("troupe_")) << name;
    EXPECT_EQ(TroupeTelemetry::exportBundleBuilt, "troupe_export_bundle");
}

TEST(TroupeLifetimeStatsTest, CountsTheWholeTroupeInOnePass) {
    EXPECT_EQ(TroupeLifetimeStats::compute(TroupeSnapshot{}, kRecordsNow), TroupeLifetimeStats::empty());

    TroupeSnapshot s = threeFleas();
    s.stats.sessions = 3.9;
    s.stats.hoursSeconds = 90000 + 61;
    s.surpriseEventsFired = {{"a", 2}, {"b", 5}};
    s.milestonesEarned = {"m1"};
    const auto stats = TroupeLifetimeStats::compute(s, Date::fromReference(50 + 36 * 3600));
    EXPECT_EQ(stats.troupeAgeDays, 1);  // counted from the tombstoned flea, the first made
    EXPECT_EQ(stats.activeFleaCount, 2);
    EXPECT_EQ(stats.everCreatedFleaCount, 3);
    EXPECT_EQ(stats.totalXP, 100);
    EXPECT_EQ(stats.totalSessions, 3);
    EXPECT_EQ(stats.rareSurpriseFires, 7);
    EXPECT_EQ(stats.surpriseKindCount, 2);
    EXPECT_EQ(stats.longestRunningFlea->name, "Old");
    EXPECT_EQ(stats.headlineFlea->xp, 50);
    EXPECT_EQ(stats.totalHoursHuman(), "25h 1m");
    EXPECT_EQ(TroupeLifetimeStats::compute(s, Date::fromReference(0)).troupeAgeDays, 0);

    for (auto [seconds, text] : std::vector<std::pair<double, std::string>>{
             {59, "0m"}, {2700, "45m"}, {3600, "1h 0m"}, {3900, "1h 5m"}, {5400, "1h 30m"}}) {
        TroupeLifetimeStats t;
        t.totalHoursSeconds = seconds;
        EXPECT_EQ(t.totalHoursHuman(), text);
    }
}

TEST(TroupeLifetimeCardTest, WordsTheFiguresItIsGiven) {
    const auto& empty = TroupeLifetimeStats::empty();
    EXPECT_EQ(TroupeLifetimeCardView::subtitle(empty), "No fleas in the troupe yet");
    EXPECT_TRUE(TroupeLifetimeCardView::footer(empty).empty());
    const auto tiles = TroupeLifetimeCardView::tiles(empty);
    ASSERT_EQ(tiles.size(), 8u);
    EXPECT_EQ(tiles[5].label, "Time wound");
    EXPECT_EQ(tiles[5].value, "0m");
    EXPECT_EQ(tiles[7].label, "Letters received");

    TroupeLifetimeStats s;
    s.headlineFlea = flea("00000001-0000-4000-8000-000000000001", "Pip", 5, 0);
    s.mostTalkedToFlea = s.headlineFlea;
    s.longestRunningFlea = s.headlineFlea;
    s.activeFleaCount = 1;
    s.anniversariesEarned = 1;
    EXPECT_EQ(TroupeLifetimeCardView::subtitle(s), "Pip headlines, 1 flea on the stage today");
    EXPECT_EQ(TroupeLifetimeCardView::footer(s),
              (std::vector<std::string>{"Pip has been with the troupe longest.", "1 anniversaries celebrated."}));
    s.totalMessagesSent = 1;
    s.activeFleaCount = 2;
    EXPECT_EQ(TroupeLifetimeCardView::footer(s)[1], "You talk to Pip more than anyone.");
    EXPECT_EQ(TroupeLifetimeCardView::subtitle(s), "Pip headlines, 2 fleas on the stage today");
}

TEST(TroupeAttentionEnergyTest, TheClampRecoversInAStraightLineAndThenRemovesItself) {
    namespace E = TroupeAttentionEnergy;
    const Date t0 = kRecordsNow;
    E::apply(0.7, 15, t0);
    EXPECT_DOUBLE_EQ(E::currentMultiplier(t0 - 1), 0.7);
    EXPECT_EQ(E::effectiveCeiling(100, t0), 70);
    EXPECT_EQ(E::effectiveCeiling(0, t0), 1);
    EXPECT_DOUBLE_EQ(E::currentMultiplier(t0 + 7.5), 0.85);
    EXPECT_EQ(E::effectiveCeiling(100, t0 + 15), 100);
    EXPECT_FALSE(E::isActive(t0 + 1));  // the clamp ended at the reading above

    E::apply(-0.5, 10, t0);
    EXPECT_DOUBLE_EQ(E::currentMultiplier(t0 + 5), 0.5);
    E::apply(0, 10, t0);
    EXPECT_EQ(E::effectiveCeiling(100, t0), 1);
    EXPECT_LT(E::effectiveCeiling(INT64_MAX, t0 + 9.999), INT64_MAX);  // scaled without overflow
    for (auto [m, r] : std::vector<std::pair<double, double>>{{1.2, 10}, {0.5, 0}, {std::nan(""), 10}}) {
        E::apply(0.5, 10, t0);
        E::apply(m, r, t0);
        EXPECT_FALSE(E::isActive(t0)) << m << " " << r;
    }
}

TEST(TroupeBeatTest, WordsArrivalsMilestonesAndSummaries) {
    EXPECT_EQ(TroupeBeat::arrival(90000).subtitle, "It's been 1 day since you visited this surface.");
    EXPECT_EQ(TroupeBeat::arrival(172800).subtitle, "It's been 2 days since you visited this surface.");
    EXPECT_EQ(TroupeBeat::arrival(7200).subtitle, "It's been 2 hours since you visited this surface.");
    EXPECT_EQ(TroupeBeat::arrival(3600).subtitle, "It's been 1 hour since you visited this surface.");
    EXPECT_EQ(TroupeBeat::arrival(3599).subtitle, "Welcome back.");
    EXPECT_EQ(TroupeBeat::arrival(std::nan("")).subtitle, "Welcome back.");
    EXPECT_EQ(TroupeBeat::arrival(3599).autoDismissAfter, 3.5);

    const auto owl = TroupeBeat::milestone("night_owl", "Studio");
    EXPECT_EQ(owl.title, "\U0001F389 Night owl");
    EXPECT_EQ(owl.subtitle, "On your Studio");
    EXPECT_EQ(TroupeBeat::milestone("__", "").title, "\U0001F389 __");
    EXPECT_EQ(TroupeBeat::milestone("__", "").subtitle, "Somewhere in the troupe");
    EXPECT_EQ(TroupeBeat::milestone("ßig_day", std::nullopt).title, "\U0001F389 SSig day");
}

TEST(TroupeBeatTest, TheOverlayShowsOneBeatAndFoldsAnOverlongQueue) {
    TroupeBeatOverlayModel model;
    auto beat = [](const char* title) { return TroupeBeat{.title = title, .autoDismissAfter = 60}; };
    model.enqueue(beat("A"));
    EXPECT_EQ(model.currentBeat()->title, "A");
    EXPECT_EQ(model.queueDepth(), 0);
    for (const char* t : {"B", "C", "D"}) model.enqueue(beat(t));
    EXPECT_EQ(model.queueDepth(), 3);
    model.enqueue(beat("E"));
    ASSERT_EQ(model.queue().size(), 3u);
    EXPECT_EQ(model.queue()[0].title, "\u2026and 2 more milestones across the troupe");
    EXPECT_EQ(model.queue()[1].title, "D");
    model.enqueue(beat("F"));  // the waiting summary counts as one beat
    EXPECT_EQ(model.queue()[0].title, "\u2026and 2 more milestones across the troupe");
    EXPECT_EQ(model.queue()[2].title, "F");

    model.dismissCurrent();
    EXPECT_EQ(model.currentBeat()->kind, TroupeBeat::Kind::summary);
    EXPECT_EQ(model.queueDepth(), 2);
    model.dismissAll();
    EXPECT_FALSE(model.hasContent());

    // A beat goes by itself after its own time; a cancelled timer dismisses nothing.
    model.enqueue(TroupeBeat{.title = "quick", .autoDismissAfter = 0.05});
    EXPECT_TRUE(testsupport::waitUntil([&] { return !model.hasContent(); }));
    model.enqueue(TroupeBeat{.title = "kept", .autoDismissAfter = 0.05});
    model.dismissAll();
    model.enqueue(beat("later"));
    testsupport::runEventsFor(std::chrono::milliseconds(150));
    EXPECT_EQ(model.currentBeat()->title, "later");
}

TEST(TroupeSurfaceTextTest, RelativePhrasesAndPrettyJson) {
    EXPECT_EQ(RelativeTime::phrase(kRecordsNow + 300, kRecordsNow), "in 5 minutes");
    EXPECT_EQ(RelativeTime::phrase(kRecordsNow - 7200, kRecordsNow), "2 hours ago");
    EXPECT_EQ(RelativeTime::phrase(kRecordsNow - 90000, kRecordsNow), "yesterday");
    EXPECT_EQ(RelativeTime::phrase(kRecordsNow + 0.2, kRecordsNow), "now");

    const nlohmann::json doc = {
        {"b", {1, 2}}, {"a", {{"x", "s:{,}[]\"\\/"}}}, {"e", nlohmann::json::array()}, {"o", nlohmann::json::object()}};
    const std::string compact = writeJson(doc).value();
    const std::string pretty = PrettyJson::of(compact);
    EXPECT_EQ(pretty,
              "{\n  \"a\" : {\n    \"x\" : \"s:{,}[]\\\"\\\\\\/\"\n  },\n  \"b\" : [\n    1,\n    2\n  ],\n"
              "  \"e\" : [],\n  \"o\" : {}\n}");
    EXPECT_EQ(nlohmann::json::parse(pretty), doc);
}

}  // namespace
}  // namespace tinkertent
