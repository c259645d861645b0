#pragma once
// One flea the user made: identity, looks, act, inner life (traits, voice, ambition,
// superstitions) and progression (experience, unlocked tech-tree nodes).
//
// Both ways of building a record, `make` and `fromJson`, normalise it alike: at most three traits
// and three superstitions, voice values within their bounds, ambition and superstitions trimmed
// and cut to 80 and 48 user-perceived characters. The fields stay plain and writable afterwards;
// writing one does not normalise it again.

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "FleaVoiceStyle.h"
#include "ProgressionSpec.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/JsonReader.h"
#include "platform/foundation/Preferences.h"
#include "platform/foundation/Uuid.h"

namespace tinkertent {

struct CustomFlea {
    static constexpr std::size_t maxTraits = 3;
    static constexpr std::size_t maxSuperstitions = 3;
    static constexpr std::size_t ambitionLength = 80;  // user-perceived characters
    static constexpr std::size_t superstitionLength = 48;

    // Stored fields, in the order of the JSON keys, equality and hashing.
    Uuid id{};
    std::string name{};
    std::int64_t bodyColorIndex = 0;  // index into the progression's body palette, unchecked
    std::string hatKind{};
    std::string discoveredAct{};  // act key; also picks the tech tree for unlocking
    Date createdAt{};
    std::vector<std::string> customTraits{};     // trait ids, not checked against the option table
    std::optional<std::string> voiceStyleRaw{};  // any text is kept as written
    double voicePitchSemitones = 0;
    double voiceTempo = 1;
    double voiceTexture = 1;
    std::optional<std::string> ambition{};
    std::vector<std::string> superstitions{};
    std::int64_t xp = 0;                         // may be negative
    std::vector<std::string> unlockedNodeIDs{};  // in unlock order

    // What a caller gives to build a record; what it leaves out takes the default.
    struct Init {
        Uuid id = Uuid::random();
        std::string name{};
        std::int64_t bodyColorIndex = 0;
        std::string hatKind{};
        std::string discoveredAct{};
        std::optional<Date> createdAt{};  // none: now
        std::vector<std::string> customTraits{};
        std::optional<std::string> voiceStyleRaw{};   // none: the stored default style
        std::optional<double> voicePitchSemitones{};  // none: the stored default voice values
        std::optional<double> voiceTempo{};
        std::optional<double> voiceTexture{};
        std::optional<std::string> ambition{};
        std::vector<std::string> superstitions{};
        std::int64_t xp = 0;
        std::vector<std::string> unlockedNodeIDs{};
    };

    // Builds and normalises a record; voice defaults come from `prefs` at the time of the call.
    static CustomFlea make(Init init, const Preferences& prefs = Preferences::standard(),
                           const Clock& clock = SystemClock::shared());

    // This record normalised as `make` and `fromJson` do it (the voice style stays as it is).
    CustomFlea normalized() const;

    // JSON: "name", "bodyColorIndex", "hatKind" and "discoveredAct" are required; every other key
    // may be absent or null (a fresh id, now, empty lists, the stored default style, voice
    // 0 / 1 / 1, xp 0). A wrongly typed value or a bad "id" fails the whole object.
    static CustomFlea fromJson(JsonValue v, const Preferences& prefs = Preferences::standard(),
                               const Clock& clock = SystemClock::shared());
    // Every key in field order; "voiceStyleRaw" and "ambition" only when present. "createdAt" is
    // seconds since 2001-01-01, "id" upper-case text.
    nlohmann::ordered_json toJson() const;

    // The level by the level table of this progression data (the built-in table when it gives
    // none).
    int level(const ProgressionSpec& spec) const;
    // The style `voiceStyleRaw` names exactly; earnest for none or any other text.
    FleaVoiceStyle voiceStyle() const;
    // `ambition` trimmed and cut to 80 characters; none when nothing is left.
    std::optional<std::string> normalizedAmbition() const;

    static std::optional<std::string> normalizeAmbition(const std::optional<std::string>& ambition);
    static std::vector<std::string> normalizeSuperstitions(const std::vector<std::string>& superstitions);

    bool operator==(const CustomFlea&) const = default;
};

}  // namespace tinkertent

template <>
struct std::hash<tinkertent::CustomFlea> {
    std::size_t operator()(const tinkertent::CustomFlea& f) const noexcept;
};
