#pragma once
// The dialogue inspector's content: a count line over the newest 30 router calls and, newest
// first, each call's flea, outcome, channel, generator, latency, cache use, age, line and fallback.

#include <string>
#include <vector>

#include "PanelSources.h"
#include "PanelText.h"

namespace tinkertent::DialogueInspectorModel {

inline constexpr std::size_t maxEntries = 30;
inline const std::string emptyText = "No dialogue calls yet — wait for the agent to fire an interesting action.";

// A soft pink for fallback lines, so a line that did not come the intended way stands out.
inline constexpr PanelColor fallbackPink(double alpha) { return {1.0, 0.176, 0.333, alpha}; }
// Heads of template calls.
inline constexpr PanelColor templateBlue(double alpha) { return {0.7, 0.85, 1.0, alpha}; }

struct Content {
    std::string stats;
    PanelText list;
    bool operator==(const Content&) const = default;
};

// A fallback that names a reason (neither "noFallbackNeeded" nor empty).
bool tookFallback(const DialogueDebugEntry& call);

Content build(const std::vector<DialogueDebugEntry>& ring, Date now);

}  // namespace tinkertent::DialogueInspectorModel
