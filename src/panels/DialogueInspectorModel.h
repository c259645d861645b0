#pragma once
// The inspector's text, built apart from its window so that tests can read it.

#include <string>
#include <vector>

#include "PanelSources.h"
#include "PanelText.h"

namespace tinkertent::DialogueInspectorModel {

inline constexpr std::size_t maxEntries = 30;
inline const std::string emptyText = "No dialogue calls yet — wait for the agent to fire an interesting action.";

// Fallback reasons are meant to stand out from the rest of the list.
inline constexpr PanelColor fallbackPink(double alpha) { return {1.0, 0.176, 0.333, alpha}; }
// Heading colour of a template call; model calls are headed in yellow.
inline constexpr PanelColor templateBlue(double alpha) { return {0.7, 0.85, 1.0, alpha}; }

struct Content {
    std::string stats;
    PanelText list;
    bool operator==(const Content&) const = default;
};

// An empty reason and "noFallbackNeeded" both mean no fallback was used.
bool tookFallback(const DialogueDebugEntry& call);

// `ring` is oldest first, as the host keeps it; ages are measured from `now`.
Content build(const std::vector<DialogueDebugEntry>& ring, Date now);

}  // namespace tinkertent::DialogueInspectorModel
