#pragma once
// Straight lines blended straight into a painter's pixels: the poles, bars, spokes and legs that
// move every frame, which the painter's set-up and stroker would draw for more.

#include <QLineF>
#include <QPointF>
#include <QRect>
#include <QTransform>

#include <optional>
#include <span>

#include "Colors.h"
#include "DirectPixels.h"

class QPainter;

namespace tinkertent::paint {

// The pixels of a painter whose transform keeps circles circles (it moves, turns and scales alike
// along both axes), with that transform and its scale. None when it has no direct pixels.
struct SimilarPixels {
    DirectPixels pixels;
    QTransform transform;  // the painter's device transform
    double scale = 1;      // device pixels per painter unit
};
std::optional<SimilarPixels> similarPixels(QPainter& p);

// Asked of the device pixels a drawing may cover; a drawing for which it answers no is left out
// (the pixels are being repainted only elsewhere).
using KeepsPixels = bool (*)(const QRect& devicePixels);

// Lines `width` points wide, each cut square at its ends: what `strokeLine` draws with the stage
// pen, to within a few levels of coverage at their edges, laid one by one as the painter lays
// lines drawn in one go (where two overlap, the ink of both shows). Blended straight into the
// painter's pixels under a transform that keeps circles circles; drawn by the painter otherwise,
// and when no wider than a device pixel (it draws such hairlines for less).
void strokeLines(QPainter& p, std::span<const QLineF> lines, const Rgba& color, double width, double opacity = 1,
                 KeepsPixels keeps = nullptr);

// One line, as `strokeLines` draws it.
inline void strokeSegment(QPainter& p, QPointF a, QPointF b, const Rgba& color, double width, double opacity = 1,
                          KeepsPixels keeps = nullptr) {
    const QLineF line(a, b);
    strokeLines(p, {&line, 1}, color, width, opacity, keeps);
}

}  // namespace tinkertent::paint
