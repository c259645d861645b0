#pragma once
// What the custom-flea store reports to the troupe mirror after each saved change: everything
// the troupe layer needs to write the matching troupe event, captured when the operation ran.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "MacCustomFlea.h"
#include "platform/foundation/EnumNames.h"
#include "platform/foundation/Uuid.h"

namespace tinkertent {

// Where experience came from: practice for one flea, click for every flea (keys included).
enum class MacCustomFleaXPSource { practice, click };

template <>
struct EnumNames<MacCustomFleaXPSource> {
    static constexpr std::array<std::pair<MacCustomFleaXPSource, std::string_view>, 2> table{{
        {MacCustomFleaXPSource::practice, "practice"},
        {MacCustomFleaXPSource::click, "click"},
    }};
};

// A flea was added; the record as it was stored.
struct MacCustomFleaCreated {
    MacCustomFlea flea;
    bool operator==(const MacCustomFleaCreated&) const = default;
};

struct MacCustomFleaDeleted {
    Uuid fleaId;
    bool operator==(const MacCustomFleaDeleted&) const = default;
};

struct MacCustomFleaXPEarned {
    std::optional<Uuid> fleaId;  // none: every flea
    std::int64_t amount = 0;
    MacCustomFleaXPSource source = MacCustomFleaXPSource::practice;
    bool operator==(const MacCustomFleaXPEarned&) const = default;
};

struct MacCustomFleaNodeUnlocked {
    Uuid fleaId;
    std::string actKey;      // the flea's discovered act
    std::string nodeId;
    std::int64_t xpCost = 0;  // the experience actually deducted
    bool operator==(const MacCustomFleaNodeUnlocked&) const = default;
};

// A flea's inner life was rewritten; the new record and its normalised ambition.
struct MacCustomFleaRecustomized {
    MacCustomFlea flea;
    std::optional<std::string> ambition;
    bool operator==(const MacCustomFleaRecustomized&) const = default;
};

using MacCustomFleaChange = std::variant<MacCustomFleaCreated, MacCustomFleaDeleted, MacCustomFleaXPEarned,
                                         MacCustomFleaNodeUnlocked, MacCustomFleaRecustomized>;

}  // namespace tinkertent
