#pragma once
// The built-in hat kinds a flea can wear. A custom flea keeps its hat as text; the raw value of a
// kind is also the id of its drawing in the art data.

#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/foundation/EnumNames.h"

namespace tinkertent {

enum class FleaHatKind { none, topHat, crown, bowler, propeller, bandana };

template <>
struct EnumNames<FleaHatKind> {
    static constexpr std::array<std::pair<FleaHatKind, std::string_view>, 6> table{
        {{FleaHatKind::none, "none"},
         {FleaHatKind::topHat, "topHat"},
         {FleaHatKind::crown, "crown"},
         {FleaHatKind::bowler, "bowler"},
         {FleaHatKind::propeller, "propeller"},
         {FleaHatKind::bandana, "bandana"}}};
};

// The kind whose raw value is exactly `raw` (case-sensitive), or absent.
inline std::optional<FleaHatKind> fleaHatKind(std::string_view raw) { return enumFromName<FleaHatKind>(raw); }

}  // namespace tinkertent
