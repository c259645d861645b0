#include "FleaLevels.h"

#include <algorithm>
#include <mutex>

namespace tinkertent {
namespace {

// Written by the progression loader, read while drawing; a lock keeps a replacement whole.
std::mutex& tableMutex() {
    static std::mutex m;
    return m;
}

std::vector<std::int64_t>& table() {
    static std::vector<std::int64_t> t = FleaLevels::builtInThresholds();
    return t;
}

}  // namespace

const std::vector<std::int64_t>& FleaLevels::builtInThresholds() {
    static const std::vector<std::int64_t> t{0, 15, 40, 90, 180, 320, 520, 780, 1100, 1500, 2000, 2600};
    return t;
}

std::vector<std::int64_t> FleaLevels::thresholds() {
    std::lock_guard lock(tableMutex());
    return table();
}

void FleaLevels::setThresholds(std::vector<std::int64_t> thresholds) {
    std::lock_guard lock(tableMutex());
    table() = std::move(thresholds);
}

int FleaLevels::level(std::int64_t xp) {
    std::lock_guard lock(tableMutex());
    return level(xp, table());
}

int FleaLevels::level(std::int64_t xp, const std::vector<std::int64_t>& table) {
    // The table need not be sorted: the largest qualifying index wins.
    for (std::size_t i = table.size(); i > 0; --i) {
        if (table[i - 1] <= xp) return static_cast<int>(i);  // index i - 1, level i
    }
    return 1;
}

FleaProgressBounds FleaLevels::progressBounds(std::int64_t xp) {
    std::lock_guard lock(tableMutex());
    return progressBounds(xp, table());
}

FleaProgressBounds FleaLevels::progressBounds(std::int64_t xp, const std::vector<std::int64_t>& table) {
    if (table.empty()) return {};
    const std::size_t last = table.size() - 1;
    const auto lvl = static_cast<std::size_t>(level(xp, table));
    return {table[std::min(last, lvl - 1)], table[std::min(last, lvl)]};
}

}  // namespace tinkertent
