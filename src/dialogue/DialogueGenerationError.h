#pragma once
// How a dialogue generator fails. A generator's own failures carry a kind the router turns into
// a fallback reason; anything else a generator reports is an `UnexpectedDialogueError`, which the
// router treats as a thrown model call.

#include <string>
#include <variant>

#include "FleaDialogueFallbackReason.h"
#include "agent/AgentDialogueLine.h"
#include "platform/foundation/Result.h"

namespace tinkertent {

struct DialogueGenerationError {
    enum class Kind { invalidJSON, bannedWord, contextWindow, providerError };

    Kind kind = Kind::providerError;

    // invalidJSON -> llmInvalidJSON, bannedWord -> llmBannedWord, the other two -> llmThrewError.
    FleaDialogueFallbackReason fallbackReason() const;

    bool operator==(const DialogueGenerationError&) const = default;
};

struct UnexpectedDialogueError {
    std::string description;
    bool operator==(const UnexpectedDialogueError&) const = default;
};

using DialogueGeneratorError = std::variant<DialogueGenerationError, UnexpectedDialogueError>;
using DialogueGeneratorResult = Result<AgentDialogueLine, DialogueGeneratorError>;

}  // namespace tinkertent
