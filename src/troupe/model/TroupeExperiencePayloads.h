#pragma once
// Bodies of the progress events: experience earned by one flea or by every flea, and a tech-tree
// node unlocked. Constructors store their values unchanged.

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "platform/foundation/Hashing.h"
#include "platform/foundation/JsonReader.h"
#include "platform/foundation/Uuid.h"
#include "troupe/model/TroupeXPSource.h"

namespace tinkertent {

// "xp_earned": without a flea id every flea of the troupe earned the amount.
struct TroupeXPEarned {
    std::optional<Uuid> fleaId;
    std::int64_t amount = 0;
    TroupeXPSource source = TroupeXPSource::click;

    bool operator==(const TroupeXPEarned&) const = default;
    std::size_t hash() const;

    static TroupeXPEarned fromJson(JsonValue v);
    nlohmann::json toJson() const;
};

// "node_unlocked"
struct TroupeNodeUnlocked {
    Uuid fleaId;
    std::string actKey;
    std::string nodeId;
    std::int64_t xpCost = 0;

    bool operator==(const TroupeNodeUnlocked&) const = default;
    std::size_t hash() const;

    static TroupeNodeUnlocked fromJson(JsonValue v);
    nlohmann::json toJson() const;
};

}  // namespace tinkertent

TINKERTENT_STD_HASH(TroupeXPEarned)
TINKERTENT_STD_HASH(TroupeNodeUnlocked)
