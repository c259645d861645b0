#include <gtest/gtest.h>

#include "app/ControlMenuLayout.h"

namespace tinkertent {
namespace {

// A 640 × 360 screen whose strip's top edge is at 130, its close button 22 points square at the
// strip's top-right corner.
TEST(ControlMenuLayoutTest, StandsOnTheStripWhereTheRoomAboveHoldsItElseOpensBesideTheButton) {
    const QRect area(0, 0, 640, 360);
    const QRect button(608, 136, 22, 22);
    const struct {
        QSize menu;
        QPoint expected;
        const char* why;
    } cases[] = {
        {{200, 120}, {430, 10}, "on the strip, right edges together"},
        {{200, 130}, {430, 0}, "exactly the room above the strip"},
        {{200, 131}, {408, 0}, "a point too tall: beside the button, from the top down"},
        {{300, 500}, {308, 0}, "taller than the screen: beside the button (its rows scroll)"},
        {{700, 500}, {0, 0}, "wider than the room beside the button: kept on the screen"},
    };
    for (const auto& c : cases) EXPECT_EQ(ControlMenuLayout::topLeft(c.menu, button, 130, area), c.expected) << c.why;
    // On a second screen to the right of the first.
    EXPECT_EQ(ControlMenuLayout::topLeft({200, 300}, button.translated(1280, 0), 130, area.translated(1280, 0)),
              QPoint(1280 + 408, 0));
}

}  // namespace
}  // namespace tinkertent
