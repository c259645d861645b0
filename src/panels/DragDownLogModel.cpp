#include "DragDownLogModel.h"

#include "PanelFeed.h"

namespace tinkertent::DragDownLogModel {

std::vector<Chip> chips(const std::vector<RecentLine>& ring, Date now, const FleaNamer& name) {
    std::vector<Chip> out;
    for (const auto& line : PanelFeed::newestFirst(ring, maxChips))
        out.push_back({fleaNameOf(name, line.fleaID), line.line, PanelFeed::chipAge(now - line.at)});
    return out;
}

}  // namespace tinkertent::DragDownLogModel
