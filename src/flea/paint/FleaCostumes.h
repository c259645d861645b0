#pragma once
// What a custom flea wears and radiates, drawn around the figure of FleaFigure.h: its hat from the
// art data, its act's costume, the aura and the decorations of its earned effects. Flipped
// coordinates; s is the scale, f the facing; the head centre of a flea at (fleaX, fleaY) is
// (fleaX + 5fs, fleaY − 4s), its radius hr = 4.5s and its top hy − hr.

#include <string_view>

#include "Colors.h"
#include "FleaHatKind.h"
#include "flea/FleaArtSpec.h"

class QPainter;

namespace tinkertent {

// The hat's drawing from `art` at the head top (hx, hy − hr) with a flea size of 14s; nothing when
// the art has no such hat or the hat has no primitives.
void drawCustomHat(QPainter& painter, const FleaArtSpec& art, FleaHatKind kind, double hx, double hy, double hr,
                   double s);

// Three ellipses in `color` at alpha 0.18, 0.13 and 0.08 with horizontal radii 14, 19 and 24 × scale
// × (1 + 0.08 sin 2·phase), vertical radii 0.65 of those.
void drawFleaAura(QPainter& painter, double x, double y, double scale, const Rgba& color, double phase);

// Four 2.4-point dots circling (x, y − 2·scale) on a 22·scale by 11·scale orbit, and a solid gold
// star of radius 2.2·scale at (x, y + scale) with a white highlight.
void drawFleaDecorations(QPainter& painter, double x, double y, double scale, bool sparkleTrail, bool goldAccents,
                         double phase);

// The act's costume: parasol (tightrope), headband (strongman), bow tie (juggling), crown
// (firebreather), cap (trapeze), helmet (motorcycle); nothing for any other key.
void drawCostume(QPainter& painter, std::string_view act, double fleaX, double fleaY, double facing, double phase,
                 double scale);

}  // namespace tinkertent
