#include "TroupeStatPayloads.h"

#include "troupe/model/TroupeJson.h"

namespace tinkertent {

std::size_t TroupeCumulativeStatTick::hash() const { return hashing::fields(stat, delta); }

TroupeCumulativeStatTick TroupeCumulativeStatTick::fromJson(JsonValue v) {
    JsonObjectReader r(v);
    TroupeCumulativeStatTick b;
    b.stat = r.required<TroupeCumulativeStat>("stat");
    b.delta = r.required<double>("delta");
    return b;
}

nlohmann::json TroupeCumulativeStatTick::toJson() const { return {{"stat", enumJson(stat)}, {"delta", delta}}; }

std::size_t TroupeMilestoneEarned::hash() const { return hashing::fields(milestoneId); }

TroupeMilestoneEarned TroupeMilestoneEarned::fromJson(JsonValue v) {
    JsonObjectReader r(v);
    return {r.required<std::string>("milestoneId")};
}

nlohmann::json TroupeMilestoneEarned::toJson() const { return {{"milestoneId", milestoneId}}; }

std::size_t TroupeMilestoneAcknowledged::hash() const { return hashing::fields(milestoneId, ackDeviceId); }

TroupeMilestoneAcknowledged TroupeMilestoneAcknowledged::fromJson(JsonValue v) {
    JsonObjectReader r(v);
    TroupeMilestoneAcknowledged b;
    b.milestoneId = r.required<std::string>("milestoneId");
    b.ackDeviceId = r.required<Uuid>("ackDeviceId");
    return b;
}

nlohmann::json TroupeMilestoneAcknowledged::toJson() const {
    return {{"milestoneId", milestoneId}, {"ackDeviceId", troupejson::uuid(ackDeviceId)}};
}

std::size_t TroupeSurpriseEventFired::hash() const { return hashing::fields(eventKind); }

TroupeSurpriseEventFired TroupeSurpriseEventFired::fromJson(JsonValue v) {
    JsonObjectReader r(v);
    return {r.required<std::string>("eventKind")};
}

nlohmann::json TroupeSurpriseEventFired::toJson() const { return {{"eventKind", eventKind}}; }

}  // namespace tinkertent
