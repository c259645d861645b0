#pragma once
// A flea's eighteen love statistics, each in [0, 1], raised by the outcomes of narrated moments
// and never lowered. The builder clamps; fields written directly or read from JSON are kept as
// they stand until `apply` touches them.

#include <nlohmann/json_fwd.hpp>

#include <vector>

#include "narrative/FleaOutcome.h"
#include "platform/foundation/JsonReader.h"

namespace tinkertent {

struct AgentLoveStats;

struct FleaLoveStats {
    double bond = 0.2;
    double spotlightLove = 0.2;
    double tentWarmth = 0.4;
    double backstageLove = 0.3;
    double backstageBuzz = 0.3;
    double precisionConfidence = 0.25;
    double fame = 0.2;
    double resilience = 0.3;
    double playfulness = 0.3;
    double daringIdentity = 0.25;
    double quietResolve = 0.25;
    double discipline = 0.25;
    double wonder = 0.25;
    double superstition = 0.15;
    double chemistry = 0.2;
    double trust = 0.3;
    double admiration = 0.25;
    double ambitionClarity = 0.25;

    // Every field clamped to [0, 1] (NaN becomes 0). make({}) is the starting profile.
    static FleaLoveStats make(const FleaLoveStats& values);

    // Raises the statistics of each outcome in list order; each step adds its increment to one
    // field and clamps that field at once. An outcome listed twice is applied twice.
    void apply(const std::vector<FleaOutcome>& outcomes);

    // The eight statistics the agent loop knows, copied unchanged.
    AgentLoveStats asAgentLoveStats() const;

    static FleaLoveStats fromJson(JsonValue v);  // all eighteen keys required, no clamping
    nlohmann::ordered_json toJson() const;
    bool operator==(const FleaLoveStats&) const = default;
};

}  // namespace tinkertent
