#pragma once
// The narrative lines of one moment, one for each place a flea can speak or be written about.

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>

#include "platform/foundation/JsonReader.h"

namespace tinkertent {

struct FleaDialogue {
    std::string thoughtBubble{};
    std::string colonyLine{};
    std::string diaryLine{};
    std::optional<std::string> gossipLine{};
    std::string postShowLine{};
    std::optional<std::string> returnLine{};
    std::optional<std::string> relationshipLine{};
    std::optional<std::string> titleLine{};
    std::string suggestedIdentityNudge{};

    // The four optional lines are left out when none and may be absent; the rest are required.
    static FleaDialogue fromJson(JsonValue v);
    nlohmann::ordered_json toJson() const;
    bool operator==(const FleaDialogue&) const = default;
};

}  // namespace tinkertent
