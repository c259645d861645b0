#pragma once
// Bodies of the setting and session events, and the setting keys the troupe shares between devices.
// Constructors store their values unchanged.

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "platform/foundation/Hashing.h"
#include "platform/foundation/JsonReader.h"
#include "troupe/model/TroupeDeviceKind.h"
#include "troupe/model/TroupeSettingValue.h"

namespace tinkertent {

// The setting keys the fold keeps: "theme", "idleStories", "cursorTrail", "autoSeasonal",
// "pinnedAct". Membership is exact, letter case included.
const std::set<std::string, std::less<>>& troupePortableSettingKeys();

// "setting_changed": any key is carried; "value" is required, and a JSON null there is the null value.
struct TroupeSettingChanged {
    std::string key;
    TroupeSettingValue value;

    bool operator==(const TroupeSettingChanged&) const = default;
    std::size_t hash() const;

    static TroupeSettingChanged fromJson(JsonValue v);
    nlohmann::json toJson() const;
};

// "device_session_start"
struct TroupeDeviceSessionStart {
    TroupeDeviceKind deviceKind = troupeDefaultDeviceKind;
    std::optional<std::string> deviceName;

    bool operator==(const TroupeDeviceSessionStart&) const = default;
    std::size_t hash() const;

    static TroupeDeviceSessionStart fromJson(JsonValue v);
    nlohmann::json toJson() const;
};

// "device_session_end": the session's length in seconds; a non-finite one cannot be written.
struct TroupeDeviceSessionEnd {
    double durationSeconds = 0;

    bool operator==(const TroupeDeviceSessionEnd&) const = default;
    std::size_t hash() const;

    static TroupeDeviceSessionEnd fromJson(JsonValue v);
    nlohmann::json toJson() const;
};

}  // namespace tinkertent

TINKERTENT_STD_HASH(TroupeSettingChanged)
TINKERTENT_STD_HASH(TroupeDeviceSessionStart)
TINKERTENT_STD_HASH(TroupeDeviceSessionEnd)
