// Which fleas think at each step, in what order, with which seeds, and what a step leaves behind:
// relaxed moods, halved attention, recent intents, telemetry and the shared pulse.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "AgentTestSupport.h"
#include "agent/FleaAgentCore.h"
#include "agent/FleaAgentScheduler.h"
#include "agent/SharedStore.h"
#include "agent/StableHash.h"
#include "support/TempPreferences.h"

namespace tinkertent {
namespace {

using namespace agenttest;
using Scheduler = FleaAgentScheduler;

class SchedulerTest : public ::testing::Test {
protected:
    SchedulerTest()
        : clock(kDay + 10 * 3600),
          scheduler(Scheduler::Dependencies{
              .clock = clock, .pulseSuite = &*suite, .telemetry = telemetry.sink(), .calendar = TimeZone::utc}) {}

    void add(const std::string& id, MoodDimensions mood = {}) {
        scheduler.registerFlea(id, VoiceCard{.flea_id = id, .name = id}, mood);
    }
    std::vector<std::string> stepIds() {
        std::vector<std::string> ids;
        for (const auto& t : scheduler.step(clock.now())) ids.push_back(t.flea_id);
        return ids;
    }
    const Scheduler::Slot& slot(const std::string& id) { return *scheduler.slot(id); }

    testsupport::TempPreferences suite;
    SplitClock clock;
    TelemetryRecorder telemetry;
    Scheduler scheduler;
};

TEST_F(SchedulerTest, AStepTooSoonDoesNothing) {
    add("Pip");
    ASSERT_EQ(stepIds().size(), 1u);
    const Date first = scheduler.lastStepAt();
    clock.setMonotonic(1000.3);
    EXPECT_TRUE(stepIds().empty());
    EXPECT_EQ(scheduler.lastStepAt(), first);
    clock.setMonotonic(1000.45);  // a timer firing a little early still steps
    EXPECT_EQ(stepIds().size(), 1u);
}

TEST_F(SchedulerTest, EqualFleasTakeTurnsByWaitingTimeThenId) {
    for (const char* id : {"c", "a", "b"}) add(id);
    EXPECT_EQ(stepIds(), (std::vector<std::string>{"a", "b"}));
    clock.advance(0.5);
    EXPECT_EQ(stepIds(), (std::vector<std::string>{"c", "a"}));
    clock.advance(0.5);
    EXPECT_EQ(stepIds(), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(scheduler.tickCounter(), 3u);
}

TEST_F(SchedulerTest, NobodyRegisteredDecidesNothingAndCountsNoStep) {
    EXPECT_TRUE(stepIds().empty());
    EXPECT_EQ(scheduler.tickCounter(), 0u);
    EXPECT_TRUE(scheduler.diagnostics().empty());
}

TEST_F(SchedulerTest, MoodsRelaxFromTheSecondStepOverAtMostAMinute) {
    for (const char* id : {"a", "b", "c"}) add(id);
    add("d", MoodDimensions(1, 0.5, 0.5, 0.5));
    EXPECT_EQ(stepIds(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(slot("d").mood.confidence, 1);  // the first step decays nothing

    clock.advance(600);
    const auto ticks = scheduler.step(clock.now());
    ASSERT_EQ(ticks.size(), 2u);
    ASSERT_EQ(ticks[1].flea_id, "d");
    const double relaxed = 0.5 + 0.5 * std::pow(2.0, -60.0 / 240.0);
    EXPECT_DOUBLE_EQ(slot("d").mood.confidence, relaxed + (ticks[1].intent.mood_delta.confidence - 0.5));
}

TEST_F(SchedulerTest, AWallClockSetBackDoesNotFreezeTheAgents) {
    add("Pip");
    ASSERT_EQ(stepIds().size(), 1u);
    clock.advance(0.5);
    clock.setWall(clock.now() - 3600);  // the user sets the clock back an hour
    EXPECT_EQ(stepIds().size(), 1u);
    clock.advance(0.5);
    EXPECT_EQ(stepIds().size(), 1u);
}

TEST_F(SchedulerTest, AttentionAndEvents) {
    for (const char* id : {"a", "b", "c"}) add(id);
    for (int i = 0; i < 4; ++i) {
        scheduler.updateStage(StageState{.player_attention_flea_id = "c"});
        EXPECT_EQ(scheduler.spotlightFleaID, "c");
        const auto ids = stepIds();
        ASSERT_FALSE(ids.empty());
        EXPECT_EQ(ids.front(), "c") << i;
        clock.advance(0.5);
    }
    scheduler.updateStage(StageState{});
    EXPECT_FALSE(scheduler.spotlightFleaID);

    Scheduler fresh({.clock = clock, .pulseSuite = &*suite, .telemetry = {}, .calendar = TimeZone::utc});
    for (const char* id : {"a", "b"}) fresh.registerFlea(id, VoiceCard{.flea_id = id, .name = id});
    fresh.recordEvent(Scheduler::EventKind::player_attention, std::string("nobody"));
    EXPECT_DOUBLE_EQ(fresh.slot("a")->attention_weight, 0.24);
    EXPECT_DOUBLE_EQ(fresh.slot("b")->attention_weight, 0.24);
    fresh.recordEvent(Scheduler::EventKind::player_attention, std::string("a"));
    fresh.recordEvent(Scheduler::EventKind::beat_surface, std::string("a"));
    EXPECT_DOUBLE_EQ(fresh.slot("a")->attention_weight, 1);  // capped
    EXPECT_DOUBLE_EQ(fresh.slot("b")->attention_weight, 0.24);
    fresh.recordEvent(Scheduler::EventKind::notification_open, std::nullopt);
    EXPECT_DOUBLE_EQ(fresh.slot("b")->attention_weight, 0.24 + 0.12);
    EXPECT_EQ(enumFromName<Scheduler::EventKind>("arc_day_rollover"), Scheduler::EventKind::arc_day_rollover);
    EXPECT_FALSE(enumFromName<Scheduler::EventKind>("playerAttention"));
}

// Fleas that were each in the spotlight once must not keep the fleas never spotlit from their
// turns for ever: what is left of paid-off attention drops to none.
TEST_F(SchedulerTest, AttentionPaidOffLongAgoNoLongerOutranksTheRest) {
    for (const char* id : {"r1", "r2", "r3", "x"}) add(id);
    for (const char* id : {"r1", "r2", "r3"}) scheduler.updateStage(StageState{.player_attention_flea_id = id});
    scheduler.updateStage(StageState{});
    int turnsOfX = 0;
    for (int i = 0; i < 40; ++i) {
        for (const auto& id : stepIds()) turnsOfX += id == "x";
        clock.advance(0.5);
    }
    EXPECT_GE(turnsOfX, 10) << "x waits its turn, then takes it like the others";
    EXPECT_EQ(slot("r1").attention_weight, 0);
    EXPECT_EQ(slot("r3").attention_weight, 0);
}

TEST_F(SchedulerTest, PromotionKeepsAFleaWeightedUntilTheDayChanges) {
    for (const char* id : {"a", "b", "z"}) add(id);
    EXPECT_TRUE(scheduler.promoteForBill("z", clock.now()));
    EXPECT_FALSE(scheduler.promoteForBill("z", clock.now()));
    EXPECT_DOUBLE_EQ(slot("z").attention_weight, 0.8);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(stepIds().front(), "z") << i;  // 0.7 at least before every step
        clock.advance(0.5);
    }
    scheduler.clearPromotedIfMidnightPassed(clock.now() + 3600);
    EXPECT_EQ(scheduler.currentlyPromotedFleaID(), "z");
    scheduler.clearPromotedIfMidnightPassed(kDay + 86400);
    EXPECT_FALSE(scheduler.currentlyPromotedFleaID());

    EXPECT_TRUE(scheduler.promoteForBill("ghost", clock.now()));
    EXPECT_EQ(scheduler.currentlyPromotedFleaID(), "ghost");
    scheduler.clearPromoted();
    EXPECT_FALSE(scheduler.currentlyPromotedFleaID());
}

TEST_F(SchedulerTest, AFleaKeepsItsLastEightIntents) {
    add("Pip");
    std::vector<std::string> actions;
    for (int i = 0; i < 9; ++i) {
        for (const auto& t : scheduler.step(clock.now())) actions.emplace_back(enumName(t.intent.action));
        clock.advance(0.5);
    }
    const auto entries = scheduler.diagnostics();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].recent_intent_actions, std::vector<std::string>(actions.begin() + 1, actions.end()));
    EXPECT_EQ(entries[0].last_tick_at, clock.now() - 0.5);
}

TEST_F(SchedulerTest, TelemetryAndThePulseHearOfEveryDecision) {
    add("a");
    add("b");
    scheduler.updateStage(StageState{.player_attention_flea_id = "a"});
    const auto ticks = scheduler.step(clock.now());
    ASSERT_EQ(ticks.size(), 2u);
    int made = 0, chosen = 0, initiative = 0;
    for (const auto& [name, props] : telemetry.events) {
        if (name == "flea_agent_decision_made") ++made;
        if (name == "flea_agent_action_chosen") ++chosen;
        if (name == "flea_agent_initiative") {
            ++initiative;
            EXPECT_TRUE(props.contains("intent_kind"));
        }
    }
    int expectedChosen = 0, expectedInitiative = 0;
    for (const auto& t : ticks) {
        expectedChosen += t.intent.action != AgentAction::perform_assigned_act;
        expectedInitiative += FleaAgentCore::isInitiativeAction(t.intent.action);
    }
    EXPECT_EQ(made, 1);  // at most one a second
    EXPECT_EQ(chosen, expectedChosen);
    EXPECT_EQ(initiative, expectedInitiative);
    EXPECT_EQ(ticks[0].intent.action, AgentAction::perform_signature);  // the attended flea shows off
    EXPECT_EQ(telemetry.events.front().second.at("intent"), TelemetryValue("perform_signature"));

    const auto pulse = SharedStore::loadAgentPulse(clock.now(), TimeZone::utc, *suite);
    ASSERT_TRUE(pulse);
    EXPECT_EQ(pulse->decisionCount, 2);
    EXPECT_EQ(pulse->lastIntentFleaName, "b");

    clock.advance(1.0);
    telemetry.events.clear();
    scheduler.step(clock.now());
    EXPECT_EQ(telemetry.names().front(), "flea_agent_decision_made");
}

TEST_F(SchedulerTest, ASeedOverrideMakesDecisionsRepeatable) {
    auto run = [&](Scheduler& s, SplitClock& c) {
        std::vector<Scheduler::PendingTick> all;
        for (const char* id : {"Pip", "Zing", "Nova"}) {
            s.registerFlea(id, VoiceCard{.flea_id = id, .name = id, .superstitions = {"salt"}},
                           MoodDimensions(0.3, 0.7, 0.6, 0.5));
        }
        s.updateStage(StageState{.nearby_flea_ids = {"Pip", "Zing", "Nova"}});
        for (int i = 0; i < 12; ++i) {
            for (auto& t : s.step(c.now())) all.push_back(t);
            c.advance(0.5);
        }
        return all;
    };
    SplitClock otherClock(clock.now());
    testsupport::TempPreferences otherSuite;
    Scheduler other({.clock = otherClock, .pulseSuite = &*otherSuite, .telemetry = {}, .calendar = TimeZone::utc});
    scheduler.seedOverride = 77;
    other.seedOverride = 77;
    EXPECT_EQ(run(scheduler, clock), run(other, otherClock));

    // The k-th deciding step uses base seed override + k, plus djb2 of the flea id.
    Scheduler third({.clock = clock, .pulseSuite = &*suite, .telemetry = {}, .calendar = TimeZone::utc});
    third.seedOverride = 900;
    const VoiceCard card{.flea_id = "abc", .name = "abc"};
    third.registerFlea("abc", card);
    const auto ticks = third.step(clock.now());
    ASSERT_EQ(ticks.size(), 1u);
    AgentInput input;
    input.voice_card = card;
    input.world_snapshot = third.worldSnapshot();
    EXPECT_EQ(ticks[0].intent, FleaAgentCore::tick(input, StableHash::djb2("abc") + 900 + 1));
}

TEST_F(SchedulerTest, DiagnosticsListEveryFleaByIdWhateverTheRegistrationOrder) {
    for (const char* id : {"Zing", "7F3A", "Blaze", "Pip"}) add(id);
    scheduler.unregister("Pip");
    scheduler.unregister("never");
    std::vector<std::string> ids;
    for (const auto& e : scheduler.diagnostics()) ids.push_back(e.flea_id);
    EXPECT_EQ(ids, (std::vector<std::string>{"7F3A", "Blaze", "Zing"}));
    EXPECT_EQ(scheduler.diagnostics()[0].last_tick_at, Scheduler::distantPast);

    scheduler.setMood(MoodDimensions(0.9), "Zing");
    scheduler.setMood(MoodDimensions(0.9), "never");
    EXPECT_DOUBLE_EQ(slot("Zing").mood.confidence, 0.9);
    add("Zing");  // registering again starts a fresh slot
    EXPECT_DOUBLE_EQ(slot("Zing").mood.confidence, 0.5);
}

}  // namespace
}  // namespace tinkertent
