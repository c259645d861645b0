// The tick end to end on a manual clock, auto-spotlight, and what each decision leaves behind:
// memories, narrative events, relationships and experience.

#include <gtest/gtest.h>

#include <set>

#include "HostRig.h"
#include "narrative/FleaNarrativeEngine.h"

namespace tinkertent {
namespace {

using testsupport::at;
using testsupport::HostRig;
using Host = TinkertentAgentHost;
using Probe = TinkertentAgentHostProbe;

AgentIntent intent(AgentAction action, std::optional<std::string> target = std::nullopt) {
    return AgentIntent::make({.action = action, .target_flea_id = std::move(target), .target_position = std::nullopt,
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
    rig->stageStateStore().registerFlea("Solo", "cannon");
    rig->stageStateStore().apply({.flea_id = "Solo", .intent = intent(AgentAction::sit), .scored_at = rig.clock.now()},
                                 rig.clock.now());
    ASSERT_TRUE(rig->stageStateStore().state("Solo")->current_action);
    rig->tick(rig.clock.now() + 60);
    EXPECT_EQ(rig->agentScheduler().worldSnapshot().energy, 0.8);
    EXPECT_EQ(rig->agentScheduler().worldSnapshot().weather, AgentWeather::clear);
    EXPECT_EQ(rig->agentScheduler().stageState().nearby_flea_ids.size(), 1u);
    EXPECT_FALSE(rig->stageStateStore().state("Solo")->current_action);
    EXPECT_EQ(rig->decisionLog().count(), 0);
    EXPECT_TRUE(rig.queue.empty());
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
    const std::pair<double, const char*> cases[] = {{0, "Pip"}, {5.9, "Pip"}, {6, "Zing"}, {13, "Nova"}, {42, "Bugg"},
                                                    {47.9, "Bugg"}, {48, "Pip"}};
    for (const auto& [offset, name] : cases) {
        rig->tick(cycle + offset);
        EXPECT_EQ(rig->agentScheduler().stageState().nearby_flea_ids, std::vector<std::string>{name}) << offset;
    }
}

TEST(AgentHostTick, AutoSpotlightWaitsForThirtyIdleSecondsThenRotatesEveryEight) {
    HostRig rig;  // nobody registered: no lines, so the choice rotates by the clock
    const Date t0 = rig.clock.now();
    tickAt(rig, t0 + 29.9);
    EXPECT_FALSE(rig->attendedFleaID());
    tickAt(rig, t0 + 30);
    ASSERT_TRUE(rig->attendedFleaID());
    EXPECT_TRUE(rig->autoSpotlightActive());
    EXPECT_EQ(*rig->attendedFleaID(), Residents::rotationOrder[static_cast<std::size_t>(std::fabs(std::trunc((t0 + 30).secondsSinceReference * 0.125))) % 8].name);
    const auto first = rig->attendedFleaID();

    // Not at every tick: the next choice comes 8 seconds later.
    rig->setAttendedFleaID("Marker");
    tickAt(rig, t0 + 37.9);
    EXPECT_EQ(rig->attendedFleaID(), std::optional<std::string>("Marker"));
    tickAt(rig, t0 + 38);
    EXPECT_NE(rig->attendedFleaID(), std::optional<std::string>("Marker"));

    // The user's own spotlight ends it; the tick leaves it alone for 30 s.
    rig.clock.set(t0 + 50);
    rig->attendFlea("Nova");
    EXPECT_FALSE(rig->autoSpotlightActive());
    tickAt(rig, t0 + 79.9);
    EXPECT_EQ(rig->attendedFleaID(), std::optional<std::string>("Nova"));
    tickAt(rig, t0 + 80);
    EXPECT_TRUE(rig->autoSpotlightActive());

    // Switched off, an auto-spotlit flea is released; a flea the user spotlit stays.
    rig->setAutoSpotlightEnabled(false);
    EXPECT_FALSE(rig->attendedFleaID());
    tickAt(rig, t0 + 300);
    EXPECT_FALSE(rig->attendedFleaID());
    rig->attendFlea("Fizz");
    rig->setAutoSpotlightEnabled(false);
    EXPECT_EQ(rig->attendedFleaID(), std::optional<std::string>("Fizz"));
}

TEST(AgentHostTick, HoveringIsNoInteractionButAutoSpotlightLeavesTheHoveredFleaAlone) {
    HostRig rig;
    const Date t0 = rig.clock.now();
    rig.clock.set(t0 + 40);
    rig->hoverFlea("Dot");
    EXPECT_EQ(rig->attendedFleaID(), std::optional<std::string>("Dot"));
    EXPECT_EQ(rig->lastUserInteractionAt(), t0) << "the idle time keeps running";
    for (double at : {40.5, 60.0, 300.0}) {
        tickAt(rig, t0 + at);
        EXPECT_EQ(rig->attendedFleaID(), std::optional<std::string>("Dot")) << at;
        EXPECT_FALSE(rig->autoSpotlightActive());
    }
    // Off the flea: the spotlight clears, and the idle user gets auto-spotlight at the next tick.
    rig->hoverFlea(std::nullopt);
    EXPECT_FALSE(rig->attendedFleaID());
    tickAt(rig, t0 + 300.5);
    EXPECT_TRUE(rig->autoSpotlightActive());
    EXPECT_TRUE(rig->attendedFleaID());

    // A flea spotlit from the menu while the pointer rests elsewhere is auto-spotlit away in time.
    rig->hoverFlea("Pip");
    rig.clock.set(t0 + 310);
    rig->attendFlea("Rex");
    tickAt(rig, t0 + 339.9);
    EXPECT_EQ(rig->attendedFleaID(), std::optional<std::string>("Rex"));
    tickAt(rig, t0 + 340);
    EXPECT_TRUE(rig->autoSpotlightActive());
    rig->noteUserInteraction();
    EXPECT_EQ(rig->lastUserInteractionAt(), rig.clock.now());
    EXPECT_FALSE(rig->autoSpotlightActive());
}

// The user sets the system clock an hour back or forth while the monotonic clock runs on: idle
// time, the wait between spotlight choices and the experience throttle keep their length.
TEST(AgentHostTick, SettingTheWallClockChangesNoGap) {
    for (const double jump : {-3600.0, 3600.0}) {
        SCOPED_TRACE(jump);
        const auto setWallBy = [](HostRig& rig, double seconds) { rig.clock.setWall(rig.clock.now() + seconds); };
        const auto tickAfter = [](HostRig& rig, double seconds) {
            rig.clock.advance(seconds);
            rig->tick(rig.clock.now());
        };

        // Idle time: 30 s after the last interaction, not 30 s plus or minus the jump.
        HostRig idle;
        idle->noteUserInteraction();
        setWallBy(idle, jump);
        tickAfter(idle, 29.5);
        EXPECT_FALSE(idle->autoSpotlightActive());
        tickAfter(idle, 0.5);
        EXPECT_TRUE(idle->autoSpotlightActive());

        // The next choice 8 s after the last one.
        HostRig rotation;
        tickAfter(rotation, 30);
        ASSERT_TRUE(rotation->autoSpotlightActive());
        rotation->setAttendedFleaID("Marker");
        setWallBy(rotation, jump);
        tickAfter(rotation, 7.5);
        EXPECT_EQ(rotation->attendedFleaID(), std::optional<std::string>("Marker"));
        tickAfter(rotation, 0.5);
        EXPECT_NE(rotation->attendedFleaID(), std::optional<std::string>("Marker"));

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

TEST(AgentHostTick, TheAutoSpotlightChoiceFavoursTheResidentThatSpokeMost) {
    HostRig rig;
    const Date now = rig.clock.now();
    const auto line = [&](const std::string& who, double age) {
        rig->recordRecentLine({.fleaID = who, .actionRaw = "applaud", .line = "hup", .at = now - age});
    };
    const std::string custom = Uuid::random().toString();
    for (int i = 0; i < 5; ++i) line(custom, 1);  // custom fleas are never chosen
    line("Rex", 10), line("Dot", 20), line("Rex", 30), line("Rex", 59), line("Dot", 61);
    EXPECT_EQ(Probe::pickAutoSpotlight(*rig, now), std::optional<std::string>("Rex"));
    rig->setAttendedFleaID("Rex");
    EXPECT_EQ(Probe::pickAutoSpotlight(*rig, now), std::optional<std::string>("Dot"));

    HostRig onlyRex;
    onlyRex->recordRecentLine({.fleaID = "Rex", .actionRaw = "applaud", .line = "hup", .at = now});
    onlyRex->setAttendedFleaID("Rex");
    EXPECT_EQ(Probe::pickAutoSpotlight(*onlyRex, now), std::optional<std::string>("Rex"));

    HostRig customOnly;
    customOnly->recordRecentLine({.fleaID = custom, .actionRaw = "applaud", .line = "hup", .at = now});
    const Date clockTime = Date::fromReference(8.0 * 1000 + 8 * 2);  // rotation index 2
    EXPECT_EQ(Probe::pickAutoSpotlight(*customOnly, clockTime), std::optional<std::string>("Nova"));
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
    for (const auto& resident : Residents::rotationOrder) EXPECT_TRUE(deciders.count(std::string(resident.name))) << resident.name;

    // The rings are full and capped, the channel store holds the lines.
    EXPECT_EQ(rig->recentLines().size(), Host::recentLineCap);
    EXPECT_EQ(rig->dialogueDebug().size(), Host::dialogueDebugCap);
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
        EXPECT_LE(memories.size(), Host::memoriesPerFlea);
    }
    EXPECT_EQ(rig->memoriesByTier("Pip").allFlattened().size(), Host::memoriesPerFlea);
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

    const auto& event = rig->narrativeState().recentEvents.back();
    EXPECT_EQ(event.type, TinkertentEventType::performanceSuccess);
    EXPECT_EQ(event.act, "cannon");
    EXPECT_EQ(event.occurredAt, now);
    EXPECT_EQ(event.context.playerAttention, 0.7);
    EXPECT_EQ(event.rawResult.precision, 0.9);
    EXPECT_EQ(event.primaryFlea, (FleaReference{.name = "Rex"}));

    // The engine's memory, when it forms one, joins the list after the host's own.
    const auto all = rig->memoriesByTier("Rex").allFlattened();
    if (!rig->narrativeState().memories.empty()) {
        ASSERT_EQ(all.size(), 2u);
        EXPECT_EQ(all[1].id, rig->narrativeState().memories.back().id.toString());
        EXPECT_EQ(all[1].summary, rig->narrativeState().memories.back().summaryFact);
    }

    // Another flea's event: the spotlight is elsewhere; a custom flea always plays "tightrope".
    const std::string custom = Uuid::random().toString();
    Probe::runNarrativeEngine(*rig, custom, intent(AgentAction::attempt_bit), now);
    EXPECT_EQ(rig->narrativeState().recentEvents.back().act, "tightrope");
    EXPECT_EQ(rig->narrativeState().recentEvents.back().context.playerAttention, 0.2);
    EXPECT_EQ(rig->narrativeState().recentEvents.back().type, TinkertentEventType::nearSuccess);

    // Quiet actions make no event.
    const auto events = rig->narrativeState().recentEvents.size();
    for (const auto a : {AgentAction::sleep, AgentAction::sit, AgentAction::wander_to, AgentAction::watch_flea}) {
        Probe::runNarrativeEngine(*rig, "Dot", intent(a, "Pip"), now);
    }
    EXPECT_EQ(rig->narrativeState().recentEvents.size(), events);
}

TEST(AgentHostTick, FleasThatActTogetherGrowARelationship) {
    HostRig rig;
    for (int i = 0; i < 12; ++i) {
        Probe::runNarrativeEngine(*rig, "Zing", intent(AgentAction::initiate_duet, "Nova"), rig.clock.now() + i);
        Probe::runNarrativeEngine(*rig, "Nova", intent(AgentAction::join_flea, "Zing"), rig.clock.now() + i);
    }
    const auto& event = rig->narrativeState().recentEvents.back();
    EXPECT_EQ(event.involvedFleas, std::vector<FleaReference>{FleaReference{.name = "Zing"}});
    const auto key = FleaNarrativeEngine::relationshipKey(FleaReference{.name = "Zing"}, FleaReference{.name = "Nova"});
    ASSERT_TRUE(rig->narrativeState().relationshipAffection.count(key));
    EXPECT_GT(rig->narrativeState().relationshipAffection.at(key), 0);
    EXPECT_TRUE(rig->narrativeState().pairBonds.count(key));

    // A decision without a partner involves nobody.
    Probe::runNarrativeEngine(*rig, "Pip", intent(AgentAction::applaud), rig.clock.now());
    EXPECT_TRUE(rig->narrativeState().recentEvents.back().involvedFleas.empty());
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
