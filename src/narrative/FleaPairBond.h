#pragma once
// The bond between two fleas, stored under their relationship key: closeness, when they last
// shared a moment, the last line spoken between them and how many moments they shared.

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/JsonReader.h"

namespace tinkertent {

struct FleaPairBond {
    double affection = 0.2;  // [0, 1] when built by make()
    Date lastInteraction{};
    std::optional<std::string> lastDialogueLine{};
    std::int64_t interactionCount = 0;  // never negative when built by make()

    struct Init {
        double affection = 0.2;                 // clamped to [0, 1]; NaN becomes 0
        std::optional<Date> lastInteraction{};  // none: now
        std::optional<std::string> lastDialogueLine{};
        std::int64_t interactionCount = 0;  // a negative count becomes 0
    };
    static FleaPairBond make(Init init, const Clock& clock = SystemClock::shared());

    // "lastDialogueLine" is written only when present and may be absent; the rest is required.
    static FleaPairBond fromJson(JsonValue v);
    nlohmann::ordered_json toJson() const;
    bool operator==(const FleaPairBond&) const = default;
};

}  // namespace tinkertent
