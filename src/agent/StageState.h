#pragma once
// What the stage around the deciding flea holds. Stored as given; `nearby_flea_ids` keeps its
// order (two states differing only in that order are unequal).

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/JsonReader.h"

namespace tinkertent {

struct StageState {
    std::optional<std::string> player_attention_flea_id{};
    std::optional<std::string> current_focus_act{};
    std::vector<std::string> nearby_flea_ids{};

    bool operator==(const StageState&) const = default;

    static StageState fromJson(JsonValue v);
    nlohmann::ordered_json toJson() const;
};

}  // namespace tinkertent
