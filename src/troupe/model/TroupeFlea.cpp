#include "TroupeFlea.h"

#include <utility>

#include "platform/foundation/Text.h"
#include "troupe/model/TroupeCollectionsJson.h"
#include "troupe/model/TroupeJson.h"

namespace tinkertent {

TroupeFlea TroupeFlea::normalized() const { return FleaVoiceBounds::withPresentVoiceClamped(*this); }

FleaSpeechTuning TroupeFlea::speechTuning() const {
    return FleaSpeechTuning::make(voicePitchSemitones.value_or(0), voiceTempo.value_or(1), voiceTexture.value_or(1));
}

std::string TroupeFlea::displayActName() const {
    if (currentActName) return *currentActName;
    std::string spaced = discoveredAct;
    for (char& c : spaced) {
        if (c == '_') c = ' ';
    }
    return text::capitalized(spaced);
}

std::size_t TroupeFlea::hash() const {
    return hashing::fields(id, name, bodyColorIndex, hatKind, discoveredAct, currentActKey, currentActName,
                           actLineageLabel, createdAt, traits, voiceStyle, voicePitchSemitones, voiceTempo,
                           voiceTexture, ambition, superstitions, xp, unlockedNodeIds, tombstoned);
}

TroupeFlea TroupeFlea::fromJson(JsonValue v, TroupeDateForm form) {
    JsonObjectReader r(v);
    TroupeFlea f;
    f.id = r.required<Uuid>("id");
    f.name = r.required<std::string>("name");
    f.bodyColorIndex = r.required<std::int64_t>("bodyColorIndex");
    f.hatKind = r.required<std::string>("hatKind");
    f.discoveredAct = r.required<std::string>("discoveredAct");
    f.currentActKey = r.optional<std::string>("currentActKey");
    f.currentActName = r.optional<std::string>("currentActName");
    f.actLineageLabel = r.optional<std::string>("actLineageLabel");
    f.createdAt = requiredTroupeDate(r, "createdAt", form);
    f.traits = r.required<std::vector<std::string>>("traits");
    f.voiceStyle = r.optional<std::string>("voiceStyle");
    f.voicePitchSemitones = r.optional<double>("voicePitchSemitones");
    f.voiceTempo = r.optional<double>("voiceTempo");
    f.voiceTexture = r.optional<double>("voiceTexture");
    f.ambition = r.optional<std::string>("ambition");
    f.superstitions = r.required<std::vector<std::string>>("superstitions");
    f.xp = r.required<std::int64_t>("xp");
    f.unlockedNodeIds = r.required("unlockedNodeIds", troupejson::readSet<std::string>);
    f.tombstoned = r.required<bool>("tombstoned");
    return f;
}

nlohmann::json TroupeFlea::toJson(TroupeDateForm form) const {
    nlohmann::json j{{"id", troupejson::uuid(id)},
                     {"name", name},
                     {"bodyColorIndex", bodyColorIndex},
                     {"hatKind", hatKind},
                     {"discoveredAct", discoveredAct},
                     {"createdAt", troupeDateJson(createdAt, form)},
                     {"traits", traits},
                     {"superstitions", superstitions},
                     {"xp", xp},
                     {"unlockedNodeIds", troupejson::setJson(unlockedNodeIds)},
                     {"tombstoned", tombstoned}};
    troupejson::putOptional(j, "currentActKey", currentActKey);
    troupejson::putOptional(j, "currentActName", currentActName);
    troupejson::putOptional(j, "actLineageLabel", actLineageLabel);
    troupejson::putOptional(j, "voiceStyle", voiceStyle);
    troupejson::putOptional(j, "voicePitchSemitones", voicePitchSemitones);
    troupejson::putOptional(j, "voiceTempo", voiceTempo);
    troupejson::putOptional(j, "voiceTexture", voiceTexture);
    troupejson::putOptional(j, "ambition", ambition);
    return j;
}

}  // namespace tinkertent
