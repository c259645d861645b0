#include "TinkertentEventRecord.h"

#include <algorithm>

#include "agent/UnitClamp.h"
#include "narrative/NarrativeJson.h"

namespace tinkertent {

FleaEventResultMetrics FleaEventResultMetrics::make(const FleaEventResultMetrics& v) {
    return {
        .precision = unitclamp::lowerFirst(v.precision),
        .daring = unitclamp::lowerFirst(v.daring),
        .charm = unitclamp::lowerFirst(v.charm),
        .heart = unitclamp::lowerFirst(v.heart),
        .novelty = unitclamp::lowerFirst(v.novelty),
        .recovery = unitclamp::lowerFirst(v.recovery),
    };
}

FleaEventResultMetrics FleaEventResultMetrics::fromJson(JsonValue v) {
    JsonObjectReader r(v);
    return {
        .precision = r.required<double>("precision"),
        .daring = r.required<double>("daring"),
        .charm = r.required<double>("charm"),
        .heart = r.required<double>("heart"),
        .novelty = r.required<double>("novelty"),
        .recovery = r.required<double>("recovery"),
    };
}

nlohmann::ordered_json FleaEventResultMetrics::toJson() const {
    return {{"precision", precision}, {"daring", daring},   {"charm", charm},
            {"heart", heart},         {"novelty", novelty}, {"recovery", recovery}};
}

FleaEventContext FleaEventContext::make(FleaEventContext v) {
    v.tentWarmth = unitclamp::lowerFirst(v.tentWarmth);
    v.backstageBuzz = unitclamp::lowerFirst(v.backstageBuzz);
    v.houseTrust = unitclamp::lowerFirst(v.houseTrust);
    v.wonder = unitclamp::lowerFirst(v.wonder);
    v.playerAttention = unitclamp::lowerFirst(v.playerAttention);
    v.relationshipRelevance = unitclamp::lowerFirst(v.relationshipRelevance);
    v.troupeReaction = unitclamp::lowerFirst(v.troupeReaction);
    v.recurrenceCount = std::max<std::int64_t>(v.recurrenceCount, 0);
    if (!(v.attentionLingerSeconds >= 0)) v.attentionLingerSeconds = 0;
    return v;
}

FleaEventContext FleaEventContext::fromJson(JsonValue v) {
    JsonObjectReader r(v);
    FleaEventContext c;
    c.tentWarmth = r.required<double>("tentWarmth");
    c.backstageBuzz = r.required<double>("backstageBuzz");
    c.houseTrust = r.required<double>("houseTrust");
    c.wonder = r.required<double>("wonder");
    c.playerAttention = r.required<double>("playerAttention");
    c.relationshipRelevance = r.required<double>("relationshipRelevance");
    c.troupeReaction = r.required<double>("troupeReaction");
    c.recurrenceCount = r.required<std::int64_t>("recurrenceCount");
    c.playerPinned = r.required<bool>("playerPinned");
    c.previousEventType = r.optional<TinkertentEventType>("previousEventType");
    c.attentionLingerSeconds = r.optionalOr<double>("attentionLingerSeconds", 0);
    c.riskyTrickPending = r.optionalOr<bool>("riskyTrickPending", false);
    c.supporterIsRival = r.optionalOr<bool>("supporterIsRival", false);
    for (auto t : r.optionalOr<std::vector<FleaTrait>>("primaryFleaTraits", {})) c.primaryFleaTraits.insert(t);
    c.isFirstAttemptOnAct = r.optionalOr<bool>("isFirstAttemptOnAct", false);
    return c;
}

nlohmann::ordered_json FleaEventContext::toJson() const {
    nlohmann::ordered_json j;
    j["tentWarmth"] = tentWarmth;
    j["backstageBuzz"] = backstageBuzz;
    j["houseTrust"] = houseTrust;
    j["wonder"] = wonder;
    j["playerAttention"] = playerAttention;
    j["relationshipRelevance"] = relationshipRelevance;
    j["troupeReaction"] = troupeReaction;
    j["recurrenceCount"] = recurrenceCount;
    j["playerPinned"] = playerPinned;
    if (previousEventType) j["previousEventType"] = enumName(*previousEventType);
    j["attentionLingerSeconds"] = attentionLingerSeconds;
    j["riskyTrickPending"] = riskyTrickPending;
    j["supporterIsRival"] = supporterIsRival;
    auto traits = nlohmann::ordered_json::array();
    for (auto t : primaryFleaTraits) traits.push_back(enumName(t));
    j["primaryFleaTraits"] = std::move(traits);
    j["isFirstAttemptOnAct"] = isFirstAttemptOnAct;
    return j;
}

TinkertentEventRecord TinkertentEventRecord::make(Init init, const Clock& clock) {
    return {
        .id = init.id ? *init.id : Uuid::random(),
        .occurredAt = init.occurredAt ? *init.occurredAt : clock.now(),
        .type = init.type,
        .primaryFlea = std::move(init.primaryFlea),
        .involvedFleas = std::move(init.involvedFleas),
        .act = std::move(init.act),
        .rawResult = init.rawResult,
        .context = std::move(init.context),
        .fact = std::move(init.fact),
    };
}

TinkertentEventRecord TinkertentEventRecord::fromJson(JsonValue v) {
    JsonObjectReader r(v);
    return {
        .id = r.required<Uuid>("id"),
        .occurredAt = narrativejson::requiredDate(r, "occurredAt"),
        .type = r.required<TinkertentEventType>("type"),
        .primaryFlea = r.required<FleaReference>("primaryFlea"),
        .involvedFleas = r.required<std::vector<FleaReference>>("involvedFleas"),
        .act = r.required<std::string>("act"),
        .rawResult = r.required<FleaEventResultMetrics>("rawResult"),
        .context = r.required<FleaEventContext>("context"),
        .fact = r.required<std::string>("fact"),
    };
}

nlohmann::ordered_json TinkertentEventRecord::toJson() const {
    nlohmann::ordered_json j;
    j["id"] = id.toString();
    j["occurredAt"] = narrativejson::date(occurredAt);
    j["type"] = enumName(type);
    j["primaryFlea"] = primaryFlea.toJson();
    j["involvedFleas"] = narrativejson::array(involvedFleas);
    j["act"] = act;
    j["rawResult"] = rawResult.toJson();
    j["context"] = context.toJson();
    j["fact"] = fact;
    return j;
}

}  // namespace tinkertent
