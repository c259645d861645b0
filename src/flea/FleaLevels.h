#pragma once
// Experience levels of custom fleas from a table of thresholds (entry i is the experience at which
// level i + 1 starts): the built-in table, or the one the progression data gives
// (ProgressionSpec::levelTable()). The rules stay safe for any table the data file gives, empty
// or unsorted.

#include <cstdint>
#include <vector>

namespace tinkertent {

// The threshold of the flea's level and that of the next one.
struct FleaProgressBounds {
    std::int64_t current = 0;
    std::int64_t next = 0;
    bool operator==(const FleaProgressBounds&) const = default;
};

namespace FleaLevels {

// 0, 15, 40, 90, 180, 320, 520, 780, 1100, 1500, 2000, 2600.
const std::vector<std::int64_t>& builtInThresholds();

// 1 plus the largest index whose threshold is at most xp; 1 when none qualifies.
int level(std::int64_t xp, const std::vector<std::int64_t>& table = builtInThresholds());

// At the last level both bounds are the last threshold. An empty table has no bounds: it
// answers (0, 0), the same shape as the last level, so callers see a finished bar, not a fault.
FleaProgressBounds progressBounds(std::int64_t xp, const std::vector<std::int64_t>& table = builtInThresholds());

}  // namespace FleaLevels

}  // namespace tinkertent
