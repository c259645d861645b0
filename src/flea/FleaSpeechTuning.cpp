#include "FleaSpeechTuning.h"

#include "platform/foundation/Hashing.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <functional>

namespace tinkertent {

double FleaVoiceBounds::clamped(double value, double lo, double hi) {
    // Each step keeps the number when the other operand is NaN, so NaN takes the upper bound and
    // the result is always finite.
    if (std::isnan(value)) return hi;
    return std::max(std::min(value, hi), lo);
}

const FleaSpeechTuning FleaSpeechTuning::kDefault{0, 1, 1};

FleaSpeechTuning FleaSpeechTuning::make(double pitchSemitones, double tempoScale, double textureBlend) {
    return {FleaVoiceBounds::clampPitch(pitchSemitones), FleaVoiceBounds::clampTempo(tempoScale),
            FleaVoiceBounds::clampTexture(textureBlend)};
}

FleaSpeechTuning FleaSpeechTuning::fromJson(JsonValue v) {
    JsonObjectReader r(v);
    return {r.required<double>("pitchSemitones"), r.required<double>("tempoScale"), r.required<double>("textureBlend")};
}

nlohmann::ordered_json FleaSpeechTuning::toJson() const {
    nlohmann::ordered_json j;
    j["pitchSemitones"] = pitchSemitones;
    j["tempoScale"] = tempoScale;
    j["textureBlend"] = textureBlend;
    return j;
}

}  // namespace tinkertent

std::size_t std::hash<tinkertent::FleaSpeechTuning>::operator()(const tinkertent::FleaSpeechTuning& t) const noexcept {
    return tinkertent::hashing::fields(t.pitchSemitones, t.tempoScale, t.textureBlend);
}
