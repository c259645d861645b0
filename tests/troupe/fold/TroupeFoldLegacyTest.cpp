// Merging a device's pre-troupe state: new fleas join, known ones stay untouched, counters rise,
// surprises add up, portable settings are taken over.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <limits>

#include "FoldTestSupport.h"

namespace tinkertent {
namespace {

using namespace foldtest;

TroupeLegacyFleaSnapshot legacyFlea(std::uint64_t n, std::int64_t xp, std::vector<std::string> nodes) {
    return {fleaId(n),       "Legacy " + std::to_string(n), 3, "bowler", "unicycle", at(-500), {"calm"}, xp,
            std::move(nodes)};
}

TroupeLegacyStateSnapshot legacyState() {
    TroupeLegacyStateSnapshot l;
    l.originPlatform = "macOS";
    l.originVersion = "2.1";
    l.fleas = {legacyFlea(1, 999, {"n9"}), legacyFlea(2, 999, {}), legacyFlea(3, 40, {"n1", "n2", "n1"})};
    l.stats = TroupeLegacyStatsBlob{5, 500, 7, 3600.5, 12.25, 0};
    l.milestonesEarned = {"first-week", "first-act"};
    l.surpriseEventsFired = {"comet", "rain", "comet"};
    l.portableSettings = {{"theme", TroupeSettingValue::string("legacy")},
                          {"volume", TroupeSettingValue::int_(11)},
                          {"idleStories", TroupeSettingValue::bool_(false)}};
    return l;
}

// Flea 1 live, flea 2 tombstoned; 10 clicks, 100 keystrokes; one milestone, one surprise, a theme.
TroupeSnapshot troupe() {
    auto s = applied({}, {{0, created(1, "Known")},
                          {0, created(2, "Gone")},
                          {1, TroupePayload::fleaDeleted(fleaId(2))},
                          {1, TroupePayload::cumulativeStatTick(TroupeCumulativeStat::clicks, 10)},
                          {1, TroupePayload::cumulativeStatTick(TroupeCumulativeStat::keystrokes, 1000)},
                          {1, TroupePayload::cumulativeStatTick(TroupeCumulativeStat::combos, 4)},
                          {1, TroupePayload::milestoneEarned("first-day")},
                          {1, TroupePayload::surpriseEventFired("comet")},
                          {1, TroupePayload::settingChanged("theme", TroupeSettingValue::string("troupe"))},
                          {1, TroupePayload::settingChanged("cursorTrail", TroupeSettingValue::bool_(true))}});
    return s;
}

TEST(TroupeFoldLegacy, MergesIntoTheTroupe) {
    const auto before = troupe();
    const auto s = applied(before, {{2, TroupePayload::legacyStateSnapshot(legacyState())}});

    // Known fleas, live or tombstoned, are left exactly as they were.
    EXPECT_EQ(s.fleas.at(fleaId(1)), before.fleas.at(fleaId(1)));
    EXPECT_EQ(s.fleas.at(fleaId(2)), before.fleas.at(fleaId(2)));
    // A new one arrives with its experience and nodes (repeats collapsed), and nothing else.
    EXPECT_EQ(s.fleas.at(fleaId(3)), (TroupeFlea{.id = fleaId(3),
                                                 .name = "Legacy 3",
                                                 .bodyColorIndex = 3,
                                                 .hatKind = "bowler",
                                                 .discoveredAct = "unicycle",
                                                 .createdAt = at(-500),
                                                 .traits = {"calm"},
                                                 .xp = 40,
                                                 .unlockedNodeIds = {"n1", "n2"}}));

    // Each counter takes the larger value.
    EXPECT_EQ(s.stats, (TroupeCumulativeStats{10, 1000, 7, 3600.5, 12.25, 4}));
    EXPECT_EQ(s.milestonesEarned, (std::set<std::string>{"first-day", "first-week", "first-act"}));
    EXPECT_EQ(s.surpriseEventsFired, (std::map<std::string, std::int64_t>{{"comet", 3}, {"rain", 1}}));
    // Portable legacy settings replace the troupe's; other keys are ignored; untouched keys stay.
    EXPECT_EQ(s.portableSettings,
              (std::map<std::string, TroupeSettingValue>{{"theme", TroupeSettingValue::string("legacy")},
                                                         {"idleStories", TroupeSettingValue::bool_(false)},
                                                         {"cursorTrail", TroupeSettingValue::bool_(true)}}));
}

TEST(TroupeFoldLegacy, MergedTwiceCountsOnlyTheSurprisesAgain) {
    const auto once = applied(troupe(), {{2, TroupePayload::legacyStateSnapshot(legacyState())}});
    auto twice = applied(once, {{3, TroupePayload::legacyStateSnapshot(legacyState())}});
    EXPECT_EQ(twice.surpriseEventsFired, (std::map<std::string, std::int64_t>{{"comet", 5}, {"rain", 2}}));
    twice.surpriseEventsFired = once.surpriseEventsFired;
    twice.lastEventTs = once.lastEventTs;
    EXPECT_EQ(twice, once);

    // Through the fold: two events with different ids both apply.
    Log log;
    log.add(1, TroupePayload::legacyStateSnapshot(legacyState()));
    log.add(2, TroupePayload::legacyStateSnapshot(legacyState()));
    EXPECT_EQ(log.folded().surpriseEventsFired.at("comet"), 4);
}

TEST(TroupeFoldLegacy, WithoutStatsTheCountersStayAndHugeValuesStayFinite) {
    auto legacy = legacyState();
    legacy.stats.reset();
    EXPECT_EQ(applied(troupe(), {{2, TroupePayload::legacyStateSnapshot(legacy)}}).stats, troupe().stats);

    legacy.stats =
        TroupeLegacyStatsBlob{std::numeric_limits<std::int64_t>::max(), 0, 0, std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN(), 0};
    const auto s = applied(troupe(), {{2, TroupePayload::legacyStateSnapshot(legacy)}});
    EXPECT_EQ(s.stats.clicks, 9223372036854775807.0);
    EXPECT_EQ(s.stats.hoursSeconds, std::numeric_limits<double>::max());
    EXPECT_EQ(s.stats.mouseDistance, 0);  // not a number is not larger
    EXPECT_TRUE(writeJson(s.toJson()).ok());
}

TEST(TroupeFoldLegacy, SurpriseCountsStopAtTheMaximum) {
    TroupeSnapshot start;
    start.surpriseEventsFired["comet"] = std::numeric_limits<std::int64_t>::max() - 1;
    const auto s = applied(start, {{1, TroupePayload::legacyStateSnapshot(legacyState())}});
    EXPECT_EQ(s.surpriseEventsFired.at("comet"), std::numeric_limits<std::int64_t>::max());
}

}  // namespace
}  // namespace tinkertent
