#pragma once
// The voice a new custom flea starts with, kept in preferences (normally the standard suite).
// Numbers are clamped to the voice bounds both when read and when written; writing never
// removes a key.

#include "FleaVoiceStyle.h"
#include "platform/foundation/Preferences.h"

namespace tinkertent {

class FleaVoiceDefaults {
public:
    FleaVoiceDefaults() = delete;

    static constexpr const char* styleKey = "tt_default_custom_flea_voice_style";
    static constexpr const char* pitchKey = "tt_default_custom_flea_voice_pitch";
    static constexpr const char* tempoKey = "tt_default_custom_flea_voice_tempo";
    static constexpr const char* textureKey = "tt_default_custom_flea_voice_texture";

    // Absent or unknown text: earnest.
    static FleaVoiceStyle style(const Preferences& prefs);
    static void setStyle(Preferences& prefs, FleaVoiceStyle style);

    // Absent: 0, 1 and 1; otherwise the stored number clamped to its bound.
    static double pitch(const Preferences& prefs);
    static double tempo(const Preferences& prefs);
    static double texture(const Preferences& prefs);
    static void setPitch(Preferences& prefs, double semitones);
    static void setTempo(Preferences& prefs, double tempo);
    static void setTexture(Preferences& prefs, double texture);

    // The shared clamp: the smaller of the value and hi, then the larger of that and lo.
    static double clamped(double value, double lo, double hi);
};

}  // namespace tinkertent
