#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <set>

#include "DialogueFixtures.h"
#include "dialogue/DialogueCache.h"
#include "dialogue/TemplateDialogueGenerator.h"
#include "platform/foundation/FleaLocalizedStrings.h"

namespace tinkertent {
namespace {

using testsupport::memory;
using testsupport::request;

std::vector<std::string> texts(const std::vector<CandidateLine>& lines) {
    std::vector<std::string> out;
    for (const auto& l : lines) out.push_back(l.text);
    return out;
}

std::vector<std::string> speak(TemplateDialogueGenerator& g, const DialogueRequest& r, int times) {
    std::vector<std::string> out;
    for (int i = 0; i < times; ++i) out.push_back(g.line(r).text);
    return out;
}

// Golden picks from tests/dialogue/dialogue_golden.py.
TEST(TemplateDialogueGenerator, PipInSpringPicksTheGoldenSequenceAndKeepsTheLastSix) {
    TemplateDialogueGenerator g(FleaSeason::spring);
    const auto pip = request("Pip");
    EXPECT_EQ(g.candidates(pip).size(), 13u);
    EXPECT_EQ(
        speak(g, pip, 8),
        (std::vector<std::string>{"That's exactly the line.", "Light's coming back. I can feel it on the wire.",
                                  "Like the first warm Tuesday \u2014 easy.", "Heavier than yesterday. Lighter to me.",
                                  "I felt it land.", "Once more, just like that.", "Sap's running. So am I.",
                                  "Knew it would land tonight."}));
    EXPECT_EQ(g.ring("Pip:clean_success"), (std::vector<std::size_t>{9, 0, 3, 5, 10, 8}));

    TemplateDialogueGenerator seeded(FleaSeason::spring);
    EXPECT_EQ(speak(seeded, request("Pip", "clean_success", {}, 42), 3),
              (std::vector<std::string>{"Sap's running. So am I.", "Knew it would land tonight.",
                                        "Crowd held its breath. Good."}));
}

TEST(TemplateDialogueGenerator, ComposesResidentTraitSeasonTraitGenericSeasonalAndFillsThePartner) {
    TemplateDialogueGenerator g(FleaSeason::winter);
    auto zing = request("Zing", "bonding_moment", {"social_duet"}, 99);
    zing.recent_memories = {memory("m0", ""), memory("m1", "  Pip waved back"), memory("m2", "Dot too")};
    const auto lines = g.candidates(zing);
    ASSERT_EQ(lines.size(), 16u);
    EXPECT_EQ(lines[0].text, "We always catch each other.");             // resident
    EXPECT_EQ(lines[1].text, "Same blanket, same warmth, same trust.");  // trait-season
    EXPECT_EQ(lines[3].text, "Felt the breath go together.");            // trait
    EXPECT_EQ(lines[6].text, "We caught the same breath.");              // generic
    EXPECT_EQ(lines[12].tone, AgentDialogueTone::tender);                // seasonal

    const auto picked = speak(g, zing, 11);
    EXPECT_EQ(picked[0], "Snow outside, warmth in here.");
    EXPECT_EQ(picked[3], "We always catch each other.");
    EXPECT_EQ(picked[10], "Leaned in. Pip leaned back.");
    EXPECT_EQ(g.ring("Zing:bonding_moment"), (std::vector<std::size_t>{2, 14, 15, 13, 12, 11}));

    const auto line = g.line(zing);
    EXPECT_EQ(line.refers_to_memory_id, "m0");
    EXPECT_EQ(line.generated_by, AgentDialogueGenerator::template_);
    EXPECT_EQ(line.cache_key, DialogueCache::makeCacheKey(zing));
}

TEST(TemplateDialogueGenerator, AnUnknownOutcomeHumsAndAFullRingStartsOver) {
    TemplateDialogueGenerator g(std::nullopt);
    const auto rex = request("Rex", "juggle", {}, 7);
    EXPECT_EQ(texts(g.candidates(rex)), (std::vector<std::string>{"...", "Mm.", "Hmm."}));
    EXPECT_EQ(speak(g, rex, 4), (std::vector<std::string>{"...", "Mm.", "Hmm.", "..."}));
    EXPECT_EQ(g.ring("Rex:juggle"), (std::vector<std::size_t>{0, 1, 2, 0}));
}

// Lines another flea is saying are left out while another line is left (the ring's rule first, then
// any free line); with every line taken the pick is the one made without them. The partner token is
// filled before the check.
TEST(TemplateDialogueGenerator, LinesInUseAreLeftOutWhileAnyOtherIsLeft) {
    auto zing = request("Zing", "bonding_moment", {}, 99);
    zing.recent_memories = {memory("m1", "Pip waved back")};
    TemplateDialogueGenerator g(std::nullopt);
    const auto all = texts(g.candidates(zing));
    ASSERT_GE(all.size(), 3u);
    const auto filled = [](std::string text) {
        if (const auto at = text.find("{partner}"); at != std::string::npos) text.replace(at, 9, "Pip");
        return text;
    };
    const auto takenBut = [&](std::set<std::string> free) {
        return LinesInUse([&all, free, &filled](std::string_view text) {
            return std::any_of(all.begin(), all.end(), [&](const std::string& l) { return filled(l) == text; }) &&
                   !free.count(std::string(text));
        });
    };
    for (const auto& candidate : all) {
        TemplateDialogueGenerator fresh(std::nullopt);
        EXPECT_EQ(fresh.line(zing, takenBut({filled(candidate)})).text, filled(candidate));
    }
    // The one free line is in the ring: still taken before any line in use.
    TemplateDialogueGenerator ringed(std::nullopt);
    const std::string first = ringed.line(zing).text;
    EXPECT_EQ(ringed.line(zing, takenBut({first})).text, first);
    // Every line taken: as if none were.
    TemplateDialogueGenerator plain(std::nullopt), crowded(std::nullopt);
    EXPECT_EQ(speak(crowded, zing, 1), speak(plain, zing, 1));
    EXPECT_EQ(crowded.line(zing, takenBut({})).text, plain.line(zing).text);
}

TEST(TemplateDialogueGenerator, CompositionFollowsTheCardAndTheSeason) {
    TemplateDialogueGenerator spring(FleaSeason::spring), none(std::nullopt);
    // The card's name picks resident lines whatever its case; an unknown name has none.
    EXPECT_EQ(spring.candidates(request("NOVA"))[0].text, "Wire and breath, agreed.");
    EXPECT_EQ(none.candidates(request("Pipette")).size(), 7u);
    // Without a season: no seasonal or trait-season lines.
    EXPECT_EQ(none.candidates(request("Pip", "bonding_moment", {"social_duet"})).size(), 3u + 6u);
    // A trait listed twice counts twice; an unknown trait adds nothing.
    EXPECT_EQ(spring.candidates(request("X", "bonding_moment", {"social_duet", "social_duet", "tall"})).size(),
              2u * (2 + 3) + 6u + 4u);
    // The outcome is lower-cased for the banks but not for the ring.
    TemplateDialogueGenerator g(FleaSeason::spring);
    EXPECT_EQ(texts(g.candidates(request("Pip", "Clean_Success"))), texts(g.candidates(request("Pip"))));
    g.line(request("Pip", "Clean_Success"));
    EXPECT_EQ(g.ring("Pip:Clean_Success").size(), 1u);
    EXPECT_TRUE(g.ring("Pip:clean_success").empty());
}

TEST(TemplateDialogueGenerator, PartnerIsTheyWithoutAUsableSummary) {
    TemplateDialogueGenerator g(std::nullopt);
    for (const auto& memories : {std::vector<AgentMemory>{}, std::vector{memory("a", ""), memory("b", "")},
                                 std::vector{memory("a", "   "), memory("b", "Dot")}}) {
        auto r = request("Pip", "bonding_moment");
        r.recent_memories = memories;
        std::set<std::string> said;
        for (int i = 0; i < 6; ++i) said.insert(g.line(r).text);
        EXPECT_TRUE(said.contains("They stayed close.")) << memories.size();
        g.clearRing();
    }
}

TEST(TemplateDialogueGenerator, AWordPutAtASentencesStartIsCapitalisedAndNowhereElse) {
    TemplateDialogueGenerator g(std::nullopt);
    auto r = request("Pip", "bonding_moment");
    r.recent_memories = {memory("a", "dot juggled beside me")};
    std::set<std::string> said;
    for (int i = 0; i < 12; ++i) said.insert(g.line(r).text);
    EXPECT_TRUE(said.contains("Dot stayed close."));
    EXPECT_TRUE(said.contains("Leaned in. Dot leaned back."));
    for (const std::string& line : said) {
        EXPECT_FALSE(line.empty());
        EXPECT_FALSE(line[0] >= 'a' && line[0] <= 'z') << line;
    }
}

TEST(TemplateDialogueGenerator, ClearingRingsOfOneFleaKeepsFleasWhoseIdMerelyStartsTheSame) {
    TemplateDialogueGenerator g(std::nullopt);
    g.line(request("Pip"));
    g.line(request("Pipette"));
    g.clearRing("Pip");
    EXPECT_TRUE(g.ring("Pip:clean_success").empty());
    EXPECT_EQ(g.ring("Pipette:clean_success").size(), 1u);
    g.clearRing();
    EXPECT_TRUE(g.ring("Pipette:clean_success").empty());
}

TEST(TemplateDialogueGenerator, TheExportIsACatalogOfEveryBank) {
    const std::string exported = TemplateDialogueGenerator::exportBanksAsJSON();
    EXPECT_TRUE(
        exported.starts_with("{\n  \"schema_version\": 1,\n  \"source_language\": \"en\",\n  \"namespaces\": {\n"));
    EXPECT_TRUE(exported.ends_with("\n  }\n}"));
    EXPECT_NE(exported.find("    \"dialogue.template.generic.bonding_moment\": {\n"
                            "      \"comment\": \"Generic any-flea lines for outcome 'bonding_moment'.\",\n"
                            "      \"lines\": [\n"
                            "        { \"text\": \"We caught the same breath.\", \"tone\": \"tender\" },\n"),
              std::string::npos);
    EXPECT_NE(exported.find("\"Trait \u00d7 season interaction lines keyed by '<trait>_<season>_<outcome>'.\""),
              std::string::npos);

    const auto catalog = FleaLocalizedStrings::parseCatalog(exported);
    ASSERT_TRUE(catalog);
    EXPECT_EQ(catalog->lineBanks.size(), 14u + 21u + 56u + 23u + 16u + 1u);
    const auto& fallback = catalog->lineBanks.at("dialogue.template.fallback").lines;
    ASSERT_EQ(fallback.size(), 3u);
    EXPECT_EQ(fallback[2].text, "Hmm.");
    EXPECT_EQ(fallback[2].tone, "mysterious");
    EXPECT_EQ(catalog->lineBanks.at("dialogue.template.seasonal.spring_clean_success").lines[0].text,
              "Like the first warm Tuesday \u2014 easy.");
}

}  // namespace
}  // namespace tinkertent
