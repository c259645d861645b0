// What the language-model generator says to the model: the instructions, the user prompt and the
// history line. Pure functions of one request.

#include <array>
#include <utility>

#include "FleaDialogueScaffold.h"
#include "LLMDialogueGenerator.h"
#include "narrative/FleaTrait.h"

namespace tinkertent {
namespace {

constexpr std::string_view kVoiceRules =
    "You write one short line of dialogue for a tiny circus flea\n"
    "performing on stage. Voice rules:\n"
    "- Brief: \u2264 140 characters. Often much less.\n"
    "- Theatrical, specific, in-character. Never clinical.\n"
    "- No shame or failure framing \u2014 even misses are tender.\n"
    "- Match the flea's voice_style + traits.\n"
    "- Tone field MUST be one of: tender, playful, brave, wistful,\n"
    "  proud, mysterious, cozy, electric.\n"
    "- generated_by MUST be the literal string \"llm\".\n"
    "- cache_key: a short stable identifier you choose.";

std::string joinedOr(const std::vector<std::string>& items, std::string_view separator, std::string_view whenEmpty) {
    if (items.empty()) return std::string(whenEmpty);
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) out += separator;
        out += items[i];
    }
    return out;
}

}  // namespace

std::string_view LLMDialogueGenerator::voiceRules() { return kVoiceRules; }

std::string LLMDialogueGenerator::outcomeTemplate(std::string_view outcomeKind) {
    return FleaDialogueScaffold::templateFor(outcomeKind);
}

std::string LLMDialogueGenerator::traitNudges(const std::vector<std::string>& traits) {
    std::vector<std::string> lines;
    for (const auto& raw : traits) {
        const auto trait = enumFromName<FleaTrait>(raw);
        if (!trait) continue;
        lines.push_back("- " + label(*trait) + " trait: " + voiceNudge(*trait));
    }
    if (lines.empty()) return {};
    return "Trait nudges:\n" + joinedOr(lines, "\n", "");
}

std::string LLMDialogueGenerator::narrativeHistoryBlock(const std::optional<AgentLoveStats>& stats) {
    if (!stats) return "(no history yet)";
    const AgentLoveStats& s = *stats;
    // Tested in this order, not the field order; a NaN compares false both ways and adds nothing.
    const std::array<std::pair<bool, const char*>, 8> high{{
        {s.fame >= 0.7, "seasoned headliner"},
        {s.daringIdentity >= 0.7, "known for daring leaps"},
        {s.wonder >= 0.7, "collects strange omens"},
        {s.chemistry >= 0.7, "a duet-bond magnet"},
        {s.resilience >= 0.7, "recovers gracefully from misses"},
        {s.playfulness >= 0.7, "turns chaos into bits"},
        {s.discipline >= 0.7, "dependable through routines"},
        {s.quietResolve >= 0.7, "speaks in quiet resolves"},
    }};
    std::vector<std::string> phrases;
    for (const auto& [holds, phrase] : high) {
        if (holds) phrases.emplace_back(phrase);
    }
    if (s.fame < 0.2 && phrases.size() < 3) phrases.emplace_back("still new to the spotlight");
    if (s.chemistry < 0.2 && phrases.size() < 3) phrases.emplace_back("hasn't found a duet partner yet");
    if (phrases.empty()) return "(no dominant signals yet)";
    if (phrases.size() > 3) phrases.resize(3);
    return joinedOr(phrases, " \u00b7 ", "");
}

std::string LLMDialogueGenerator::buildSystemPrompt(const DialogueRequest& request) {
    std::string out(kVoiceRules);
    out += "\n\n";
    out += outcomeTemplate(request.outcome_kind);
    const std::string nudges = traitNudges(request.voice_card.traits);
    if (!nudges.empty()) {
        out += "\n\n";
        out += nudges;
    }
    return out;
}

std::string LLMDialogueGenerator::buildUserPrompt(const DialogueRequest& request) {
    const VoiceCard& card = request.voice_card;
    std::vector<std::string> memories;
    for (std::size_t i = 0; i < request.recent_memories.size() && i < 3; ++i) {
        memories.push_back("- " + request.recent_memories[i].summary);
    }
    std::string memoriesText = joinedOr(memories, "\n", "");
    if (memoriesText.empty()) memoriesText = "(no recent memories)";

    std::string out;
    out += "Flea: " + card.name + "\n";
    out += "Voice style: " + card.voice_style + "\n";
    out += "Traits: " + joinedOr(card.traits, ", ", "(none)") + "\n";
    out += "Ambition: " + card.ambition.value_or("(none)") + "\n";
    out += "Superstitions: " + joinedOr(card.superstitions, " \u00b7 ", "(none)") + "\n";
    out += "Channel: " + std::string(enumName(request.channel)) + "\n";
    out += "Recent memories:\n";
    out += memoriesText + "\n";
    out += "Narrative history: " + narrativeHistoryBlock(request.love_stats) + "\n";
    out += "\n";
    out += "Write " + card.name + "'s line.";
    return out;
}

}  // namespace tinkertent
