#pragma once
// The visual effects a custom flea has earned: the tech-tree nodes it unlocked in its own act,
// gathered into one value. Pure; the Colony window and the chat header read it as the stage does.
//
// Rules, walking the act's tree in its order and looking only at unlocked nodes:
// - "sparkleTrail" and "goldAccents" set their flag;
// - "scaleUp" adds its value, a finite decimal number that is the whole text (C locale), and the
//   multiplier is 1 + the sum, kept within [minScaleMultiplier, maxScaleMultiplier] so a bad data
//   file cannot blow a flea up past the stage or shrink it to nothing;
// - "colorTint" and "auraGlow" take the first three numbers of the node's colour (fewer: ignored);
// - "hat" names a hat kind; a name that is no kind clears the override again;
// - the last node in tree order wins the tint, the aura and the hat.

#include <optional>

#include "Colors.h"
#include "FleaHatKind.h"
#include "flea/CustomFlea.h"
#include "flea/ProgressionSpec.h"

namespace tinkertent {

struct FleaEffectFlags {
    static constexpr double minScaleMultiplier = 0.5;
    static constexpr double maxScaleMultiplier = 2.5;

    bool hasSparkleTrail = false;
    bool hasGoldAccents = false;
    double scaleMultiplier = 1.0;
    std::optional<Rgba> tint{};
    std::optional<Rgba> auraColor{};
    std::optional<FleaHatKind> overrideHat{};

    bool operator==(const FleaEffectFlags&) const = default;
};

// The no-effect value when the progression is absent, the flea's act is missing from it or its
// tree is empty.
FleaEffectFlags resolveEffects(const CustomFlea& flea, const ProgressionSpec* spec);

// The "scaleUp" reading: the whole text as one finite decimal number, or absent.
std::optional<double> scaleUpValue(std::string_view text);

}  // namespace tinkertent
