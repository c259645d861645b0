// The ring of spoken lines: its cap, and the counts the tray, auto-spotlight and the diary
// line take over it.

#include <gtest/gtest.h>

#include "host/SpokenLineRing.h"
#include "platform/foundation/Uuid.h"

namespace tinkertent {
namespace {

using Count = SpokenLineRing::SpeakerCount;

const Date kNow = Date::fromReference(800000000);

RecentLine line(const std::string& who, Date at, std::string text = "hup") {
    return {.fleaID = who, .action = AgentAction::applaud, .line = std::move(text), .at = at};
}

TEST(SpokenLineRing, KeepsTheNewestFiftyOldestFirst) {
    SpokenLineRing ring;
    for (int i = 0; i < 51; ++i) ring.record(line("Pip", kNow, std::to_string(i)));
    ASSERT_EQ(ring.lines().size(), 50u);
    EXPECT_EQ(ring.lines().front().line, "1");
    EXPECT_EQ(ring.lines().back().line, "50");
}

TEST(SpokenLineRing, CountsTheLinesOfAWindowWithLinesFromTheFutureIncluded) {
    SpokenLineRing ring;
    for (double age : {10.0, 59.0, 60.0, 61.0, -5.0}) ring.record(line("Pip", kNow - age));
    EXPECT_EQ(ring.countInLast(60, kNow), 4);
    EXPECT_EQ(ring.countInLast(0, kNow), 1);
    EXPECT_EQ(SpokenLineRing().countInLast(60, kNow), 0);
}

TEST(SpokenLineRing, CountsResidentsInTheOrderTheyFirstSpokeAndLeavesCustomFleasOut) {
    SpokenLineRing ring;
    const std::string custom = Uuid::random().toString();
    ring.record(line("Rex", kNow - 61));  // too old
    ring.record(line(custom, kNow - 1));
    ring.record(line("Dot", kNow - 30));
    ring.record(line("Rex", kNow - 20));
    ring.record(line("rex", kNow - 20));  // no resident: names match exactly
    ring.record(line("Dot", kNow + 5));
    ring.record(line("Rex", kNow));
    EXPECT_EQ(ring.residentCountsInLast(60, kNow), (std::vector<Count>{{"Dot", 2}, {"Rex", 2}}));
    EXPECT_EQ(ring.residentCountsInLast(3600, kNow), (std::vector<Count>{{"Rex", 3}, {"Dot", 2}}));
}

}  // namespace
}  // namespace tinkertent
