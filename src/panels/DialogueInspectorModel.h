#pragma once
// A pure function from DialogueDebugEntry values to the inspector's stats line and styled list, so
// that unit tests can check the text without creating a window.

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

// Each call's flea by `name`.
Content build(const std::vector<DialogueDebugEntry>& ring, Date now, const FleaNamer& name = {});

}  // namespace tinkertent::DialogueInspectorModel
