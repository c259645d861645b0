#pragma once
// Where the text of a flea's message came from: the language model, the template lines or a manual source.

#include <array>
#include <string_view>
#include <utility>

#include "platform/foundation/EnumNames.h"

namespace tinkertent {

enum class TroupeMessageSource { foundation, template_, manual };

template <>
struct EnumNames<TroupeMessageSource> {
    static constexpr std::array<std::pair<TroupeMessageSource, std::string_view>, 3> table{{
        {TroupeMessageSource::foundation, "foundation"},
        {TroupeMessageSource::template_, "template"},
        {TroupeMessageSource::manual, "manual"},
    }};
};

}  // namespace tinkertent
