#include "troupe/model/TroupeClockSkew.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tinkertent {
namespace {

TEST(TroupeClockSkewTest, WindowBoundsAreInclusive) {
    const Date now = Date::fromReference(800000000);
    struct Case {
        double offset;
        bool inside;
    };
    const Case cases[] = {
        {0, true},
        {172800, true},
        {172800.001, false},
        {-157680000, true},
        {-157680000.001, false},
        {47 * 3600.0, true},
        {49 * 3600.0, false},
        {-1826 * 86400.0, false},  // five calendar years that hold a leap day
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TroupeClockSkew::isWithinSkewWindow(now + c.offset, now), c.inside) << c.offset;
    }
}

TEST(TroupeClockSkewTest, ReadsNowFromTheGivenClock) {
    ManualClock clock(Date::fromReference(1000));
    EXPECT_TRUE(TroupeClockSkew::isWithinSkewWindow(Date::fromReference(1000 + 172800), clock));
    clock.advance(-1);
    EXPECT_FALSE(TroupeClockSkew::isWithinSkewWindow(Date::fromReference(1000 + 172800), clock));
}

TEST(TroupeClockSkewTest, NotANumberIsOutside) {
    const Date now = Date::fromReference(0);
    EXPECT_FALSE(TroupeClockSkew::isWithinSkewWindow(Date::fromReference(std::nan("")), now));
    EXPECT_FALSE(
        TroupeClockSkew::isWithinSkewWindow(now, Date::fromReference(std::numeric_limits<double>::quiet_NaN())));
}

}  // namespace
}  // namespace tinkertent
