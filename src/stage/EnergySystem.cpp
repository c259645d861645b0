#include "EnergySystem.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/NumberText.h"
#include "platform/foundation/Saturating.h"

namespace tinkertent {

void EnergySystem::poll(double dt, Point currentMouse) {
    mouseSpeed = std::hypot(currentMouse.x - prevMouse_.x, currentMouse.y - prevMouse_.y);
    prevMouse_ = currentMouse;
    if (mouseSpeed > 3) value += dt * (mouseSpeed * 0.08) * 30;
    coast(dt);
}

void EnergySystem::coast(double dt) {
    value = std::max(0.0, std::min(value - dt * decay, maxValue));
    smooth += std::min(8 * dt, 1.0) * (value - smooth);
}

void EnergySystem::addClick() {
    value = std::min(value + clickEnergy, maxValue);
    clicked = true;
    award(clickExperience);
    reportLine(report_, ConsoleCategory::stage, ConsoleLevel::debug,
               "🔔 Click added! Energy now: " + describeDouble(value));
}

void EnergySystem::addKeypress() {
    value = std::min(value + keyEnergy, maxValue);
    newKeys = saturatingAdd(newKeys, std::int64_t{1});
    award(keyExperience);
}

void EnergySystem::clearEvents() {
    clicked = false;
    newKeys = 0;
}

void EnergySystem::updateKeyState(const std::set<std::uint16_t>& keysDown) {
    for (const auto key : keysDown) {
        if (!pressedKeys_.contains(key)) addKeypress();
    }
    pressedKeys_ = keysDown;
}

}  // namespace tinkertent
