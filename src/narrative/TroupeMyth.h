#pragma once
// A story the troupe tells about a recurring strange moment, and the myths of one finished season.

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/JsonReader.h"
#include "platform/foundation/Uuid.h"

namespace tinkertent {

struct TroupeMyth {
    Uuid id{};
    std::string motif{};
    std::vector<Uuid> witnessFleaIDs{};
    std::vector<std::string> witnessFleaNames{};
    Date originDate{};
    std::string dialogueLine{};

    struct Init {
        std::optional<Uuid> id{};  // none: a new random UUID
        std::string motif{};
        std::vector<Uuid> witnessFleaIDs{};
        std::vector<std::string> witnessFleaNames{};
        std::optional<Date> originDate{};  // none: now
        std::string dialogueLine{};
    };
    static TroupeMyth make(Init init, const Clock& clock = SystemClock::shared());

    static TroupeMyth fromJson(JsonValue v);  // all six keys required
    nlohmann::ordered_json toJson() const;
    bool operator==(const TroupeMyth&) const = default;
};

struct TroupeMythArchive {
    Uuid id{};
    std::string seasonLabel{};
    Date seasonStart{};
    Date seasonEnd{};
    std::vector<TroupeMyth> myths{};  // in the order they were made

    struct Init {
        std::optional<Uuid> id{};  // none: a new random UUID
        std::string seasonLabel{};
        Date seasonStart{};
        std::optional<Date> seasonEnd{};  // none: now
        std::vector<TroupeMyth> myths{};
    };
    static TroupeMythArchive make(Init init, const Clock& clock = SystemClock::shared());

    static TroupeMythArchive fromJson(JsonValue v);  // all five keys required
    nlohmann::ordered_json toJson() const;
    bool operator==(const TroupeMythArchive&) const = default;
};

}  // namespace tinkertent
