#pragma once
// One troupe event as the cloud database keeps it: a record of type "TroupeEvent" in the zone
// "Troupe", named by the event id (upper-case UUID text), with six fields: "eventId" (the same
// text), "kind" (the kind's wire string), "payload" (the payload's JSON, keys sorted, dates as
// ISO 8601 text), "ts", "deviceId" (upper-case UUID text) and "schemaVersion". Nothing else.
//
// Every field is optional here because a record read back may lack any of them; reading a record
// as an event (TroupeSync::event) checks them.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/Date.h"
#include "troupe/model/TroupeEvent.h"

namespace tinkertent {

struct TroupeSyncRecord {
    static constexpr const char* troupeEventType = "TroupeEvent";

    std::string recordName;
    std::string recordType = troupeEventType;
    std::optional<std::string> eventId;
    std::optional<std::string> kind;
    std::optional<std::string> payload;  // bytes
    std::optional<Date> ts;
    std::optional<std::string> deviceId;
    std::optional<std::int64_t> schemaVersion;
    // Where the database placed the record in its order of arrival (set by pulls; 0 otherwise).
    std::int64_t position = 0;

    bool operator==(const TroupeSyncRecord&) const = default;

    // The record of an event; none when its payload has no JSON form (a non-finite number).
    static std::optional<TroupeSyncRecord> fromEvent(const TroupeEvent& event);
};

}  // namespace tinkertent
