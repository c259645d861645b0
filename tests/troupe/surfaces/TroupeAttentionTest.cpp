// The launch's troupe decisions: arrival, drowsiness, pending milestones, and the launch steps
// that remember and announce an arrival and acknowledge milestones.
#include <gtest/gtest.h>

#include "SurfacesTestSupport.h"
#include "troupe/surfaces/TroupeAttention.h"
#include "troupe/surfaces/TroupeWatchBridge.h"

namespace tinkertent {
namespace {

namespace A = TroupeAttention;
using testsupport::Installation;
using testsupport::TempDir;

const Uuid kThis = *Uuid::parse("AAAAAAAA-1111-4111-8111-AAAAAAAAAAAA");
const Uuid kOther = *Uuid::parse("BBBBBBBB-2222-4222-8222-BBBBBBBBBBBB");
const Date kNow = Date::fromReference(800'000'000);

TroupeSnapshot seenAgo(double seconds) {
    TroupeSnapshot s;
    s.devices[kThis] = TroupeDeviceSeen{.deviceId = kThis, .lastSeen = kNow - seconds};
    return s;
}

TEST(TroupeAttentionTest, ArrivalPlaysAfterAnHourAwayAndNotWithinSixHoursOfTheLastCue) {
    struct Case {
        double away;
        std::optional<double> shownAgo;
        bool plays;
    };
    const Case cases[] = {
        {3599.9, std::nullopt, false}, {3600, std::nullopt, true}, {3600, 21600, true},
        {7200, 21599, false},          {7200, -60, false},  // a cue "in the future": the clock went back
        {-30, std::nullopt, false},                         // last seen in the future
    };
    for (const auto& c : cases) {
        const auto shown = c.shownAgo ? std::optional<Date>(kNow - *c.shownAgo) : std::nullopt;
        const auto d = A::arrivalDecision(seenAgo(c.away), kThis, kNow, shown);
        EXPECT_EQ(d.shouldPlay, c.plays) << c.away << " away";
        EXPECT_NEAR(d.gapSeconds, c.away, 1e-6);
        EXPECT_EQ(d.lastSeen, kNow - c.away);
    }
    // A device the troupe has never seen gets nothing.
    EXPECT_EQ(A::arrivalDecision(TroupeSnapshot{}, kThis, kNow, std::nullopt), A::ArrivalDecision{});
}

TEST(TroupeAttentionTest, DrowsinessIsAStepAtFourHours) {
    EXPECT_EQ(A::drowsyMultiplier(seenAgo(14399), kThis, kNow), 1.0);
    EXPECT_EQ(A::drowsyMultiplier(seenAgo(14400), kThis, kNow), 0.7);
    EXPECT_EQ(A::drowsyMultiplier(seenAgo(-100), kThis, kNow), 1.0);
    EXPECT_EQ(A::drowsyMultiplier(TroupeSnapshot{}, kThis, kNow), 1.0);
}

TEST(TroupeAttentionTest, PendingMilestonesAreThoseThisDeviceHasNotAcknowledgedInCodePointOrder) {
    TroupeSnapshot s;
    s.milestonesEarned = {"b", "a10", "a2"};
    s.milestoneAcksByDevice["a2"] = {kThis};
    s.milestoneAcksByDevice["b"] = {kOther};
    EXPECT_EQ(A::pendingCrossDeviceMilestones(s, kThis), (std::vector<std::string>{"a10", "b"}));
    const auto appear = A::onAppear(s, kThis, kNow, std::nullopt);
    EXPECT_EQ(appear.pendingMilestones, (std::vector<std::string>{"a10", "b"}));
    EXPECT_EQ(appear.drowsyMultiplier, 1.0);

    s.surpriseEventsFired["confetti"] = 2;
    EXPECT_TRUE(A::surpriseEventEligible(s, "confetti", 3, false));
    EXPECT_FALSE(A::surpriseEventEligible(s, "confetti", 2, true));
    EXPECT_TRUE(A::surpriseEventEligible(s, "never", 1, false));
    EXPECT_FALSE(A::surpriseEventEligible(s, "never", 0, false));
}

// The launch's troupe steps, in their order, over a real store.
void launch(Installation& at, Date now) {
    TroupeStore& store = at.store();
    const TroupeSnapshot before = store.snapshot();
    store.markSessionStart("Desk", now);
    const auto decision = A::onAppear(before, store.deviceId(), now, A::lastArrivalShownAt(at.prefs()));
    if (decision.arrival.shouldPlay) A::recordArrival(at.prefs(), at.centre(), now, decision.arrival.gapSeconds);
    if (!decision.pendingMilestones.empty()) store.acknowledgeMilestones(decision.pendingMilestones);
    TroupeWatchBridge::writeSummary(
        TroupeWatchBridge::makeSummary(store.snapshot(), store.deviceId(), std::nullopt, now), at.prefs());
}

TEST(TroupeAttentionTest, ALaunchTwoHoursAfterTheLastSessionArrivesOnceAndAcknowledgesMilestones) {
    TempDir dir;
    const Date start = SystemClock::shared().now();
    Installation at(dir.path());
    std::vector<double> gaps;
    at.centre().addObserver(A::arrivalNotification,
                            [&](const Notification& n) { gaps.push_back(n.userInfo["gapSeconds"].get<double>()); });
    at.store().markSessionStart("Desk", start - 3 * 3600);
    at.store().markSessionEnd(start - 2 * 3600);
    ASSERT_TRUE(at.store().appendKind(TroupePayload::milestoneEarned("first_flea")).ok());

    launch(at, start);
    ASSERT_EQ(gaps.size(), 1u);
    EXPECT_NEAR(gaps[0], 7200, 1);
    EXPECT_EQ(A::lastArrivalShownAt(at.prefs()), start);
    EXPECT_TRUE(at.store().snapshot().hasAcknowledgedMilestone("first_flea", at.store().deviceId()));
    EXPECT_EQ(TroupeWatchBridge::currentSummary(at.prefs())->pendingMilestoneCount, 0);

    // A relaunch a minute later: this launch's own session start makes the gap small.
    launch(at, start + 60);
    EXPECT_EQ(gaps.size(), 1u);

    // Acknowledging again appends an event; the state stays.
    const auto count = at.store().snapshot().eventCount;
    const auto acks = at.store().snapshot().milestoneAcksByDevice;
    at.store().acknowledgeMilestones({"first_flea"});
    EXPECT_EQ(at.store().snapshot().eventCount, count + 1);
    EXPECT_EQ(at.store().snapshot().milestoneAcksByDevice, acks);
}

TEST(TroupeAttentionTest, ALastArrivalTimeThatIsNotADateCountsAsNone) {
    TempDir dir;
    Installation at(dir.path());
    at.prefs().set(A::arrivalShownAtKey, "yesterday");
    EXPECT_FALSE(A::lastArrivalShownAt(at.prefs()).has_value());
    at.prefs().set(A::arrivalShownAtKey, kNow);
    EXPECT_EQ(A::lastArrivalShownAt(at.prefs()), kNow);
}

}  // namespace
}  // namespace tinkertent
