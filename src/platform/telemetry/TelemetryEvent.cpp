#include "TelemetryEvent.h"

#include <nlohmann/json.hpp>

#include "platform/foundation/JsonWriter.h"

namespace tinkertent {
namespace {

nlohmann::ordered_json eventJson(const TelemetryEvent& event) {
    nlohmann::ordered_json json;
    json["name"] = event.name;
    json["platform"] = event.platform;
    json["version"] = event.version;
    json["anonymousId"] = event.anonymousId;
    json["sessionId"] = event.sessionId;
    json["ts"] = event.ts;
    if (event.properties) {
        nlohmann::ordered_json properties = nlohmann::ordered_json::object();
        for (const auto& [key, value] : *event.properties) properties[key] = value;
        json["properties"] = std::move(properties);
    }
    return json;
}

}  // namespace

Result<std::string> encodeTelemetryEvent(const TelemetryEvent& event) { return writeJson(eventJson(event)); }

Result<std::string> encodeTelemetryBatch(const std::vector<TelemetryEvent>& events) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& event : events) list.push_back(eventJson(event));
    nlohmann::ordered_json batch;
    batch["events"] = std::move(list);
    return writeJson(batch);
}

}  // namespace tinkertent
