// The fold as a whole: canonical order, repeated ids, newer schema versions, the event count and
// last event time, live application against a reload, and checkpoints in the middle of a log.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <limits>

#include "FoldTestSupport.h"

namespace tinkertent {
namespace {

using namespace foldtest;

std::vector<Uuid> idsOf(const std::vector<TroupeEvent>& events) {
    std::vector<Uuid> out;
    for (const auto& e : events) out.push_back(e.id);
    return out;
}

TEST(TroupeFold, EmptyLogFoldsToTheEmptySnapshot) {
    const auto s = TroupeFold::fold(std::vector<TroupeEvent>{});
    EXPECT_EQ(s, TroupeSnapshot{});
    EXPECT_EQ(s.eventCount, 0);
    EXPECT_FALSE(s.lastEventTs);
}

TEST(TroupeFold, SortedOrdersByTimeThenIdTextAndIsStable) {
    const Uuid low = *Uuid::parse("0AFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF");
    const Uuid high = *Uuid::parse("a0000000-0000-0000-0000-000000000000");  // text "A0..." sorts after "0A..."
    // Two events share both time and id: they keep their input order (told apart by their payload).
    const auto twinA = event(high, 5, TroupePayload::milestoneEarned("first"));
    const auto twinB = event(high, 5, TroupePayload::milestoneEarned("second"));
    const std::vector<TroupeEvent> input{
        event(low, 9, TroupePayload::milestoneEarned("late")),   twinA,
        event(low, -3, TroupePayload::milestoneEarned("early")),  // before the reference time
        event(low, 5, TroupePayload::milestoneEarned("tie")),    twinB,
    };
    const auto copy = input;
    const auto out = TroupeFold::sorted(input);
    EXPECT_EQ(input, copy);
    ASSERT_EQ(out.size(), 5u);
    EXPECT_EQ(out[0], input[2]);
    EXPECT_EQ(out[1], input[3]);
    EXPECT_EQ(out[2], twinA);
    EXPECT_EQ(out[3], twinB);
    EXPECT_EQ(out[4], input[0]);

    // The same order holds when the twins arrive the other way round, apart from the twins.
    const auto reversed = TroupeFold::sorted(std::vector<TroupeEvent>(input.rbegin(), input.rend()));
    EXPECT_EQ(idsOf(reversed), idsOf(out));
    EXPECT_EQ(reversed[2], twinB);
}

TEST(TroupeFold, RepeatedIdsApplyOnlyTheFirstInOrder) {
    const Uuid id = eventId(7);
    const auto s = TroupeFold::fold(std::vector<TroupeEvent>{
        event(eventId(1), 0, created(1)),
        event(id, 20, TroupePayload::fleaRenamed(fleaId(1), "Later")),
        event(id, 10, TroupePayload::fleaRenamed(fleaId(1), "Earlier")),
        event(id, 10, TroupePayload::fleaRenamed(fleaId(1), "Earlier")),
    });
    EXPECT_EQ(s.fleas.at(fleaId(1)).name, "Earlier");
    EXPECT_EQ(s.eventCount, 2);
    EXPECT_EQ(s.lastEventTs, at(10));  // the skipped repeat does not raise it
}

TEST(TroupeFold, NewerSchemaVersionsAreSkippedWithoutHoldingTheirId) {
    const Uuid id = eventId(9);
    const auto s = TroupeFold::fold(std::vector<TroupeEvent>{
        event(eventId(1), 0, created(1)),
        event(id, 5, TroupePayload::fleaRenamed(fleaId(1), "From the future"), deviceId(1), 2),
        event(id, 6, TroupePayload::fleaRenamed(fleaId(1), "Supported")),
        event(eventId(2), 50, TroupePayload::milestoneEarned("m"), deviceId(1), 3),
    });
    EXPECT_EQ(s.fleas.at(fleaId(1)).name, "Supported");
    EXPECT_TRUE(s.milestonesEarned.empty());
    EXPECT_EQ(s.eventCount, 2);
    EXPECT_EQ(s.lastEventTs, at(6));
}

TEST(TroupeFold, ApplyRaisesLastEventTimeOnlyAndNeverCounts) {
    TroupeSnapshot s;
    s.eventCount = 5;
    s = applied(s, {{30, created(1)}, {10, TroupePayload::fleaRenamed(fleaId(1), "Old news")}, {30, xp(1, 4)}});
    // The older rename is still applied by its rule; the time stays at the latest.
    EXPECT_EQ(s.fleas.at(fleaId(1)).name, "Old news");
    EXPECT_EQ(s.fleas.at(fleaId(1)).xp, 4);
    EXPECT_EQ(s.lastEventTs, at(30));
    EXPECT_EQ(s.eventCount, 5);
}

TEST(TroupeFold, ArrivalOrderCanDifferFromTheReloadedFold) {
    Log log;
    log.add(100, TroupePayload::fleaRenamed(fleaId(1), "Renamed"));  // arrives first, happened later
    log.add(50, created(1, "First"));

    TroupeSnapshot live;
    for (const auto& e : log.events) TroupeFold::apply(e, live);
    EXPECT_EQ(live.fleas.at(fleaId(1)).name, "First");

    const auto loaded = log.folded();
    EXPECT_EQ(loaded.fleas.at(fleaId(1)).name, "Renamed");
    EXPECT_EQ(loaded.eventCount, 2);
}

TEST(TroupeFold, CheckpointReplacesEverythingBeforeIt) {
    TroupeSnapshot stored;
    stored.fleas.emplace(
        fleaId(2),
        TroupeFlea{.id = fleaId(2), .name = "Stored", .hatKind = "cap", .discoveredAct = "cannon", .createdAt = at(0)});
    stored.relationshipsByFlea[fleaId(2)][fleaId(3)] = 7;
    stored.eventCount = 1000;
    stored.lastEventTs = at(15);
    stored.milestonesEarned = {"from-checkpoint"};

    Log log;
    log.add(10, created(1, "Before"));
    log.add(12, TroupePayload::milestoneEarned("before"));
    log.add(20, TroupePayload::checkpoint(TroupeCheckpointPayload(stored, at(20))));
    log.add(30, xp(2, 5));
    log.add(40, created(3, "After"));

    const auto s = log.folded();
    EXPECT_FALSE(s.fleas.contains(fleaId(1)));
    EXPECT_EQ(s.milestonesEarned, std::set<std::string>{"from-checkpoint"});
    EXPECT_EQ(s.fleas.at(fleaId(2)).xp, 5);
    EXPECT_EQ(s.fleas.at(fleaId(3)).name, "After");
    EXPECT_EQ(s.relationshipsByFlea, stored.relationshipsByFlea);
    EXPECT_EQ(s.eventCount, 5);  // every event the fold applied, not the stored 1000
    EXPECT_EQ(s.lastEventTs, at(40));

    // Applied alone, the checkpoint brings in its stored time and count.
    TroupeSnapshot live;
    TroupeFold::apply(log.events[2], live);
    EXPECT_EQ(live, stored);
}

}  // namespace
}  // namespace tinkertent
