#pragma once
// Bodies of the tally events: a cumulative counter tick, a milestone earned, a milestone
// acknowledged by one device, and a surprise event fired. Constructors store their values
// unchanged; every key is required.

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <utility>

#include "platform/foundation/Hashing.h"
#include "platform/foundation/JsonReader.h"
#include "platform/foundation/Uuid.h"
#include "troupe/model/TroupeCumulativeStat.h"

namespace tinkertent {

// "cumulative_stat_tick": any delta is carried; the fold ignores a negative one. A non-finite
// delta makes the write of the JSON fail.
struct TroupeCumulativeStatTick {
    TroupeCumulativeStat stat = TroupeCumulativeStat::clicks;
    double delta = 0;

    bool operator==(const TroupeCumulativeStatTick&) const = default;
    std::size_t hash() const;

    static TroupeCumulativeStatTick fromJson(JsonValue v);
    nlohmann::json toJson() const;
};

// "milestone_earned"
struct TroupeMilestoneEarned {
    std::string milestoneId;

    bool operator==(const TroupeMilestoneEarned&) const = default;
    std::size_t hash() const;

    static TroupeMilestoneEarned fromJson(JsonValue v);
    nlohmann::json toJson() const;
};

// "milestone_acknowledged": the acknowledging device is `ackDeviceId`, not the event's device.
struct TroupeMilestoneAcknowledged {
    std::string milestoneId;
    Uuid ackDeviceId;

    bool operator==(const TroupeMilestoneAcknowledged&) const = default;
    std::size_t hash() const;

    static TroupeMilestoneAcknowledged fromJson(JsonValue v);
    nlohmann::json toJson() const;
};

// "surprise_event_fired": counted per exact text of `eventKind`.
struct TroupeSurpriseEventFired {
    std::string eventKind;

    bool operator==(const TroupeSurpriseEventFired&) const = default;
    std::size_t hash() const;

    static TroupeSurpriseEventFired fromJson(JsonValue v);
    nlohmann::json toJson() const;
};

}  // namespace tinkertent

TINKERTENT_STD_HASH(TroupeCumulativeStatTick)
TINKERTENT_STD_HASH(TroupeMilestoneEarned)
TINKERTENT_STD_HASH(TroupeMilestoneAcknowledged)
TINKERTENT_STD_HASH(TroupeSurpriseEventFired)
