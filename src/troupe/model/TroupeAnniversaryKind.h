#pragma once
// Which anniversary a letter or an anniversary event marks.

#include <array>
#include <string_view>
#include <utility>

#include "platform/foundation/EnumNames.h"

namespace tinkertent {

enum class TroupeAnniversaryKind { oneYear, twoYear, fiveYear, adoption };

template <>
struct EnumNames<TroupeAnniversaryKind> {
    static constexpr std::array<std::pair<TroupeAnniversaryKind, std::string_view>, 4> table{{
        {TroupeAnniversaryKind::oneYear, "1y"},
        {TroupeAnniversaryKind::twoYear, "2y"},
        {TroupeAnniversaryKind::fiveYear, "5y"},
        {TroupeAnniversaryKind::adoption, "adoption"},
    }};
};

}  // namespace tinkertent
