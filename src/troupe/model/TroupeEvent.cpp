#include "TroupeEvent.h"

#include "troupe/model/TroupeJson.h"

namespace tinkertent {

std::size_t TroupeEvent::hash() const { return hashing::fields(id, kind, payload, ts, deviceId, schemaVersion); }

TroupeEvent TroupeEvent::fromJson(JsonValue v) {
    JsonObjectReader r(v);
    const Uuid id = r.required<Uuid>("id");
    const auto kind = r.required<TroupeEventKind>("kind");
    auto payload = r.required<TroupePayload>("payload");
    const Date ts = troupejson::requiredDate(r, "ts");
    const Uuid deviceId = r.required<Uuid>("deviceId");
    const auto schemaVersion = r.required<std::int64_t>("schemaVersion");
    return TroupeEvent{id, kind, std::move(payload), ts, deviceId, schemaVersion};
}

nlohmann::json TroupeEvent::toJson() const {
    nlohmann::json j;
    j["id"] = troupejson::uuid(id);
    j["kind"] = enumName(kind);
    j["payload"] = payload.toJson();
    j["ts"] = troupejson::date(ts);
    j["deviceId"] = troupejson::uuid(deviceId);
    j["schemaVersion"] = schemaVersion;
    return j;
}

}  // namespace tinkertent
