#pragma once
// A small summary of the troupe's day for other processes: decisions and
// initiatives, the busiest flea, the last intent and the last thought. Kept as JSON under
// "tt_agent_pulse" in the shared suite (SharedStore). Keys are the camelCase field names, all
// ten written and all required (in any order); `updatedAt` is seconds since 2001-01-01 and its calendar day is
// the pulse's day.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Date.h"
#include "platform/foundation/JsonReader.h"
#include "platform/foundation/Result.h"

namespace tinkertent {

struct AgentPulse {
    std::string topFleaName{};
    std::int64_t topFleaCount = 0;
    std::string lastIntent{};
    std::string lastIntentFleaName{};
    std::string lastThought{};  // at most 180 user-perceived characters
    std::string lastThoughtFleaName{};
    std::int64_t decisionCount = 0;
    std::int64_t initiativeCount = 0;
    Date updatedAt{};  // SharedStore dates a fresh pulse with the time of its write
    std::map<std::string, std::int64_t> perFleaDecisions{};

    static constexpr std::size_t maxThoughtCharacters = 180;

    // No decision and no thought today.
    bool isEmpty() const { return decisionCount == 0 && lastThought.empty(); }

    // Looks a catalogued text up by key; none when the catalog has no text for it.
    using Catalog = std::function<std::optional<std::string>(std::string_view key)>;
    // A few plain words for an intent: the catalog's text under "agent_pulse.friendly_intent." +
    // intent when there is one, else the built-in English table, else the intent with every "_"
    // as a space. Exact, case-sensitive matches.
    static std::string friendlyIntent(std::string_view intent, const Catalog& catalog = {});

    bool operator==(const AgentPulse&) const = default;

    static AgentPulse fromJson(JsonValue v);
    // The JSON text, keys in field order, per-flea counts by flea id; written directly rather than
    // through a JSON value, as it is rewritten after every decision. Fails only for a text that is
    // not valid UTF-8 or an `updatedAt` that is not finite.
    Result<std::string> toJsonText() const;
    // The same text around the per-flea counts already written as `perFleaDecisionsJson` (what
    // `perFleaDecisionsJson()` gives), so a writer whose counts did not change need not encode
    // them again.
    Result<std::string> toJsonText(std::string_view perFleaDecisionsJson) const;
    // The per-flea counts as one JSON object.
    Result<std::string> perFleaDecisionsJson() const;
};

}  // namespace tinkertent
