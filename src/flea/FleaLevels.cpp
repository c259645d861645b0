#include "FleaLevels.h"

#include <algorithm>

namespace tinkertent {
const std::vector<std::int64_t>& FleaLevels::builtInThresholds() {
    static const std::vector<std::int64_t> t{0, 15, 40, 90, 180, 320, 520, 780, 1100, 1500, 2000, 2600};
    return t;
}

int FleaLevels::level(std::int64_t xp, const std::vector<std::int64_t>& table) {
    // The table need not be sorted: the largest qualifying index wins.
    for (std::size_t i = table.size(); i > 0; --i) {
        if (table[i - 1] <= xp) return static_cast<int>(i);  // index i - 1, level i
    }
    return 1;
}

FleaProgressBounds FleaLevels::progressBounds(std::int64_t xp, const std::vector<std::int64_t>& table) {
    if (table.empty()) return {};
    const std::size_t last = table.size() - 1;
    const auto lvl = static_cast<std::size_t>(level(xp, table));
    return {table[std::min(last, lvl - 1)], table[std::min(last, lvl)]};
}

}  // namespace tinkertent
