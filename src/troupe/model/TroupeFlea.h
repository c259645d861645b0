#pragma once
// A custom flea as the troupe knows it. Deleting a flea sets `tombstoned`; the record stays, so the
// id is never used again. Only the fold changes a record. Its fields after the id are those of a
// "flea_created" body (TroupeFleaFields.h), then what folding adds.

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "flea/FleaSpeechTuning.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Hashing.h"
#include "platform/foundation/JsonReader.h"
#include "platform/foundation/Uuid.h"
#include "troupe/model/TroupeDateForm.h"
#include "troupe/model/TroupeFleaFields.h"

namespace tinkertent {

struct TroupeFlea {
    Uuid id{};
    // name, looks, act (`discoveredAct` an act key whose words may be joined by "_"), creation
    // time, traits and voice
    TT_TROUPE_FLEA_SHARED_FIELD_DECLARATIONS
    std::optional<std::string> ambition{};
    std::vector<std::string> superstitions{};
    std::int64_t xp = 0;
    std::set<std::string> unlockedNodeIds{};
    bool tombstoned = false;

    // This record with the voice numbers that are present clamped to the voice bounds (pitch
    // [-7, 7], tempo [0.72, 1.38], texture [0, 1]); absent numbers stay absent. Decoding and later
    // assignments store numbers unchanged.
    TroupeFlea normalized() const;

    // The voice, absent numbers taken as pitch 0, tempo 1 and texture 1, clamped to the bounds.
    FleaSpeechTuning speechTuning() const;
    // `currentActName` when present (even empty); else `discoveredAct` with "_" as spaces and every
    // word capitalised ("high_wire" gives "High Wire").
    std::string displayActName() const;

    bool operator==(const TroupeFlea&) const = default;
    std::size_t hash() const;

    static TroupeFlea fromJson(JsonValue v, TroupeDateForm form = TroupeDateForm::iso8601);
    nlohmann::json toJson(TroupeDateForm form = TroupeDateForm::iso8601) const;
};

}  // namespace tinkertent

TINKERTENT_STD_HASH(TroupeFlea)
