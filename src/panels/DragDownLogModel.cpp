#include "DragDownLogModel.h"

#include <algorithm>
#include <limits>

#include "PanelFeed.h"

namespace tinkertent::DragDownLogModel {

std::vector<Chip> chips(const std::vector<RecentLine>& ring, Date now, const FleaNamer& name) {
    std::vector<Chip> out;
    std::vector<const RecentLine*> shown;
    for (auto it = ring.rbegin(); it != ring.rend() && out.size() < maxChips; ++it) {
        const RecentLine& line = *it;
        if (std::any_of(shown.begin(), shown.end(), [&](const RecentLine* newer) {
                return newer->fleaID == line.fleaID && newer->line == line.line;
            }))
            continue;
        shown.push_back(&line);
        out.push_back({fleaNameOf(name, line.fleaID), line.line, PanelFeed::chipAge(now - line.at)});
    }
    return out;
}

std::string hintText(bool seesEveryProgram) {
    if (seesEveryProgram) return "Super+Shift+L close · click anywhere to dismiss";
    return "goes up by itself after " + std::to_string(upByItselfAfter.count()) + " s";
}

std::size_t chipsThatFit(int room, PanelScale scale) {
    const int spacing = scale.scaled(chipSpacing);
    const int fits = (room + spacing) / (scale.scaled(chipMinWidth) + spacing);
    return static_cast<std::size_t>(std::max(1, fits));
}

std::vector<int> fittedWidths(const std::vector<int>& natural, int room) {
    // The narrow chips keep their widths; the rest share what is left alike.
    std::vector<int> sorted = natural;
    std::sort(sorted.begin(), sorted.end());
    int left = room;
    int cap = std::numeric_limits<int>::max();
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        const int share = left / static_cast<int>(sorted.size() - i);
        if (sorted[i] > share) {
            cap = share;
            break;
        }
        left -= sorted[i];
    }
    std::vector<int> out;
    for (const int width : natural) out.push_back(std::min(width, cap));
    return out;
}

}  // namespace tinkertent::DragDownLogModel
