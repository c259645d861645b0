#include <gtest/gtest.h>

#include "dialogue/FleaSeason.h"

namespace tinkertent {
namespace {

TEST(FleaSeason, MonthsMapToTheNorthernSeasonsAndEverythingElseIsWinter) {
    const std::pair<int, FleaSeason> cases[] = {
        {1, FleaSeason::winter},  {2, FleaSeason::winter}, {3, FleaSeason::spring},  {5, FleaSeason::spring},
        {6, FleaSeason::summer},  {8, FleaSeason::summer}, {9, FleaSeason::autumn},  {11, FleaSeason::autumn},
        {12, FleaSeason::winter}, {0, FleaSeason::winter}, {13, FleaSeason::winter}, {-1, FleaSeason::winter},
    };
    for (const auto& [month, season] : cases) EXPECT_EQ(fleaSeason::forMonth(month), season) << month;
}

TEST(FleaSeason, CurrentReadsTheMonthOfTheDateInTheZoneAsked) {
    const auto at = [](int y, int m, int d) {
        return dateFromFields({.year = y, .month = m, .day = d, .hour = 12}, TimeZone::utc);
    };
    EXPECT_EQ(fleaSeason::current(at(2025, 12, 1), TimeZone::utc), FleaSeason::winter);
    EXPECT_EQ(fleaSeason::current(at(2025, 2, 28), TimeZone::utc), FleaSeason::winter);
    EXPECT_EQ(fleaSeason::current(at(2025, 3, 1), TimeZone::utc), FleaSeason::spring);
    EXPECT_EQ(fleaSeason::current(at(2025, 5, 31), TimeZone::utc), FleaSeason::spring);
    EXPECT_EQ(fleaSeason::current(at(2025, 6, 1), TimeZone::utc), FleaSeason::summer);
    EXPECT_EQ(fleaSeason::current(at(2025, 8, 31), TimeZone::utc), FleaSeason::summer);
    EXPECT_EQ(fleaSeason::current(at(2025, 9, 1), TimeZone::utc), FleaSeason::autumn);
    EXPECT_EQ(fleaSeason::current(at(2025, 11, 30), TimeZone::utc), FleaSeason::autumn);
}

TEST(FleaSeason, RawValuesAreExactLowerCaseNames) {
    EXPECT_EQ(enumFromName<FleaSeason>("autumn"), FleaSeason::autumn);
    EXPECT_EQ(enumFromName<FleaSeason>("Autumn"), std::nullopt);
    EXPECT_EQ(enumFromName<FleaSeason>("fall"), std::nullopt);
    EXPECT_FALSE(decodeJson<FleaSeason>("\"Winter\"").ok());
    EXPECT_EQ(decodeJson<FleaSeason>("\"winter\"").valueOr(FleaSeason::spring), FleaSeason::winter);
    const auto all = enumAllCases<FleaSeason>();
    EXPECT_EQ(std::vector(all.begin(), all.end()),
              (std::vector{FleaSeason::spring, FleaSeason::summer, FleaSeason::autumn, FleaSeason::winter}));
}

}  // namespace
}  // namespace tinkertent
