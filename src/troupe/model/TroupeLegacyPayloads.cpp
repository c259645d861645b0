#include "TroupeLegacyPayloads.h"

#include "troupe/model/TroupeCollectionsJson.h"
#include "troupe/model/TroupeJson.h"

namespace tinkertent {

// ----- TroupeLegacyFleaSnapshot ---------------------------------------------------------------------

std::size_t TroupeLegacyFleaSnapshot::hash() const {
    return hashing::fields(fleaId, name, bodyColorIndex, hatKind, discoveredAct, createdAt, traits, xp,
                           unlockedNodeIds);
}

TroupeLegacyFleaSnapshot TroupeLegacyFleaSnapshot::fromJson(JsonValue v) {
    JsonObjectReader r(v);
    TroupeLegacyFleaSnapshot f;
    f.fleaId = r.required<Uuid>("fleaId");
    f.name = r.required<std::string>("name");
    f.bodyColorIndex = r.required<std::int64_t>("bodyColorIndex");
    f.hatKind = r.required<std::string>("hatKind");
    f.discoveredAct = r.required<std::string>("discoveredAct");
    f.createdAt = troupejson::requiredDate(r, "createdAt");
    f.traits = r.required<std::vector<std::string>>("traits");
    f.xp = r.required<std::int64_t>("xp");
    f.unlockedNodeIds = r.required<std::vector<std::string>>("unlockedNodeIds");
    return f;
}

nlohmann::json TroupeLegacyFleaSnapshot::toJson() const {
    return {{"fleaId", troupejson::uuid(fleaId)},
            {"name", name},
            {"bodyColorIndex", bodyColorIndex},
            {"hatKind", hatKind},
            {"discoveredAct", discoveredAct},
            {"createdAt", troupejson::date(createdAt)},
            {"traits", traits},
            {"xp", xp},
            {"unlockedNodeIds", unlockedNodeIds}};
}

// ----- TroupeLegacyStatsBlob ------------------------------------------------------------------------

std::size_t TroupeLegacyStatsBlob::hash() const {
    return hashing::fields(clicks, keystrokes, sessions, hoursSeconds, mouseDistance, combos);
}

TroupeLegacyStatsBlob TroupeLegacyStatsBlob::fromJson(JsonValue v) {
    JsonObjectReader r(v);
    TroupeLegacyStatsBlob s;
    s.clicks = r.required<std::int64_t>("clicks");
    s.keystrokes = r.required<std::int64_t>("keystrokes");
    s.sessions = r.required<std::int64_t>("sessions");
    s.hoursSeconds = r.required<double>("hoursSeconds");
    s.mouseDistance = r.required<double>("mouseDistance");
    s.combos = r.required<std::int64_t>("combos");
    return s;
}

nlohmann::json TroupeLegacyStatsBlob::toJson() const {
    return {{"clicks", clicks},
            {"keystrokes", keystrokes},
            {"sessions", sessions},
            {"hoursSeconds", hoursSeconds},
            {"mouseDistance", mouseDistance},
            {"combos", combos}};
}

// ----- TroupeLegacyStateSnapshot --------------------------------------------------------------------

std::size_t TroupeLegacyStateSnapshot::hash() const {
    return hashing::fields(originPlatform, originVersion, fleas, stats, milestonesEarned, surpriseEventsFired,
                           portableSettings);
}

TroupeLegacyStateSnapshot TroupeLegacyStateSnapshot::fromJson(JsonValue v) {
    JsonObjectReader r(v);
    TroupeLegacyStateSnapshot s;
    s.originPlatform = r.required<std::string>("originPlatform");
    s.originVersion = r.required<std::string>("originVersion");
    s.fleas = r.required<std::vector<TroupeLegacyFleaSnapshot>>("fleas");
    s.stats = r.optional<TroupeLegacyStatsBlob>("stats");
    s.milestonesEarned = r.required<std::vector<std::string>>("milestonesEarned");
    s.surpriseEventsFired = r.required<std::vector<std::string>>("surpriseEventsFired");
    s.portableSettings = r.required("portableSettings", [](JsonValue e) {
        return troupejson::readStringMap(e, [](JsonValue x) { return TroupeSettingValue::fromJson(x); });
    });
    return s;
}

nlohmann::json TroupeLegacyStateSnapshot::toJson() const {
    auto fleaList = nlohmann::json::array();
    for (const auto& f : fleas) fleaList.push_back(f.toJson());
    nlohmann::json j{
        {"originPlatform", originPlatform},
        {"originVersion", originVersion},
        {"fleas", std::move(fleaList)},
        {"milestonesEarned", milestonesEarned},
        {"surpriseEventsFired", surpriseEventsFired},
        {"portableSettings",
         troupejson::stringMapJson(portableSettings, [](const TroupeSettingValue& x) { return x.toJson(); })},
    };
    if (stats) j["stats"] = stats->toJson();
    return j;
}

}  // namespace tinkertent
