#include "MacFleaVoiceDefaults.h"

#include "FleaSpeechTuning.h"

namespace tinkertent {
namespace {

double readClamped(const Preferences& prefs, const char* key, double fallback, double (*clamp)(double)) {
    if (!prefs.contains(key)) return fallback;
    return clamp(prefs.doubleValue(key));
}

}  // namespace

MacFleaVoiceStyle MacFleaVoiceDefaults::style(const Preferences& prefs) {
    const auto raw = prefs.string(styleKey);
    return raw ? voiceStyleOrEarnest(std::string_view(*raw)) : MacFleaVoiceStyle::earnest;
}

void MacFleaVoiceDefaults::setStyle(Preferences& prefs, MacFleaVoiceStyle style) {
    prefs.set(styleKey, std::string(rawValue(style)));
}

double MacFleaVoiceDefaults::pitch(const Preferences& prefs) {
    return readClamped(prefs, pitchKey, 0, FleaVoiceBounds::clampPitch);
}
double MacFleaVoiceDefaults::tempo(const Preferences& prefs) {
    return readClamped(prefs, tempoKey, 1, FleaVoiceBounds::clampTempo);
}
double MacFleaVoiceDefaults::texture(const Preferences& prefs) {
    return readClamped(prefs, textureKey, 1, FleaVoiceBounds::clampTexture);
}

void MacFleaVoiceDefaults::setPitch(Preferences& prefs, double semitones) {
    prefs.set(pitchKey, FleaVoiceBounds::clampPitch(semitones));
}
void MacFleaVoiceDefaults::setTempo(Preferences& prefs, double tempo) {
    prefs.set(tempoKey, FleaVoiceBounds::clampTempo(tempo));
}
void MacFleaVoiceDefaults::setTexture(Preferences& prefs, double texture) {
    prefs.set(textureKey, FleaVoiceBounds::clampTexture(texture));
}

double MacFleaVoiceDefaults::clamped(double value, double lo, double hi) { return FleaVoiceBounds::clamped(value, lo, hi); }

}  // namespace tinkertent
