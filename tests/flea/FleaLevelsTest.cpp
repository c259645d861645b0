#include <gtest/gtest.h>

#include <limits>

#include "flea/FleaLevels.h"

using namespace tinkertent;

namespace {

constexpr auto kInt64Min = std::numeric_limits<std::int64_t>::min();
constexpr auto kInt64Max = std::numeric_limits<std::int64_t>::max();

}  // namespace

TEST(FleaLevels, BuiltInTableLevels) {
    EXPECT_EQ(FleaLevels::builtInThresholds(),
              (std::vector<std::int64_t>{0, 15, 40, 90, 180, 320, 520, 780, 1100, 1500, 2000, 2600}));
    const std::pair<std::int64_t, int> cases[] = {
        {kInt64Min, 1}, {-5, 1},    {0, 1},     {14, 1},       {15, 2},         {39, 2},
        {40, 3},        {2599, 11}, {2600, 12}, {1000000, 12}, {kInt64Max, 12},
    };
    for (const auto& [xp, level] : cases) EXPECT_EQ(FleaLevels::level(xp), level) << "xp " << xp;
}

TEST(FleaLevels, UnsortedAndEmptyTables) {
    const std::vector<std::int64_t> unsorted{0, 50, 10};
    EXPECT_EQ(FleaLevels::level(20, unsorted), 3);  // index 2 qualifies although index 1 does not
    EXPECT_EQ(FleaLevels::level(5, unsorted), 1);
    EXPECT_EQ(FleaLevels::level(60, unsorted), 3);
    const std::vector<std::int64_t> empty;
    for (std::int64_t xp : {kInt64Min, std::int64_t{0}, kInt64Max}) {
        EXPECT_EQ(FleaLevels::level(xp, empty), 1);
        EXPECT_EQ(FleaLevels::progressBounds(xp, empty), (FleaProgressBounds{0, 0}));
    }
}

TEST(FleaLevels, ProgressBounds) {
    const auto& t = FleaLevels::builtInThresholds();
    const std::pair<std::int64_t, FleaProgressBounds> cases[] = {
        {0, {0, 15}}, {100, {90, 180}}, {2600, {2600, 2600}}, {3000, {2600, 2600}}, {-5, {0, 15}}, {kInt64Min, {0, 15}},
    };
    for (const auto& [xp, bounds] : cases) EXPECT_EQ(FleaLevels::progressBounds(xp, t), bounds) << "xp " << xp;
    // Below the only threshold the level is still 1: both bounds are that threshold.
    EXPECT_EQ(FleaLevels::progressBounds(-1, {5}), (FleaProgressBounds{5, 5}));
}

TEST(FleaLevels, AGivenTableIsUsedAsItStands) {
    EXPECT_EQ(FleaLevels::level(10, {0, 10, 30}), 2);
    EXPECT_EQ(FleaLevels::progressBounds(12, {0, 10, 30}), (FleaProgressBounds{10, 30}));
    EXPECT_EQ(FleaLevels::progressBounds(12), (FleaProgressBounds{0, 15}));  // the built-in table
}
