#pragma once
// A scene staged between fleas (conversation, duet, rivalry, nickname) and its spoken lines.

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "narrative/FleaReference.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/JsonReader.h"
#include "platform/foundation/Uuid.h"

namespace tinkertent {

struct FleaConversationLine {
    std::string speaker{};  // the name of the flea who speaks
    std::string text{};

    static FleaConversationLine fromJson(JsonValue v);  // both keys required
    nlohmann::ordered_json toJson() const;
    bool operator==(const FleaConversationLine&) const = default;
    std::size_t hash() const;
};

struct FleaConversationExchange {
    Uuid id{};
    Date createdAt{};
    std::vector<FleaReference> participants{};
    std::vector<FleaConversationLine> lines{};  // in speaking order
    std::string outcome = "bonding_moment";     // any text: "bonding_moment", "warm_rivalry", "nicknameEvent"
    std::string setting{};

    struct Init {
        std::optional<Uuid> id{};         // none: a new random UUID
        std::optional<Date> createdAt{};  // none: now
        std::vector<FleaReference> participants{};
        std::vector<FleaConversationLine> lines{};
        std::string outcome = "bonding_moment";
        std::string setting{};
    };
    static FleaConversationExchange make(Init init, const Clock& clock = SystemClock::shared());

    static FleaConversationExchange fromJson(JsonValue v);  // all six keys required
    nlohmann::ordered_json toJson() const;
    bool operator==(const FleaConversationExchange&) const = default;
};

}  // namespace tinkertent

template <>
struct std::hash<tinkertent::FleaConversationLine> {
    std::size_t operator()(const tinkertent::FleaConversationLine& l) const noexcept { return l.hash(); }
};
