#pragma once
// The voice a new custom flea starts with, kept in preferences (normally the standard suite).
// Numbers are clamped to the voice bounds both when read and when written; writing never
// removes a key.

#include "FleaVoiceStyle.h"
#include "platform/foundation/Preferences.h"

namespace tinkertent {

namespace FleaVoiceDefaults {

inline constexpr const char* styleKey = "tt_default_custom_flea_voice_style";
inline constexpr const char* pitchKey = "tt_default_custom_flea_voice_pitch";
inline constexpr const char* tempoKey = "tt_default_custom_flea_voice_tempo";
inline constexpr const char* textureKey = "tt_default_custom_flea_voice_texture";

// Absent or unknown text: earnest.
FleaVoiceStyle style(const Preferences& prefs);
void setStyle(Preferences& prefs, FleaVoiceStyle style);

// Absent: 0, 1 and 1; otherwise the stored number clamped to its bound.
double pitch(const Preferences& prefs);
double tempo(const Preferences& prefs);
double texture(const Preferences& prefs);
void setPitch(Preferences& prefs, double semitones);
void setTempo(Preferences& prefs, double tempo);
void setTexture(Preferences& prefs, double texture);

// The shared clamp: the smaller of the value and hi, then the larger of that and lo.
double clamped(double value, double lo, double hi);

}  // namespace FleaVoiceDefaults

}  // namespace tinkertent
