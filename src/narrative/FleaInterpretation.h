#pragma once
// What one narrated moment meant: every outcome it is read as, the one that leads, the tags a
// memory of it would carry, a tone word and an importance (stored as given).

#include <nlohmann/json_fwd.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "narrative/FleaOutcome.h"
#include "platform/foundation/JsonReader.h"

namespace tinkertent {

struct FleaInterpretation {
    std::vector<FleaOutcome> outcomes{};
    FleaOutcome dominantOutcome = FleaOutcome::softMiss;
    std::vector<std::string> memoryTags{};
    std::string tone{};
    double importance = 0;

    bool has(FleaOutcome o) const { return holds(outcomes, o); }

    static FleaInterpretation fromJson(JsonValue v);  // every key required
    nlohmann::ordered_json toJson() const;
    bool operator==(const FleaInterpretation&) const = default;
};

}  // namespace tinkertent
