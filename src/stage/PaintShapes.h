#pragma once
// Painting helpers of the stage's painters beyond the plain fills and strokes: circles and ropes
// blended straight into an image's pixels, and text placed by its top-left corner.

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <optional>
#include <span>

#include "flea/paint/Colors.h"
#include "flea/paint/DirectPixels.h"
#include "flea/paint/PaintColor.h"
#include "flea/paint/PaintPrimitives.h"

namespace tinkertent::paint {

// A ring: the band between radii `inner` and `outer` about (cx, cy), in device pixels, each
// pixel covered by the part of the band within half a pixel of its centre, blended over the
// pixels within `target.clip`. Returns the pixels it may have changed.
QRect blendRing(const DirectPixels& target, double cx, double cy, double inner, double outer,
                std::uint32_t premultiplied);

// A circle's outline `width` points wide about `centre`, as `strokeEllipse` draws it with the stage
// pen, to within a level or two; blended straight into the painter's pixels when it paints an
// image (turned or not, the painter's stroker costs far more), stroked by the painter otherwise.
void strokeCircle(QPainter& p, QPointF centre, double radius, const Rgba& color, double width);
// A filled circle, as `fillEllipse` fills it, in the same way.
void fillCircle(QPainter& p, QPointF centre, double radius, const Rgba& color);

// A rope through `points` (x rising from each to the next), `width` points thick measured square
// to it, its ends cut square, its bends gentle and mitred: what `strokePath` draws with the stage
// pen, to within a few levels of coverage at its bends. Blended straight into the painter's
// direct pixels when it has them (the stroker costs several times as much, and a walker bends
// the rope anew almost every frame); stroked by the painter otherwise.
void strokeRope(QPainter& p, std::span<const QPointF> points, const Rgba& color, double width);

// Text with the top-left corner of its line at `topLeft`, from its picture set off the main thread
// (TextPictures).
void drawText(QPainter& p, QPointF topLeft, const QString& text, const QFont& font, const Rgba& color,
              double opacity = 1);

}  // namespace tinkertent::paint
