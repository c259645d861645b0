#pragma once
// One queued usage event and the request body that carries a batch of them.
//
// An event is the object {"name", "platform", "version", "anonymousId", "sessionId", "ts",
// "properties"} with its keys in that order; "properties" is left out entirely when the event
// has none, and its own keys are in code-unit order. A batch is {"events": [event, ...]} in
// queue order. Both are compact JSON from the shared writer ("/" as "\/", whole doubles without
// a fraction).

#include <optional>
#include <string>
#include <vector>

#include "TelemetryValue.h"
#include "platform/foundation/Result.h"

namespace tinkertent {

struct TelemetryEvent {
    std::string name{};
    std::string platform{};
    std::string version{};
    std::string anonymousId{};  // lower-case 8-4-4-4-12 form
    std::string sessionId{};    // lower-case 8-4-4-4-12 form
    double ts = 0;              // seconds since 1970-01-01 00:00 UTC at queueing
    std::optional<TelemetryProperties> properties{};

    bool operator==(const TelemetryEvent&) const = default;
};

// The compact JSON of one event, and of the request body for a batch.
Result<std::string> encodeTelemetryEvent(const TelemetryEvent& event);
Result<std::string> encodeTelemetryBatch(const std::vector<TelemetryEvent>& events);

}  // namespace tinkertent
