#pragma once
// What the dialogue inspector shows, as plain text runs: kept out of the window so that tests
// check it without one.

#include <string>
#include <vector>

#include "PanelSources.h"
#include "PanelText.h"

namespace tinkertent::DialogueInspectorModel {

inline constexpr std::size_t maxEntries = 30;
inline const std::string emptyText = "No dialogue calls yet — wait for the agent to fire an interesting action.";

inline constexpr PanelColor fallbackPink(double alpha) { return {1.0, 0.176, 0.333, alpha}; }
inline constexpr PanelColor templateBlue(double alpha) { return {0.7, 0.85, 1.0, alpha}; }

struct Content {
    std::string stats;
    PanelText list;
    bool operator==(const Content&) const = default;
};

// `ring` in the order the host appended it; each line's age counts up to `now`.
Content build(const std::vector<DialogueDebugEntry>& ring, Date now);

}  // namespace tinkertent::DialogueInspectorModel
