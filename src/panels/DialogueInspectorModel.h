#pragma once
// What the dialogue inspector shows, as styled text a test can read without a window. When a
// flea says something odd, this is where we look: how many recent lines the model wrote, how many
// the cache served and how many a stand-in covered, then each call on its own, latest on top.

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

// True when a stand-in wrote the line instead of the generator asked for. The router leaves the
// reason empty, or writes "noFallbackNeeded", when nothing had to stand in.
bool tookFallback(const DialogueDebugEntry& call);

// Lays out the host's call log (kept oldest first); each call's age is taken against `now`.
Content build(const std::vector<DialogueDebugEntry>& ring, Date now);

}  // namespace tinkertent::DialogueInspectorModel
