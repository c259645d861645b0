#pragma once
// Where the agent loop sends its usage events. The running program hands them to
// `Telemetry::track` (which does nothing unless the user opted in); tests collect them.

#include <functional>
#include <string>

#include "platform/telemetry/Telemetry.h"
#include "platform/telemetry/TelemetryValue.h"

namespace tinkertent {

using AgentTelemetrySink = std::function<void(std::string name, TelemetryProperties properties)>;

inline AgentTelemetrySink telemetryTrackSink() {
    return [](std::string name, TelemetryProperties properties) {
        Telemetry::track(std::move(name), std::move(properties));
    };
}

}  // namespace tinkertent
