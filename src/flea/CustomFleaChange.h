#pragma once
// What the custom-flea store reports to the troupe mirror after each saved change: everything
// the troupe layer needs to write the matching troupe event, captured when the operation ran.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "CustomFlea.h"
#include "platform/foundation/EnumNames.h"
#include "platform/foundation/Uuid.h"

namespace tinkertent {

// Where experience came from: practice for one flea, click for every flea (keys included).
enum class CustomFleaXPSource { practice, click };

template <>
struct EnumNames<CustomFleaXPSource> {
    static constexpr std::array<std::pair<CustomFleaXPSource, std::string_view>, 2> table{{
        {CustomFleaXPSource::practice, "practice"},
        {CustomFleaXPSource::click, "click"},
    }};
};

// A flea was added; the record as it was stored.
struct CustomFleaCreated {
    CustomFlea flea;
    bool operator==(const CustomFleaCreated&) const = default;
};

struct CustomFleaDeleted {
    Uuid fleaId;
    bool operator==(const CustomFleaDeleted&) const = default;
};

struct CustomFleaXPEarned {
    std::optional<Uuid> fleaId;  // none: every flea
    std::int64_t amount = 0;
    CustomFleaXPSource source = CustomFleaXPSource::practice;
    bool operator==(const CustomFleaXPEarned&) const = default;
};

struct CustomFleaNodeUnlocked {
    Uuid fleaId;
    std::string actKey;  // the flea's discovered act
    std::string nodeId;
    std::int64_t xpCost = 0;  // the experience actually deducted
    bool operator==(const CustomFleaNodeUnlocked&) const = default;
};

// A flea's inner life was rewritten; the new record and its normalised ambition.
struct CustomFleaRecustomized {
    CustomFlea flea;
    std::optional<std::string> ambition;
    bool operator==(const CustomFleaRecustomized&) const = default;
};

using CustomFleaChange = std::variant<CustomFleaCreated, CustomFleaDeleted, CustomFleaXPEarned, CustomFleaNodeUnlocked,
                                      CustomFleaRecustomized>;

}  // namespace tinkertent
