#pragma once
// The recent-thoughts panel's text: the newest twelve lines, newest first, each with its speaker,
// action and age, then a footer with the ring's counts and a sparkline of the last 30 minutes.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ExportSources.h"
#include "PanelText.h"

namespace tinkertent::RecentThoughtsModel {

inline constexpr std::size_t maxEntries = 12;
inline constexpr int sparklineMinutes = 30;
inline const std::string emptyText = "No recent activity yet — wind the circus or wait a moment.";

// A signature as "signature", ...; any other action as its raw value with "_" turned into spaces,
// a diary line as "diary".
std::string actionLabel(std::optional<AgentAction> action);

// One character per bucket, oldest at the left: a space for 0, else one of the eight blocks
// U+2581 … U+2588 by the nearest of bucket / max × 7; all spaces when nothing was counted.
std::string sparkline(const std::vector<std::int64_t>& buckets);

// The whole text from the ring (oldest first) at `now`, each speaker by `name`.
PanelText build(const std::vector<RecentLine>& lines, Date now, const FleaNamer& name = {});

}  // namespace tinkertent::RecentThoughtsModel
