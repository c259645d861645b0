#pragma once
// What the watch panel draws, decided without drawing: the hint's fade, the eight residents' mood
// tiles, and which line of the feed is on screen with how much fade, all from plain inputs and
// the time t in seconds since the reference date.

#include <optional>
#include <string>
#include <vector>

#include "PanelSources.h"
#include "agent/MoodDimensions.h"

namespace tinkertent::WatchPanelModel {

inline constexpr std::size_t feedWindow = 20;
inline constexpr double secondsPerLine = 6;
inline const std::string quietText = "The troupe is quiet — open Tinkertent and wind to wake them.";

// The hint's alpha `elapsed` seconds after it was shown, from its current alpha: unchanged for
// 3 seconds, then fading linearly to 0 at 4.5 seconds.
double hintAlpha(double current, double elapsed);

struct Tile {
    std::string name;
    bool spotlit = false;
    MoodDimensions mood{};
    std::string lastIntent;  // "—" when there is none
    bool operator==(const Tile&) const = default;
};
// One tile per resident, left to right in roll-call order; custom fleas have none.
std::vector<Tile> tiles(const SchedulerDiagnostics& diagnostics, const std::optional<std::string>& attended);

struct Subtitle {
    std::optional<RecentLine> line;  // none: the quiet sentence
    std::string speaker{};           // the line's flea by name
    double fade = 1;
    bool operator==(const Subtitle&) const = default;
};
Subtitle subtitle(const std::vector<RecentLine>& ring, double t, const FleaNamer& name = {});

}  // namespace tinkertent::WatchPanelModel
