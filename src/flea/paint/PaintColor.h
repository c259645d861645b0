#pragma once
// Stage colours as painter colours. Every opacity passes through here, so nothing the painter sees
// lies outside [0, 1]: components and opacity are clamped, and a NaN counts as 0.

#include <QColor>
#include <QPen>

#include "Colors.h"

namespace tinkertent {

// Clamps into [0, 1]; NaN gives 0.
double unitClamped(double value);

// The colour with its own opacity times `opacity`, each clamped into [0, 1].
QColor paintColor(const Rgba& color, double opacity = 1.0);

// A solid pen with the stage's line ends: flat caps and mitred joins.
QPen stagePen(const Rgba& color, double width, double opacity = 1.0);

}  // namespace tinkertent
