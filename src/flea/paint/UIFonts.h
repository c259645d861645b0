#pragma once
// The stage's two font helpers: a base size grown (never shrunk) by the interface scale. Sizes are
// stage points, one point a device-independent pixel.

#include <QFont>

namespace tinkertent::UIFonts {

// max(size, size × scale): a scale below 1 never shrinks text below its base size.
double scaledSize(double size, double scale = 1);

// The system face (DejaVu Sans, with the fonts of FontFamilies::afterOwn for isolates and emoji)
// at scaledSize(size, scale) points in the given weight.
QFont system(double size, double scale = 1, QFont::Weight weight = QFont::Bold);
// The monospaced face (DejaVu Sans Mono), the same way.
QFont mono(double size, double scale = 1, QFont::Weight weight = QFont::Bold);

// The whole pixel size a font of `size` points is given (at least 1).
int pixelSize(double size);

// A system font of exactly `size` points (no scale), for texts drawn at a size of their own.
QFont systemOfSize(double size, QFont::Weight weight = QFont::Bold);

}  // namespace tinkertent::UIFonts
