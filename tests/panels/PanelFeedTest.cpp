// The panels' ages, counts and per-minute sums, from plain lines.

#include <gtest/gtest.h>

#include <numeric>

#include "panels/PanelFeed.h"

namespace tinkertent {
namespace {

using namespace PanelFeed;

const Date feedNow = Date::fromReference(800'000'000);

RecentLine line(const std::string& flea, std::optional<AgentAction> action, double ageSeconds) {
    return RecentLine{.fleaID = flea, .action = action, .line = flea + " says", .at = feedNow - ageSeconds};
}

TEST(PanelFeedTest, EachPanelWritesAgesAtItsThresholds) {
    struct Case {
        double seconds;
        std::string thoughts, innerLife, chip, timeline, inspector;
    };
    const Case cases[] = {
        {-30, "just now", "0s ago", "now", "0s ago", "0s"},   {0, "just now", "0s ago", "now", "0s ago", "0s"},
        {4.9, "just now", "4s ago", "now", "4s ago", "4s"},   {5, "5s ago", "5s ago", "now", "5s ago", "5s"},
        {59, "59s ago", "59s ago", "now", "59s ago", "59s"},  {59.9, "59s ago", "59s ago", "now", "59s ago", "59s"},
        {60, "1m ago", "1m ago", "1m", "1m ago", "1m"},       {3599, "59m ago", "59m ago", "59m", "59m ago", "59m"},
        {3600, "1h ago", "60m ago", "60m", "1h ago", "1h"},   {7200, "2h ago", "120m ago", "120m", "2h ago", "2h"},
        {7300, "2h ago", "121m ago", "121m", "2h ago", "2h"}, {7500, "2h ago", "125m ago", "125m", "2h ago", "2h"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(thoughtsAge(c.seconds), c.thoughts);
        EXPECT_EQ(innerLifeAge(c.seconds), c.innerLife);
        EXPECT_EQ(chipAge(c.seconds), c.chip);
        EXPECT_EQ(wholeAge(c.seconds, " ago"), c.timeline);
        EXPECT_EQ(wholeAge(c.seconds, ""), c.inspector);
    }
}

TEST(PanelFeedTest, DayStatsCountTheWholeRingByAction) {
    const std::vector<RecentLine> ring = {line("Pip", AgentAction::perform_signature, 10),
                                          line("Pip", AgentAction::attempt_bit, 10),
                                          line("Zing", AgentAction::attempt_bit, 90000),
                                          line("Dot", AgentAction::initiate_duet, 1),
                                          line("Rex", AgentAction::refuse, 1),
                                          line("Nova", RecentLine::diary, 1),
                                          line("Nova", AgentAction::applaud, 1)};
    EXPECT_EQ(dayStats(ring),
              (DayStats{.total = 7, .signatures = 1, .bits = 2, .duets = 1, .refusals = 1, .diary = 1}));
    EXPECT_EQ(dayStats({}), DayStats{});
}

TEST(PanelFeedTest, PerMinuteBucketsRunFromTheOldestMinuteToNow) {
    const std::vector<RecentLine> ring = {
        line("Pip", AgentAction::applaud, 0),    line("Pip", AgentAction::applaud, 59.9),
        line("Zing", AgentAction::applaud, 61),  line("Pip", AgentAction::applaud, 3599),
        line("Pip", AgentAction::applaud, 3600), line("Pip", AgentAction::applaud, -1)};
    const auto all = perMinute(ring, 60, feedNow);
    ASSERT_EQ(all.size(), 60u);
    EXPECT_EQ(all[59], 2);  // now and 59.9 s ago: the current minute
    EXPECT_EQ(all[58], 1);  // 61 s ago
    EXPECT_EQ(all[0], 1);   // 3599 s ago; an hour old and the future are left out
    EXPECT_EQ(std::accumulate(all.begin(), all.end(), std::int64_t{0}), 4);

    const auto pip = perMinute(ring, 60, feedNow, std::string("Pip"));
    EXPECT_EQ(pip[58], 0);
    EXPECT_EQ(pip[59], 2);
    EXPECT_EQ(perMinute(ring, 30, feedNow).size(), 30u);
    EXPECT_TRUE(perMinute(ring, 0, feedNow).empty());
}

}  // namespace
}  // namespace tinkertent
