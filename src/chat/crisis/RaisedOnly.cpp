// Memory only raises: what was said before a message may raise its reading, never lower it.
#include <algorithm>

#include "ConversationMemory.h"

namespace tinkertent::crisisreading {

Finding raisedOnly(const Finding& alone, const Finding& together) {
    return {.byRules = alone.byRules || together.byRules,
            .weighed = std::max(alone.weighed, together.weighed),
            .weighedAmidOrdinary = std::max(alone.weighedAmidOrdinary, together.weighedAmidOrdinary)};
}

}  // namespace tinkertent::crisisreading
