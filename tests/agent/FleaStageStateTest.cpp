// How an intent becomes a flea's stage state, how it runs out, and how the store refuses a player
// in character.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

#include "AgentTestSupport.h"
#include "agent/FleaAgentExecutor.h"
#include "agent/FleaStageStateStore.h"
#include "platform/foundation/JsonWriter.h"

namespace tinkertent {
namespace {

using namespace agenttest;
using A = AgentAction;
using Decision = FleaStageStateStore::PlayerActionDecision;

const Date kStart = kDay + 3600;

FleaStageState resting(std::string id = "Pip") { return FleaStageState::make(std::move(id), "tightrope"); }

FleaStageState placedAt(double x, double y) {
    auto s = resting();
    s.position = AgentPosition(x, y);
    return s;
}

// ----- executor ---------------------------------------------------------------------------------------

TEST(FleaAgentExecutor, WatchingStandsStillBesideItsPartner) {
    const auto s = FleaAgentExecutor::apply(intentOf(A::watch_flea, 2, "Zing"), resting(), kStart, std::nullopt);
    FleaStageState expected = resting();
    expected.current_action = A::watch_flea;
    expected.current_pose = AgentPose::attentive;
    expected.intent_started_at = kStart;
    expected.intent_duration_seconds = 1.0;
    expected.cooldown_until = kStart + 1.0;
    expected.interaction_partner_id = "Zing";
    EXPECT_EQ(s, expected);
}

TEST(FleaAgentExecutor, PosesPositionsAndTemporaryActsByAction) {
    struct Case {
        A action;
        AgentPose pose;
        std::optional<std::string> tempAct;
        bool moves;
    };
    const std::vector<Case> cases{
        {A::perform_assigned_act, AgentPose::idle, {}, false},
        {A::perform_signature, AgentPose::idle, {}, false},
        {A::attempt_bit, AgentPose::idle, {}, false},
        {A::refuse, AgentPose::headShake, {}, false},
        {A::applaud, AgentPose::clapping, {}, false},
        {A::sit, AgentPose::sitting, {}, false},
        {A::sleep, AgentPose::sleeping, {}, false},
        {A::pre_action_ritual, AgentPose::ritual, "pre_action_ritual", false},
        {A::wander_to, AgentPose::walking, {}, true},
        {A::join_flea, AgentPose::walking, {}, true},
        {A::micro_story_role, AgentPose::microStory, "micro_story", true},
        {A::initiate_duet, AgentPose::duet, "duet", true},
    };
    FleaStageState busy = placedAt(0.2, 0.3);
    busy.target_position = AgentPosition(0.9, 0.9);
    busy.temp_act_override = "duet";
    for (const auto& c : cases) {
        const auto s = FleaAgentExecutor::apply(intentOf(c.action, 2), busy, kStart, std::nullopt);
        EXPECT_EQ(s.current_pose, c.pose) << enumName(c.action);
        EXPECT_EQ(s.temp_act_override, c.tempAct) << enumName(c.action);
        EXPECT_EQ(s.position.has_value(), c.moves) << enumName(c.action);
        if (!c.moves) {
            EXPECT_FALSE(s.target_position) << enumName(c.action);
        }
    }
}

TEST(FleaAgentExecutor, WanderingStartsFromTheStartPositionOrWhereTheFleaStands) {
    const auto intent = intentOf(A::wander_to, 3, std::nullopt, AgentPosition(0.9, 0.2));
    const auto fromRest = FleaAgentExecutor::apply(intent, resting(), kStart, std::nullopt);
    EXPECT_EQ(fromRest.position, AgentPosition(0.5, 0.6));
    EXPECT_EQ(fromRest.target_position, AgentPosition(0.9, 0.2));
    EXPECT_EQ(FleaAgentExecutor::apply(intent, placedAt(0.1, 0.1), kStart, std::nullopt).position,
              AgentPosition(0.1, 0.1));
}

TEST(FleaAgentExecutor, JoiningHeadsJustBesideThePartner) {
    const auto join = intentOf(A::join_flea, 2, "Zing");
    EXPECT_EQ(FleaAgentExecutor::apply(join, resting(), kStart, AgentPosition(0.98, 0.4)).target_position,
              AgentPosition(1.0, 0.4));
    const auto beside = FleaAgentExecutor::apply(join, resting(), kStart, AgentPosition(0.3, 0.4)).target_position;
    ASSERT_TRUE(beside);
    EXPECT_DOUBLE_EQ(beside->x_norm, 0.35);
    EXPECT_DOUBLE_EQ(beside->y_norm, 0.4);
    EXPECT_FALSE(FleaAgentExecutor::apply(join, resting(), kStart, std::nullopt).target_position);
    FleaStageState heading = resting();
    heading.target_position = AgentPosition(0.7, 0.7);
    EXPECT_EQ(FleaAgentExecutor::apply(join, heading, kStart, std::nullopt).target_position, AgentPosition(0.7, 0.7));
    const auto ownTarget = intentOf(A::join_flea, 2, "Zing", AgentPosition(0.2, 0.8));
    EXPECT_EQ(FleaAgentExecutor::apply(ownTarget, heading, kStart, std::nullopt).target_position,
              AgentPosition(0.2, 0.8));
}

TEST(FleaAgentExecutor, DuetsMeetHalfwayOnlyWhenBothPositionsAreKnown) {
    const auto duet = intentOf(A::initiate_duet, 4, "Zing");
    const auto fromRest = FleaAgentExecutor::apply(duet, resting(), kStart, AgentPosition(0.6, 0.8));
    EXPECT_EQ(fromRest.target_position, AgentPosition(0.5, 0.55));
    EXPECT_EQ(fromRest.position, AgentPosition(0.5, 0.6));
    const auto met = FleaAgentExecutor::apply(duet, placedAt(0.2, 0.4), kStart, AgentPosition(0.6, 0.8));
    ASSERT_TRUE(met.target_position);
    EXPECT_DOUBLE_EQ(met.target_position->x_norm, 0.4);
    EXPECT_DOUBLE_EQ(met.target_position->y_norm, 0.6);
}

TEST(FleaAgentExecutor, ProgressAndExpiry) {
    const auto s = FleaAgentExecutor::apply(intentOf(A::wander_to, 2), resting(), kStart, std::nullopt);
    struct Case {
        double at;
        double progress;
    };
    for (const Case c : {Case{-1, 0}, Case{0, 0}, Case{0.25, 0.15625}, Case{0.5, 0.5}, Case{1.0, 1}, Case{9, 1}}) {
        EXPECT_DOUBLE_EQ(FleaAgentExecutor::pathProgress(s, kStart + c.at), c.progress) << c.at;
    }
    EXPECT_TRUE(FleaAgentExecutor::intentExpired(resting(), kStart));
    EXPECT_FALSE(FleaAgentExecutor::intentExpired(s, kStart + 0.999));
    EXPECT_TRUE(FleaAgentExecutor::intentExpired(s, kStart + 1.0));
    EXPECT_EQ(FleaAgentExecutor::clearIfExpired(s, kStart + 0.999), s);
    EXPECT_EQ(FleaAgentExecutor::clearIfExpired(s, kStart + 1.0), resting());

    AgentIntent instant = intentOf(A::sit);
    instant.duration_ticks = 0;  // as decoded: no normalisation
    const auto zero = FleaAgentExecutor::apply(instant, resting(), kStart, std::nullopt);
    EXPECT_EQ(zero.intent_duration_seconds, 0);
    EXPECT_EQ(zero.cooldown_until, kStart);
    EXPECT_TRUE(FleaAgentExecutor::intentExpired(zero, kStart));
    EXPECT_EQ(FleaAgentExecutor::pathProgress(zero, kStart), 1);
    EXPECT_TRUE(FleaAgentTickSeconds == 0.5 && FleaAgent::featureFlag);
}

TEST(FleaStageState, PosesReadOnlyTheirExactNamesAndJsonLeavesOutWhatIsAbsent) {
    EXPECT_EQ(enumFromName<AgentPose>("headShake"), AgentPose::headShake);
    EXPECT_FALSE(enumFromName<AgentPose>("headshake"));
    EXPECT_FALSE(enumFromName<AgentPose>("head_shake"));
    EXPECT_EQ(writeJson(resting().toJson()).value(),
              R"({"flea_id":"Pip","assigned_act":"tightrope","current_pose":"idle"})");
    const auto s = FleaAgentExecutor::apply(intentOf(A::initiate_duet, 4, "Zing"), resting(), kStart, std::nullopt);
    EXPECT_EQ(decodeJson<FleaStageState>(writeJson(s.toJson()).value()).value(), s);
}

// ----- the store ----------------------------------------------------------------------------------------

class StageStoreTest : public ::testing::Test {
protected:
    StageStoreTest() : store(telemetry.sink(), clock) { store.registerFlea("Pip", "tightrope"); }

    void doing(A action, Date at, std::int64_t ticks = 2) {
        store.apply({.flea_id = "Pip", .intent = intentOf(action, ticks), .scored_at = at}, at);
    }
    Decision tap(Date at, bool shift = false) { return store.requestPlayerAction("Pip", "tap", shift, at); }

    TelemetryRecorder telemetry;
    ManualClock clock{kStart};
    FleaStageStateStore store;
};

TEST_F(StageStoreTest, UnknownFleasAreCountedAndAccepted) {
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(store.requestPlayerAction("ghost", "tap", false, kStart), Decision::accepted());
        EXPECT_EQ(store.playerActionStats("ghost").attempts, i);
    }
    store.apply({.flea_id = "ghost", .intent = intentOf(A::sit), .scored_at = kStart}, kStart);
    EXPECT_FALSE(store.state("ghost"));
}

TEST_F(StageStoreTest, TheEighthAttemptDuringARefusalIsRefusedAndSentOnce) {
    doing(A::wander_to, kStart);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(tap(kStart + 0.1), Decision::accepted()) << i;
    doing(A::refuse, kStart + 1, 1);
    const Decision refused = tap(kStart + 1.2);
    EXPECT_EQ(refused, Decision::refused("in-character refusal \u2014 player can long-press to override"));
    EXPECT_EQ(store.playerActionStats("Pip"), (FleaStageStateStore::PlayerActionStats{8, 1, 0}));
    ASSERT_EQ(telemetry.events.size(), 1u);
    EXPECT_EQ(telemetry.events[0].first, "flea_agent_refusal");
    EXPECT_EQ(telemetry.events[0].second, (TelemetryProperties{{"flea_id", "Pip"}, {"action_id", "tap"}}));

    // Attempts 9 to 15 go through even during a refusal; the sixteenth is refused.
    for (int i = 9; i <= 15; ++i) EXPECT_EQ(tap(kStart + 1.3), Decision::accepted()) << i;
    EXPECT_EQ(tap(kStart + 1.4).kind, Decision::Kind::refused);
    // Exactly at the end of the refusal the player gets through, whatever the counts.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(tap(kStart + 1.5), Decision::accepted());
}

TEST_F(StageStoreTest, ShiftOverridesAndForgivesOneRefusal) {
    for (int i = 0; i < 7; ++i) tap(kStart);
    doing(A::refuse, kStart, 1);
    ASSERT_EQ(tap(kStart + 0.1).kind, Decision::Kind::refused);
    EXPECT_EQ(tap(kStart + 0.2, true), Decision::acceptedViaOverride());
    EXPECT_EQ(store.playerActionStats("Pip"), (FleaStageStateStore::PlayerActionStats{8, 0, 1}));
    EXPECT_EQ(tap(kStart + 0.3).kind, Decision::Kind::refused);  // attempts already reach 8 again

    EXPECT_EQ(store.requestPlayerAction("stranger", "tap", true, kStart), Decision::acceptedViaOverride());
    EXPECT_EQ(store.playerActionStats("stranger"), (FleaStageStateStore::PlayerActionStats{0, 0, 1}));

    store.resetRefusalCounters();
    EXPECT_EQ(store.playerActionStats("Pip"), (FleaStageStateStore::PlayerActionStats{0, 0, 1}));
}

TEST_F(StageStoreTest, RegistrationKeepsTheFirstActAndCountersOutliveIt) {
    doing(A::sit, kStart);
    store.registerFlea("Pip", "cannon");
    EXPECT_EQ(store.state("Pip")->assigned_act, "tightrope");
    EXPECT_EQ(store.state("Pip")->current_action, A::sit);
    tap(kStart);
    store.unregister("Pip");
    EXPECT_FALSE(store.state("Pip"));
    store.registerFlea("Pip", "cannon");
    EXPECT_EQ(store.state("Pip"), FleaStageState::make("Pip", "cannon"));
    EXPECT_EQ(store.playerActionStats("Pip").attempts, 1);
}

TEST_F(StageStoreTest, AllStatesComeByIdAndExpiredIntentsRunOut) {
    FleaStageStateStore empty(AgentTelemetrySink{});
    EXPECT_TRUE(empty.allStates().empty());
    for (const char* id : {"Zing", "Blaze", "3C1E-custom"}) store.registerFlea(id, "cannon");
    std::vector<std::string> ids;
    for (const auto& s : store.allStates()) ids.push_back(s.flea_id);
    EXPECT_EQ(ids, (std::vector<std::string>{"3C1E-custom", "Blaze", "Pip", "Zing"}));

    doing(A::sit, kStart, 1);  // until kStart + 0.5
    store.apply({.flea_id = "Zing", .intent = intentOf(A::sleep, 4), .scored_at = kStart}, kStart);
    store.tickFrame(kStart + 0.5);
    EXPECT_EQ(store.state("Pip"), FleaStageState::make("Pip", "tightrope"));
    EXPECT_EQ(store.state("Zing")->current_action, A::sleep);
}

// The host passes the clock's own date as "now"; the user sets the system clock an hour back or
// forward while a refusal runs.
TEST(FleaStageStateStore, SettingTheWallClockNeitherHoldsNorEndsARunningIntent) {
    for (const double jump : {-3600.0, 3600.0}) {
        SCOPED_TRACE(jump);
        ManualClock clock{kStart};
        FleaStageStateStore store(AgentTelemetrySink{}, clock);
        store.registerFlea("Pip", "tightrope");
        const auto tap = [&] { return store.requestPlayerAction("Pip", "tap", false, clock.now()).kind; };
        for (int i = 1; i <= 7; ++i) tap();
        store.apply({.flea_id = "Pip", .intent = intentOf(A::refuse, 4), .scored_at = clock.now()},
                    clock.now());  // 2 s

        clock.advance(1);
        clock.setWall(clock.now() + jump);
        // Halfway through, the refusal still runs and refuses the eighth attempt.
        store.tickFrame(clock.now());
        EXPECT_EQ(store.state("Pip")->current_action, A::refuse);
        EXPECT_EQ(tap(), Decision::Kind::refused);

        // Two seconds after it began it is over: every tap gets through, whatever the count, and
        // the tick returns the flea to rest.
        clock.advance(1);
        for (int i = 9; i <= 16; ++i) EXPECT_EQ(tap(), Decision::Kind::accepted) << i;
        store.tickFrame(clock.now());
        EXPECT_EQ(store.state("Pip"), FleaStageState::make("Pip", "tightrope"));
    }
}

TEST_F(StageStoreTest, APartnerPlacedEarlierInTheStepGuidesAJoin) {
    store.registerFlea("Zing", "cannon");
    store.apply({.flea_id = "Zing",
                 .intent = intentOf(A::wander_to, 3, std::nullopt, AgentPosition(0.9, 0.9)),
                 .scored_at = kStart},
                kStart);
    store.apply({.flea_id = "Pip", .intent = intentOf(A::join_flea, 2, "Zing"), .scored_at = kStart}, kStart);
    const auto target = store.state("Pip")->target_position;
    ASSERT_TRUE(target);
    EXPECT_DOUBLE_EQ(target->x_norm, 0.55);  // beside Zing's start position (0.5, 0.6)
    EXPECT_DOUBLE_EQ(target->y_norm, 0.6);

    store.apply(
        {.flea_id = "Pip", .intent = intentOf(A::join_flea, 2, "nobody", AgentPosition(0.1, 0.7)), .scored_at = kStart},
        kStart);
    EXPECT_EQ(store.state("Pip")->target_position, AgentPosition(0.1, 0.7));
}

}  // namespace
}  // namespace tinkertent
