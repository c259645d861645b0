#pragma once
// The inspector's formatting, kept apart from its widgets so that tests can check the wording and
// the colours without a display.

#include <string>
#include <vector>

#include "PanelSources.h"
#include "PanelText.h"

namespace tinkertent::DialogueInspectorModel {

inline constexpr std::size_t maxEntries = 30;
inline const std::string emptyText = "No dialogue calls yet — wait for the agent to fire an interesting action.";

// Pink marks trouble; blue and yellow tell template lines from model lines at a glance.
inline constexpr PanelColor fallbackPink(double alpha) { return {1.0, 0.176, 0.333, alpha}; }
inline constexpr PanelColor templateBlue(double alpha) { return {0.7, 0.85, 1.0, alpha}; }

struct Content {
    std::string stats;
    PanelText list;
    bool operator==(const Content&) const = default;
};

// `name` gives the names users know the fleas by; without it the ids are shown.
Content build(const std::vector<DialogueDebugEntry>& ring, Date now, const FleaNamer& name = {});

}  // namespace tinkertent::DialogueInspectorModel
