#pragma once
// The inspector's words and colours, worked out from the router's recent calls: a line of counts and
// the calls newest first. No widgets here, so tests read the text without opening a window.

#include <string>
#include <vector>

#include "PanelSources.h"
#include "PanelText.h"

namespace tinkertent::DialogueInspectorModel {

inline constexpr std::size_t maxEntries = 30;
inline const std::string emptyText = "No dialogue calls yet — wait for the agent to fire an interesting action.";

// A fallback line stands out in pink; template-made heads are a cool blue beside the model's yellow.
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
