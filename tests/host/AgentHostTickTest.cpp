// The tick end to end on a manual clock, and what each decision leaves behind: memories,
// narrative events, relationships and experience.

#include <gtest/gtest.h>

#include <set>

#include "HostRig.h"
#include "narrative/FleaNarrativeEngine.h"

namespace tinkertent {
namespace {

using testsupport::at;
using testsupport::HostRig;
using Probe = TinkertentAgentHostProbe;

AgentIntent intent(AgentAction action, std::optional<std::string> target = std::nullopt) {
    return AgentIntent::make({.action = action,
                              .target_flea_id = std::move(target),
                              .target_position = std::nullopt,
                              .dialogue_hook = std::nullopt});
}

// Moves the clock (wall and monotonic alike) to `at` and ticks there, as the tick timer would.
void tickAt(HostRig& rig, Date at) {
    rig.clock.set(at);
    rig->tick(at);
}

TEST(AgentHostTick, WithNobodyRegisteredATickStillSetsTheWorldAndClearsExpiredStates) {
    HostRig rig;
    rig->setEnergyFraction(0.8);
    Probe::stageStateStore(*rig).registerFlea("Solo", "cannon");
    Probe::stageStateStore(*rig).apply(
        {.flea_id = "Solo", .intent = intent(AgentAction::sit), .scored_at = rig.clock.now()}, rig.clock.now());
    ASSERT_TRUE(rig->stageStateStore().state("Solo")->current_action);
    rig->tick(rig.clock.now() + 60);
    EXPECT_EQ(rig->agentScheduler().worldSnapshot().energy, 0.8);
    EXPECT_EQ(rig->agentScheduler().worldSnapshot().weather, AgentWeather::clear);
    EXPECT_EQ(rig->agentScheduler().stageState().nearby_flea_ids.size(), 1u);
    EXPECT_FALSE(rig->stageStateStore().state("Solo")->current_action);
    EXPECT_EQ(rig->decisionLog().count(), 0);
}

TEST(AgentHostTick, ATicksDecisionsAreInTheLogWhenItReturns) {
    HostRig rig;
    rig->start();
    const auto before = rig->decisionLog().count();
    rig.clock.advance(0.25);
    rig->tick(rig.clock.now());
    EXPECT_EQ(rig->decisionLog().count(), before + 2);
}

TEST(AgentHostTick, ThePartOfTheDayFollowsTheHour) {
    const std::pair<const char*, AgentTimeOfDay> cases[] = {
        {"2026-06-10T04:59:00Z", AgentTimeOfDay::night},   {"2026-06-10T05:00:00Z", AgentTimeOfDay::dawn},
        {"2026-06-10T08:59:00Z", AgentTimeOfDay::dawn},    {"2026-06-10T09:00:00Z", AgentTimeOfDay::morning},
        {"2026-06-10T13:59:00Z", AgentTimeOfDay::midday},  {"2026-06-10T14:00:00Z", AgentTimeOfDay::afternoon},
        {"2026-06-10T20:59:00Z", AgentTimeOfDay::evening}, {"2026-06-10T21:00:00Z", AgentTimeOfDay::night},
        {"2026-06-10T00:30:00Z", AgentTimeOfDay::night},
    };
    HostRig rig;
    for (const auto& [when, part] : cases) {
        rig->tick(at(when));
        EXPECT_EQ(rig->agentScheduler().worldSnapshot().time_of_day, part) << when;
    }
}

TEST(AgentHostTick, TheNearbyFleaMovesOnEverySixSeconds) {
    HostRig rig;
    const Date cycle = Date::fromReference(48.0 * 1000000);  // a whole number of 48-second cycles
    const std::pair<double, const char*> cases[] = {{0, "Pip"},   {5.9, "Pip"},   {6, "Zing"}, {13, "Nova"},
                                                    {42, "Bugg"}, {47.9, "Bugg"}, {48, "Pip"}};
    for (const auto& [offset, name] : cases) {
        rig->tick(cycle + offset);
        EXPECT_EQ(rig->agentScheduler().stageState().nearby_flea_ids, std::vector<std::string>{name}) << offset;
    }
}

// The policy itself is AutoSpotlight's; the tick runs it before it tells the scheduler the stage.
TEST(AgentHostTick, TheTickSpotlightsAFleaForTheIdleUserAndTellsTheScheduler) {
    HostRig rig;
    const Date t0 = rig.clock.now();
    tickAt(rig, t0 + 29.9);
    EXPECT_FALSE(rig->attendedFleaID());
    EXPECT_FALSE(rig->agentScheduler().stageState().player_attention_flea_id);
    tickAt(rig, t0 + 30);
    ASSERT_TRUE(rig->attendedFleaID());
    EXPECT_TRUE(Probe::spotlight(*rig).active());
    EXPECT_EQ(rig->agentScheduler().stageState().player_attention_flea_id, rig->attendedFleaID());

    // The stage and the menu spotlight through the host; the tick then leaves the flea alone.
    rig.clock.set(t0 + 40);
    rig->attendFlea("Nova");
    tickAt(rig, t0 + 40.5);
    EXPECT_FALSE(Probe::spotlight(*rig).active());
    EXPECT_EQ(rig->agentScheduler().stageState().player_attention_flea_id, std::optional<std::string>("Nova"));
    rig->hoverFlea("Dot");
    rig->noteUserInteraction();
    tickAt(rig, t0 + 41);
    EXPECT_EQ(rig->agentScheduler().stageState().player_attention_flea_id, std::optional<std::string>("Dot"));
    EXPECT_EQ(Probe::spotlight(*rig).lastUserInteractionAt(), t0 + 40.5);
    // Switched off, nothing is spotlit for the idle user once the pointer has left.
    rig->setAutoSpotlightEnabled(false);
    rig->hoverFlea(std::nullopt);
    tickAt(rig, t0 + 300);
    EXPECT_FALSE(Probe::spotlight(*rig).active());
    EXPECT_FALSE(rig->agentScheduler().stageState().player_attention_flea_id);
}

// The user sets the system clock an hour back or forth while the monotonic clock runs on: the
// experience throttle keeps its length (the spotlight's gaps: AutoSpotlightTest).
TEST(AgentHostTick, SettingTheWallClockChangesNoGap) {
    for (const double jump : {-3600.0, 3600.0}) {
        SCOPED_TRACE(jump);
        const auto setWallBy = [](HostRig& rig, double seconds) { rig.clock.setWall(rig.clock.now() + seconds); };

        // One award in any 5 s.
        HostRig award;
        const auto flea = award.addFlea({.name = "Ace", .discoveredAct = "cannon"});
        const auto xp = [&] { return award.fleas.fleas().at(0).xp; };
        Probe::award(*award, flea.id.toString(), AgentAction::perform_signature);
        setWallBy(award, jump);
        award.clock.advance(4.9);
        Probe::award(*award, flea.id.toString(), AgentAction::attempt_bit);
        EXPECT_EQ(xp(), 5);
        award.clock.advance(0.1);
        Probe::award(*award, flea.id.toString(), AgentAction::attempt_bit);
        EXPECT_EQ(xp(), 8);
    }
}

TEST(AgentHostTick, TicksOnTheManualClockFillEveryRingWithoutAModel) {
    HostRig rig;
    const auto custom = rig.addFlea({.name = "Ace", .discoveredAct = "cannon"});
    rig->start();
    rig.advance(15 * 60);

    // Two decisions per step, every one logged.
    const auto steps = static_cast<std::int64_t>(rig->agentScheduler().tickCounter());
    EXPECT_GT(steps, 1000);
    EXPECT_EQ(rig->decisionLog().count(), 2 * steps);
    // Every flea keeps getting turns, the custom flea too, long after auto-spotlight has put
    // each resident in the spotlight.
    std::set<std::string> deciders;
    for (const auto& d : rig->decisionLog().decisionsInWindow(rig.clock.now())) {
        if (rig.clock.now() - d.decided_at <= 300) deciders.insert(d.flea_id);
    }
    EXPECT_TRUE(deciders.count(custom.id.toString()));
    for (const auto& resident : Residents::rotationOrder)
        EXPECT_TRUE(deciders.count(std::string(resident.name))) << resident.name;

    // The rings are full and capped, the channel store holds the lines.
    EXPECT_EQ(rig->spokenLines().lines().size(), 50u);
    EXPECT_EQ(rig->dialogueDebug().size(), 100u);
    for (const auto& entry : rig->dialogueDebug()) {
        EXPECT_EQ(entry.generator, "template");
        EXPECT_EQ(entry.fallback, "noFallbackNeeded");
        EXPECT_EQ(entry.channel, "thought_bubble");
        EXPECT_FALSE(entry.line.empty());
    }
    EXPECT_GT(rig->channelStore().count(), 0);
    // The diary spoke at 30 s and at 600 s.
    std::size_t diaryLines = 0;
    for (const auto& resident : Residents::rotationOrder) {
        diaryLines += rig->channelStore().diaryLines(std::string(resident.name), rig.clock.now(), TimeZone::utc).size();
    }
    EXPECT_EQ(diaryLines, 2u);

    // Memories are kept, at most twelve a flea, and handed to the scheduler.
    for (const auto& resident : Residents::rotationOrder) {
        const auto memories = rig->memoriesByTier(std::string(resident.name)).allFlattened();
        EXPECT_LE(memories.size(), 12u);
    }
    EXPECT_EQ(rig->memoriesByTier("Pip").allFlattened().size(), 12u);
    EXPECT_EQ(rig->agentScheduler().slot("Pip")->memories, rig->memoriesByTier("Pip"));

    // The custom flea earned experience, never more than one award in 5 s: at most 5 an award.
    const auto xp = rig.fleas.fleas().at(0).xp;
    EXPECT_GT(xp, 0);
    EXPECT_LE(xp, 5 * (15 * 60 / 5 + 1));
}

TEST(AgentHostTick, MemoriesAreCappedAtTwelveAndGroupedByRecency) {
    HostRig rig;
    for (int i = 0; i < 20; ++i) Probe::recordMemory(*rig, "Dot", AgentAction::applaud);
    Probe::recordMemory(*rig, "Dot", AgentAction::sleep);  // forms none
    const auto tiers = rig->memoriesByTier("Dot");
    EXPECT_EQ(tiers.immediate.size(), 3u);
    EXPECT_EQ(tiers.recent.size(), 5u);
    EXPECT_EQ(tiers.season.size(), 4u);
    EXPECT_TRUE(tiers.long_term.empty() && tiers.legend.empty());
    EXPECT_EQ(tiers.immediate.back().summary, "Dot applaud");
    EXPECT_EQ(tiers.immediate.back().tags, std::vector<std::string>{"applauded"});

    // Oldest first across the groups: the twelve newest of the twenty, in order.
    std::set<std::string> ids;
    for (const auto& m : tiers.allFlattened()) ids.insert(m.id);
    EXPECT_EQ(ids.size(), 12u);

    Probe::recordMemory(*rig, "Zing", AgentAction::pre_action_ritual);
    Probe::recordMemory(*rig, "Zing", AgentAction::micro_story_role);
    const auto two = rig->memoriesByTier("Zing");
    EXPECT_EQ(two.immediate.size(), 2u);
    EXPECT_TRUE(two.recent.empty() && two.season.empty());
    EXPECT_EQ(two.immediate[0].tone, "mysterious");
    EXPECT_EQ(two.immediate[1].summary, "Zing micro story role");
    EXPECT_EQ(rig->memoriesByTier("Nobody"), MemoriesByTier{});
}

TEST(AgentHostTick, ASignatureOfTheAttendedFleaIsRememberedAndNarratedWithTheSpotlight) {
    HostRig rig;
    rig->attendFlea("Rex");
    const Date now = rig.clock.now();
    Probe::recordMemory(*rig, "Rex", AgentAction::perform_signature);
    Probe::runNarrativeEngine(*rig, "Rex", intent(AgentAction::perform_signature), now);
    const auto own = rig->memoriesByTier("Rex").allFlattened().front();
    EXPECT_EQ(own.tone, "signature");
    EXPECT_EQ(own.tags, std::vector<std::string>{"signature_move"});
    EXPECT_TRUE(own.involves_player);
    EXPECT_EQ(own.summary, "Rex perform signature");

    const auto& event = Probe::narrativeState(*rig).recentEvents.back();
    EXPECT_EQ(event.type, TinkertentEventType::performanceSuccess);
    EXPECT_EQ(event.act, "cannon");
    EXPECT_EQ(event.occurredAt, now);
    EXPECT_EQ(event.context.playerAttention, 0.7);
    EXPECT_EQ(event.rawResult.precision, 0.9);
    EXPECT_EQ(event.primaryFlea, (FleaReference{.name = "Rex"}));

    // The engine's memory, when it forms one, joins the list after the host's own.
    const auto all = rig->memoriesByTier("Rex").allFlattened();
    if (!Probe::narrativeState(*rig).memories.empty()) {
        ASSERT_EQ(all.size(), 2u);
        EXPECT_EQ(all[1].id, Probe::narrativeState(*rig).memories.back().id.toString());
        EXPECT_EQ(all[1].summary, Probe::narrativeState(*rig).memories.back().summaryFact);
    }

    // Another flea's event: the spotlight is elsewhere; a custom flea always plays "tightrope".
    const std::string custom = Uuid::random().toString();
    Probe::runNarrativeEngine(*rig, custom, intent(AgentAction::attempt_bit), now);
    EXPECT_EQ(Probe::narrativeState(*rig).recentEvents.back().act, "tightrope");
    EXPECT_EQ(Probe::narrativeState(*rig).recentEvents.back().context.playerAttention, 0.2);
    EXPECT_EQ(Probe::narrativeState(*rig).recentEvents.back().type, TinkertentEventType::nearSuccess);

    // Quiet actions make no event.
    const auto events = Probe::narrativeState(*rig).recentEvents.size();
    for (const auto a : {AgentAction::sleep, AgentAction::sit, AgentAction::wander_to, AgentAction::watch_flea}) {
        Probe::runNarrativeEngine(*rig, "Dot", intent(a, "Pip"), now);
    }
    EXPECT_EQ(Probe::narrativeState(*rig).recentEvents.size(), events);
}

TEST(AgentHostTick, FleasThatActTogetherGrowARelationship) {
    HostRig rig;
    for (int i = 0; i < 12; ++i) {
        Probe::runNarrativeEngine(*rig, "Zing", intent(AgentAction::initiate_duet, "Nova"), rig.clock.now() + i);
        Probe::runNarrativeEngine(*rig, "Nova", intent(AgentAction::join_flea, "Zing"), rig.clock.now() + i);
    }
    const auto& event = Probe::narrativeState(*rig).recentEvents.back();
    EXPECT_EQ(event.involvedFleas, std::vector<FleaReference>{FleaReference{.name = "Zing"}});
    const auto key = FleaNarrativeEngine::relationshipKey(FleaReference{.name = "Zing"}, FleaReference{.name = "Nova"});
    ASSERT_TRUE(Probe::narrativeState(*rig).relationshipAffection.count(key));
    EXPECT_GT(Probe::narrativeState(*rig).relationshipAffection.at(key), 0);
    EXPECT_TRUE(Probe::narrativeState(*rig).pairBonds.count(key));

    // A decision without a partner involves nobody.
    Probe::runNarrativeEngine(*rig, "Pip", intent(AgentAction::applaud), rig.clock.now());
    EXPECT_TRUE(Probe::narrativeState(*rig).recentEvents.back().involvedFleas.empty());
}

TEST(AgentHostTick, ExperienceGoesToCustomFleasAtMostOnceInFiveSeconds) {
    HostRig rig;
    const auto flea = rig.addFlea({.name = "Ace", .discoveredAct = "cannon"});
    const std::string id = flea.id.toString();
    const auto xp = [&] { return rig.fleas.fleas().at(0).xp; };

    Probe::award(*rig, id, AgentAction::perform_signature);
    EXPECT_EQ(xp(), 5);
    rig.clock.advance(4.9);
    Probe::award(*rig, id, AgentAction::attempt_bit);
    EXPECT_EQ(xp(), 5);
    rig.clock.advance(0.1);
    Probe::award(*rig, id, AgentAction::attempt_bit);
    EXPECT_EQ(xp(), 8);
    // An action that gives nothing does not touch the throttle.
    rig.clock.advance(5);
    Probe::award(*rig, id, AgentAction::applaud);
    Probe::award(*rig, id, AgentAction::pre_action_ritual);
    EXPECT_EQ(xp(), 9);
    rig.clock.advance(5);
    Probe::award(*rig, id, AgentAction::initiate_duet);
    EXPECT_EQ(xp(), 12);

    // Residents earn nothing.
    Probe::award(*rig, "Pip", AgentAction::perform_signature);
    EXPECT_EQ(xp(), 12);
}

}  // namespace
}  // namespace tinkertent
