#include "TroupeExperiencePayloads.h"

#include "troupe/model/TroupeJson.h"

namespace tinkertent {

std::size_t TroupeXPEarned::hash() const { return hashing::fields(fleaId, amount, source); }

// The most frequent body of the log: read straight from the parsed value, without allocating.
TroupeXPEarned TroupeXPEarned::fromJson(JsonValue v) {
    JsonObjectReader r(v);
    TroupeXPEarned b;
    b.fleaId = r.optional<Uuid>("fleaId");
    b.amount = r.required<std::int64_t>("amount");
    b.source = r.required<TroupeXPSource>("source");
    return b;
}

nlohmann::json TroupeXPEarned::toJson() const {
    nlohmann::json j;
    troupejson::putOptional(j, "fleaId", fleaId);
    j["amount"] = amount;
    j["source"] = enumJson(source);
    return j;
}

std::size_t TroupeNodeUnlocked::hash() const { return hashing::fields(fleaId, actKey, nodeId, xpCost); }

TroupeNodeUnlocked TroupeNodeUnlocked::fromJson(JsonValue v) {
    JsonObjectReader r(v);
    TroupeNodeUnlocked b;
    b.fleaId = r.required<Uuid>("fleaId");
    b.actKey = r.required<std::string>("actKey");
    b.nodeId = r.required<std::string>("nodeId");
    b.xpCost = r.required<std::int64_t>("xpCost");
    return b;
}

nlohmann::json TroupeNodeUnlocked::toJson() const {
    return {{"fleaId", troupejson::uuid(fleaId)}, {"actKey", actKey}, {"nodeId", nodeId}, {"xpCost", xpCost}};
}

}  // namespace tinkertent
