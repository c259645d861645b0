#pragma once
// Bodies of the flea events: created, renamed, recustomized, deleted and act assigned. Built with
// designated initialisers; a writer passes a created or recustomized body through `normalized()`,
// which clamps the voice numbers that are present to the voice bounds. Decoding keeps the numbers
// as written.

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/foundation/Hashing.h"
#include "platform/foundation/JsonReader.h"
#include "platform/foundation/Uuid.h"
#include "troupe/model/TroupeFleaFields.h"

namespace tinkertent {

// "flea_created": the id, then the fields the folded record shares (TroupeFleaFields.h).
struct TroupeFleaCreated {
    Uuid fleaId{};
    TT_TROUPE_FLEA_SHARED_FIELD_DECLARATIONS

    // This body with the voice numbers that are present clamped: pitch to [-7, 7], tempo to
    // [0.72, 1.38], texture to [0, 1] (NaN takes the upper bound); absent numbers stay absent.
    TroupeFleaCreated normalized() const;

    bool operator==(const TroupeFleaCreated&) const = default;
    std::size_t hash() const;

    static TroupeFleaCreated fromJson(JsonValue v);
    nlohmann::json toJson() const;
};

// "flea_renamed"
struct TroupeFleaRenamed {
    Uuid fleaId;
    std::string newName;

    bool operator==(const TroupeFleaRenamed&) const = default;
    std::size_t hash() const;

    static TroupeFleaRenamed fromJson(JsonValue v);
    nlohmann::json toJson() const;
};

// "flea_recustomized": every present field is a new value; an absent one leaves the flea's value.
struct TroupeFleaRecustomized {
    Uuid fleaId{};
    std::optional<std::string> hatKind{};
    std::optional<std::int64_t> bodyColorIndex{};
    std::optional<std::vector<std::string>> traits{};
    std::optional<std::string> voiceStyle{};
    std::optional<double> voicePitchSemitones{};
    std::optional<double> voiceTempo{};
    std::optional<double> voiceTexture{};
    std::optional<std::string> ambition{};
    std::optional<std::vector<std::string>> superstitions{};
    std::optional<std::string> currentActKey{};
    std::optional<std::string> currentActName{};
    std::optional<std::string> actLineageLabel{};

    // This body with the voice numbers that are present clamped like TroupeFleaCreated's.
    TroupeFleaRecustomized normalized() const;

    bool operator==(const TroupeFleaRecustomized&) const = default;
    std::size_t hash() const;

    static TroupeFleaRecustomized fromJson(JsonValue v);
    nlohmann::json toJson() const;
};

// "flea_deleted"
struct TroupeFleaDeleted {
    Uuid fleaId;

    bool operator==(const TroupeFleaDeleted&) const = default;
    std::size_t hash() const;

    static TroupeFleaDeleted fromJson(JsonValue v);
    nlohmann::json toJson() const;
};

// "act_assigned"
struct TroupeActAssigned {
    Uuid fleaId;
    std::string actKey;

    bool operator==(const TroupeActAssigned&) const = default;
    std::size_t hash() const;

    static TroupeActAssigned fromJson(JsonValue v);
    nlohmann::json toJson() const;
};

}  // namespace tinkertent

TINKERTENT_STD_HASH(TroupeFleaCreated)
TINKERTENT_STD_HASH(TroupeFleaRenamed)
TINKERTENT_STD_HASH(TroupeFleaRecustomized)
TINKERTENT_STD_HASH(TroupeFleaDeleted)
TINKERTENT_STD_HASH(TroupeActAssigned)
