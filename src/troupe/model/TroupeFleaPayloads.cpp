#include "TroupeFleaPayloads.h"

#include <utility>

#include "flea/FleaSpeechTuning.h"
#include "troupe/model/TroupeJson.h"

namespace tinkertent {

// ----- TroupeFleaCreated ----------------------------------------------------------------------------

TroupeFleaCreated TroupeFleaCreated::normalized() const { return FleaVoiceBounds::withPresentVoiceClamped(*this); }

std::size_t TroupeFleaCreated::hash() const { return troupefleafields::hash(fleaId, *this); }

TroupeFleaCreated TroupeFleaCreated::fromJson(JsonValue v) {
    JsonObjectReader r(v);
    TroupeFleaCreated b;
    b.fleaId = r.required<Uuid>("fleaId");
    troupefleafields::read(r, b, TroupeDateForm::iso8601);
    return b;
}

nlohmann::json TroupeFleaCreated::toJson() const {
    nlohmann::json j;
    j["fleaId"] = troupejson::uuid(fleaId);
    troupefleafields::write(j, *this, TroupeDateForm::iso8601);
    return j;
}

// ----- TroupeFleaRenamed ----------------------------------------------------------------------------

std::size_t TroupeFleaRenamed::hash() const { return hashing::fields(fleaId, newName); }

TroupeFleaRenamed TroupeFleaRenamed::fromJson(JsonValue v) {
    JsonObjectReader r(v);
    TroupeFleaRenamed b;
    b.fleaId = r.required<Uuid>("fleaId");
    b.newName = r.required<std::string>("newName");
    return b;
}

nlohmann::json TroupeFleaRenamed::toJson() const {
    return {{"fleaId", troupejson::uuid(fleaId)}, {"newName", newName}};
}

// ----- TroupeFleaRecustomized -----------------------------------------------------------------------

TroupeFleaRecustomized TroupeFleaRecustomized::normalized() const {
    return FleaVoiceBounds::withPresentVoiceClamped(*this);
}

std::size_t TroupeFleaRecustomized::hash() const {
    return hashing::fields(fleaId, hatKind, bodyColorIndex, traits, voiceStyle, voicePitchSemitones, voiceTempo,
                           voiceTexture, ambition, superstitions, currentActKey, currentActName, actLineageLabel);
}

TroupeFleaRecustomized TroupeFleaRecustomized::fromJson(JsonValue v) {
    JsonObjectReader r(v);
    TroupeFleaRecustomized b;
    b.fleaId = r.required<Uuid>("fleaId");
    b.hatKind = r.optional<std::string>("hatKind");
    b.bodyColorIndex = r.optional<std::int64_t>("bodyColorIndex");
    b.traits = r.optional<std::vector<std::string>>("traits");
    b.voiceStyle = r.optional<std::string>("voiceStyle");
    b.voicePitchSemitones = r.optional<double>("voicePitchSemitones");
    b.voiceTempo = r.optional<double>("voiceTempo");
    b.voiceTexture = r.optional<double>("voiceTexture");
    b.ambition = r.optional<std::string>("ambition");
    b.superstitions = r.optional<std::vector<std::string>>("superstitions");
    b.currentActKey = r.optional<std::string>("currentActKey");
    b.currentActName = r.optional<std::string>("currentActName");
    b.actLineageLabel = r.optional<std::string>("actLineageLabel");
    return b;
}

nlohmann::json TroupeFleaRecustomized::toJson() const {
    nlohmann::json j;
    j["fleaId"] = troupejson::uuid(fleaId);
    troupejson::putOptional(j, "hatKind", hatKind);
    troupejson::putOptional(j, "bodyColorIndex", bodyColorIndex);
    troupejson::putOptional(j, "traits", traits);
    troupejson::putOptional(j, "voiceStyle", voiceStyle);
    troupejson::putOptional(j, "voicePitchSemitones", voicePitchSemitones);
    troupejson::putOptional(j, "voiceTempo", voiceTempo);
    troupejson::putOptional(j, "voiceTexture", voiceTexture);
    troupejson::putOptional(j, "ambition", ambition);
    troupejson::putOptional(j, "superstitions", superstitions);
    troupejson::putOptional(j, "currentActKey", currentActKey);
    troupejson::putOptional(j, "currentActName", currentActName);
    troupejson::putOptional(j, "actLineageLabel", actLineageLabel);
    return j;
}

// ----- TroupeFleaDeleted and TroupeActAssigned -------------------------------------------------------

std::size_t TroupeFleaDeleted::hash() const { return hashing::fields(fleaId); }

TroupeFleaDeleted TroupeFleaDeleted::fromJson(JsonValue v) {
    JsonObjectReader r(v);
    return {r.required<Uuid>("fleaId")};
}

nlohmann::json TroupeFleaDeleted::toJson() const { return {{"fleaId", troupejson::uuid(fleaId)}}; }

std::size_t TroupeActAssigned::hash() const { return hashing::fields(fleaId, actKey); }

TroupeActAssigned TroupeActAssigned::fromJson(JsonValue v) {
    JsonObjectReader r(v);
    TroupeActAssigned b;
    b.fleaId = r.required<Uuid>("fleaId");
    b.actKey = r.required<std::string>("actKey");
    return b;
}

nlohmann::json TroupeActAssigned::toJson() const { return {{"fleaId", troupejson::uuid(fleaId)}, {"actKey", actKey}}; }

}  // namespace tinkertent
