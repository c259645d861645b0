#include <gtest/gtest.h>

#include "chat/FleaConversationPrompts.h"

namespace tinkertent {
namespace {

using namespace FleaConversationPrompts;
using Lines = std::vector<std::string>;
using Role = FleaConversationTurn::Role;

FleaConversationTurn turn(Role role, std::string body) { return {.role = role, .body = std::move(body)}; }

FleaConversationContext promptContext(std::string voice, std::vector<FleaConversationTurn> history = {}) {
    return FleaConversationContext::make({.fleaName = "Pip",
                                          .voiceStyle = std::move(voice),
                                          .ambition = "to fly",
                                          .superstitions = {},
                                          .act = "Tightrope",
                                          .traits = {},
                                          .memories = {},
                                          .history = std::move(history)});
}

TEST(FleaConversationPrompts, TheStrictPromptIsWrittenPieceByPiece) {
    auto c = promptContext("terse", {turn(Role::flea, "Hi."), turn(Role::user, "How was it?")});
    c.traits = {"ambition_curious", "social_duet"};
    c.superstitions = {"never on Tuesdays", "left foot first"};
    c.memories = {"Wobbled on the rope."};
    c.innerLifeLines = {"Ambition: to fly"};
    const std::string expected =
        "You are Pip, a tiny circus flea on the player's\ndevice. Speak only as Pip.\n\n"
        "Voice style: terse. Max 1 sentence (\u2264 15 words). No internet\nslang. No em-dashes (\u2014). "
        "Refer to the player as \"you\", never\nin the third person.\n\n"
        "Your discipline: Tightrope.\nYour ambition: to fly.\n"
        "Your superstitions: never on Tuesdays; left foot first.\nTraits: ambition_curious, social_duet.\n\n"
        "Inner life model (use this to keep Pip's\ncontinuity, desires, voice, and surface behaviour consistent):\n"
        "  - Ambition: to fly\n\n"
        "What you remember (treat these as facts; quote or summarize\nfaithfully; do NOT paraphrase a misfire into a "
        "miss; do NOT\ninvent extra detail):\n  - Wobbled on the rope.\n\n"
        "Recent conversation (the last few exchanges, for continuity \u2014\ndo not re-narrate; just continue "
        "naturally):\n"
        "Pip: Hi.\nYou: How was it?\n\n"
        "You just said the following recently \u2014 vary your opening,\nrhythm, and metaphor so it does not feel like "
        "a "
        "script:\n  - \"Hi.\"\n\n"
        "Example phrasing: \"It was fine.\"\n\n"
        "If asked about something a circus flea wouldn't know, dodge\nin character without breaking the fourth wall.";
    EXPECT_EQ(strictPrompt(c, "rope", 500), expected);
}

TEST(FleaConversationPrompts, EmptyPartsLeaveTheirPlaceholdersAndBlankLines) {
    const auto prompt = strictPrompt(promptContext("Terse"), "", 500);
    EXPECT_NE(prompt.find("Your superstitions: (none recorded).\nTraits: (none recorded)."), std::string::npos);
    EXPECT_NE(prompt.find("  - No explicit inner-life profile yet; infer lightly from act, mood, and memories."),
              std::string::npos);
    // A capitalised voice takes the earnest rows.
    EXPECT_NE(prompt.find("Max 2 sentences (\u2264 50 words)"), std::string::npos);
    // No memories and no history: six line feeds between the memory heading and the example.
    EXPECT_NE(
        prompt.find("invent extra detail):\n\n\n\n\n\n\nExample phrasing: \"I think it went well. I was nervous.\""),
        std::string::npos);
}

TEST(FleaConversationPrompts, TheBaselineAndTightPrompts) {
    auto c = promptContext("deadpan", {turn(Role::user, "Hello")});
    c.memories = {"Fell once."};
    EXPECT_EQ(baselinePrompt(c, "fell", 500),
              "You are Pip, a circus flea. Voice: deadpan.\nYou do the Tightrope act. You want to fly.\n"
              "Respond in character to the player's message.\n\n  - Fell once.\n\n"
              "Recent conversation (the last few exchanges, for continuity \u2014\ndo not re-narrate; just continue "
              "naturally):\nYou: Hello");
    EXPECT_EQ(tightPrompt(promptContext("deadpan")),
              "You are Pip. Style: deadpan. Act: Tightrope.\nReply in 1-2 sentences. No em-dashes.\n\n");
}

TEST(FleaConversationPrompts, TranscriptAndRepetitionBlocksKeepOnlyTheLastTurns) {
    std::vector<FleaConversationTurn> history;
    for (int i = 0; i < 8; ++i) history.push_back(turn(i % 2 ? Role::user : Role::flea, "line " + std::to_string(i)));
    history.push_back(turn(Role::flea, std::string(100, 'z')));
    const auto transcript = renderTranscript(history, "Pip");
    EXPECT_EQ(transcript.substr(transcript.find("naturally):\n") + 12),
              "You: line 3\nPip: line 4\nYou: line 5\nPip: line 6\nYou: line 7\nPip: " + std::string(100, 'z'));
    const auto repetition = antiRepetitionGuidance(history);
    EXPECT_EQ(repetition.substr(repetition.find("script:\n") + 8),
              "  - \"line 4\"\n  - \"line 6\"\n  - \"" + std::string(80, 'z') + "\"");
    EXPECT_EQ(renderTranscript({}, "Pip"), "");
    EXPECT_EQ(antiRepetitionGuidance({turn(Role::user, "only me")}), "");
}

TEST(FleaConversationPrompts, MemoriesArePackedIntoTheBudget) {
    const std::string huge(2000, 'x');  // costs 500
    EXPECT_EQ(packMemories({huge, huge + "y", "short"}, 500), (Lines{huge}));
    EXPECT_EQ(packMemories({"short"}, 0), Lines{});
    // A line that does not fit is skipped and the walk goes on.
    EXPECT_EQ(packMemories({"a b", std::string(40, 'q'), "tiny"}, 3), (Lines{"a b", "tiny"}));
    Lines ten;
    for (int i = 0; i < 10; ++i) ten.push_back("memory number " + std::to_string(i) + " word" + std::to_string(i));
    EXPECT_EQ(packMemories(ten, 500), (Lines{ten.begin(), ten.begin() + 5}));
    EXPECT_EQ(packMemories(ten, 500, "word7")[0], ten[7]);
}

TEST(FleaConversationPrompts, TemplateRepliesGoByVoice) {
    const struct {
        const char* voice;
        const char* message;
        const char* reply;
    } cases[] = {
        {"theatrical", "Did it go well? I hope so.", "Darling. Did it go well The audience was electrifying."},
        {"theatrical", "  tell me  ", "Darling.   tell me   The audience was electrifying."},
        {"theatrical", "", "Darling.  The audience was electrifying."},
        {"theatrical", "Wow! really.", "Darling. Wow The audience was electrifying."},
        {"terse", "Hi", "Fine."},
        {"lyrical", "Hi", "Yes. A small wave of breath, then the moment passed."},
        {"deadpan", "Hi", "It happened. I survived. That's all I can promise."},
        {"mischievous", "Hi", "Maybe. Maybe not. You'll find out at the next show."},
        {"earnest", "Hi", "Pretty good, I think. I was nervous but the bit worked."},
        {"Terse", "Hi", "Pretty good, I think. I was nervous but the bit worked."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(templateFallback(promptContext(c.voice), c.message), c.reply) << c.voice << c.message;
}

}  // namespace
}  // namespace tinkertent
