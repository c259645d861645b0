// The memory gate with its log entry, every tier at its bounds, the memory's texts and hooks,
// evolution of older memories, pruning to 80 and decay.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "NarrativeTestSupport.h"

namespace tinkertent {
namespace {

using namespace narrativetest;
using O = FleaOutcome;
using T = TinkertentEventType;
using Tier = FleaMemoryTier;

FleaInterpretation reading(std::vector<O> outcomes, double importance) {
    FleaInterpretation i;
    i.dominantOutcome = outcomes.empty() ? O::softMiss : outcomes.front();
    i.outcomes = std::move(outcomes);
    i.memoryTags = {"clean_success"};
    i.tone = "proud";
    i.importance = importance;
    return i;
}

TEST(MemoryGate, BelowTheThresholdFormsNothingAndLogsARejection) {
    EngineFixture f;
    auto e = moment(T::performanceSuccess, "Nova");
    e.occurredAt = at(42);
    EXPECT_FALSE(f.engine.makeMemoryCandidate(e, reading({O::cleanSuccess}, 0.44)));
    const auto entries = f.log.all();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0], (MemoryGatingLog::Entry{.id = Uuid::fromHalves(0xA000, 1),
                                                  .eventType = "performance_success",
                                                  .fleaName = "Nova",
                                                  .outcome = "clean_success",
                                                  .importance = 0.44,
                                                  .threshold = 0.45,
                                                  .accepted = false,
                                                  .pinned = false,
                                                  .resultingTier = std::nullopt,
                                                  .recordedAt = at(42)}));
    EXPECT_EQ(entries[0].reasonLabel(), "below_threshold (i=0.44 < 0.45)");
}

TEST(MemoryGate, AnEngineGivenNoLogKeepsItsOwn) {
    FleaNarrativeEngine first;
    FleaNarrativeEngine second;
    const auto e = moment(T::performanceSuccess, "Nova");
    (void)first.makeMemoryCandidate(e, reading({O::cleanSuccess}, 0.9));
    (void)first.makeMemoryCandidate(e, reading({O::cleanSuccess}, 0.1));
    ASSERT_EQ(first.gatingLog().count(), 2);
    EXPECT_EQ(first.gatingLog().accepted().size(), 1u);
    EXPECT_EQ(second.gatingLog().count(), 0) << "each engine its own log";
}

TEST(MemoryGate, APinnedMomentIsALegendWhateverItsImportance) {
    EngineFixture f;
    auto e = moment(T::performanceMiss, "Nova");
    e.context.playerPinned = true;
    const auto m = f.engine.makeMemoryCandidate(e, reading({O::softMiss}, 0.2));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->tier, Tier::legend);
    EXPECT_EQ(m->importance, 0.2);
    EXPECT_TRUE(m->pinned);
    const auto entry = f.log.all().at(0);
    EXPECT_TRUE(entry.accepted);
    EXPECT_TRUE(entry.pinned);
    EXPECT_EQ(entry.resultingTier, "legend");
    EXPECT_EQ(entry.reasonLabel(), "legend");
}

TEST(MemoryGate, TiersAtTheirBounds) {
    const struct {
        double importance;
        std::vector<O> outcomes;
        Tier tier;
    } cases[] = {
        {0.45, {O::cleanSuccess}, Tier::immediate},
        {0.4500001, {O::cleanSuccess}, Tier::recent},
        {0.7, {O::cleanSuccess}, Tier::recent},
        {0.7000001, {O::cleanSuccess}, Tier::season},
        {0.85, {O::cleanSuccess}, Tier::season},
        {0.8500001, {O::cleanSuccess}, Tier::longTerm},
        {0.95, {O::cleanSuccess, O::bondingMoment}, Tier::longTerm},
        {0.9, {O::signatureMoment}, Tier::longTerm},
        {0.9000001, {O::signatureMoment}, Tier::legend},
        {0.95, {O::strangeMagic}, Tier::legend},
        {0.95, {O::mythSeed}, Tier::legend},
        {0.95, {O::omenMemory}, Tier::longTerm},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FleaNarrativeEngine::tier(c.importance, c.outcomes, false), c.tier) << c.importance;
        EXPECT_EQ(FleaNarrativeEngine::tier(c.importance, c.outcomes, true), Tier::legend);
    }
}

TEST(MemoryGate, TheMemoryCarriesTheMomentAndItsReading) {
    EngineFixture f;
    auto e = moment(T::duetMoment, "Zing", "cannon");
    e.occurredAt = at(7);
    e.involvedFleas = {flea("Dot"), flea("Rex")};
    e.context.playerAttention = 0.6;
    auto i = reading({O::duetSpark, O::bondingMoment}, 1.3);
    i.memoryTags = {"duet_spark", "bonding_moment", "bonding"};
    i.tone = "brave";
    const auto m = f.engine.makeMemoryCandidate(e, i);
    ASSERT_TRUE(m);
    EXPECT_EQ(*m, (FleaMemory{.id = Uuid::fromHalves(0xA000, 2),
                              .flea = flea("Zing"),
                              .sourceEventID = e.id,
                              .createdAt = at(7),
                              .tier = Tier::longTerm,
                              .tags = {"duet_spark", "bonding_moment", "bonding"},
                              .summaryFact = "Zing had a small cannon moment.",
                              .emotionalMeaning = "The stage felt shared.",
                              .tone = "brave",
                              .importance = 1,
                              .involvedFleas = {flea("Dot"), flea("Rex")},
                              .playerInvolved = true,
                              .possibleDialogueHooks = {"Dot waited", "beside me", "same bow"},
                              .pinned = false}));
    EXPECT_EQ(f.log.all().at(0).importance, 1.3);  // the log keeps the importance as computed
}

TEST(MemoryGate, PlayerInvolvement) {
    const struct {
        T type;
        double attention;
        bool involved;
    } cases[] = {{T::playerAttention, 0.5, false},
                 {T::playerAttention, 0.6, true},
                 {T::playerGift, 0.2, true},
                 {T::playerEncouragement, 0.0, true},
                 {T::performanceSuccess, 0.59, false}};
    for (const auto& c : cases) {
        EngineFixture f;
        auto e = moment(c.type);
        e.context.playerAttention = c.attention;
        EXPECT_EQ(f.engine.makeMemoryCandidate(e, reading({O::playerSeen}, 0.5))->playerInvolved, c.involved)
            << enumName(c.type);
    }
}

TEST(MemoryTexts, SummaryFacts) {
    auto e = moment(T::performanceSuccess, "Nova", "tightrope");
    const std::pair<O, const char*> cases[] = {
        {O::cleanSuccess, "Nova landed a clean tightrope pass."},
        {O::tenderRecovery, "Nova wobbled during tightrope and found rhythm again."},
        {O::comicBit, "Nova turned tightrope chaos into a bit."},
        {O::braveAttempt, "Nova reached for a daring tightrope moment."},
        {O::omenMemory, "Nova's tightrope moment felt uncannily timed."},
        {O::signatureMoment, "Nova's tightrope moment felt defining."},
        {O::playerSeen, "Nova had a small tightrope moment."},
        {O::softMiss, "Nova had a small tightrope moment."},
    };
    for (const auto& [o, text] : cases) EXPECT_EQ(FleaNarrativeEngine::summaryFact(e, o), text);
    e.fact = "Pip bowed twice";
    EXPECT_EQ(FleaNarrativeEngine::summaryFact(e, O::cleanSuccess), "Pip bowed twice");
    // Names and acts are taken as written, never as placeholders.
    auto odd = moment(T::performanceSuccess, "{act}", "{flea}");
    EXPECT_EQ(FleaNarrativeEngine::summaryFact(odd, O::cleanSuccess), "{act} landed a clean {flea} pass.");
}

TEST(MemoryTexts, EmotionalMeanings) {
    const auto e = moment(T::performanceSuccess, "Nova");
    const std::pair<O, const char*> cases[] = {
        {O::cleanSuccess, "The act felt bright and exact."},
        {O::playerSeen, "Nova felt warmly noticed."},
        {O::tenderRecovery, "The tent stayed with Nova."},
        {O::comicBit, "The chaos became beloved theater."},
        {O::braveAttempt, "The reach mattered as much as the landing."},
        {O::quietResolve, "Tomorrow learned where to begin."},
        {O::mythSeed, "The circus took it as a sign."},
        {O::signatureMoment, "A piece of stage identity clicked into place."},
        {O::softMiss, "The moment passed gently."},
        {O::discoveryMemory, "Nova tried something for the first time."},
        {O::warmRivalry, "The stage felt shared."},
    };
    for (const auto& [o, text] : cases) EXPECT_EQ(FleaNarrativeEngine::emotionalMeaning(o, e), text);
    EXPECT_EQ(FleaNarrativeEngine::emotionalMeaning(O::signatureMoment, moment(T::returnEvent)),
              "The player's return warmed the circus.");
}

TEST(MemoryTexts, Hooks) {
    auto e = moment(T::duetMoment);
    EXPECT_EQ(FleaNarrativeEngine::hooks(O::duetSpark, e),
              (std::vector<std::string>{"we bowed together", "beside me", "same bow"}));
    e.involvedFleas = {flea("Zing"), flea("Dot")};
    EXPECT_EQ(FleaNarrativeEngine::hooks(O::duetSpark, e),
              (std::vector<std::string>{"Zing waited", "beside me", "same bow"}));
    EXPECT_EQ(FleaNarrativeEngine::hooks(O::softMiss, e),
              (std::vector<std::string>{"not tonight", "floor was polite", "landed in tomorrow"}));
    EXPECT_EQ(FleaNarrativeEngine::hooks(O::discoveryMemory, e),
              (std::vector<std::string>{"first time", "the world didn't end", "I'm allowed to be new at this"}));
    EXPECT_EQ(FleaNarrativeEngine::hooks(O::playerSeen, e),
              (std::vector<std::string>{"you saw that", "the light found me", "tiny then enormous"}));
}

// ----- evolution ---------------------------------------------------------------------------------

FleaMemory remembered(const std::string& name, std::vector<std::string> tags, double importance = 0.5,
                      Tier tier = Tier::immediate) {
    static std::uint64_t next = 1;
    return FleaMemory{.id = Uuid::fromHalves(0xB000, next++),
                      .flea = flea(name),
                      .sourceEventID = {},
                      .createdAt = at(static_cast<double>(next)),
                      .tier = tier,
                      .tags = std::move(tags),
                      .summaryFact = "fact",
                      .emotionalMeaning = "as it was",
                      .tone = "tender",
                      .importance = importance,
                      .involvedFleas = {},
                      .playerInvolved = false,
                      .possibleDialogueHooks = {"old hook"},
                      .pinned = false};
}

// The older memory after the new one joins the state.
FleaMemory evolved(FleaMemory older, FleaMemory added) {
    FleaNarrativeState s;
    s.memories = {std::move(older), added};
    FleaNarrativeEngine::evolveMemories(added, s);
    return s.memories.front();
}

TEST(MemoryEvolution, EveryRule) {
    const struct {
        std::vector<std::string> mine;
        std::vector<std::string> theirs;
        std::vector<std::string> added;
        const char* meaning;
        Tier tier;
        std::vector<std::string> hooks;
    } cases[] = {
        {{"soft_miss"},
         {"growth_moment"},
         {"learning"},
         "The gentle miss became practice.",
         Tier::immediate,
         {"old hook", "the floor taught me"}},
        {{"near_success"},
         {"signature_moment"},
         {"signature_move"},
         "The old almost found its final bow.",
         Tier::longTerm,
         {"old hook", "the bow remembered"}},
        {{"recovery"},
         {"togetherness"},
         {"beloved_story"},
         "The recovery became a story the troupe keeps warm.",
         Tier::season,
         {"old hook"}},
        {{"strange_magic"},
         {"mysterious"},
         {"recurring_motif", "omen"},
         "The sign repeated itself softly.",
         Tier::longTerm,
         {"old hook", "the bell knew twice"}},
        {{"duet_spark"},
         {"bonding"},
         {"friendship_memory"},
         "The duet became a habit of trust.",
         Tier::season,
         {"old hook"}},
        {{"soft_miss"},
         {"comic_bit"},
         {"running_bit"},
         "The flop became the bit they keep using.",
         Tier::immediate,
         {"old hook", "they still tell that one"}},
        {{"brave_attempt"},
         {"title_seed"},
         {"title_seed"},
         "The leap kept happening; a name began forming.",
         Tier::season,
         {"old hook"}},
        {{"player_seen"},
         {"bond_memory"},
         {"bond_memory"},
         "Being seen became part of who they are.",
         Tier::longTerm,
         {"old hook", "you stayed"}},
        {{"clean_success"},
         {"signature_moment"},
         {"signature_move"},
         "Tonight's win was the same shape as the old one.",
         Tier::longTerm,
         {"old hook"}},
        {{"affectionate_teasing"},
         {"affectionate_teasing"},
         {"running_bit"},
         "They keep doing the bit because the audience keeps laughing.",
         Tier::season,
         {"old hook"}},
    };
    for (const auto& c : cases) {
        const auto m = evolved(remembered("Pip", c.mine), remembered("Pip", c.theirs));
        auto tags = c.mine;
        tags.insert(tags.end(), c.added.begin(), c.added.end());
        EXPECT_EQ(m.tags, tags) << c.meaning;
        EXPECT_EQ(m.emotionalMeaning, c.meaning);
        EXPECT_EQ(m.tier, c.tier) << c.meaning;
        EXPECT_EQ(m.possibleDialogueHooks, c.hooks) << c.meaning;
        EXPECT_NEAR(m.importance, 0.58, 1e-12);
    }
}

TEST(MemoryEvolution, OneRuleFeedsTheNextAndLaterMomentsAddNothingTwice) {
    FleaNarrativeState s;
    s.memories = {remembered("Pip", {"near_success"}, 0.5), remembered("Pip", {"brave_attempt"})};
    FleaNarrativeEngine::evolveMemories(s.memories.back(), s);
    const FleaMemory once = s.memories.front();
    EXPECT_EQ(once.tags, (std::vector<std::string>{"near_success", "brave_attempt", "title_seed"}));
    EXPECT_EQ(once.emotionalMeaning, "The leap kept happening; a name began forming.");
    EXPECT_EQ(once.tier, Tier::season);
    EXPECT_EQ(once.possibleDialogueHooks, (std::vector<std::string>{"old hook", "almost is flying"}));
    EXPECT_NEAR(once.importance, 0.58, 1e-12);

    s.memories.push_back(remembered("Pip", {"brave_attempt"}));
    FleaNarrativeEngine::evolveMemories(s.memories.back(), s);
    EXPECT_EQ(s.memories.front(), once);
}

TEST(MemoryEvolution, AFiringRuleThatAddsNoTagLeavesTheMemoryAsItWas) {
    auto older = remembered("Pip", {"clean_success", "signature_move"}, 0.5, Tier::recent);
    EXPECT_EQ(evolved(older, remembered("Pip", {"signature_moment"})), older);
}

TEST(MemoryEvolution, PinnedNewMemoryAndTheExclusionsOfRuleNine) {
    auto added = remembered("Pip", {});
    added.pinned = true;
    EXPECT_EQ(evolved(remembered("Pip", {"clean_success"}), added).tags,
              (std::vector<std::string>{"clean_success", "signature_move"}));
    const auto strange = remembered("Pip", {"player_seen", "strange_magic"});
    EXPECT_EQ(evolved(strange, remembered("Pip", {"bonding"})), strange);
}

TEST(MemoryEvolution, OnlyOlderMemoriesOfTheSameFleaEvolve) {
    FleaNarrativeState s;
    const auto other = remembered("Zing", {"soft_miss"});
    const auto byId =
        FleaMemory{.id = Uuid::fromHalves(0xC, 1), .flea = fleaWithId(9, "Pipkin"), .tags = {"soft_miss"}};
    auto added = remembered("Pip", {"soft_miss", "comic_bit"});
    added.flea = fleaWithId(9, "Pip");
    s.memories = {other, byId, added};
    FleaNarrativeEngine::evolveMemories(added, s);
    EXPECT_EQ(s.memories[0], other);
    EXPECT_EQ(s.memories[1].tags, (std::vector<std::string>{"soft_miss", "running_bit"}));
    EXPECT_EQ(s.memories[2], added);
    EXPECT_FALSE(FleaNarrativeEngine::addEvolutionTag("soft_miss", s.memories[2]));
    EXPECT_TRUE(FleaNarrativeEngine::addEvolutionTag("learning", s.memories[2]));
    EXPECT_EQ(s.memories[2].tags.back(), "learning");
}

TEST(MemoryEvolution, ImportanceStopsAtOne) {
    EXPECT_EQ(evolved(remembered("Pip", {"soft_miss"}, 0.97), remembered("Pip", {"comic_bit"})).importance, 1.0);
}

// ----- pruning and decay -------------------------------------------------------------------------

TEST(MemoryPruning, KeepsTheEightyThatMatterInTimeOrder) {
    std::vector<FleaMemory> memories;
    auto pinned = remembered("Pip", {}, 0.1);
    pinned.pinned = true;
    pinned.createdAt = at(-100);
    memories.push_back(pinned);
    for (int i = 0; i < 80; ++i) {
        auto m = remembered("Pip", {}, 0.5);
        m.createdAt = at(i);
        memories.push_back(m);
    }
    auto weak = remembered("Pip", {}, 0.2);
    weak.createdAt = at(1000);
    memories.push_back(weak);
    const auto kept = FleaNarrativeEngine::prunedMemories(memories);
    ASSERT_EQ(kept.size(), 80u);
    EXPECT_EQ(kept.front(), pinned);
    // Of the 80 at 0.5 the oldest lost to the newer ones; the weak one lost to all.
    EXPECT_EQ(kept[1].createdAt, at(1));
    EXPECT_EQ(kept.back().createdAt, at(79));
    for (std::size_t i = 1; i < kept.size(); ++i) EXPECT_LE(kept[i - 1].createdAt, kept[i].createdAt);
}

TEST(MemoryPruning, OneTooManyInTimeOrderLosesTheOneThatRanksLast) {
    std::vector<FleaMemory> memories;
    for (int i = 0; i < 81; ++i) {
        auto m = remembered("Pip", {}, i == 40 ? 0.2 : 0.5, i == 0 ? Tier::season : Tier::recent);
        m.createdAt = at(i);
        memories.push_back(m);
    }
    auto expected = memories;
    expected.erase(expected.begin() + 40);
    EXPECT_EQ(FleaNarrativeEngine::prunedMemories(memories), expected);
    memories[40].importance = 0.5;  // all alike but the first: the oldest of the rest goes
    expected = memories;
    expected.erase(expected.begin() + 1);
    EXPECT_EQ(FleaNarrativeEngine::prunedMemories(memories), expected);
    memories.pop_back();
    EXPECT_EQ(FleaNarrativeEngine::prunedMemories(memories), memories);
}

TEST(MemoryPruning, TierOutranksImportanceAndEqualTimesKeepTheirOrder) {
    std::vector<FleaMemory> memories;
    for (int i = 0; i < 80; ++i) memories.push_back(remembered("Pip", {}, 0.99, Tier::season));
    memories.push_back(remembered("Pip", {}, 0.1, Tier::legend));
    for (auto& m : memories) m.createdAt = at(5);
    const FleaMemory legend = memories.back();
    const auto kept = FleaNarrativeEngine::prunedMemories(memories);
    ASSERT_EQ(kept.size(), 80u);
    EXPECT_EQ(kept.front(), legend);
    for (std::size_t i = 1; i < kept.size(); ++i) EXPECT_EQ(kept[i], memories[i - 1]);
}

TEST(MemoryDecay, LosesFivePercentAMonth) {
    EXPECT_NEAR(FleaNarrativeEngine::decayedImportance(0.8, at(0), at(2592000)), 0.76, 1e-12);
    EXPECT_NEAR(FleaNarrativeEngine::decayedImportance(0.8, at(0), at(1296000)), 0.8 * std::sqrt(0.95), 1e-12);
    EXPECT_EQ(FleaNarrativeEngine::decayedImportance(0.8, at(10), at(10)), 0.8);
    EXPECT_EQ(FleaNarrativeEngine::decayedImportance(0.8, at(10), at(0)), 0.8);
}

TEST(MemoryDecay, ARateSetByHandNeverGivesAnUndefinedImportance) {
    TuningGuard guard;
    auto tuning = FleaNarrativeTuning::defaults();
    tuning.memoryDecay.ratePerMonth = 1.5;  // a negative base: no real power
    FleaNarrativeTuning::setCurrent(tuning);
    EXPECT_EQ(FleaNarrativeEngine::decayedImportance(0.8, at(0), at(1296000)), 0.0);
    tuning.memoryDecay.ratePerMonth = -std::numeric_limits<double>::max();  // grows without bound
    FleaNarrativeTuning::setCurrent(tuning);
    EXPECT_EQ(FleaNarrativeEngine::decayedImportance(0.8, at(0), at(5184000)), 0.0);
    tuning.memoryDecay = {.ratePerMonth = 0.05, .monthSeconds = 0};
    FleaNarrativeTuning::setCurrent(tuning);
    EXPECT_EQ(FleaNarrativeEngine::decayedImportance(0.8, at(0), at(1)), 0.0);
    EXPECT_EQ(FleaNarrativeEngine::decayedImportance(0.8, at(0), at(0)), 0.8);
}

}  // namespace
}  // namespace tinkertent
