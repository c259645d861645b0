#include "TroupeFleaConversions.h"

#include <utility>
#include <vector>

#include "flea/CustomFlea.h"
#include "flea/FleaSpeechTuning.h"

namespace tinkertent::TroupeFleaConversions {
namespace {

// The id and the traits go by other names in some forms.
template <class Form>
auto& idOf(Form& form) {
    if constexpr (requires { form.fleaId; }) {
        return form.fleaId;
    } else {
        return form.id;
    }
}
template <class Form>
auto& traitsOf(Form& form) {
    if constexpr (requires { form.customTraits; }) {
        return form.customTraits;
    } else {
        return form.traits;
    }
}

// What every form of a flea holds: its id, name, looks, act, creation time and traits.
template <class To, class From>
To withIdentityOf(const From& from) {
    To to{};
    idOf(to) = idOf(from);
    to.name = from.name;
    to.bodyColorIndex = from.bodyColorIndex;
    to.hatKind = from.hatKind;
    to.discoveredAct = from.discoveredAct;
    to.createdAt = from.createdAt;
    traitsOf(to) = traitsOf(from);
    return to;
}

}  // namespace

TroupeFleaCreated createdBody(const CustomFlea& flea) {
    auto body = withIdentityOf<TroupeFleaCreated>(flea);
    body.voiceStyle = flea.voiceStyleRaw;
    body.voicePitchSemitones = flea.voicePitchSemitones;
    body.voiceTempo = flea.voiceTempo;
    body.voiceTexture = flea.voiceTexture;
    return body.normalized();
}

TroupeFleaRecustomized innerLifeBody(const CustomFlea& flea, std::optional<std::string> ambition) {
    return TroupeFleaRecustomized{.fleaId = flea.id,
                                  .traits = flea.customTraits,
                                  .voiceStyle = flea.voiceStyleRaw,
                                  .voicePitchSemitones = flea.voicePitchSemitones,
                                  .voiceTempo = flea.voiceTempo,
                                  .voiceTexture = flea.voiceTexture,
                                  .ambition = std::move(ambition),
                                  .superstitions = flea.superstitions}
        .normalized();
}

TroupeLegacyFleaSnapshot legacyFlea(const CustomFlea& flea) {
    auto legacy = withIdentityOf<TroupeLegacyFleaSnapshot>(flea);
    legacy.xp = flea.xp;
    legacy.unlockedNodeIds = flea.unlockedNodeIDs;
    return legacy;
}

TroupeFlea record(const TroupeFleaCreated& body) {
    TroupeFlea record{.id = body.fleaId};
    troupefleafields::copy(record, body);
    return record.normalized();
}

TroupeFlea record(const TroupeLegacyFleaSnapshot& flea) {
    auto record = withIdentityOf<TroupeFlea>(flea);
    record.xp = flea.xp;
    record.unlockedNodeIds = {flea.unlockedNodeIds.begin(), flea.unlockedNodeIds.end()};
    return record;
}

CustomFlea customFlea(const TroupeFlea& record) {
    const FleaSpeechTuning voice = record.speechTuning();
    auto flea = withIdentityOf<CustomFlea>(record);
    flea.voiceStyleRaw = record.voiceStyle;
    flea.voicePitchSemitones = voice.pitchSemitones;
    flea.voiceTempo = voice.tempoScale;
    flea.voiceTexture = voice.textureBlend;
    flea.ambition = record.ambition;
    flea.superstitions = record.superstitions;
    flea.xp = record.xp;
    flea.unlockedNodeIDs = std::vector<std::string>(record.unlockedNodeIds.begin(), record.unlockedNodeIds.end());
    return flea.normalized();
}

}  // namespace tinkertent::TroupeFleaConversions
