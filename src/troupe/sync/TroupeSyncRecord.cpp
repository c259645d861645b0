#include "TroupeSyncRecord.h"

#include <nlohmann/json.hpp>

#include "platform/foundation/EnumNames.h"
#include "platform/foundation/JsonWriter.h"

namespace tinkertent {

std::optional<TroupeSyncRecord> TroupeSyncRecord::fromEvent(const TroupeEvent& event) {
    auto payload = writeJson(event.payload.toJson());
    if (!payload) return std::nullopt;
    const std::string id = event.id.toString();
    return TroupeSyncRecord{
        .recordName = id,
        .recordType = troupeEventType,
        .eventId = id,
        .kind = std::string(enumName(event.kind)),
        .payload = std::move(payload.value()),
        .ts = event.ts,
        .deviceId = event.deviceId.toString(),
        .schemaVersion = event.schemaVersion,
    };
}

}  // namespace tinkertent
