#include "FleaLoveStats.h"

#include <nlohmann/json.hpp>

#include <array>
#include <string_view>

#include "agent/AgentLoveStats.h"
#include "agent/UnitClamp.h"

namespace tinkertent {
namespace {

using Field = double FleaLoveStats::*;

struct Step {
    Field field = nullptr;
    double amount = 0;
};

// The fields in declaration order with their JSON keys.
constexpr std::array<std::pair<Field, std::string_view>, 18> kFields{{
    {&FleaLoveStats::bond, "bond"},
    {&FleaLoveStats::spotlightLove, "spotlightLove"},
    {&FleaLoveStats::tentWarmth, "tentWarmth"},
    {&FleaLoveStats::backstageLove, "backstageLove"},
    {&FleaLoveStats::backstageBuzz, "backstageBuzz"},
    {&FleaLoveStats::precisionConfidence, "precisionConfidence"},
    {&FleaLoveStats::fame, "fame"},
    {&FleaLoveStats::resilience, "resilience"},
    {&FleaLoveStats::playfulness, "playfulness"},
    {&FleaLoveStats::daringIdentity, "daringIdentity"},
    {&FleaLoveStats::quietResolve, "quietResolve"},
    {&FleaLoveStats::discipline, "discipline"},
    {&FleaLoveStats::wonder, "wonder"},
    {&FleaLoveStats::superstition, "superstition"},
    {&FleaLoveStats::chemistry, "chemistry"},
    {&FleaLoveStats::trust, "trust"},
    {&FleaLoveStats::admiration, "admiration"},
    {&FleaLoveStats::ambitionClarity, "ambitionClarity"},
}};

// The steps of each outcome, in FleaOutcome order, each row in its order of application.
using Row = std::array<Step, 3>;
constexpr std::array<Row, 18> kSteps{{
    /* cleanSuccess */ {{{&FleaLoveStats::precisionConfidence, 0.08},
                         {&FleaLoveStats::fame, 0.05},
                         {&FleaLoveStats::spotlightLove, 0.04}}},
    /* spotlightBloom */ {{{&FleaLoveStats::bond, 0.08}, {&FleaLoveStats::spotlightLove, 0.08}, {}}},
    /* tenderRecovery */
    {{{&FleaLoveStats::resilience, 0.07}, {&FleaLoveStats::tentWarmth, 0.08}, {&FleaLoveStats::backstageLove, 0.06}}},
    /* comicBit */ {{{&FleaLoveStats::playfulness, 0.08}, {&FleaLoveStats::backstageBuzz, 0.08}, {}}},
    /* braveAttempt */
    {{{&FleaLoveStats::admiration, 0.06},
      {&FleaLoveStats::daringIdentity, 0.08},
      {&FleaLoveStats::quietResolve, 0.05}}},
    /* growthMoment */
    {{{&FleaLoveStats::discipline, 0.07},
      {&FleaLoveStats::resilience, 0.05},
      {&FleaLoveStats::precisionConfidence, 0.03}}},
    /* strangeMagic */ {{{&FleaLoveStats::wonder, 0.08}, {&FleaLoveStats::superstition, 0.07}, {}}},
    /* bondingMoment */
    {{{&FleaLoveStats::bond, 0.06}, {&FleaLoveStats::trust, 0.07}, {&FleaLoveStats::backstageLove, 0.04}}},
    /* duetSpark */ {{{&FleaLoveStats::chemistry, 0.08}, {&FleaLoveStats::trust, 0.05}, {}}},
    /* quietResolve */ {{{&FleaLoveStats::ambitionClarity, 0.07}, {&FleaLoveStats::quietResolve, 0.08}, {}}},
    /* signatureMoment */
    {{{&FleaLoveStats::fame, 0.08}, {&FleaLoveStats::spotlightLove, 0.06}, {&FleaLoveStats::ambitionClarity, 0.05}}},
    /* softMiss */ {{{&FleaLoveStats::resilience, 0.025}, {&FleaLoveStats::discipline, 0.025}, {}}},
    /* playerSeen */ {{{&FleaLoveStats::bond, 0.08}, {&FleaLoveStats::spotlightLove, 0.08}, {}}},
    /* mentorBond */
    {{{&FleaLoveStats::bond, 0.06}, {&FleaLoveStats::trust, 0.07}, {&FleaLoveStats::backstageLove, 0.04}}},
    /* warmRivalry */
    {{{&FleaLoveStats::bond, 0.06}, {&FleaLoveStats::trust, 0.07}, {&FleaLoveStats::backstageLove, 0.04}}},
    /* omenMemory */ {{{&FleaLoveStats::wonder, 0.08}, {&FleaLoveStats::superstition, 0.07}, {}}},
    /* mythSeed */ {{{&FleaLoveStats::wonder, 0.08}, {&FleaLoveStats::superstition, 0.07}, {}}},
    /* discoveryMemory */
    {{{&FleaLoveStats::wonder, 0.06}, {&FleaLoveStats::ambitionClarity, 0.05}, {&FleaLoveStats::playfulness, 0.04}}},
}};

}  // namespace

FleaLoveStats FleaLoveStats::make(const FleaLoveStats& values) {
    FleaLoveStats out = values;
    for (const auto& [field, key] : kFields) out.*field = unitclamp::lowerFirst(out.*field);
    return out;
}

void FleaLoveStats::apply(const std::vector<FleaOutcome>& outcomes) {
    for (auto o : outcomes) {
        for (const Step& s : kSteps[static_cast<std::size_t>(o)]) {
            if (s.field) this->*s.field = unitclamp::lowerFirst(this->*s.field + s.amount);
        }
    }
}

AgentLoveStats FleaLoveStats::asAgentLoveStats() const {
    return {
        .fame = fame,
        .daringIdentity = daringIdentity,
        .chemistry = chemistry,
        .resilience = resilience,
        .wonder = wonder,
        .playfulness = playfulness,
        .quietResolve = quietResolve,
        .discipline = discipline,
    };
}

FleaLoveStats FleaLoveStats::fromJson(JsonValue v) {
    JsonObjectReader r(v);
    FleaLoveStats out;
    for (const auto& [field, key] : kFields) out.*field = r.required<double>(key);
    return out;
}

nlohmann::ordered_json FleaLoveStats::toJson() const {
    nlohmann::ordered_json j;
    for (const auto& [field, key] : kFields) j[std::string(key)] = this->*field;
    return j;
}

}  // namespace tinkertent
