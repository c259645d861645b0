#pragma once
// What the dialogue inspector shows, as plain data: the window only puts it on screen, so the
// tests read its words and colours with no display at all.

#include <string>
#include <vector>

#include "PanelSources.h"
#include "PanelText.h"

namespace tinkertent::DialogueInspectorModel {

inline constexpr std::size_t maxEntries = 30;
inline const std::string emptyText = "No dialogue calls yet — wait for the agent to fire an interesting action.";

// A fallback should catch the eye, and a model's line should never pass for a template's.
inline constexpr PanelColor fallbackPink(double alpha) { return {1.0, 0.176, 0.333, alpha}; }
inline constexpr PanelColor templateBlue(double alpha) { return {0.7, 0.85, 1.0, alpha}; }

struct Content {
    std::string stats;
    PanelText list;
    bool operator==(const Content&) const = default;
};

// Fleas are shown as `name` names them for a person; with no `name`, by their ids.
Content build(const std::vector<DialogueDebugEntry>& ring, Date now, const FleaNamer& name = {});

}  // namespace tinkertent::DialogueInspectorModel
