#include "FleaConversationContext.h"

#include <utility>

namespace tinkertent {

FleaConversationContext FleaConversationContext::make(Init init) {
    if (init.innerLifeLines.size() > maxInnerLifeLines) init.innerLifeLines.resize(maxInnerLifeLines);
    return FleaConversationContext{
        .fleaId = init.fleaId,
        .fleaName = std::move(init.fleaName),
        .voiceStyle = std::move(init.voiceStyle),
        .ambition = std::move(init.ambition),
        .superstitions = std::move(init.superstitions),
        .act = std::move(init.act),
        .traits = std::move(init.traits),
        .memories = std::move(init.memories),
        .innerLifeLines = std::move(init.innerLifeLines),
        .history = std::move(init.history),
        .promptVariant = init.promptVariant,
    };
}

}  // namespace tinkertent
