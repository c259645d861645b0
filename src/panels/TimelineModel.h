#pragma once
// The timeline window's content for one flea: its lines still in the feed, counted in a summary,
// per minute over the last hour for the chart, and listed newest first.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ExportSources.h"
#include "PanelText.h"

namespace tinkertent::TimelineModel {

inline constexpr int chartMinutes = 60;

struct Content {
    std::string header;
    std::string summary;
    std::vector<std::int64_t> buckets;  // 60 minutes, oldest first
    PanelText list;
    bool operator==(const Content&) const = default;
};

// A signature as "signature", a bit as "tries something brave", ...; a diary line as "diary".
std::string verb(std::optional<AgentAction> action);

Content build(const std::string& fleaID, const std::string& displayName, const std::vector<RecentLine>& ring, Date now);

}  // namespace tinkertent::TimelineModel
