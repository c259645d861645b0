#pragma once
// Experience levels of custom fleas: one process-wide table of thresholds (entry i is the
// experience at which level i + 1 starts). The progression loader may replace the table; the
// rules below stay safe for any table the data file gives, empty or unsorted.

#include <cstdint>
#include <vector>

namespace tinkertent {

// The threshold of the flea's level and that of the next one.
struct FleaProgressBounds {
    std::int64_t current = 0;
    std::int64_t next = 0;
    bool operator==(const FleaProgressBounds&) const = default;
};

class FleaLevels {
public:
    FleaLevels() = delete;

    // 0, 15, 40, 90, 180, 320, 520, 780, 1100, 1500, 2000, 2600.
    static const std::vector<std::int64_t>& builtInThresholds();

    // The table in force, and its replacement (taken as given: no sorting, no checks).
    static std::vector<std::int64_t> thresholds();
    static void setThresholds(std::vector<std::int64_t> thresholds);

    // 1 plus the largest index whose threshold is at most xp; 1 when none qualifies.
    static int level(std::int64_t xp);
    static int level(std::int64_t xp, const std::vector<std::int64_t>& table);

    // At the last level both bounds are the last threshold. An empty table has no bounds: it
    // answers (0, 0), the same shape as the last level, so callers see a finished bar, not a fault.
    static FleaProgressBounds progressBounds(std::int64_t xp);
    static FleaProgressBounds progressBounds(std::int64_t xp, const std::vector<std::int64_t>& table);
};

}  // namespace tinkertent
