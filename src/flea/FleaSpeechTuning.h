#pragma once
// How a flea's voice is tuned: pitch offset, tempo and texture, always within the voice bounds.

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <optional>

#include "platform/foundation/JsonReader.h"

namespace tinkertent {

// The voice bounds shared by custom fleas, their voice defaults and the troupe's flea records.
namespace FleaVoiceBounds {

inline constexpr double pitchMin = -7, pitchMax = 7;
inline constexpr double tempoMin = 0.72, tempoMax = 1.38;
inline constexpr double textureMin = 0, textureMax = 1;

// The smaller of the value and hi, then the larger of that and lo; NaN gives hi, infinities
// their bound, so the result is always finite.
double clamped(double value, double lo, double hi);
inline double clampPitch(double v) { return clamped(v, pitchMin, pitchMax); }
inline double clampTempo(double v) { return clamped(v, tempoMin, tempoMax); }
inline double clampTexture(double v) { return clamped(v, textureMin, textureMax); }
// A present value clamped with `clamp`; an absent one stays absent.
inline std::optional<double> clampedIfPresent(std::optional<double> v, double (*clamp)(double)) {
    if (v) return clamp(*v);
    return std::nullopt;
}
// The record with those of its voice numbers that are present (`voicePitchSemitones`,
// `voiceTempo`, `voiceTexture`) clamped to their bounds.
template <class Record>
Record withPresentVoiceClamped(Record r) {
    r.voicePitchSemitones = clampedIfPresent(r.voicePitchSemitones, clampPitch);
    r.voiceTempo = clampedIfPresent(r.voiceTempo, clampTempo);
    r.voiceTexture = clampedIfPresent(r.voiceTexture, clampTexture);
    return r;
}

}  // namespace FleaVoiceBounds

struct FleaSpeechTuning {
    double pitchSemitones = 0;
    double tempoScale = 1;
    double textureBlend = 1;

    // Clamps each value to its bound.
    static FleaSpeechTuning make(double pitchSemitones, double tempoScale, double textureBlend);
    static const FleaSpeechTuning kDefault;  // (0, 1, 1)

    bool operator==(const FleaSpeechTuning&) const = default;

    // JSON: the three keys, all required numbers, taken as they are (no clamping).
    static FleaSpeechTuning fromJson(JsonValue v);
    nlohmann::ordered_json toJson() const;
};

}  // namespace tinkertent

template <>
struct std::hash<tinkertent::FleaSpeechTuning> {
    std::size_t operator()(const tinkertent::FleaSpeechTuning& t) const noexcept;
};
