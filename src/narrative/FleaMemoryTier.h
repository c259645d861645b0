#pragma once
// The five tiers of a narrative memory, lowest first: the order ranks them.

#include <array>
#include <string_view>
#include <utility>

#include "platform/foundation/EnumNames.h"

namespace tinkertent {

enum class FleaMemoryTier { immediate, recent, season, longTerm, legend };

template <>
struct EnumNames<FleaMemoryTier> {
    static constexpr std::array<std::pair<FleaMemoryTier, std::string_view>, 5> table{{
        {FleaMemoryTier::immediate, "immediate"},
        {FleaMemoryTier::recent, "recent"},
        {FleaMemoryTier::season, "season"},
        {FleaMemoryTier::longTerm, "long_term"},
        {FleaMemoryTier::legend, "legend"},
    }};
};

// The short upper-case label shown beside a memory.
constexpr std::string_view displayLabel(FleaMemoryTier t) {
    constexpr std::array<std::string_view, 5> labels{"NOW", "RECENT", "SEASON", "LONG", "LEGEND"};
    return labels[static_cast<std::size_t>(t)];
}

// The higher of two tiers.
constexpr FleaMemoryTier maxTier(FleaMemoryTier a, FleaMemoryTier b) { return a < b ? b : a; }

}  // namespace tinkertent
