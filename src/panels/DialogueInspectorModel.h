#pragma once
// The dialogue inspector's text, built apart from its window so that tests read it as text: one
// line tallying the router's latest calls (answered by the model, served from the cache, covered
// by a fallback), then the calls, newest first, each with what it takes to see why its line came
// out as it did.

#include <string>
#include <vector>

#include "PanelSources.h"
#include "PanelText.h"

namespace tinkertent::DialogueInspectorModel {

inline constexpr std::size_t maxEntries = 30;
inline const std::string emptyText = "No dialogue calls yet — wait for the agent to fire an interesting action.";

// Pink for a fallback's reason: a line that did not come the intended way should catch the eye.
inline constexpr PanelColor fallbackPink(double alpha) { return {1.0, 0.176, 0.333, alpha}; }
// The heading of a call the templates answered (one the model answered is headed in yellow).
inline constexpr PanelColor templateBlue(double alpha) { return {0.7, 0.85, 1.0, alpha}; }

struct Content {
    std::string stats;
    PanelText list;
    bool operator==(const Content&) const = default;
};

// Whether a fallback stood in. The router records its reason, or "noFallbackNeeded" (or nothing)
// when the intended generator answered.
bool tookFallback(const DialogueDebugEntry& call);

// `ring` is the host's record of calls, oldest first; ages count back from `now`.
Content build(const std::vector<DialogueDebugEntry>& ring, Date now);

}  // namespace tinkertent::DialogueInspectorModel
