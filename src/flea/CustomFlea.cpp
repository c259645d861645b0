#include "CustomFlea.h"

#include <nlohmann/json.hpp>

#include <utility>

#include "FleaLevels.h"
#include "FleaSpeechTuning.h"
#include "FleaVoiceDefaults.h"
#include "platform/foundation/Hashing.h"
#include "platform/foundation/Text.h"

namespace tinkertent {
namespace {

std::string defaultStyleRaw(const Preferences& prefs) { return std::string(rawValue(FleaVoiceDefaults::style(prefs))); }

}  // namespace

// The normalisation shared by `make` and `fromJson`; the voice style is filled in by the caller.
CustomFlea CustomFlea::normalized() const {
    CustomFlea f = *this;
    if (f.customTraits.size() > maxTraits) f.customTraits.resize(maxTraits);
    f.voicePitchSemitones = FleaVoiceBounds::clampPitch(f.voicePitchSemitones);
    f.voiceTempo = FleaVoiceBounds::clampTempo(f.voiceTempo);
    f.voiceTexture = FleaVoiceBounds::clampTexture(f.voiceTexture);
    f.ambition = normalizeAmbition(f.ambition);
    f.superstitions = normalizeSuperstitions(f.superstitions);
    return f;
}

std::optional<std::string> CustomFlea::normalizeAmbition(const std::optional<std::string>& ambition) {
    if (!ambition) return std::nullopt;
    const std::string trimmed = text::trimmed(*ambition);
    if (trimmed.empty()) return std::nullopt;
    return text::prefix(trimmed, ambitionLength);
}

std::vector<std::string> CustomFlea::normalizeSuperstitions(const std::vector<std::string>& superstitions) {
    // Trimmed and cut first, so an empty entry never takes one of the places.
    std::vector<std::string> out;
    for (const auto& entry : superstitions) {
        if (out.size() == maxSuperstitions) break;
        std::string kept = text::prefix(text::trimmed(entry), superstitionLength);
        if (!kept.empty()) out.push_back(std::move(kept));
    }
    return out;
}

CustomFlea CustomFlea::make(Init init, const Preferences& prefs, const Clock& clock) {
    CustomFlea f;
    f.id = init.id;
    f.name = std::move(init.name);
    f.bodyColorIndex = init.bodyColorIndex;
    f.hatKind = std::move(init.hatKind);
    f.discoveredAct = std::move(init.discoveredAct);
    f.createdAt = init.createdAt ? *init.createdAt : clock.now();
    f.customTraits = std::move(init.customTraits);
    f.voiceStyleRaw = init.voiceStyleRaw ? std::move(*init.voiceStyleRaw) : defaultStyleRaw(prefs);
    f.voicePitchSemitones = init.voicePitchSemitones ? *init.voicePitchSemitones : FleaVoiceDefaults::pitch(prefs);
    f.voiceTempo = init.voiceTempo ? *init.voiceTempo : FleaVoiceDefaults::tempo(prefs);
    f.voiceTexture = init.voiceTexture ? *init.voiceTexture : FleaVoiceDefaults::texture(prefs);
    f.ambition = std::move(init.ambition);
    f.superstitions = std::move(init.superstitions);
    f.xp = init.xp;
    f.unlockedNodeIDs = std::move(init.unlockedNodeIDs);
    return f.normalized();
}

CustomFlea CustomFlea::fromJson(JsonValue v, const Preferences& prefs, const Clock& clock) {
    using Strings = std::vector<std::string>;
    const JsonObjectReader r(v);
    CustomFlea f;
    const auto id = r.optional<Uuid>("id");
    f.id = id ? *id : Uuid::random();
    f.name = r.required<std::string>("name");
    f.bodyColorIndex = r.required<std::int64_t>("bodyColorIndex");
    f.hatKind = r.required<std::string>("hatKind");
    f.discoveredAct = r.required<std::string>("discoveredAct");
    const auto createdAt = r.optional("createdAt", readReferenceDate);
    f.createdAt = createdAt ? *createdAt : clock.now();
    f.customTraits = r.optionalOr<Strings>("customTraits", {});
    f.voiceStyleRaw = r.optional<std::string>("voiceStyleRaw");
    // Missing voice numbers take the neutral constants, not the stored defaults.
    f.voicePitchSemitones = r.optionalOr<double>("voicePitchSemitones", 0);
    f.voiceTempo = r.optionalOr<double>("voiceTempo", 1);
    f.voiceTexture = r.optionalOr<double>("voiceTexture", 1);
    f.ambition = r.optional<std::string>("ambition");
    f.superstitions = r.optionalOr<Strings>("superstitions", {});
    f.xp = r.optionalOr<std::int64_t>("xp", 0);
    f.unlockedNodeIDs = r.optionalOr<Strings>("unlockedNodeIDs", {});
    if (!f.voiceStyleRaw) f.voiceStyleRaw = defaultStyleRaw(prefs);
    return f.normalized();
}

nlohmann::ordered_json CustomFlea::toJson() const {
    nlohmann::ordered_json j;
    j["id"] = id.toString();
    j["name"] = name;
    j["bodyColorIndex"] = bodyColorIndex;
    j["hatKind"] = hatKind;
    j["discoveredAct"] = discoveredAct;
    j["createdAt"] = createdAt.secondsSinceReference;
    j["customTraits"] = customTraits;
    if (voiceStyleRaw) j["voiceStyleRaw"] = *voiceStyleRaw;
    j["voicePitchSemitones"] = voicePitchSemitones;
    j["voiceTempo"] = voiceTempo;
    j["voiceTexture"] = voiceTexture;
    if (ambition) j["ambition"] = *ambition;
    j["superstitions"] = superstitions;
    j["xp"] = xp;
    j["unlockedNodeIDs"] = unlockedNodeIDs;
    return j;
}

int CustomFlea::level(const ProgressionSpec& spec) const { return FleaLevels::level(xp, spec.levelTable()); }

FleaVoiceStyle CustomFlea::voiceStyle() const {
    return voiceStyleRaw ? voiceStyleOrEarnest(std::string_view(*voiceStyleRaw)) : FleaVoiceStyle::earnest;
}

std::optional<std::string> CustomFlea::normalizedAmbition() const { return normalizeAmbition(ambition); }

}  // namespace tinkertent

std::size_t std::hash<tinkertent::CustomFlea>::operator()(const tinkertent::CustomFlea& f) const noexcept {
    return tinkertent::hashing::fields(f.id, f.name, f.bodyColorIndex, f.hatKind, f.discoveredAct,
                                       f.createdAt.secondsSinceReference, f.customTraits, f.voiceStyleRaw,
                                       f.voicePitchSemitones, f.voiceTempo, f.voiceTexture, f.ambition, f.superstitions,
                                       f.xp, f.unlockedNodeIDs);
}
