#pragma once
// The timeline window's content for one flea: its lines still in the feed, counted in a summary,
// per minute over the last hour for the chart, and listed newest first.

#include <cstdint>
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

// "perform_signature" → "signature", "attempt_bit" → "tries something brave", ...
std::string verb(const std::string& actionRaw);

Content build(const std::string& fleaID, const std::string& displayName, const std::vector<RecentLine>& ring, Date now);

}  // namespace tinkertent::TimelineModel
