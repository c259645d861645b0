#include "FleaVoiceDefaults.h"

#include "FleaSpeechTuning.h"

namespace tinkertent {
namespace {

double readClamped(const Preferences& prefs, const char* key, double fallback, double (*clamp)(double)) {
    if (!prefs.contains(key)) return fallback;
    return clamp(prefs.doubleValue(key));
}

}  // namespace

FleaVoiceStyle FleaVoiceDefaults::style(const Preferences& prefs) {
    const auto raw = prefs.string(styleKey);
    return raw ? voiceStyleOrEarnest(std::string_view(*raw)) : FleaVoiceStyle::earnest;
}

void FleaVoiceDefaults::setStyle(Preferences& prefs, FleaVoiceStyle style) {
    prefs.set(styleKey, std::string(rawValue(style)));
}

double FleaVoiceDefaults::pitch(const Preferences& prefs) {
    return readClamped(prefs, pitchKey, 0, FleaVoiceBounds::clampPitch);
}
double FleaVoiceDefaults::tempo(const Preferences& prefs) {
    return readClamped(prefs, tempoKey, 1, FleaVoiceBounds::clampTempo);
}
double FleaVoiceDefaults::texture(const Preferences& prefs) {
    return readClamped(prefs, textureKey, 1, FleaVoiceBounds::clampTexture);
}

void FleaVoiceDefaults::setPitch(Preferences& prefs, double semitones) {
    prefs.set(pitchKey, FleaVoiceBounds::clampPitch(semitones));
}
void FleaVoiceDefaults::setTempo(Preferences& prefs, double tempo) {
    prefs.set(tempoKey, FleaVoiceBounds::clampTempo(tempo));
}
void FleaVoiceDefaults::setTexture(Preferences& prefs, double texture) {
    prefs.set(textureKey, FleaVoiceBounds::clampTexture(texture));
}

double FleaVoiceDefaults::clamped(double value, double lo, double hi) {
    return FleaVoiceBounds::clamped(value, lo, hi);
}

}  // namespace tinkertent
