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
    return troupefleafields::hash(id, *this, ambition, superstitions, xp, unlockedNodeIds, tombstoned);
}

TroupeFlea TroupeFlea::fromJson(JsonValue v, TroupeDateForm form) {
    JsonObjectReader r(v);
    TroupeFlea f;
    f.id = r.required<Uuid>("id");
    troupefleafields::read(r, f, form);
    f.ambition = r.optional<std::string>("ambition");
    f.superstitions = r.required<std::vector<std::string>>("superstitions");
    f.xp = r.required<std::int64_t>("xp");
    f.unlockedNodeIds = r.required("unlockedNodeIds", troupejson::readSet<std::string>);
    f.tombstoned = r.required<bool>("tombstoned");
    return f;
}

nlohmann::json TroupeFlea::toJson(TroupeDateForm form) const {
    nlohmann::json j{{"id", troupejson::uuid(id)},
                     {"superstitions", superstitions},
                     {"xp", xp},
                     {"unlockedNodeIds", troupejson::setJson(unlockedNodeIds)},
                     {"tombstoned", tombstoned}};
    troupefleafields::write(j, *this, form);
    troupejson::putOptional(j, "ambition", ambition);
    return j;
}

}  // namespace tinkertent
