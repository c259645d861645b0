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
#include "FleaEffects.h"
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

// The figure in the given colours (Colors::flea and Colors::fleaLight when absent). `hat` adds the
// built-in top hat; a custom hat other than none is drawn from `art` over it (nothing when `art`
// is absent or has no drawing for it).
void drawFlea(QPainter& painter, double x, double y, double facing, double phase, double scale, bool hat = false,
              std::optional<Rgba> bodyColor = std::nullopt, std::optional<Rgba> headColor = std::nullopt,
              std::optional<FleaHatKind> customHat = std::nullopt, const FleaArtSpec* art = nullptr);

// How a custom flea looks wherever it is drawn (its act on the stage, the Colony preview, the chat
// header): its palette colours, its own hat, the effects of its unlocked nodes.
struct FleaLook {
    Rgba body = Colors::flea;
    Rgba head = Colors::fleaLight;
    std::optional<FleaHatKind> hat{};  // none: no hat (its hat text names no kind)
    FleaEffectFlags effects{};
    bool operator==(const FleaLook&) const = default;
};

// The look of a custom flea. An index outside the palette, or a palette entry with fewer than three
// numbers for a part, gives that part its default colour.
FleaLook fleaLook(const CustomFlea& flea, const ProgressionSpec* progression);

// A flea with its look: the aura under it, the figure (the tint replaces both colours, the head at
// alpha 0.82; the effects' hat replaces its own), the act's costume when `costumeAct` names one,
// and the decorations over it, all at scale × the effects' size multiplier.
void drawFleaLook(QPainter& painter, const FleaLook& look, double x, double y, double facing, double phase,
                  double scale, const FleaArtSpec* art, std::string_view costumeAct = {});

// The performer of an act: the act's custom flea in its palette colours (or its tint), its own or
// its earned hat, its aura, the act's costume and its decorations, all at scale × its size
// multiplier; otherwise the default flea (with the top hat when `hat`), and for "motorcycle" the
// helmet. A palette entry with fewer than three numbers leaves that colour at the default.
void drawActFlea(QPainter& painter, const ActPerformers& performers, std::string_view act, double x, double y,
                 double facing, double phase, double scale, bool hat = false);

}  // namespace tinkertent
