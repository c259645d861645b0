#include "TroupeSettingPayloads.h"

#include "troupe/model/TroupeJson.h"

namespace tinkertent {

const std::set<std::string, std::less<>>& troupePortableSettingKeys() {
    static const std::set<std::string, std::less<>> keys{"theme", "idleStories", "cursorTrail", "autoSeasonal",
                                                         "pinnedAct"};
    return keys;
}

// ----- TroupeSettingChanged -------------------------------------------------------------------------

std::size_t TroupeSettingChanged::hash() const { return hashing::fields(key, value); }

TroupeSettingChanged TroupeSettingChanged::fromJson(JsonValue v) {
    JsonObjectReader r(v);
    TroupeSettingChanged b;
    b.key = r.required<std::string>("key");
    // A null value is a value here, not an absent key.
    const auto value = v.find("value");
    if (!value) {
        JsonDecodeError e("missing");
        e.addPathPrefix("value");
        throw e;
    }
    try {
        b.value = TroupeSettingValue::fromJson(*value);
    } catch (JsonDecodeError& e) {
        e.addPathPrefix("value");
        throw;
    }
    return b;
}

nlohmann::json TroupeSettingChanged::toJson() const { return {{"key", key}, {"value", value.toJson()}}; }

// ----- TroupeDeviceSessionStart ---------------------------------------------------------------------

std::size_t TroupeDeviceSessionStart::hash() const { return hashing::fields(deviceKind, deviceName); }

TroupeDeviceSessionStart TroupeDeviceSessionStart::fromJson(JsonValue v) {
    JsonObjectReader r(v);
    TroupeDeviceSessionStart b;
    b.deviceKind = r.required<TroupeDeviceKind>("deviceKind");
    b.deviceName = r.optional<std::string>("deviceName");
    return b;
}

nlohmann::json TroupeDeviceSessionStart::toJson() const {
    nlohmann::json j{{"deviceKind", enumJson(deviceKind)}};
    troupejson::putOptional(j, "deviceName", deviceName);
    return j;
}

// ----- TroupeDeviceSessionEnd -----------------------------------------------------------------------

std::size_t TroupeDeviceSessionEnd::hash() const { return hashing::fields(durationSeconds); }

TroupeDeviceSessionEnd TroupeDeviceSessionEnd::fromJson(JsonValue v) {
    JsonObjectReader r(v);
    return TroupeDeviceSessionEnd{r.required<double>("durationSeconds")};
}

nlohmann::json TroupeDeviceSessionEnd::toJson() const { return {{"durationSeconds", durationSeconds}}; }

}  // namespace tinkertent
