// The four narrative vocabularies: wire strings both ways, case order, trait texts, tier order.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

#include "narrative/FleaMemoryTier.h"
#include "narrative/FleaOutcome.h"
#include "narrative/FleaTrait.h"
#include "narrative/TinkertentEventType.h"
#include "platform/foundation/JsonReader.h"

namespace tinkertent {
namespace {

TEST(NarrativeVocabulary, CasesStandInTableOrder) {
    EXPECT_EQ(enumAllCases<TinkertentEventType>().size(), 17u);
    EXPECT_EQ(enumAllCases<FleaOutcome>().size(), 18u);
    EXPECT_EQ(enumAllCases<FleaTrait>().size(), 8u);
    EXPECT_EQ(enumAllCases<FleaMemoryTier>().size(), 5u);
    EXPECT_EQ(enumAllCases<TinkertentEventType>().front(), TinkertentEventType::performanceSuccess);
    EXPECT_EQ(enumAllCases<TinkertentEventType>().back(), TinkertentEventType::signaturePerformed);
    EXPECT_EQ(enumName(TinkertentEventType::returnEvent), "return_event");
    EXPECT_EQ(enumName(FleaOutcome::discoveryMemory), "discovery_memory");
    EXPECT_EQ(caseName(FleaOutcome::discoveryMemory), "discoveryMemory");
}

TEST(NarrativeVocabulary, OnlyExactWireStringsConvert) {
    EXPECT_EQ(enumFromName<FleaMemoryTier>("long_term"), FleaMemoryTier::longTerm);
    EXPECT_EQ(enumName(FleaMemoryTier::longTerm), "long_term");
    for (const char* s : {"longTerm", "Long_term", " long_term", "long_term ", ""}) {
        EXPECT_EQ(enumFromName<FleaMemoryTier>(s), std::nullopt) << s;
    }
    EXPECT_EQ(enumFromName<FleaOutcome>("comicBit"), std::nullopt);
    EXPECT_EQ(enumFromName<FleaTrait>("Social_duet"), std::nullopt);
    EXPECT_EQ(enumFromName<TinkertentEventType>("strange_event"), TinkertentEventType::strangeEvent);
}

TEST(NarrativeVocabulary, JsonIsTheWireString) {
    EXPECT_EQ(enumJson(FleaOutcome::discoveryMemory).dump(), "\"discovery_memory\"");
    EXPECT_EQ(decodeJson<FleaOutcome>("\"discovery_memory\"").valueOr(FleaOutcome::softMiss),
              FleaOutcome::discoveryMemory);
    EXPECT_FALSE(decodeJson<FleaOutcome>("\"discoveryMemory\"").ok());
}

TEST(NarrativeVocabulary, TraitsHaveTheirFamilyLabelAndNudge) {
    const struct {
        FleaTrait trait;
        const char* family;
        const char* label;
        const char* nudge;
    } cases[] = {
        {FleaTrait::ambitionCurious, "ambition", "Curious",
         "Notice one small specific detail; sound a little surprised by it."},
        {FleaTrait::ambitionCompetitive, "ambition", "Competitive",
         "Hint at next time being bigger or better; never bitter."},
        {FleaTrait::ambitionMellow, "ambition", "Mellow", "Low-stakes phrasing; rest is acceptable, even preferred."},
        {FleaTrait::superstitionSkeptic, "superstition", "Skeptic",
         "Name the strangeness but file it under 'probably nothing'."},
        {FleaTrait::superstitionOmenist, "superstition", "Omenist",
         "Treat coincidences as messages; commit to the reading."},
        {FleaTrait::socialLoner, "social", "Loner", "Prefer solo framing; the side of the tent over the centre."},
        {FleaTrait::socialDuet, "social", "Duet", "Include another flea or 'we' in the line when natural."},
        {FleaTrait::socialCrowd, "social", "Crowd-pleaser", "Feed off the audience; bigger when more eyes are on."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(family(c.trait), c.family);
        EXPECT_EQ(label(c.trait), c.label);
        EXPECT_EQ(voiceNudge(c.trait), c.nudge);
    }
    EXPECT_EQ(enumName(FleaTrait::socialCrowd), "social_crowd");
}

TEST(NarrativeVocabulary, TiersRankAndCarryShortLabels) {
    EXPECT_EQ(displayLabel(FleaMemoryTier::longTerm), "LONG");
    EXPECT_EQ(displayLabel(FleaMemoryTier::immediate), "NOW");
    EXPECT_EQ(displayLabel(FleaMemoryTier::legend), "LEGEND");
    EXPECT_EQ(maxTier(FleaMemoryTier::season, FleaMemoryTier::recent), FleaMemoryTier::season);
    EXPECT_EQ(maxTier(FleaMemoryTier::recent, FleaMemoryTier::season), FleaMemoryTier::season);
    EXPECT_EQ(maxTier(FleaMemoryTier::season, FleaMemoryTier::season), FleaMemoryTier::season);
    for (auto t : enumAllCases<FleaMemoryTier>()) EXPECT_EQ(maxTier(t, FleaMemoryTier::legend), FleaMemoryTier::legend);
}

}  // namespace
}  // namespace tinkertent
