#pragma once
// The answer to one chat message. `body` is empty for a cancelled request; `usedFallback` is true
// for template lines and cancelled requests, false for model text (also when the lint cleaned it
// or put its refusal line in its place); `durationSeconds` runs from the start of the work on a
// cache miss to the reply, 0 for the kill-switch reply. `footer` is shown under the reply when it
// is not empty: the crisis footer, for a message that mentions a crisis. `modelReach` says whether
// the model server was asked for this reply and whether it answered; `modelAddress` is the
// server's address when it was asked.

#include <string>

#include "FleaConversationModelTier.h"
#include "FleaPromptVariant.h"

namespace tinkertent {

// Whether a reply asked the model server: not at all (the kill switch, a crisis message, a kept
// reply, no server set), and it answered (with text, an error or too slowly), or it could not be
// reached.
enum class FleaModelReach { notAsked, reached, unreachable };

struct FleaConversationResponse {
    std::string body{};
    FleaConversationModelTier tier = FleaConversationModelTier::template_;
    bool usedFallback = true;
    double durationSeconds = 0;
    FleaPromptVariant promptVariant = FleaPromptVariant::strict;
    std::string footer{};
    FleaModelReach modelReach = FleaModelReach::notAsked;
    std::string modelAddress{};

    bool operator==(const FleaConversationResponse&) const = default;
};

}  // namespace tinkertent
