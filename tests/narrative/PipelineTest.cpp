// One moment through the whole pipeline, with every trace it leaves: the reading, the love
// statistics, the bond, the memory and its gating entry, the lines, the diary, the pulse's thought
// and the recent events; then what a second moment and a long run change.
#include <gtest/gtest.h>

#include "NarrativeTestSupport.h"
#include "agent/SharedStore.h"
#include "support/TempPreferences.h"

namespace tinkertent {
namespace {

using namespace narrativetest;
using O = FleaOutcome;
using T = TinkertentEventType;

// Zing wobbles on the tightrope while the user watches and Dot stands by.
TinkertentEventRecord wobble() {
    return TinkertentEventRecord::make({
        .id = numberedId(77),
        .occurredAt = dateFromFields({.year = 2026, .month = 5, .day = 4, .hour = 21, .minute = 15}, TimeZone::utc),
        .type = T::performanceMiss,
        .primaryFlea = flea("Zing"),
        .involvedFleas = {flea("Dot")},
        .act = "tightrope",
        .rawResult = FleaEventResultMetrics::make({.daring = 0.3, .charm = 0.3, .recovery = 0.7}),
        .context = FleaEventContext::make({.playerAttention = 0.7}),
    });
}

TEST(NarrativePipeline, OneMomentEndToEnd) {
    testsupport::TempPreferences pulse;
    EngineFixture f;
    FleaNarrativeEngine engine{FleaNarrativeEngine::Services{
        .clock = &f.clock,
        .gatingLog = &f.log,
        .calendar = TimeZone::utc,
        .recordThought = [&](const std::string& line, const std::string& name, Date when,
                             TimeZone zone) { SharedStore::recordAgentThought(line, name, when, zone, *pulse); },
        .newId = [&] { return Uuid::fromHalves(0xA000, f.nextId++); },
    }};
    FleaNarrativeState state;
    const auto event = wobble();
    const auto result = engine.process(event, state);

    // The reading: 0.15 x 0.82 + 0.2 x 0.5 + 0.25 x 0.7 + 0.2 x 0.4 + 0.15 x 0.5 = 0.553, with company
    // +0.1 and a first miss +0.15.
    EXPECT_EQ(result.event, event);
    EXPECT_EQ(result.interpretation.outcomes, (std::vector<O>{O::tenderRecovery, O::spotlightBloom, O::bondingMoment}));
    EXPECT_EQ(result.interpretation.dominantOutcome, O::tenderRecovery);
    EXPECT_EQ(result.interpretation.tone, "tender");
    EXPECT_NEAR(result.interpretation.importance, 0.803, 1e-12);
    const std::vector<std::string> tags{"tender_recovery", "spotlight_bloom", "bonding_moment", "player_seen",
                                        "bonding",         "soft_miss",       "backstage_love", "electric"};
    EXPECT_EQ(result.interpretation.memoryTags, tags);

    // The memory and the gate's entry.
    ASSERT_TRUE(result.memory);
    EXPECT_EQ(*result.memory, (FleaMemory{.id = Uuid::fromHalves(0xA000, 2),
                                          .flea = flea("Zing"),
                                          .sourceEventID = numberedId(77),
                                          .createdAt = event.occurredAt,
                                          .tier = FleaMemoryTier::season,
                                          .tags = tags,
                                          .summaryFact = "Zing wobbled during tightrope and found rhythm again.",
                                          .emotionalMeaning = "The tent stayed with Zing.",
                                          .tone = "tender",
                                          .importance = result.interpretation.importance,
                                          .involvedFleas = {flea("Dot")},
                                          .playerInvolved = true,
                                          .possibleDialogueHooks = {"the audience stayed close", "the gasp turned soft",
                                                                    "the tent caught its breath"},
                                          .pinned = false}));
    EXPECT_EQ(state.memories, std::vector<FleaMemory>{*result.memory});
    const auto entries = f.log.all();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_TRUE(entries[0].accepted);
    EXPECT_EQ(entries[0].resultingTier, "season");
    EXPECT_EQ(entries[0].eventType, "performance_miss");
    EXPECT_EQ(entries[0].outcome, "tender_recovery");
    EXPECT_EQ(entries[0].recordedAt, event.occurredAt);

    // The lines, kept as Zing's last ones.
    const FleaDialogue lines{.thoughtBubble = "The audience stayed with me.",
                             .colonyLine = "The gasp turned soft.",
                             .diaryLine = "The hush did not leave; it held the wire steady.",
                             .gossipLine = std::nullopt,
                             .postShowLine = "A wobble became a beloved recovery.",
                             .returnLine = std::nullopt,
                             .relationshipLine = "Dot saw the recovery, not the wobble.",
                             .titleLine = std::nullopt,
                             .suggestedIdentityNudge = "resilience"};
    EXPECT_EQ(result.dialogue, lines);
    EXPECT_EQ(state.lastDialogueByFleaName.at("Zing"), lines);
    EXPECT_TRUE(state.lastDialogueByFleaID.empty());

    // Love statistics: tender recovery, spotlight bloom and bonding moment, in that order.
    auto stats = FleaLoveStats{};
    stats.resilience += 0.07;
    stats.tentWarmth += 0.08;
    stats.backstageLove += 0.06;
    stats.bond += 0.08;
    stats.spotlightLove += 0.08;
    stats.bond += 0.06;
    stats.trust += 0.07;
    stats.backstageLove += 0.04;
    EXPECT_EQ(state.loveStatsByFleaName.at("Zing"), stats);
    EXPECT_TRUE(state.loveStatsByFleaID.empty());

    // The pair: a bonding moment moves both numbers by 0.06 from 0.2.
    EXPECT_NEAR(state.relationshipAffection.at("Dot::Zing"), 0.26, 1e-12);
    const auto& bond = state.pairBonds.at("Dot::Zing");
    EXPECT_NEAR(bond.affection, 0.26, 1e-12);
    EXPECT_EQ(bond.interactionCount, 1);
    EXPECT_EQ(bond.lastInteraction, event.occurredAt);
    EXPECT_EQ(bond.lastDialogueLine, "Dot stood with Zing when the wire wobbled.");

    // The diary, the pulse and the recent events.
    EXPECT_EQ(state.diaryByDay, (std::map<std::string, std::vector<std::string>, std::less<>>{
                                    {"2026-05-04", {"The hush did not leave; it held the wire steady."}}}));
    const auto today = SharedStore::loadAgentPulse(f.clock.now(), TimeZone::utc, *pulse);
    ASSERT_TRUE(today);
    EXPECT_EQ(today->lastThought, "The audience stayed with me.");
    EXPECT_EQ(today->lastThoughtFleaName, "Zing");
    EXPECT_EQ(state.recentEvents, std::vector<TinkertentEventRecord>{event});
    EXPECT_TRUE(state.troupeMyths.empty());
}

TEST(NarrativePipeline, TheSameMomentAgainIsNoLongerTheFirstOfItsKind) {
    EngineFixture f;
    FleaNarrativeState state;
    const auto first = f.engine.process(wobble(), state);
    const auto second = f.engine.process(wobble(), state);
    EXPECT_NEAR(first.interpretation.importance - second.interpretation.importance, 0.15, 1e-12);
    EXPECT_EQ(state.pairBonds.at("Dot::Zing").interactionCount, 2);
    EXPECT_EQ(state.memories.size(), 2u);
    EXPECT_EQ(state.diaryByDay.at("2026-05-04").size(), 1u);  // the same sentence is not repeated
    EXPECT_EQ(f.thoughts.size(), 2u);
    EXPECT_EQ(f.thoughts[0], (RecordedThought{"The audience stayed with me.", "Zing", at(500)}));
}

TEST(NarrativePipeline, AMomentThatFormsNoMemoryWritesNoDiary) {
    EngineFixture f;
    FleaNarrativeState state;
    state.recentEvents.push_back(moment(T::nearSuccess, "Zing"));
    auto practice = moment(T::nearSuccess, "Nova");
    practice.context.playerAttention = 0.2;
    const auto result = f.engine.process(practice, state);
    EXPECT_NEAR(result.interpretation.importance, 0.188, 1e-12);  // a soft miss nobody watched
    EXPECT_FALSE(result.memory);
    EXPECT_TRUE(state.memories.empty());
    EXPECT_TRUE(state.diaryByDay.empty());
    EXPECT_FALSE(f.log.all().at(0).accepted);
    EXPECT_EQ(f.thoughts.size(), 1u);  // the thought is shared all the same
    EXPECT_EQ(state.lastDialogueByFleaName.at("Nova").thoughtBubble, "Not tonight.");
}

TEST(NarrativePipeline, ALongRunKeepsThirtyEventsAndEightyMemories) {
    EngineFixture f;
    FleaNarrativeState state;
    for (int i = 0; i < 120; ++i) {
        auto e = moment(T::performanceSuccess, "Flea" + std::to_string(i % 7));
        e.occurredAt = at(i);
        e.context.playerPinned = true;
        f.engine.process(e, state);
    }
    EXPECT_EQ(state.recentEvents.size(), 30u);
    EXPECT_EQ(state.recentEvents.front().occurredAt, at(90));
    EXPECT_EQ(state.memories.size(), 80u);
    EXPECT_EQ(f.log.count(), 50);
}

TEST(NarrativePipeline, RecurringStrangeMomentsBecomeAMyth) {
    EngineFixture f;
    FleaNarrativeState state;
    for (const char* who : {"Zing", "Dot", "Rex"}) {
        auto e = moment(T::strangeEvent, who);
        e.fact = "The Bell Rang";
        f.engine.process(e, state);
    }
    ASSERT_EQ(state.troupeMyths.size(), 1u);
    EXPECT_EQ(state.troupeMyths[0].dialogueLine,
              "The troupe agrees: when the bell rang, it means tomorrow will be kinder.");
}

TEST(NarrativePipeline, AFleaWithAnIdKeepsItsRecordsUnderBoth) {
    EngineFixture f;
    FleaNarrativeState state;
    auto e = moment(T::performanceSuccess);
    e.primaryFlea = fleaWithId(5, "Nova");
    state.loveStatsByFleaName["Nova"] = FleaLoveStats::make({.fame = 0.9});
    f.engine.process(e, state);
    EXPECT_NEAR(state.loveStatsByFleaID.at(numberedId(5)).fame, 0.95, 1e-12);  // found by name, stored under both
    EXPECT_EQ(state.loveStatsByFleaName.at("Nova"), state.loveStatsByFleaID.at(numberedId(5)));
    EXPECT_EQ(state.lastDialogueByFleaID.at(numberedId(5)), state.lastDialogueByFleaName.at("Nova"));
}

}  // namespace
}  // namespace tinkertent
