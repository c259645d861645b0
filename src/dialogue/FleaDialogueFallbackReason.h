#pragma once
// Why a line was not the language model's. Raw texts equal the case names, matched exactly; they
// go into the agent host's records and into the "flea_dialogue_fallback" usage event.
//
//   llmUnavailable    a model generator exists but is not available now
//   llmThrewError     the model call failed (context window, provider, any unexpected error)
//   llmInvalidJSON    the model's answer was not a usable record (its tone word)
//   llmBannedWord     the model's line failed the banned-word lint
//   llmTimedOut       the time limit ran out first
//   forcedByDevTools  the router's template switch is on
//   lineInUse         the model's line was one another flea was saying at that moment
//   noFallbackNeeded  the line came from the cache or the model, or there is no model at all

#include <array>
#include <string_view>
#include <utility>

#include "platform/foundation/EnumNames.h"

namespace tinkertent {

enum class FleaDialogueFallbackReason {
    llmUnavailable,
    llmThrewError,
    llmInvalidJSON,
    llmBannedWord,
    llmTimedOut,
    forcedByDevTools,
    lineInUse,
    noFallbackNeeded,
};

template <>
struct EnumNames<FleaDialogueFallbackReason> {
    static constexpr std::array<std::pair<FleaDialogueFallbackReason, std::string_view>, 8> table{{
        {FleaDialogueFallbackReason::llmUnavailable, "llmUnavailable"},
        {FleaDialogueFallbackReason::llmThrewError, "llmThrewError"},
        {FleaDialogueFallbackReason::llmInvalidJSON, "llmInvalidJSON"},
        {FleaDialogueFallbackReason::llmBannedWord, "llmBannedWord"},
        {FleaDialogueFallbackReason::llmTimedOut, "llmTimedOut"},
        {FleaDialogueFallbackReason::forcedByDevTools, "forcedByDevTools"},
        {FleaDialogueFallbackReason::lineInUse, "lineInUse"},
        {FleaDialogueFallbackReason::noFallbackNeeded, "noFallbackNeeded"},
    }};
};

}  // namespace tinkertent
