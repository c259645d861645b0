#include "FleaConversationPrompts.h"

#include <algorithm>

#include "FleaMemoryRanker.h"
#include "FleaVoiceLines.h"
#include "platform/foundation/Text.h"

namespace tinkertent::FleaConversationPrompts {
using text::joined;

namespace {

std::string memoryText(const FleaConversationContext& context, std::string_view query, int budget) {
    std::vector<std::string> lines;
    for (auto& line : packMemories(context.memories, budget, query)) lines.push_back("  - " + line);
    return joined(lines, "\n");
}

constexpr FleaVoiceLines examplePhrase{
    .theatrical = "Ah, darling, you must hear about it.",
    .terse = "It was fine.",
    .lyrical = "Yes. A small wave of breath, then the moment passed.",
    .deadpan = "It happened. I survived. That's all I can promise.",
    .mischievous = "Maybe. Maybe not. You'll find out at the next show.",
    .other = "I think it went well. I was nervous.",
};

}  // namespace

std::vector<std::string> packMemories(const std::vector<std::string>& memories, int tokenBudget,
                                      std::string_view query) {
    std::vector<std::string> kept;
    long long total = 0;
    for (auto& line : FleaMemoryRanker::rank(memories, query)) {
        const long long cost = std::max<long long>(1, static_cast<long long>(text::characterCount(line)) / 4);
        if (total + cost > tokenBudget) continue;
        total += cost;
        kept.push_back(std::move(line));
        if (kept.size() == maxPackedMemories) break;
    }
    return kept;
}

std::string renderTranscript(const std::vector<FleaConversationTurn>& history, std::string_view fleaName) {
    if (history.empty()) return {};
    const std::size_t from = history.size() > transcriptTurns ? history.size() - transcriptTurns : 0;
    std::vector<std::string> lines;
    for (std::size_t i = from; i < history.size(); ++i) {
        const auto& turn = history[i];
        const std::string speaker = turn.role == FleaConversationTurn::Role::user ? "You" : std::string(fleaName);
        lines.push_back(speaker + ": " + turn.body);
    }
    return "Recent conversation (the last few exchanges, for continuity \u2014\n"
           "do not re-narrate; just continue naturally):\n" +
           joined(lines, "\n");
}

std::string antiRepetitionGuidance(const std::vector<FleaConversationTurn>& history) {
    std::vector<const FleaConversationTurn*> flea;
    for (const auto& turn : history) {
        if (turn.role == FleaConversationTurn::Role::flea) flea.push_back(&turn);
    }
    if (flea.empty()) return {};
    const std::size_t from = flea.size() > repetitionTurns ? flea.size() - repetitionTurns : 0;
    std::vector<std::string> lines;
    for (std::size_t i = from; i < flea.size(); ++i) {
        lines.push_back("  - \"" + text::prefix(flea[i]->body, repetitionQuoteLength) + "\"");
    }
    return "You just said the following recently \u2014 vary your opening,\n"
           "rhythm, and metaphor so it does not feel like a script:\n" +
           joined(lines, "\n");
}

std::string strictPrompt(const FleaConversationContext& context, std::string_view query, int memoryTokenBudget) {
    const std::string& name = context.fleaName;
    const std::string& voice = context.voiceStyle;
    const std::string traits = context.traits.empty() ? "(none recorded)" : joined(context.traits, ", ");
    const std::string superstitions =
        context.superstitions.empty() ? "(none recorded)" : joined(context.superstitions, "; ");
    std::string innerLife;
    if (context.innerLifeLines.empty()) {
        innerLife = "  - No explicit inner-life profile yet; infer lightly from act, mood, and memories.";
    } else {
        std::vector<std::string> lines;
        const std::size_t count = std::min(context.innerLifeLines.size(), FleaConversationContext::maxInnerLifeLines);
        for (std::size_t i = 0; i < count; ++i) lines.push_back("  - " + context.innerLifeLines[i]);
        innerLife = joined(lines, "\n");
    }
    const std::string lengthRule =
        voice == "terse" ? "Max 1 sentence (\u2264 15 words)" : "Max 2 sentences (\u2264 50 words)";
    const std::string example = "Example phrasing: \"" + std::string(examplePhrase(voice)) + "\"";

    std::string p;
    p += "You are ";
    p += name;
    p += ", a tiny circus flea on the player's\ndevice. Speak only as ";
    p += name;
    p += ".\n\nVoice style: ";
    p += voice;
    p += ". ";
    p += lengthRule;
    p += ". No internet\nslang. No em-dashes (\u2014). Refer to the player as ";
    p += "\"you\"";
    p += ", never\nin the third person.\n\nYour discipline: ";
    p += context.act;
    p += ".\nYour ambition: ";
    p += context.ambition;
    p += ".\nYour superstitions: ";
    p += superstitions;
    p += ".\nTraits: ";
    p += traits;
    p += ".\n\nInner life model (use this to keep ";
    p += name;
    p += "'s\ncontinuity, desires, voice, and surface behaviour consistent):\n";
    p += innerLife;
    p += "\n\nWhat you remember (treat these as facts; quote or summarize\nfaithfully; do NOT paraphrase a misfire "
         "into a miss; do NOT\ninvent extra detail):\n";
    p += memoryText(context, query, memoryTokenBudget);
    p += "\n\n";
    p += renderTranscript(context.history, name);
    p += "\n\n";
    p += antiRepetitionGuidance(context.history);
    p += "\n\n";
    p += example;
    p += "\n\nIf asked about something a circus flea wouldn't know, dodge\nin character without breaking the fourth "
         "wall.";
    return p;
}

std::string baselinePrompt(const FleaConversationContext& context, std::string_view query, int memoryTokenBudget) {
    std::string p;
    p += "You are ";
    p += context.fleaName;
    p += ", a circus flea. Voice: ";
    p += context.voiceStyle;
    p += ".\nYou do the ";
    p += context.act;
    p += " act. You want ";
    p += context.ambition;
    p += ".\nRespond in character to the player's message.\n\n";
    p += memoryText(context, query, memoryTokenBudget);
    p += "\n\n";
    p += renderTranscript(context.history, context.fleaName);
    return p;
}

std::string tightPrompt(const FleaConversationContext& context) {
    std::string p;
    p += "You are ";
    p += context.fleaName;
    p += ". Style: ";
    p += context.voiceStyle;
    p += ". Act: ";
    p += context.act;
    p += ".\nReply in 1-2 sentences. No em-dashes.\n\n";
    p += renderTranscript(context.history, context.fleaName);
    return p;
}

std::string templateFallback(const FleaConversationContext& context, std::string_view userMessage) {
    const std::string& voice = context.voiceStyle;
    if (voice == "theatrical") {
        const auto end = userMessage.find_first_of(".!?");
        return "Darling. " + std::string(userMessage.substr(0, end)) + " The audience was electrifying.";
    }
    if (voice == "terse") return "Fine.";
    if (voice == "lyrical") return "Yes. A small wave of breath, then the moment passed.";
    if (voice == "deadpan") return "It happened. I survived. That's all I can promise.";
    if (voice == "mischievous") return "Maybe. Maybe not. You'll find out at the next show.";
    return "Pretty good, I think. I was nervous but the bit worked.";
}

}  // namespace tinkertent::FleaConversationPrompts
