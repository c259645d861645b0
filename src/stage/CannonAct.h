#pragma once
// The human cannonball: a barrel at 55 degrees with its pivot at (x + 30, y − 12), a net at the
// right end and a queue of three waiting fleas. "ready": the flea sits in the barrel and the queue
// shuffles forward; "fly": the flea follows a ballistic arc until it falls 10 points below the
// ground line.

#include <array>
#include <string>

#include "RandomSource.h"

namespace tinkertent {

struct CannonAct {
    static constexpr double flyingScale = 0.8;
    static constexpr double barrelScale = 0.7;
    // 22, 10 and 26 points along the barrel at 55 degrees, and the launch velocity of 280 points a second.
    static constexpr double launchDX = 12.618681599723013;
    static constexpr double launchDY = 18.02134497435782;
    static constexpr double launchVX = 160.6014021782929;
    static constexpr double launchVY = -229.3625724009177;
    static constexpr double seatDX = 5.7357643635104605;
    static constexpr double seatDY = 8.191520442889917;
    static constexpr double muzzleDX = 14.912987345127197;
    static constexpr double muzzleDY = 21.297953151513788;

    CannonAct(double x, double y, double width) : x(x), y(y), width(width) {}

    // Only when ready: the flea leaves the muzzle, the flash lights, the queue steps 15 forward.
    void fire();
    void update(double dt, double energy, RandomSource& random);

    bool flying() const { return state == "fly"; }
    double pivotX() const { return x + 30; }
    double pivotY() const { return y - 12; }

    double x;
    double y;
    double width;
    std::string state = "ready";
    double fleaX = 0;
    double fleaY = 0;
    double fleaVX = 0;
    double fleaVY = 0;
    double phase = 0;
    double flash = 0;
    std::array<double, 3> queuePositions{10, 25, 40};  // right of x; 0 or less: not shown
};

}  // namespace tinkertent
