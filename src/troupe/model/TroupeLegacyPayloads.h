#pragma once
// The body of "legacy_state_snapshot": the state one device kept before it wrote to the troupe log
// (its custom fleas, counters, milestones, surprises and settings), carried in one event. Its
// constructors store their values unchanged; decoding applies none of their defaults.

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/foundation/Hashing.h"
#include "platform/foundation/JsonReader.h"
#include "platform/foundation/Uuid.h"
#include "troupe/model/TroupeSettingValue.h"

namespace tinkertent {

// One legacy custom flea. "unlockedNodeIds" is a list on the wire; repeats are kept.
struct TroupeLegacyFleaSnapshot {
    Uuid fleaId;
    std::string name;
    std::int64_t bodyColorIndex = 0;
    std::string hatKind;
    std::string discoveredAct;
    Date createdAt;
    std::vector<std::string> traits;
    std::int64_t xp = 0;
    std::vector<std::string> unlockedNodeIds;

    bool operator==(const TroupeLegacyFleaSnapshot&) const = default;
    std::size_t hash() const;

    static TroupeLegacyFleaSnapshot fromJson(JsonValue v);
    nlohmann::json toJson() const;
};

// The legacy counters, under the wire strings of TroupeCumulativeStat.
struct TroupeLegacyStatsBlob {
    std::int64_t clicks = 0;
    std::int64_t keystrokes = 0;
    std::int64_t sessions = 0;
    double hoursSeconds = 0;
    double mouseDistance = 0;
    std::int64_t combos = 0;

    bool operator==(const TroupeLegacyStatsBlob&) const = default;
    std::size_t hash() const;

    static TroupeLegacyStatsBlob fromJson(JsonValue v);
    nlohmann::json toJson() const;
};

struct TroupeLegacyStateSnapshot {
    std::string originPlatform;
    std::string originVersion;
    std::vector<TroupeLegacyFleaSnapshot> fleas;
    std::optional<TroupeLegacyStatsBlob> stats;
    std::vector<std::string> milestonesEarned;
    std::vector<std::string> surpriseEventsFired;                // one entry per surprise; a kind may repeat
    std::map<std::string, TroupeSettingValue> portableSettings;  // every key carried, portable or not

    bool operator==(const TroupeLegacyStateSnapshot&) const = default;
    std::size_t hash() const;

    static TroupeLegacyStateSnapshot fromJson(JsonValue v);
    nlohmann::json toJson() const;
};

}  // namespace tinkertent

TINKERTENT_STD_HASH(TroupeLegacyFleaSnapshot)
TINKERTENT_STD_HASH(TroupeLegacyStatsBlob)
TINKERTENT_STD_HASH(TroupeLegacyStateSnapshot)
