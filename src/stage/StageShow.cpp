#include "StageShow.h"

#include <utility>

namespace tinkertent {

StageShow::StageShow(double width, double height, double uiScale, ConsoleReporter report, RandomSource& random)
    : width(width),
      height(height),
      energy(std::move(report)),
      groundY(height - 15 * uiScale),
      tightrope(0.3 * width / 10, groundY, width / 10),
      trapeze(1.5 * width / 10, groundY, 0.8 * width / 10),
      cannon(2.8 * width / 10, groundY, 1.3 * width / 10),
      strongman(4.2 * width / 10, groundY),
      unicycle(5.2 * width / 10, groundY),
      juggling(6.25 * width / 10, groundY),
      firebreather(7.35 * width / 10, groundY, width / 10),
      motorcycle(8.55 * width / 10, groundY, 0.95 * width / 10),
      particles(random) {
    ambientStars.reserve(15);
    for (int i = 0; i < 15; ++i) {
        AmbientStar star;
        star.x = random.uniform(0, 1);
        star.y = random.uniform(0, 0.6);
        star.phase = random.uniformHalfOpen(0, kTwoPi);
        ambientStars.push_back(star);
    }

    const double s = uiScale;
    const double w = width;
    gears = {Gear{.x = 30 * s, .y = 50 * s, .radius = 18 * s, .teeth = 8},
             Gear{.x = w - 30 * s, .y = 50 * s, .radius = 18 * s, .teeth = 8},
             Gear{.x = 60 * s, .y = 80 * s, .radius = 12 * s, .teeth = 6},
             Gear{.x = w - 60 * s, .y = 80 * s, .radius = 12 * s, .teeth = 6}};
}

void StageShow::layOut(double newWidth, double newHeight) {
    // The ground keeps its height above the bottom edge; the gears on the right keep theirs from
    // the right edge.
    const double dy = newHeight - height;
    const double dw = newWidth - width;
    groundY += dy;
    const double w = newWidth;
    const auto place = [&](auto& act, double tenths) {
        act.x = tenths * w / 10;
        act.y = groundY;
    };
    place(tightrope, 0.3);
    tightrope.width = w / 10;
    place(trapeze, 1.5);
    trapeze.width = 0.8 * w / 10;
    // A flea in flight flies on from where the cannon now stands.
    const double cannonX = cannon.x;
    place(cannon, 2.8);
    cannon.width = 1.3 * w / 10;
    cannon.fleaX += cannon.x - cannonX;
    cannon.fleaY += dy;
    place(strongman, 4.2);
    place(unicycle, 5.2);
    place(juggling, 6.25);
    place(firebreather, 7.35);
    firebreather.width = w / 10;
    place(motorcycle, 8.55);
    motorcycle.width = 0.95 * w / 10;
    for (std::size_t i = 0; i < gears.size(); ++i)
        if (i % 2 == 1) gears[i].x += dw;
    width = newWidth;
    height = newHeight;
    audienceInitialized = false;
}

}  // namespace tinkertent
