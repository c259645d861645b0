#pragma once
// The drag-down log's chips: the newest six lines, newest first (leftmost), each with its flea,
// its line and a short age; or the quiet sentence when the feed is empty.

#include <string>
#include <vector>

#include "ExportSources.h"

namespace tinkertent::DragDownLogModel {

inline constexpr std::size_t maxChips = 6;
inline const std::string quietText = "The troupe is quiet.";

struct Chip {
    std::string flea;
    std::string line;
    std::string age;
    bool operator==(const Chip&) const = default;
};

// Each chip's flea by `name`.
std::vector<Chip> chips(const std::vector<RecentLine>& ring, Date now, const FleaNamer& name = {});

}  // namespace tinkertent::DragDownLogModel
