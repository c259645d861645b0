#pragma once
// The stage's named colours, the five bunting flags and the fixed stand-ins for the platform's
// own named colours. Plain values without the toolkit, so records and view models can carry them;
// PaintColor.h turns them into painter colours. Every named colour is opaque.

#include <algorithm>
#include <array>

namespace tinkertent {

// Red, green, blue and opacity, each meant to lie in 0...1 (PaintColor clamps before painting).
struct Rgba {
    double r = 0;
    double g = 0;
    double b = 0;
    double a = 1;

    constexpr Rgba withAlpha(double alpha) const { return {r, g, b, alpha}; }
    bool operator==(const Rgba&) const = default;
};

// (1 − t) × a + t × b per red, green and blue with t limited to [0, 1]; always opaque.
constexpr Rgba blendColor(const Rgba& a, const Rgba& b, double factor) {
    const double t = factor > 1 ? 1 : (factor >= 0 ? factor : 0);  // NaN counts as 0
    return {(1 - t) * a.r + t * b.r, (1 - t) * a.g + t * b.g, (1 - t) * a.b + t * b.b, 1};
}

namespace Colors {
inline constexpr Rgba tentRed{0.80, 0.13, 0.13};
inline constexpr Rgba tentStripe{0.94, 0.91, 0.82};
inline constexpr Rgba gold{1.00, 0.84, 0.00};
inline constexpr Rgba rope{0.78, 0.66, 0.43};
inline constexpr Rgba ground{0.36, 0.23, 0.12};
inline constexpr Rgba groundTop{0.48, 0.31, 0.18};
inline constexpr Rgba flea{0.18, 0.09, 0.06};       // the default flea's body
inline constexpr Rgba fleaLight{0.29, 0.19, 0.13};  // the default flea's head
inline constexpr Rgba eyeWhite{1, 1, 1};
inline constexpr Rgba pupil{0, 0, 0};
inline constexpr Rgba blush{0.91, 0.53, 0.53};
inline constexpr Rgba cannon{0.29, 0.29, 0.29};
inline constexpr Rgba cannonDark{0.20, 0.20, 0.20};
inline constexpr Rgba wheel{0.55, 0.45, 0.33};
inline constexpr Rgba brass{0.71, 0.65, 0.26};
inline constexpr Rgba brassDark{0.60, 0.52, 0.18};
inline constexpr Rgba platform{0.42, 0.26, 0.15};
inline constexpr Rgba bannerBg{0.54, 0.00, 0.00};
inline constexpr Rgba bannerFg{1.00, 0.84, 0.00};
inline constexpr Rgba glow{1.00, 0.89, 0.48};
inline constexpr Rgba clickRing{1.00, 0.67, 0.00};

// The flags of the bunting, taken by index modulo 5 or at random.
inline constexpr std::array<Rgba, 5> bunting{{
    {0.90, 0.22, 0.27},
    {0.27, 0.48, 0.62},
    {0.96, 0.64, 0.38},
    {0.16, 0.62, 0.56},
    {0.91, 0.77, 0.42},
}};
}  // namespace Colors

// The platform's named colours the stage uses, fixed here so the stage looks the same on every
// desktop theme.
namespace SystemColors {
inline constexpr Rgba white{1, 1, 1};
inline constexpr Rgba black{0, 0, 0};
inline constexpr Rgba yellow{1, 1, 0};
inline constexpr Rgba orange{1, 0.5, 0};
inline constexpr Rgba gray{0.5, 0.5, 0.5};
inline constexpr Rgba darkGray{1.0 / 3, 1.0 / 3, 1.0 / 3};
inline constexpr Rgba pink{1, 0.176, 0.333};
}  // namespace SystemColors

}  // namespace tinkertent
