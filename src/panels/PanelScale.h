#pragma once
// The interface scale a panel's sizes, fonts and corners are multiplied by. The panels' owner is
// given it and hands it to every window it makes; 1 unless it says otherwise.

#include <cmath>

namespace tinkertent {

class PanelScale {
public:
    PanelScale() = default;
    // A factor that is not a positive number counts as 1.
    explicit PanelScale(double factor) : factor_(std::isfinite(factor) && factor > 0 ? factor : 1.0) {}

    double factor() const { return factor_; }
    // A length in points times the scale, rounded.
    int scaled(double points) const { return static_cast<int>(std::lround(points * factor_)); }

private:
    double factor_ = 1.0;
};

}  // namespace tinkertent
