#include "DialogueGenerationError.h"

namespace tinkertent {

FleaDialogueFallbackReason DialogueGenerationError::fallbackReason() const {
    switch (kind) {
        case Kind::invalidJSON: return FleaDialogueFallbackReason::llmInvalidJSON;
        case Kind::bannedWord: return FleaDialogueFallbackReason::llmBannedWord;
        case Kind::contextWindow:
        case Kind::providerError: return FleaDialogueFallbackReason::llmThrewError;
    }
    return FleaDialogueFallbackReason::llmThrewError;
}

}  // namespace tinkertent
