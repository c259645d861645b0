#pragma once
// Where a chat reply came from. Coded as its raw value.

#include <array>
#include <string_view>
#include <utility>

#include "platform/foundation/EnumNames.h"

namespace tinkertent {

enum class FleaConversationModelTier {
    foundation,  // written by the local language model
    template_,   // a fixed in-voice line (kill switch, no or failed model, banned output, cancelled request)
    manual,      // declared; nothing in the chat produces it
};

template <>
struct EnumNames<FleaConversationModelTier> {
    static constexpr std::array<std::pair<FleaConversationModelTier, std::string_view>, 3> table{{
        {FleaConversationModelTier::foundation, "foundation"},
        {FleaConversationModelTier::template_, "template"},
        {FleaConversationModelTier::manual, "manual"},
    }};
};

}  // namespace tinkertent
