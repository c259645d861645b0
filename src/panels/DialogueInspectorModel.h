#pragma once
// What the dialogue inspector shows, worked out without a widget so it can be tested as text:
// a tally of the router's latest calls (how many the model answered, the cache served, or a
// fallback had to stand in for), then the calls themselves, newest first, each with enough to
// tell why its line came out the way it did.

#include <string>
#include <vector>

#include "PanelSources.h"
#include "PanelText.h"

namespace tinkertent::DialogueInspectorModel {

inline constexpr std::size_t maxEntries = 30;
inline const std::string emptyText = "No dialogue calls yet — wait for the agent to fire an interesting action.";

// A fallback's reason is pink, so a line that did not come the intended way catches the eye.
inline constexpr PanelColor fallbackPink(double alpha) { return {1.0, 0.176, 0.333, alpha}; }
// A call the templates answered is headed in pale blue; one the model answered, in yellow.
inline constexpr PanelColor templateBlue(double alpha) { return {0.7, 0.85, 1.0, alpha}; }

struct Content {
    std::string stats;
    PanelText list;
    bool operator==(const Content&) const = default;
};

// Whether a fallback stood in: the router names its reason, or "noFallbackNeeded" (or nothing)
// when the intended generator answered.
bool tookFallback(const DialogueDebugEntry& call);

// From the host's ring of calls, oldest first; ages are counted back from `now`.
Content build(const std::vector<DialogueDebugEntry>& ring, Date now);

}  // namespace tinkertent::DialogueInspectorModel
