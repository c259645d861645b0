#pragma once
// The eight love statistics of the narrative engine that the agent loop reads. Kept as given (the
// engine keeps them in [0, 1]). Unlike the other agent records its JSON keys are the camelCase
// field names, all eight required.

#include <nlohmann/json_fwd.hpp>

#include "platform/foundation/JsonReader.h"

namespace tinkertent {

struct AgentLoveStats {
    double fame = 0;
    double daringIdentity = 0;
    double chemistry = 0;
    double resilience = 0;
    double wonder = 0;
    double playfulness = 0;
    double quietResolve = 0;
    double discipline = 0;  // no default in the record's contract: builders always set it

    bool operator==(const AgentLoveStats&) const = default;

    static AgentLoveStats fromJson(JsonValue v);
    nlohmann::ordered_json toJson() const;
};

}  // namespace tinkertent
