#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "DialogueFixtures.h"
#include "dialogue/FleaDialogueScaffold.h"
#include "dialogue/LLMDialogueGenerator.h"

namespace tinkertent {
namespace {

using testsupport::memory;
using testsupport::request;

std::size_t lineFeeds(const std::string& s) { return static_cast<std::size_t>(std::count(s.begin(), s.end(), '\n')); }

// ----- the scaffold -------------------------------------------------------------------------------

TEST(FleaDialogueScaffold, BriefsAreFourLinesForEveryKey) {
    EXPECT_EQ(FleaDialogueScaffold::canonicalOutcomes().size(), 23u);
    for (const auto key : FleaDialogueScaffold::canonicalOutcomes()) {
        const auto brief = FleaDialogueScaffold::templateFor(key);
        EXPECT_EQ(lineFeeds(brief), 3u) << key;
        EXPECT_TRUE(brief.starts_with("Outcome: ")) << key;
    }
    EXPECT_EQ(FleaDialogueScaffold::templateFor("strange_magic"),
              "Outcome: something mysterious happened \u2014 a glimpse, an omen.\n"
              "Lean into: hush, the sense that something paid attention.\n"
              "Avoid: explanation, debunking, \"I think it was just...\" framing.\n"
              "Tone hint: mysterious, unresolved.");
    EXPECT_EQ(lineFeeds(FleaDialogueScaffold::templateFor("")), 3u);
}

TEST(FleaDialogueScaffold, KeysAreLowerCasedForLookupButNotForTheBakedTable) {
    EXPECT_EQ(FleaDialogueScaffold::templateFor("Clean_Success"), FleaDialogueScaffold::templateFor("clean_success"));
    EXPECT_TRUE(FleaDialogueScaffold::bakedTemplate("Clean_Success").starts_with("Outcome: Clean_Success.\n"));
    EXPECT_EQ(FleaDialogueScaffold::templateFor("perform_signature"),
              "Outcome: perform_signature.\n"
              "Lean into: voice in-character, specific detail over generic feeling.\n"
              "Avoid: clinical language, hype, shame framing.\n"
              "Tone hint: in-character.");
    EXPECT_TRUE(FleaDialogueScaffold::hasDedicatedScaffold("REFUSAL"));
    EXPECT_FALSE(FleaDialogueScaffold::hasDedicatedScaffold("clean success"));
}

// ----- the instructions ---------------------------------------------------------------------------

TEST(LLMDialoguePrompts, TheVoiceRulesAreTenLinesOf491Bytes) {
    const auto rules = LLMDialogueGenerator::voiceRules();
    EXPECT_EQ(rules.size(), 491u);
    EXPECT_EQ(lineFeeds(std::string(rules)), 9u);
    EXPECT_NE(rules.find("\n  proud, mysterious, cozy, electric.\n"), std::string_view::npos);
    EXPECT_TRUE(rules.ends_with("- cache_key: a short stable identifier you choose."));
}

TEST(LLMDialoguePrompts, InstructionsAreRulesBriefAndNudges) {
    const auto plain = request("Pip", "comic_bit");
    EXPECT_EQ(LLMDialogueGenerator::buildSystemPrompt(plain), std::string(LLMDialogueGenerator::voiceRules()) + "\n\n" +
                                                                  FleaDialogueScaffold::templateFor("comic_bit"));

    const auto withTraits =
        request("Pip", "comic_bit", {"ambition_curious", "free word", "social_duet", "social_duet"});
    EXPECT_EQ(LLMDialogueGenerator::traitNudges(withTraits.voice_card.traits),
              "Trait nudges:\n"
              "- Curious trait: Notice one small specific detail; sound a little surprised by it.\n"
              "- Duet trait: Include another flea or 'we' in the line when natural.\n"
              "- Duet trait: Include another flea or 'we' in the line when natural.");
    EXPECT_TRUE(LLMDialogueGenerator::buildSystemPrompt(withTraits)
                    .ends_with(FleaDialogueScaffold::templateFor("comic_bit") +
                               "\n\nTrait nudges:\n- Curious trait: Notice one small specific detail; sound a little "
                               "surprised by it.\n- Duet trait: Include another flea or 'we' in the line when "
                               "natural.\n- Duet trait: Include another flea or 'we' in the line when natural."));
    EXPECT_EQ(LLMDialogueGenerator::traitNudges({"Ambition_Curious", "tall"}), "");
}

// ----- the user prompt ----------------------------------------------------------------------------

TEST(LLMDialoguePrompts, TheUserPromptListsTheCardTheChannelTheMemoriesAndTheHistory) {
    DialogueRequest r{
        .flea_id = "id-1",
        .voice_card = VoiceCard{.flea_id = "id-1",
                                .name = "Nova",
                                .traits = {"social_crowd", "tall"},
                                .voice_style = "lyrical",
                                .ambition = "the high wire",
                                .superstitions = {"bell", "east"}},
        .recent_memories = {memory("a", "Caught Pip."), memory("b", "Bowed twice."), memory("c", ""),
                            memory("d", "Fourth.")},
        .outcome_kind = "clean_success",
        .channel = AgentDialogueChannel::diary_line,
    };
    EXPECT_EQ(LLMDialogueGenerator::buildUserPrompt(r),
              "Flea: Nova\n"
              "Voice style: lyrical\n"
              "Traits: social_crowd, tall\n"
              "Ambition: the high wire\n"
              "Superstitions: bell \u00b7 east\n"
              "Channel: diary_line\n"
              "Recent memories:\n"
              "- Caught Pip.\n"
              "- Bowed twice.\n"
              "- \n"
              "Narrative history: (no history yet)\n"
              "\n"
              "Write Nova's line.");

    auto bare = request("Dot");
    bare.voice_card.voice_style = "terse";
    EXPECT_EQ(LLMDialogueGenerator::buildUserPrompt(bare),
              "Flea: Dot\nVoice style: terse\nTraits: (none)\nAmbition: (none)\nSuperstitions: (none)\n"
              "Channel: thought_bubble\nRecent memories:\n(no recent memories)\nNarrative history: (no history yet)\n\n"
              "Write Dot's line.");
    bare.voice_card.ambition = "";
    EXPECT_NE(LLMDialogueGenerator::buildUserPrompt(bare).find("\nAmbition: \n"), std::string::npos);
}

TEST(LLMDialoguePrompts, HistoryPhrasesFollowTheirOrderThresholdsAndLimit) {
    const auto stats = [](double fame, double daring, double chemistry, double wonder, double rest = 0.5) {
        return AgentLoveStats{.fame = fame,
                              .daringIdentity = daring,
                              .chemistry = chemistry,
                              .resilience = rest,
                              .wonder = wonder,
                              .playfulness = rest,
                              .quietResolve = rest,
                              .discipline = rest};
    };
    const std::pair<std::optional<AgentLoveStats>, std::string> cases[] = {
        {std::nullopt, "(no history yet)"},
        {stats(0.5, 0.5, 0.5, 0.5), "(no dominant signals yet)"},
        {stats(0.2, 0.5, 0.2, 0.5), "(no dominant signals yet)"},
        {stats(0.9, 0.8, 0.1, 0.75), "seasoned headliner \u00b7 known for daring leaps \u00b7 collects strange omens"},
        {stats(0.1, 0.5, 0.1, 0.5), "still new to the spotlight \u00b7 hasn't found a duet partner yet"},
        {stats(0.7, 0.5, 0.7, 0.5), "seasoned headliner \u00b7 a duet-bond magnet"},
        {stats(0.5, 0.5, 0.5, 0.5, 0.7),
         "recovers gracefully from misses \u00b7 turns chaos into bits \u00b7 dependable through routines"},
        {stats(std::nan(""), 0.5, 0.5, 0.5), "(no dominant signals yet)"},
    };
    for (const auto& [s, expected] : cases)
        EXPECT_EQ(LLMDialogueGenerator::narrativeHistoryBlock(s), expected) << expected;

    auto r = request("Pip");
    r.love_stats = stats(0.1, 0.5, 0.1, 0.5);
    EXPECT_NE(LLMDialogueGenerator::buildUserPrompt(r).find(
                  "\nNarrative history: still new to the spotlight \u00b7 hasn't found a duet partner yet\n"),
              std::string::npos);
}

}  // namespace
}  // namespace tinkertent
