#pragma once
// The flea figure and the performer of an act, drawn straight into a painter in flipped
// coordinates (y grows downwards). Lengths are multiples of `scale`; facing +1 looks towards
// larger x, −1 towards smaller x. Nothing is kept between calls.
//
// Figure, for body centre (x, y), facing f and scale s: a 12s × 10s body; a head of radius 4.5s at
// (x + 5fs, y − 4s); an eye, a pupil 0.4f points (unscaled) towards the facing side, a blush; three
// legs max(s, 1) wide that swing with sin((phase + 0.33k) × 6.28), k = −1, 0, 1, one swing per 1.0
// of phase. The built-in top hat and a hat from the art data sit on the head top.

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "Colors.h"
#include "FleaHatKind.h"
#include "flea/CustomFlea.h"
#include "flea/FleaArtSpec.h"
#include "flea/ProgressionSpec.h"

class QPainter;

namespace tinkertent {

// The newest custom flea of each act, by act key ("tightrope", ...); the stage rebuilds it every frame.
using CustomFleaByAct = std::map<std::string, CustomFlea, std::less<>>;

// What the performer drawing reads besides its arguments. Each may be absent: no custom fleas,
// no progression effects or palette, no hat drawings.
struct ActPerformers {
    const CustomFleaByAct* customFleaByAct = nullptr;
    const ProgressionSpec* progression = nullptr;
    const FleaArtSpec* art = nullptr;
};

// A custom flea's own colours: the entry at its `bodyColorIndex` in the progression's palette,
// the first three numbers of `bodyRGB` and of `headRGB`, opaque. An index outside the palette (or
// no progression) gives Colors::flea and Colors::fleaLight; a list of fewer than three numbers
// leaves that colour at its default.
struct FleaBodyColors {
    Rgba body = Colors::flea;
    Rgba head = Colors::fleaLight;
    bool operator==(const FleaBodyColors&) const = default;
};
FleaBodyColors customFleaColors(const CustomFlea& flea, const ProgressionSpec* spec);

// The figure in the given colours (Colors::flea and Colors::fleaLight when absent). `hat` adds the
// built-in top hat; a custom hat other than none is drawn from `art` over it (nothing when `art`
// is absent or has no drawing for it).
void drawFlea(QPainter& painter, double x, double y, double facing, double phase, double scale, bool hat = false,
              std::optional<Rgba> bodyColor = std::nullopt, std::optional<Rgba> headColor = std::nullopt,
              std::optional<FleaHatKind> customHat = std::nullopt, const FleaArtSpec* art = nullptr);

// The performer of an act: the act's custom flea in its palette colours (or its tint), its own or
// its earned hat, its aura, the act's costume and its decorations, all at scale × its size
// multiplier; otherwise the default flea (with the top hat when `hat`), and for "motorcycle" the
// helmet. A palette entry with fewer than three numbers leaves that colour at the default.
void drawActFlea(QPainter& painter, const ActPerformers& performers, std::string_view act, double x, double y,
                 double facing, double phase, double scale, bool hat = false);

}  // namespace tinkertent
