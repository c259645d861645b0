#pragma once
// The stage's winding reservoir: one number in [0, maxValue] that clicks, keystrokes and mouse
// travel raise and that drains at `decay` per second, read by everything that moves as the smoothed
// fraction `normalized()`.
//
// `clicked` and `newKeys` are a per-frame mailbox: the input side sets them any number of times
// between frames, the frame reads them once and clears them.
//
// Experience: each click and keypress can hand custom fleas experience (2 per click, 1 per key)
// through the award hook. The hook is the owner's to give: the process gives it to one reservoir
// only (or awards from its single input listener), so an event awards once for the process however
// many stage views it reaches. Without a hook nothing is awarded.

#include <cstdint>
#include <functional>
#include <set>

#include "platform/foundation/ConsoleReporter.h"

namespace tinkertent {

class EnergySystem {
public:
    using ExperienceAward = std::function<void(std::int64_t amount)>;

    static constexpr double clickEnergy = 18;
    static constexpr double keyEnergy = 6;
    static constexpr std::int64_t clickExperience = 2;
    static constexpr std::int64_t keyExperience = 1;

    struct Point {
        double x = 0;
        double y = 0;
    };

    // `report` receives the line of each click; without one it is a debug line of the console.
    explicit EnergySystem(ConsoleReporter report = {}) : report_(std::move(report)) {}

    void setExperienceAward(ExperienceAward award) { award_ = std::move(award); }

    // One frame: measures the cursor's travel since the last poll (`currentMouse` in screen points,
    // top-left origin); travel above 3 points adds dt × travel × 0.08 × 30; drains dt × decay; keeps
    // value in [0, maxValue]; moves smooth towards value by min(8 dt, 1).
    void poll(double dt, Point currentMouse);
    // The same step without the cursor: drains and smooths only.
    void coast(double dt);
    // +18 (capped), sets `clicked`, awards, prints "🔔 Click added! Energy now: 18.0".
    void addClick();
    // +6 (capped), counts one key in `newKeys`, awards.
    void addKeypress();
    // `clicked` false, then `newKeys` 0.
    void clearEvents();
    // Every key in `keysDown` not held before counts as one keypress; then the held set is replaced.
    void updateKeyState(const std::set<std::uint16_t>& keysDown);

    double normalized() const { return smooth / maxValue; }

    double value = 0;
    double maxValue = 100;
    double decay = 25;
    double smooth = 0;
    std::int64_t newKeys = 0;
    bool clicked = false;
    double mouseSpeed = 0;

private:
    void award(std::int64_t amount) const {
        if (award_) award_(amount);
    }

    Point prevMouse_{};
    std::set<std::uint16_t> pressedKeys_;
    ConsoleReporter report_;
    ExperienceAward award_;
};

}  // namespace tinkertent
