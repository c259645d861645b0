#pragma once
// What one run of the narrative pipeline gives back: the event, its reading, the memory formed
// from it (if any) and its lines.

#include <nlohmann/json_fwd.hpp>

#include <optional>

#include "narrative/FleaDialogue.h"
#include "narrative/FleaInterpretation.h"
#include "narrative/FleaMemory.h"
#include "narrative/TinkertentEventRecord.h"
#include "platform/foundation/JsonReader.h"

namespace tinkertent {

struct FleaNarrativeResult {
    TinkertentEventRecord event{};
    FleaInterpretation interpretation{};
    std::optional<FleaMemory> memory{};
    FleaDialogue dialogue{};

    static FleaNarrativeResult fromJson(JsonValue v);  // "memory" may be absent
    nlohmann::ordered_json toJson() const;
    bool operator==(const FleaNarrativeResult&) const = default;
};

}  // namespace tinkertent
