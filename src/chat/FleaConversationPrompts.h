#pragma once
// The texts a flea chat puts before the local language model, and the fixed in-voice lines it
// answers with when the model cannot be used. Pure functions of their arguments.
//
// - `strictPrompt` (the default variant), `baselinePrompt` and `tightPrompt`: the system prompts.
//   The strict and baseline prompts carry up to 5 memory lines, ranked against the user's message
//   and packed into a token budget (each line costs its length in characters / 4, at least 1; a
//   line that would overflow the budget is skipped), one "  - " line each.
// - `renderTranscript`: the last 6 turns as "You: ..." and "<name>: ..." under a heading; empty
//   without turns.
// - `antiRepetitionGuidance`: the flea's last 3 turns, each cut to 80 characters, under a
//   heading; empty when the flea has not spoken.
// - `templateFallback`: the voice's fixed reply; the theatrical one echoes the user's message up
//   to its first ".", "!" or "?".
// Voices are compared exactly with the raw style names; any other text takes the earnest row.

#include <string>
#include <string_view>
#include <vector>

#include "FleaConversationContext.h"

namespace tinkertent::FleaConversationPrompts {

inline constexpr std::size_t maxPackedMemories = 5;
inline constexpr std::size_t transcriptTurns = 6;
inline constexpr std::size_t repetitionTurns = 3;
inline constexpr std::size_t repetitionQuoteLength = 80;

std::vector<std::string> packMemories(const std::vector<std::string>& memories, int tokenBudget,
                                      std::string_view query = {});
std::string renderTranscript(const std::vector<FleaConversationTurn>& history, std::string_view fleaName);
std::string antiRepetitionGuidance(const std::vector<FleaConversationTurn>& history);

std::string strictPrompt(const FleaConversationContext& context, std::string_view query, int memoryTokenBudget);
std::string baselinePrompt(const FleaConversationContext& context, std::string_view query, int memoryTokenBudget);
std::string tightPrompt(const FleaConversationContext& context);

std::string templateFallback(const FleaConversationContext& context, std::string_view userMessage);

}  // namespace tinkertent::FleaConversationPrompts
