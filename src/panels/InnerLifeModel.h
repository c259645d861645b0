#pragma once
// The inner-life panel's content for one flea: its name, its last four intents, its mood (neutral
// when the scheduler does not know it), its bonds, and its last eight lines, newest first.

#include <string>
#include <vector>

#include "PanelSources.h"
#include "PanelText.h"
#include "agent/MoodDimensions.h"

namespace tinkertent::InnerLifeModel {

inline constexpr std::size_t maxLines = 8;
inline constexpr std::size_t shownIntents = 4;
inline constexpr int bondLimit = 3;
inline const std::string noLinesText = "No dialogue yet — wait for an interesting decision.";

struct Content {
    std::string name;
    std::string voice;  // "Recent: …"
    MoodDimensions mood{};
    PanelText lines;
    bool operator==(const Content&) const = default;
};

Content build(const std::string& fleaID, const std::string& displayName, const SchedulerDiagnostics& diagnostics,
              const std::vector<RecentLine>& ring, Date now);

// "Bonds: Pip ×3 · Zing ×1", or "Bonds: none yet".
std::string bondsText(const std::vector<BondCount>& bonds);

}  // namespace tinkertent::InnerLifeModel
