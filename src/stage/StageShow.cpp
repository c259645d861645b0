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

}  // namespace tinkertent
